/*
 * Checks that the command bus keeps one handler per command type and hands it the command by
 * value. Registering again replaces the handler, and removal goes by the handler's type. Executing
 * without a handler gives a faulted task, while removing an unknown handler throws at once.
 */
#include "framework/events/command_bus.h"

#include "engine/testing/world_test.h"

namespace {

using engine::Task;

struct Jump : framework::ICommand {
  int height = 0;
};

struct JumpHandler : framework::ICommandHandlerOf<Jump> {
  int last = -1;
  Task<> Handle(Jump c) override {
    last = c.height;
    co_return;
  }
};
// A distinct type with the same behaviour, so that RemoveHandler can name the second handler and
// not the first.
struct OtherJumpHandler : JumpHandler {};

class CommandBusTest : public engine::testing::WorldTest {};

TEST_F(CommandBusTest, SecondHandlerReplacesTheFirst) {
  framework::CommandBus bus;
  auto first = std::make_shared<JumpHandler>();
  auto second = std::make_shared<OtherJumpHandler>();
  bus.RegisterHandler<Jump>(first);
  bus.RegisterHandler<Jump>(second);
  Jump jump;
  jump.height = 3;
  Task<> t = bus.Execute(jump);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  // Still the initial -1, so the replaced handler was not called at all.
  EXPECT_EQ(first->last, -1);
  EXPECT_EQ(second->last, 3);
  bus.RemoveHandler<OtherJumpHandler>();
  EXPECT_TRUE(bus.Execute(Jump{}).IsFaulted());
}

TEST_F(CommandBusTest, ErrorsOfAnEmptyBus) {
  framework::CommandBus bus;
  Task<> t = bus.Execute(Jump{});
  ASSERT_TRUE(t.IsFaulted());
  try {
    // Execute itself does not throw; the stored exception comes out when the result is read.
    t.Result();
  } catch (const framework::NotSupportedException& e) {
    EXPECT_STREQ(e.what(), "[Command Bus] Command type is not support: (anonymous namespace)::Jump");
  }
  try {
    bus.RemoveHandler<JumpHandler>();
    FAIL();
  } catch (const framework::ArgumentException& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot remove command handler. Handler type was not found (anonymous namespace)::JumpHandler");
  }
}

}  // namespace

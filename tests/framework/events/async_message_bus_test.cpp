/*
 * Checks how the message bus delivers: which handlers a publish reaches, in what order they start,
 * when the returned task completes and how failures come back. Handlers are lambdas, member
 * functions or a component's method, and each subscription is a disposable that ends its own
 * registration. Many handlers write to the global `order` list, which a test then compares with
 * the sequence it expects. Step advances frames, so a handler that awaits is resumed only there.
 * The later tests cover array reuse, a disposed bus, several threads and subscriptions that
 * outlive their bus.
 */
#include "framework/events/async_message_bus.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"

namespace {

using engine::CancellationToken;
using engine::Task;
using framework::AsyncMessageBus;

struct Base : framework::IMessage {
  int value = 0;
};
// Adds nothing to Base; it exists so that a message can have a runtime type that differs from the
// type it is published as.
struct Derived : Base {};

std::vector<std::string> order;

class BusTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The list is global and outlives each test, so it is emptied before every one.
    order.clear();
  }
  AsyncMessageBus bus;
};

// Subscribed by address through a member pointer, so the object must live as long as messages may
// reach it.
struct Handler {
  std::string name;
  Task<> On(Base msg, CancellationToken) {
    order.push_back(name + ":" + std::to_string(msg.value));
    co_return;
  }
};

TEST_F(BusTest, NoPipeCompletesAtOnceAndCreatesNone) {
  Task<> t = bus.PublishAsync(Base{});
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_FALSE(bus.HasPipe<Base>());
  auto sub = bus.Subscribe<Base>([](Base, CancellationToken) { return Task<>::CompletedTask(); });
  sub->Dispose();
  sub->Dispose();  // twice is harmless
  // The pipe stays after its only subscriber has gone, and publishing into the empty pipe
  // completes at once, just as with no pipe.
  EXPECT_TRUE(bus.HasPipe<Base>());
  EXPECT_TRUE(bus.PublishAsync(Base{}).IsCompletedSuccessfully());
}

TEST_F(BusTest, HandlersStartInOrderWithoutWaitingForEachOther) {
  auto a = bus.Subscribe<Base>([](Base, CancellationToken) -> Task<> {
    order.push_back("a-start");
    co_await engine::Tasks::NextFrame();
    order.push_back("a-end");
  });
  auto b = bus.Subscribe<Base>([](Base, CancellationToken) -> Task<> {
    order.push_back("b");
    co_return;
  });
  Task<> all = bus.PublishAsync(Base{});
  // The first handler runs up to its await, then the second runs whole, all inside PublishAsync.
  // The combined task stays open until the next frame finishes the first handler.
  EXPECT_EQ(order, (std::vector<std::string>{"a-start", "b"}));
  EXPECT_FALSE(all.IsCompleted());
  Step();
  EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(BusTest, SameMemberHandlerTwiceRunsTwiceAndDisposingOneLeavesOne) {
  Handler h{"h"};
  auto s1 = bus.Subscribe<Base>(&h, &Handler::On);
  auto s2 = bus.Subscribe<Base>(&h, &Handler::On);
  bus.PublishAsync(Base{}).Forget();
  EXPECT_EQ(order.size(), 2u);
  // Each Subscribe call is its own registration even for the same object and method, so disposing
  // one takes the count from 2 to 1.
  s2->Dispose();
  EXPECT_EQ(bus.SubscriberCount<Base>(), 1);
}

// A component keeps its bus subscription in its lifetime scope and has nothing to undo by hand.
struct BusListener : engine::Behaviour {
  // Must be set before the component's Start runs, since Start subscribes through it; the test
  // assigns it between AddComponent and the first Step.
  AsyncMessageBus* bus = nullptr;
  int heard = 0;
  void Start() override {
    framework::DisposeWith(bus->Subscribe<Base>(this, &BusListener::On), untilDestroyed());
  }
  Task<> On(Base, CancellationToken) {
    ++heard;
    co_return;
  }
};

TEST_F(BusTest, SubscriptionDisposedWithItsScopeEndsWithTheComponent) {
  auto* listener = engine::GameObject::Create("Listener")->AddComponent<BusListener>();
  listener->bus = &bus;
  Step(1);
  bus.PublishAsync(Base{}).Forget();
  EXPECT_EQ(listener->heard, 1);
  engine::Object::Destroy(listener->gameObject());
  Step(1);
  EXPECT_EQ(bus.SubscriberCount<Base>(), 0);
}

TEST_F(BusTest, ChannelIsTheStaticTypeAndTheTokenIsPassedAsIs) {
  std::vector<bool> cancelled;
  auto b = bus.Subscribe<Base>([&](Base, CancellationToken t) {
    cancelled.push_back(t.IsCancellationRequested());
    return Task<>::CompletedTask();
  });
  auto d = bus.Subscribe<Derived>([&](Derived, CancellationToken) {
    order.push_back("derived");
    return Task<>::CompletedTask();
  });
  engine::CancellationTokenSource cts;
  cts.Cancel();
  Derived msg;
  // The explicit Base picks the channel, so the Derived subscriber hears nothing although the
  // message was made as a Derived. A cancelled token does not stop delivery: the handler still
  // runs and sees the cancellation itself.
  bus.PublishAsync<Base>(msg, cts.Token()).Forget();
  EXPECT_EQ(cancelled, (std::vector<bool>{true}));
  EXPECT_TRUE(order.empty());
}

TEST_F(BusTest, FailuresOfHandlers) {
  // A task that fails later fails the publish at once, the others run on.
  engine::CancellationTokenSource never;
  auto slow = bus.Subscribe<Base>([&](Base, CancellationToken) -> Task<> {
    co_await engine::Tasks::Delay(100);
    order.push_back("slow-done");
  });
  auto failing = bus.Subscribe<Base>([](Base, CancellationToken) -> Task<> {
    co_await engine::Tasks::NextFrame();
    throw std::runtime_error("late");
  });
  Task<> all = bus.PublishAsync(Base{});
  // One frame resumes the failing handler while the slow one still waits. The publish faults now
  // and does not wait for the slow handler.
  Step();
  EXPECT_TRUE(all.IsFaulted());
  // Eleven frames in total, about 183 ms at 60 frames a second, which is past the 100 ms delay.
  Step(10);
  EXPECT_EQ(order, (std::vector<std::string>{"slow-done"}));
  // Both are removed so that the second half sees only its own two handlers.
  slow->Dispose();
  failing->Dispose();

  // A handler that throws before returning its task stops the fire and reaches the publisher.
  auto early =
      bus.Subscribe<Base>([](Base, CancellationToken) -> Task<> { throw std::runtime_error("early"); });
  auto after = bus.Subscribe<Base>([](Base, CancellationToken) {
    order.push_back("after");
    return Task<>::CompletedTask();
  });
  order.clear();
  // The early lambda has no co_await or co_return, so it is a plain function and its throw leaves
  // the call directly instead of being stored in a task. The handler subscribed after it is never
  // reached.
  EXPECT_THROW(bus.PublishAsync(Base{}).Forget(), std::runtime_error);
  EXPECT_TRUE(order.empty());
}

TEST_F(BusTest, CachedArraysUpToEightSubscribers) {
  using Pool = framework::CappedArrayPool<Task<>>;
  std::vector<std::shared_ptr<framework::IDisposable>> subs;
  auto noop = [](Base, CancellationToken) { return Task<>::CompletedTask(); };
  for (int i = 0; i < 8; ++i) subs.push_back(bus.Subscribe<Base>(noop));
  // The counter belongs to a shared pool, so only the difference from this value means anything.
  long long before = Pool::Shared8Limit().NewArrayCount();
  for (int i = 0; i < 3; ++i) bus.PublishAsync(Base{}).Forget();
  EXPECT_EQ(Pool::Shared8Limit().NewArrayCount(), before);
  subs.push_back(bus.Subscribe<Base>(noop));
  for (int i = 0; i < 3; ++i) bus.PublishAsync(Base{}).Forget();
  // With a ninth subscriber, three publishes create three new arrays, one each; with eight they
  // created none.
  EXPECT_EQ(Pool::Shared8Limit().NewArrayCount(), before + 3);
}

TEST_F(BusTest, DisposedBusRefusesWithItsName) {
  auto sub = bus.Subscribe<Base>([](Base, CancellationToken) { return Task<>::CompletedTask(); });
  bus.Dispose();
  try {
    bus.PublishAsync(Base{}).Forget();
    FAIL();
  } catch (const framework::ObjectDisposedException& e) {
    EXPECT_EQ(e.ObjectName(), "AsyncMessageBus");
  }
  EXPECT_THROW(bus.Subscribe<Base>([](Base, CancellationToken) { return Task<>::CompletedTask(); }),
               framework::ObjectDisposedException);
  sub->Dispose();  // harmless
}

TEST_F(BusTest, SubscribingAndDisposingFromSeveralThreads) {
  std::atomic<int> calls{0};
  auto count = [&calls](Base, CancellationToken) {
    calls++;
    return Task<>::CompletedTask();
  };
  // This subscriber stays for the whole test, so the 200 publishes call it 200 times. Handlers
  // caught between subscribing and disposing on other threads may add more, hence a lower bound
  // and not an exact count.
  auto keep = bus.Subscribe<Base>(count);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) bus.Subscribe<Base>(count)->Dispose();
    });
  for (int i = 0; i < 200; ++i) bus.PublishAsync(Base{}).Forget();
  // The threads use `count` and the bus by reference, so they must be joined before the checks and
  // before the locals go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(bus.SubscriberCount<Base>(), 1);
  EXPECT_GE(calls.load(), 200);
}

// A scope may end after the bus it subscribed to has gone: disposing then does nothing.
TEST_F(BusTest, ASubscriptionOutlivingItsBusDisposesHarmlessly) {
  Handler h{"h"};
  std::shared_ptr<framework::IDisposable> subscription;
  {
    AsyncMessageBus gone;
    subscription = gone.Subscribe(&h, &Handler::On);
  }
  subscription->Dispose();
  subscription = bus.Subscribe(&h, &Handler::On);
  // The reset drops the registration while the subscription object is still held; disposing it
  // afterwards must leave the count at 0.
  bus.ResetForTests();
  subscription->Dispose();
  EXPECT_EQ(bus.SubscriberCount<Base>(), 0);
}

}  // namespace

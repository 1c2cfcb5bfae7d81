/*
 * Boots the game's start scene for the boot tests and notes the frame of each service step and of
 * the first completion message. LoadGame subscribes, loads the scene and hooks the context; Boot
 * does that and then steps frames until the boot is complete. The lookups at the end read what was
 * noted.
 */
#include "tests/game/boot/boot_fixture.h"

#include <cstdlib>

#include "engine/content/scene_loader.h"
#include "engine/runtime/time.h"
#include "framework/context/base_context.h"
#include "framework/events/async_message_bus.h"
#include "game/records/records.h"
#include "game/scene/game_scene.h"

namespace boot_test {

void BootTest::SetUp() {
  WorldTest::SetUp();
  if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
  // SetAdStartup returns what it replaces, so putting null in and the old value back reads it
  // without a lasting change.
  previousStartup_ = game::BootServices::SetAdStartup(nullptr);
  game::BootServices::SetAdStartup(previousStartup_);
}

void BootTest::TearDown() {
  // The handler holds a pointer to this fixture, so the subscription ends first.
  bootSubscription_.reset();
  // Still empty if SetUp skipped the test, as googletest runs TearDown even then.
  if (previousStartup_) game::BootServices::SetAdStartup(previousStartup_);
  WorldTest::TearDown();
}

void BootTest::LoadGame() {
  // Subscribed before the load, so that a message sent during it is not missed.
  bootSubscription_ = framework::AsyncMessageBus::Default().Subscribe<game::BootGameCompleted>(
      [this](game::BootGameCompleted, engine::CancellationToken) -> engine::Task<> {
        if (bootCompletedCount++ == 0) bootCompletedFrame = engine::Time::frameCount();
        return engine::Task<>::CompletedTask();
      });
  std::string error;
  ASSERT_TRUE(engine::LoadStartScene(std::getenv("PUZZLE_CONTENT"), error)) << error;
  ASSERT_NE(Context(), nullptr);
  Context()->OnServiceStep.Add(
      [this](const std::string& name) { steps.emplace_back(name, engine::Time::frameCount()); });
}

void BootTest::Boot(int maxFrames) {
  LoadGame();
  ASSERT_TRUE(StepUntil([this] { return BootCompleted(); }, maxFrames)) << "the boot did not complete";
}

game::GameContext* BootTest::Context() const {
  return dynamic_cast<game::GameContext*>(framework::BaseContext::Instance());
}

game::GamePresenter* BootTest::Presenter() const {
  // Returns on the first pass, so this gives the first scene found, or null when there is none.
  for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>())
    return scene->ScenePresenter();
  return nullptr;
}

int BootTest::StepFrame(const std::string& name) const {
  for (const auto& [step, frame] : steps)
    if (step == name) return frame;
  // No frame has this number, so it means that the step has not been seen.
  return -1;
}

std::vector<std::string> BootTest::StepNames() const {
  std::vector<std::string> names;
  for (const auto& [step, frame] : steps) names.push_back(step);
  return names;
}

}  // namespace boot_test

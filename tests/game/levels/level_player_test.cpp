/*
 * Runs a level's timeline and its hint players frame by frame in a test world. The fixture builds
 * an inactive level root, and the tests hang steps and hints below it and link them by pointer.
 * Tests that play something activate the root once the links are set, start a task and step the
 * world until it has completed. Step flags and showing counters then tell what the players chose
 * to run.
 */
#include "game/levels/level_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"
#include "scripting/hints/hint_steps.h"

namespace game_test {
namespace {

using engine::CancellationToken;
using engine::GameObject;
using engine::Task;

// A step the player does: it ends once `done` is set.
class PlayerStep : public scripting::VisualAction {
 public:
  bool done = false;

 protected:
  Task<> OnExecuting(CancellationToken token) override {
    // The condition reads the flag through `this`, so the step has to stay alive while a run is
    // waiting on it.
    co_await engine::Tasks::WaitUntil([this] { return done; }, token);
  }
};

// A hint that counts how often it was shown; each showing lasts one frame.
class CountingHint : public scripting::BaseHint {
 public:
  int shown = 0;

 protected:
  Task<> OnExecuting(CancellationToken token) override {
    // Counted before the wait, so a showing counts from the moment it starts.
    ++shown;
    co_await engine::Tasks::NextFrame(token);
  }
};

class LevelPlayerTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    root = GameObject::Create("Level");
    // The root starts inactive so that a test can add components and set their fields before it
    // activates the level.
    root->SetActive(false);
  }
  template <typename T>
  T* Add(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(root->transform());
    return go->AddComponent<T>();
  }
  // Plays the step through and lets its run end normally.
  void Complete(PlayerStep* step) {
    // The run starts first and the flag is set second, so the step really goes through its wait.
    // The flag stays true afterwards, and a later run needs it cleared. A failed ASSERT here
    // leaves only this helper, not the calling test.
    Task<> run = step->Execute(CancellationToken::None());
    step->done = true;
    StepUntil([&] { return run.IsCompleted(); });
    ASSERT_TRUE(step->Completed());
  }
  // Shows the next hint and lets it end.
  void ShowNext(game::HintPlayer* player) {
    Task<> shown = player->ShowNextHint();
    StepUntil([&] { return shown.IsCompleted(); });
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
  }

  GameObject* root = nullptr;
};

TEST_F(LevelPlayerTest, PlayRunsTheTimelineAndCancelEndsIt) {
  auto* step = Add<PlayerStep>("Step");
  auto* timeline = root->AddComponent<scripting::Timeline>();
  timeline->startingAction = step;
  auto* player = root->AddComponent<game::LevelPlayer>();
  player->timeline = timeline;
  root->SetActive(true);

  Task<> play = player->Play();
  // Three frames with the flag unset show that the timeline is held by its step.
  Step(3);
  EXPECT_TRUE(step->IsExecuting());
  step->done = true;
  StepUntil([&] { return play.IsCompleted(); });
  EXPECT_TRUE(play.IsCompletedSuccessfully());

  // Without this the second run would find its wait already satisfied, and Cancel would have
  // nothing to interrupt.
  step->done = false;
  Task<> again = player->Play();
  player->Cancel();
  StepUntil([&] { return again.IsCompleted(); });
  EXPECT_TRUE(again.IsCanceled());
}

TEST_F(LevelPlayerTest, HintsAreShownInOrderAndDroppedOnlyOnceTheirStepIsDone) {
  auto* tapA = Add<PlayerStep>("TapA");
  auto* tapB = Add<PlayerStep>("TapB");
  auto* hintA = Add<CountingHint>("HintA");
  auto* hintB = Add<CountingHint>("HintB");
  hintA->hintedAction = tapA;
  hintB->hintedAction = tapB;
  auto* player = root->AddComponent<game::HintPlayer>();
  player->hints = {hintA, hintB};
  root->SetActive(true);
  ASSERT_TRUE(player->HasHint());

  ShowNext(player);
  ShowNext(player);  // A's step is not done yet: the same hint again
  EXPECT_EQ(hintA->shown, 2);
  EXPECT_EQ(hintB->shown, 0);

  // Completing the step, not the number of showings, lets the player move on: hint A stays at 2
  // and hint B gets its first.
  Complete(tapA);
  ShowNext(player);
  EXPECT_EQ(hintA->shown, 2);
  EXPECT_EQ(hintB->shown, 1);
  // Only hint A has been dropped. Hint B was shown but remains available because its own step is
  // still open.
  EXPECT_EQ(player->availableHints.size(), 1u);

  Complete(tapB);
  ShowNext(player);  // nothing left to show
  EXPECT_EQ(hintB->shown, 1);
  EXPECT_FALSE(player->HasHint());
}

TEST_F(LevelPlayerTest, WithoutHintsOrWithEveryStepDoneNothingIsShown) {
  auto* empty = root->AddComponent<game::HintPlayer>();
  auto* tap = Add<PlayerStep>("Tap");
  auto* old = Add<scripting::ShowHintPathOldMechanic>("OldHint");
  old->hintedAction = tap;
  auto* oldPlayer = root->AddComponent<game::HintPlayerOldMechanic>();
  oldPlayer->hints = {old};
  root->SetActive(true);

  // No frame is stepped before the check, so the task must already be complete when the call
  // returns.
  Task<> none = empty->ShowNextHint();
  EXPECT_TRUE(none.IsCompletedSuccessfully());
  EXPECT_FALSE(empty->HasHint());

  Complete(tap);
  Task<> dropped = oldPlayer->ShowNextHint();
  EXPECT_TRUE(dropped.IsCompletedSuccessfully());
  EXPECT_FALSE(oldPlayer->HasHint());
  EXPECT_FALSE(old->IsExecuting());
}

TEST_F(LevelPlayerTest, GetHintsCollectsTheLevelsHintsInHierarchyOrder) {
  auto* first = Add<CountingHint>("First");
  auto* second = Add<CountingHint>("Second");
  // An inactive hint is collected as well, and the root itself is still inactive here.
  second->gameObject()->SetActive(false);
  auto* player = root->AddComponent<game::HintPlayer>();
  player->GetHints();
  ASSERT_EQ(player->hints.size(), 2u);
  EXPECT_EQ(player->hints[0].get(), first);
  EXPECT_EQ(player->hints[1].get(), second);
}

}  // namespace
}  // namespace game_test

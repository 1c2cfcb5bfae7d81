/*
 * Tests the steps that run when a level ends. The plain end steps finish inside Execute and are
 * judged by the messages they broadcast. WaitPlayAgain stays pending over several frames until a
 * "playlvagain" message carries true, then starts its reset; its tests watch the task, the
 * listener count and the log lines written while it polls.
 */
#include "game/levels/level_end_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"
#include "framework/messaging/messenger.h"

namespace game_test {
namespace {

using engine::CancellationToken;
using engine::GameObject;
using engine::Task;

// Finishes at once and counts its runs, so a test can see how often the reset reached its starting
// action.
class CountingStep : public scripting::VisualAction {
 public:
  int runs = 0;

 protected:
  Task<> OnExecuting(CancellationToken) override {
    ++runs;
    return Task<>::CompletedTask();
  }
};

class LevelEndStepsTest : public engine::testing::WorldTest {
 protected:
  // Counts the broadcasts of a message without arguments.
  int* Count(const std::string& message) {
    // Each counter has its own allocation, so the pointer held by the listener stays valid when
    // the vector grows. The fixture owns the counters, which therefore outlast the loop that made
    // them.
    counts.push_back(std::make_unique<int>(0));
    int* count = counts.back().get();
    framework::Messenger::AddListener<>(message, framework::Callback<>([count] { ++*count; }));
    return count;
  }
  int PredicateLines(const std::string& text) const {
    int n = 0;
    // Adds 1 for each log line whose whole text matches. The log is not emptied between calls, so
    // later checks compare with an earlier count.
    for (const auto& line : log->lines) n += line.text == text;
    return n;
  }
  std::vector<std::unique_ptr<int>> counts;
};

TEST_F(LevelEndStepsTest, EndStepsBroadcastHowTheLevelEnded) {
  struct Case {
    std::function<scripting::VisualAction*(GameObject*)> add;
    int wins;
    int bonuses;
  };
  // The steps are stored as factories because each component has its own type and must be added to
  // a fresh object after the counters are listening. An expected 2 means one broadcast in each of
  // the two runs.
  const std::vector<Case> cases = {
      {[](GameObject* go) { return go->AddComponent<game::LevelWin>(); }, 2, 0},
      {[](GameObject* go) { return go->AddComponent<game::LevelComplete>(); }, 2, 0},
      {[](GameObject* go) { return go->AddComponent<game::LevelBonusComplete>(); }, 0, 2},
      {[](GameObject* go) { return go->AddComponent<game::LevelLose>(); }, 0, 0},
      {[](GameObject* go) { return go->AddComponent<game::PlayCompleteStage>(); }, 0, 0},
      {[](GameObject* go) { return go->AddComponent<game::ShowPopupContinue>(); }, 0, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    framework::Messenger::Cleanup(false);
    int* wins = Count("lvwin");
    int* bonuses = Count("lvbncoml");
    scripting::VisualAction* step = cases[i].add(GameObject::Create("End"));
    // Reached twice, it tells twice; each run completes inside the call.
    for (int run = 0; run < 2; ++run) {
      Task<> done = step->Execute(CancellationToken::None());
      EXPECT_TRUE(done.IsCompletedSuccessfully());
    }
    EXPECT_TRUE(step->Completed());
    EXPECT_EQ(*wins, cases[i].wins);
    EXPECT_EQ(*bonuses, cases[i].bonuses);
  }
}

class WaitPlayAgainTest : public LevelEndStepsTest {
 protected:
  // Builds the chain under test: a true answer makes the wait start the reset, which starts the
  // counting step.
  void SetUp() override {
    LevelEndStepsTest::SetUp();
    GameObject* resetObject = GameObject::Create("Reset");
    resetStep = resetObject->AddComponent<CountingStep>();
    auto* reset = resetObject->AddComponent<scripting::TimelineReset>();
    reset->startingActions = resetStep;
    wait = GameObject::Create("WaitPlayAgain")->AddComponent<game::WaitPlayAgain>();
    wait->choiceTrue = reset;
  }
  int Listeners() const { return framework::Messenger::ListenerCount("playlvagain"); }

  CountingStep* resetStep = nullptr;
  game::WaitPlayAgain* wait = nullptr;
};

TEST_F(WaitPlayAgainTest, WaitsForTrueThenStartsTheResetOnceAndStopsListening) {
  // Listening begins inside Execute, before any frame passes, so an answer sent right away is not
  // missed.
  Task<> run = wait->Execute(CancellationToken::None());
  EXPECT_EQ(Listeners(), 1);
  Step(2);
  // A lower bound, since the exact number of polls depends on how frames fall.
  EXPECT_GE(PredicateLines("PredicateFalse"), 1);

  // An answer of false is heard but leaves the wait running.
  framework::Messenger::Broadcast<bool>("playlvagain", false);
  Step(2);
  EXPECT_FALSE(run.IsCompleted());

  framework::Messenger::Broadcast<bool>("playlvagain", true);
  StepUntil([&] { return run.IsCompleted(); }, 5);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(PredicateLines("PredicateTrue"), 1);
  EXPECT_EQ(resetStep->runs, 1);
  // The answer must be cleared, or the next run would end at once on the old one.
  EXPECT_FALSE(wait->playAgain);
  EXPECT_EQ(Listeners(), 0);

  // A second run listens again, once.
  Task<> second = wait->Execute(CancellationToken::None());
  // Exactly 1 shows that the first run left no listener behind; a leftover would make it 2.
  EXPECT_EQ(Listeners(), 1);
  framework::Messenger::Broadcast<bool>("playlvagain", true);
  StepUntil([&] { return second.IsCompleted(); }, 5);
  EXPECT_EQ(resetStep->runs, 2);
  EXPECT_EQ(Listeners(), 0);
}

// Covers both ways to end without an answer: first the caller's token, then the destruction of the
// step's object. Each must cancel the task and remove the listener.
TEST_F(WaitPlayAgainTest, TheWaitEndsWithItsTokenOrItsLevel) {
  engine::CancellationTokenSource source;
  Task<> cancelled = wait->Execute(source.Token());
  Step();
  source.Cancel();
  StepUntil([&] { return cancelled.IsCompleted(); }, 5);
  EXPECT_TRUE(cancelled.IsCanceled());
  EXPECT_FALSE(wait->Completed());
  EXPECT_EQ(Listeners(), 0);

  // This token can't be cancelled, so the end can come only from destroying the object.
  Task<> orphan = wait->Execute(CancellationToken::None());
  Step();
  engine::Object::Destroy(wait->gameObject());
  StepUntil([&] { return orphan.IsCompleted(); }, 5);
  EXPECT_TRUE(orphan.IsCanceled());
  EXPECT_EQ(Listeners(), 0);
  // Five more frames without a new line show that the polling itself has stopped, not just the
  // task.
  const int polls = PredicateLines("PredicateFalse");
  Step(5);
  EXPECT_EQ(PredicateLines("PredicateFalse"), polls);
  // A late answer finds no listener and must not start the reset.
  framework::Messenger::Broadcast<bool>("playlvagain", true);
  Step(2);
  EXPECT_EQ(resetStep->runs, 0);
}

}  // namespace
}  // namespace game_test

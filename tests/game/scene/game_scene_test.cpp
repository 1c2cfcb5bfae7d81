/*
 * Plays booted sessions through broadcast messages and checks what the scene sends back: start and
 * completion records from the async bus, the progress in GameData, the count of "lvcomplete" and
 * log lines. The win, skip, replay and clear messages are answered inside the broadcast, so their
 * effects are checked straight after it; a new level needs frames to appear, so tests step until
 * its root is set. The first fixture collects the records, and the second builds on it with
 * recording screens whose calls are kept as text. Steps count 60 to a second, while durations in
 * the records are in milliseconds.
 */
#include "game/scene/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/fingers.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialog_data.h"
#include "framework/events/async_message_bus.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/autoplay/level_runner.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "game/scene/rate_dialog.h"
#include "scripting/core/timeline.h"
#include "scripting/signals/signal_steps.h"
#include "tests/game/boot/boot_fixture.h"
#include "tests/game/scene/recording_screens.h"

namespace scene_test {

namespace names = framework::MessageNames;
using framework::Messenger;

class GameSceneTest : public boot_test::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so this one has to stop by
    // itself before it subscribes.
    if (IsSkipped()) return;
    auto& bus = framework::AsyncMessageBus::Default();
    started_ = bus.Subscribe<game::LevelStarted>([this](game::LevelStarted r, engine::CancellationToken) {
      starts.push_back(r);
      order.push_back("start " + std::to_string(r.LevelOrder) + " " + game::ToString(r.PlayType));
      return engine::Task<>::CompletedTask();
    });
    completed_ =
        bus.Subscribe<game::LevelCompleted>([this](game::LevelCompleted r, engine::CancellationToken) {
          ends.push_back(r);
          order.push_back("end " + std::to_string(r.LevelOrder) + " " + r.Result);
          return engine::Task<>::CompletedTask();
        });
    Messenger::AddListener<>(
        std::string("lvcomplete"), [this] { ++levelCompleteCount; }, true);
  }
  // Drops the subscriptions before the session goes down. After a skipped SetUp both are null and
  // reset does nothing.
  void TearDown() override {
    started_.reset();
    completed_.reset();
    BootTest::TearDown();
  }

  game::GameScene* Scene() const {
    for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>()) return scene;
    return nullptr;
  }
  // Boots a first session and steps until its level is in place.
  void StartFirstLevel() {
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Scene() != nullptr && Scene()->LevelRoot() != nullptr; }, 600));
  }
  void PlayFingers(const std::string& address) {
    std::string error;
    auto script = engine::InputScript::LoadFile(
        std::string(std::getenv("PUZZLE_CONTENT")) + "/levels/" + address + ".fingers", error);
    ASSERT_TRUE(script) << error;
    engine::Input::SetSource(std::make_shared<game::LevelInputSource>(script));
  }
  int Lines(const std::string& part) const {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.text.find(part) != std::string::npos) ++n;
    return n;
  }

  // In order of arrival since SetUp, so starts[0] belongs to the level the boot starts, and a
  // replay or next level adds one at the end.
  std::vector<game::LevelStarted> starts;
  std::vector<game::LevelCompleted> ends;
  std::vector<std::string> order;
  int levelCompleteCount = 0;

 private:
  std::shared_ptr<framework::IDisposable> started_;
  std::shared_ptr<framework::IDisposable> completed_;
};

TEST_F(GameSceneTest, TheFirstSessionStartsTheTopLevelAndAWinMovesTheProgressOnce) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].LevelOrder, 1);
  EXPECT_EQ(starts[0].PlayType, game::StartLevelLocation::home);
  EXPECT_EQ(starts[0].PlayIndex, 1);
  EXPECT_FALSE(scene->EntryCompleted()) << "the start record goes out before the splash hides";
  EXPECT_EQ(Lines("[PlayLevelHandler] Current Level: 1 New_006"), 1);
  EXPECT_EQ(Lines("[PlayLevelHandler] Next Level: 2 New_016"), 1);
  EXPECT_EQ(Lines("[StartNewLevel] Load current Level prefab: "), 1);

  // Half a second of play, so the win record has a duration to report.
  Step(30);
  // The win: "lvwin" as the level's last step sends it.
  Messenger::Broadcast(names::LevelWin);
  ASSERT_EQ(ends.size(), 1u);
  game::GameData* data = Context()->GameData();
  EXPECT_EQ(data->LastCompletedLevelOrder(), 1);
  EXPECT_EQ(data->CurrentLevelOrder(), 2);
  EXPECT_EQ(data->LevelTop(), 2);
  EXPECT_EQ(data->WinStreak(), 1);
  EXPECT_EQ(data->LoseStreak(), 0);
  EXPECT_EQ(ends[0].Result, "win");
  EXPECT_EQ(ends[0].LoseBy, "");
  EXPECT_EQ(ends[0].PlayIndex, 1);
  EXPECT_EQ(ends[0].TotalDurationEnd, 0);
  EXPECT_LT(ends[0].RemainDuration, 0) << "untimed: nothing remains";
  // Remaining time is the total minus the play time. With a total of 0, 500 ms of play leaves
  // -500.
  EXPECT_EQ(ends[0].RemainDuration, -ends[0].PlayDuration);
  EXPECT_EQ(levelCompleteCount, 1);
  EXPECT_EQ(Lines("[UpdateLevelProgress] Update Top Level: 2 New_016"), 1);

  // A second win from the same level counts nothing.
  Messenger::Broadcast(names::LevelWin);
  Step(2);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(data->WinStreak(), 1);
  EXPECT_EQ(levelCompleteCount, 1);

  // Next: the following level starts with a fresh instance.
  engine::GameObject* won = scene->LevelRoot();
  Messenger::Broadcast(names::PlayLevel, data->CurrentLevelOrder());
  Messenger::Broadcast(names::LogEventPlayLevel, game::StartLevelLocation::next);
  // The old root is kept just to compare addresses; that level may be gone by now, so nothing is
  // read through it.
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr && scene->LevelRoot() != won; }, 600));
  EXPECT_EQ(scene->CurrentLevel()->Order(), 2);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].LevelOrder, 2);
  EXPECT_EQ(starts[1].PlayType, game::StartLevelLocation::next);
}

TEST_F(GameSceneTest, AReplayPublishesItsStartAtOnceAndClearingTwiceDoesNothingMore) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  engine::GameObject* first = scene->LevelRoot();
  Messenger::Broadcast(names::PlayAgain);
  ASSERT_EQ(starts.size(), 2u) << "the replay's record goes out as it starts";
  EXPECT_EQ(starts[1].PlayType, game::StartLevelLocation::restart);
  // Level 1 started once at the boot, so the replay is its play number 2.
  EXPECT_EQ(starts[1].PlayIndex, 2);
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr && scene->LevelRoot() != first; }, 600));
  // A replay abandoned by another replay still counted as a start.
  Messenger::Broadcast(names::PlayAgain);
  EXPECT_EQ(starts.size(), 3u);
  Step(2);

  // The clear follows two steps after the replay, without waiting for its level to appear, and
  // must still leave no root.
  Messenger::Broadcast(names::ClearLevel);
  EXPECT_EQ(scene->LevelRoot(), nullptr);
  Messenger::Broadcast(names::ClearLevel);
  Step(2);
  EXPECT_EQ(scene->LevelRoot(), nullptr);
  EXPECT_EQ(scene->CurrentLevel()->Order(), 1) << "the current level stays set";
  EXPECT_TRUE(ends.empty());
}

TEST_F(GameSceneTest, ASkipCountsAsAWinAndStartsTheNextLevel) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  Messenger::Broadcast(names::SkipLevel);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].Result, "win");
  game::GameData* data = Context()->GameData();
  EXPECT_EQ(data->LevelTop(), 2);
  EXPECT_EQ(data->WinStreak(), 1);
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr; }, 600));
  EXPECT_EQ(scene->CurrentLevel()->Order(), 2);
  // The completion flag belongs to the level in play, so the new level begins with it off.
  EXPECT_FALSE(scene->IsLevelCompleted());
}

TEST_F(GameSceneTest, TimeAccountingCountsATimeOutAndExtraTime) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  // Plays the part of a time-out: the whole countdown counts as played. For a 30-second level,
  // AddTime then makes the total 90 seconds and leaves the play time at 30000 ms.
  Messenger::Broadcast(names::StopStopwatch);
  Messenger::Broadcast(names::AddTime);
  EXPECT_EQ(scene->CurrentLevelTotalTime(), scene->CurrentLevel()->CountDownTime() + 60);
  EXPECT_EQ(scene->CurrentPlayTime(), scene->CurrentLevel()->CountDownTime() * 1000);
  Messenger::Broadcast(names::ResumeStopwatch);
  Step(60);
  game::LevelCompleted exit = scene->GetCurrentExitLevelCompleted();
  EXPECT_EQ(exit.Result, "exit");
  EXPECT_EQ(exit.LoseBy, "none");
  EXPECT_EQ(exit.TotalDurationEnd, scene->CurrentLevelTotalTime() * 1000);
  // CurrentPlayTime stays at the time counted before the resume; the exit record adds the second
  // that ran since. At least 900 of its 1000 ms are required, which leaves some slack.
  EXPECT_GE(exit.PlayDuration, scene->CurrentPlayTime() + 900);
}

TEST_F(GameSceneTest, APlayAgainStepReplaysItsOwnLevelWithoutTouchingItAfterwards) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  // A Ref tests false once its object is destroyed, so the end of the old level can be observed
  // without touching freed memory.
  engine::Ref<engine::GameObject> first = scene->LevelRoot();
  // A replay step inside the running level, run with the level's own token.
  engine::GameObject* holder = engine::GameObject::Create("Replay");
  // As a child of the level, the step is destroyed with it, which the check of step after the swap
  // confirms.
  holder->transform()->SetParent(first->transform());
  engine::Ref<scripting::PlayAgain> step = holder->AddComponent<scripting::PlayAgain>();
  engine::CancellationToken token = scene->CurrentLevelPlayer()->timeline->tokenSource.Token();
  // Starts the replay from inside the very level that is being replaced. The task has to end
  // within this call, cancelled, and the step must not mark itself complete, since its level is on
  // the way out.
  engine::Task<> run = step->Execute(token);

  ASSERT_TRUE(run.IsCompleted());
  EXPECT_TRUE(run.IsCanceled()) << "the run of the replayed level ends cancelled";
  EXPECT_FALSE(step->Completed());
  EXPECT_TRUE(first) << "the old level goes at the end of the frame, not inside the step";
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].PlayType, game::StartLevelLocation::restart);
  // Waits for both sides of the swap: a new root in place and the old one destroyed.
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr && !first; }, 600));
  EXPECT_FALSE(step);
  Step(30);
  EXPECT_TRUE(ends.empty());
}

TEST_F(GameSceneTest, TheRatingDialogFollowsTheWinOfItsLevelUntilThePlayerRates) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  // A rating dialog in the dialog table.
  framework::DialogManager* dialogs = Context()->DialogManager();
  ASSERT_NE(dialogs, nullptr);
  // A table entry is built here by hand: a template object with the dialog component, wrapped in
  // an asset reference and listed before Initialize runs.
  std::shared_ptr<engine::GameObject> prefab = engine::GameObject::CreateTemplate("RateDialog");
  prefab->AddComponent<game::RateDialog>();
  auto entry = std::make_shared<framework::ModalDialogData>();
  entry->modelType = "RateDialog";
  entry->id = framework::DialogId::Rate;
  entry->modalPrefab = engine::AssetRef<engine::GameObject>("test/RateDialog", prefab);
  dialogs->modalDialogData.push_back(engine::AssetRef<framework::ModalDialogData>("test/RateEntry", entry));
  dialogs->Initialize();

  // Level 3 is "rating_location" by default.
  Messenger::Broadcast(names::PlayLevel, 3);
  ASSERT_TRUE(
      StepUntil([&] { return scene->LevelRoot() != nullptr && scene->CurrentLevel()->Order() == 3; }, 600));
  Messenger::Broadcast(names::LevelWin);
  // This one comes from the win itself; a second follows when the dialog hides, although the level
  // was won once.
  EXPECT_EQ(levelCompleteCount, 1);
  std::vector<framework::BaseModalDialog*> shown = dialogs->CurrentShowDialogs();
  ASSERT_EQ(shown.size(), 1u);
  auto* rate = dynamic_cast<game::RateDialog*>(shown[0]);
  ASSERT_NE(rate, nullptr);
  rate->Rate(4);
  EXPECT_TRUE(Context()->GameData()->Rated());
  rate->Hide();
  EXPECT_EQ(levelCompleteCount, 2) << "once more when the dialog hides";
  Step(5);

  // Rated: the next win of level 3 offers nothing.
  Messenger::Broadcast(names::PlayAgain);
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr; }, 600));
  Step(2);
  Messenger::Broadcast(names::LevelWin);
  EXPECT_EQ(levelCompleteCount, 3);
  EXPECT_TRUE(dialogs->CurrentShowDialogs().empty());
}

TEST_F(GameSceneTest, ALaterSessionShowsLevelSelectASecondAfterTheBootAndStartsNothing) {
  // Set before the boot, which reads it to tell a later session from a first one.
  engine::PlayerPrefs::SetInt("session_count", 1);
  Boot();
  const int bootFrame = engine::Time::frameCount();
  game::GameScene* scene = Scene();
  ASSERT_TRUE(StepUntil([&] { return scene->EntryCompleted(); }, 120));
  // The entry should complete 58 to 62 frames after the boot; the wait above gives up at 120.
  EXPECT_NEAR(engine::Time::frameCount() - bootFrame, 60, 2);
  EXPECT_EQ(scene->LevelRoot(), nullptr);
  EXPECT_TRUE(starts.empty());
  framework::BaseViewPresenter* select =
      dynamic_cast<framework::BaseViewPresenter*>(Presenter()->FindPresenter<game::ISelectLevelScreen>());
  ASSERT_NE(select, nullptr);
  EXPECT_TRUE(select->IsShowing());
  // "hint" with no level in place does nothing.
  Messenger::Broadcast(names::Hint);

  // An order the level list lacks is a clear line; the game goes on.
  Messenger::Broadcast(names::PlayLevel, 99);
  EXPECT_EQ(Lines("[PlayLevelHandler] No level of order 99 in the level list"), 1);
  EXPECT_EQ(scene->LevelRoot(), nullptr);
  Messenger::Broadcast(names::PlayLevel, 2);
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr; }, 600));
  EXPECT_EQ(scene->CurrentLevel()->Order(), 2);
}

TEST_F(GameSceneTest, AHintLevelShowsItsFirstHintOnlyTheFirstTime) {
  StartFirstLevel();
  ASSERT_TRUE(Context()->HintLevelConfig().HasLevel("1"));
  EXPECT_EQ(game::GameData::HintLevelTop(), 1) << "raised by the first start of level 1";
  // 5 is above the level being replayed, so a write of 1 or a reset would show as a change.
  game::GameData::SetHintLevelTop(5);
  Messenger::Broadcast(names::PlayAgain);
  Step(2);
  EXPECT_EQ(game::GameData::HintLevelTop(), 5) << "a lower level shows no automatic hint";
}

// The scene's calls on recording gameplay, timer and lose screens.
class GameSceneScreensTest : public GameSceneTest {
 protected:
  void SetUp() override {
    // The call list outlives a single test, so it is emptied before the new screens can write to
    // it.
    ScreenCalls().clear();
    previous_ = game::BootServices::SetScreens(std::make_shared<RecordingScreens>());
    GameSceneTest::SetUp();
  }
  void TearDown() override {
    game::BootServices::SetScreens(previous_);
    GameSceneTest::TearDown();
  }
  // Casts across from the screen interface to the view base; the result is null when no such
  // presenter is found or it is not a view.
  template <typename T>
  framework::BaseViewPresenter* View() const {
    return dynamic_cast<framework::BaseViewPresenter*>(Presenter()->FindPresenter<T>());
  }
  // Matches the whole text, arguments included: "StartTimer 30" does not count a "StartTimer 60".
  int Calls(const std::string& call) const {
    return static_cast<int>(std::count(ScreenCalls().begin(), ScreenCalls().end(), call));
  }

 private:
  std::shared_ptr<game::IScreenPresenterFactory> previous_;
};

TEST_F(GameSceneScreensTest, ATimedLevelCountsDownFromTheFirstTouchAndItsRecordsCarryTheTimes) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  EXPECT_EQ(Calls("PlayBgMusic BgMusic_Level"), 1);
  EXPECT_EQ(Calls("FadeBackground 0.800000 1.000000"), 1);
  EXPECT_EQ(Calls("StopTimer"), 1) << "an untimed level stops the countdown";
  EXPECT_FALSE(View<game::ITimerScreen>()->IsShowing());

  // The countdown goes on the list's own level object before that level is started, so its start
  // record reports 30000 ms.
  Context()->LevelRepository()->GetByOrder(2)->SetCountDownTime(30);
  Messenger::Broadcast(names::PlayLevel, 2);
  Messenger::Broadcast(names::LogEventPlayLevel, game::StartLevelLocation::next);
  ASSERT_TRUE(
      StepUntil([&] { return scene->LevelRoot() != nullptr && scene->CurrentLevel()->Order() == 2; }, 600));
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].TotalDurationStart, 30000);
  EXPECT_TRUE(View<game::ITimerScreen>()->IsShowing());
  EXPECT_EQ(Calls("StartTimer 30"), 0) << "not before the first touch";

  auto fingers = engine::testing::Fingers::Install();
  // Finger 0 taps for 3 frames and finger 1 taps from frame 5 to 6. The 8 steps cover both, so the
  // single StartTimer shows that a later touch does not restart the countdown.
  fingers->Down(0, {100, 100}).Up(0, engine::Time::frameCount() + 3);
  fingers->Down(1, {200, 200}, engine::Time::frameCount() + 5).Up(1, engine::Time::frameCount() + 6);
  Step(8);
  EXPECT_EQ(Calls("ShowTimer"), 1);
  EXPECT_EQ(Calls("StartTimer 30"), 1) << "once, at the first touch";
  EXPECT_TRUE(scene->IsTimerStarted());

  // A time-out, extra time, then play on for a second and win.
  Messenger::Broadcast(names::StopStopwatch);
  Messenger::Broadcast(names::AddTime);
  Messenger::Broadcast(names::ResumeStopwatch);
  // The time-out fixes 30000 ms of play and the extra time a total of 90000. One more second gives
  // about 31000 played and 59000 remaining; the bounds allow 10 ms below and 50 above.
  Step(60);
  Messenger::Broadcast(names::LevelWin);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].LevelOrder, 2);
  EXPECT_EQ(ends[0].TotalDurationStart, 30000);
  EXPECT_EQ(ends[0].TotalDurationEnd, 90000);
  EXPECT_GE(ends[0].PlayDuration, 30000 + 990);
  EXPECT_LE(ends[0].PlayDuration, 30000 + 1050);
  EXPECT_EQ(ends[0].RemainDuration, 90000 - ends[0].PlayDuration);
  EXPECT_FALSE(scene->IsTimerStarted());

  // A start while the countdown screen shows leaves it as it is.
  const int stops = Calls("StopTimer");
  // Level 1 has no countdown, and its start at the boot called StopTimer; this time the timer
  // screen is showing, and the count must not move.
  Messenger::Broadcast(names::PlayLevel, 1);
  ASSERT_TRUE(
      StepUntil([&] { return scene->LevelRoot() != nullptr && scene->CurrentLevel()->Order() == 1; }, 600));
  EXPECT_TRUE(View<game::ITimerScreen>()->IsShowing());
  EXPECT_EQ(Calls("StopTimer"), stops);
}

TEST_F(GameSceneScreensTest, AWinWhileTheLoseScreenShowsSendsNoLevelComplete) {
  StartFirstLevel();
  // The lose screen is opened by hand, with no loss behind it; that alone holds back "lvcomplete".
  View<game::ILoseScreen>()->Show();
  Messenger::Broadcast(names::LevelWin);
  EXPECT_EQ(levelCompleteCount, 0);
  ASSERT_EQ(ends.size(), 1u) << "the progress and the record still count the win";
  EXPECT_EQ(Context()->GameData()->LevelTop(), 2);
}

}  // namespace scene_test

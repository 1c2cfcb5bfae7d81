#include "screens/timer/timer_view_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/records/records.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/timer/timer_view.h"
#include "screens/win/win_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

namespace names = framework::MessageNames;

// The timer over the booted game, with the messages it sends recorded.
class TimerTest : public ScreenTest {
 protected:
  void TearDown() override {
    subscriptions.clear();
    ScreenTest::TearDown();
  }
  void SetUp() override {
    ScreenTest::SetUp();
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Screen<screens::GameplayViewPresenter>() != nullptr; }, 600));
    timer = Screen<screens::TimerViewPresenter>();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->View(), nullptr);
    for (const char* name : {"addtime", "stopstopwatch", "resumestopwatch"}) {
      std::string n = name;
      subscriptions.push_back(framework::Messenger::Subscribe<>(n, [this, n] { sent.push_back(n); }));
    }
    subscriptions.push_back(framework::Messenger::Subscribe<int>(
        "updateloststreak", [this](int s) { sent.push_back("updateloststreak " + std::to_string(s)); }));
    timer->Show();
  }

  std::string Shown() const { return timer->View()->timerText->text(); }
  framework::YesNoDialog* Dialog(framework::DialogId id) const {
    for (framework::BaseModalDialog* d : Context()->DialogManager()->CurrentShowDialogs())
      if (d->DialogId == id) return dynamic_cast<framework::YesNoDialog*>(d);
    return nullptr;
  }
  static void Press(engine::Ref<engine::Button>& button) { button->onClick.Invoke(); }
  int Sent(const std::string& name) const {
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
  }
  // Runs the countdown out and waits for the time-out dialog.
  framework::YesNoDialog* TimeOut() {
    timer->StartTimer(2);
    EXPECT_TRUE(StepUntil([this] { return Dialog(framework::DialogId::TimeOut) != nullptr; }, 60 * 4));
    return Dialog(framework::DialogId::TimeOut);
  }

  screens::TimerViewPresenter* timer = nullptr;
  std::vector<std::string> sent;
  std::vector<engine::Subscription> subscriptions;
};

TEST_F(TimerTest, TheCountdownTicksWholeSecondsWarnsAtTenAndTimesOutASecondAfterZero) {
  timer->StartTimer(60);
  EXPECT_EQ(Shown(), "00:59");  // the first second goes at once
  Step(60 * 48 + 30);
  EXPECT_EQ(Shown(), "00:11");
  EXPECT_FALSE(timer->IsTimeRunningOut());
  Step(60);
  EXPECT_EQ(Shown(), "00:10");
  EXPECT_TRUE(timer->IsTimeRunningOut());
  Step(60 * 2);
  EXPECT_NE(timer->View()->timerText->color(), engine::Color::white());  // pulsing red
  Step(60 * 8);
  EXPECT_EQ(Shown(), "00:00");
  EXPECT_EQ(Dialog(framework::DialogId::TimeOut), nullptr);
  Step(60);
  EXPECT_NE(Dialog(framework::DialogId::TimeOut), nullptr);
  EXPECT_FALSE(timer->IsCounting());
  EXPECT_EQ(Sent("stopstopwatch"), 1);
}

TEST_F(TimerTest, TheBadgePopsInBeforeItsTextAndHidingResetsIt) {
  screens::TimerView* view = timer->View();
  EXPECT_EQ(view->timer->localScale(), engine::Vector3::zero());  // the view's show
  timer->ShowTimer();
  EXPECT_FALSE(view->timerTextGO->activeSelf());
  Step(15);
  EXPECT_FALSE(view->timerTextGO->activeSelf());
  Step(20);
  EXPECT_EQ(view->timer->localScale(), engine::Vector3::one());
  EXPECT_TRUE(view->timerTextGO->activeSelf());

  timer->StartTimer(5);  // warning from the start
  Step(12);
  EXPECT_NE(view->timerText->color(), engine::Color::white());
  view->HideTimer();
  EXPECT_EQ(view->timer->localScale(), engine::Vector3::zero());
  EXPECT_FALSE(view->timerTextGO->activeSelf());
  EXPECT_EQ(view->timerText->color(), engine::Color::white());
}

TEST_F(TimerTest, APauseHoldsTheCountdownAndTheTimeOutComesOnTheFirstTickAfterTheResume) {
  timer->StartTimer(3);
  Step(60 * 2 + 30);
  EXPECT_EQ(Shown(), "00:00");
  timer->PauseTimer();
  Step(60 * 5);
  EXPECT_EQ(Dialog(framework::DialogId::TimeOut), nullptr);
  timer->ResumeTimer();
  EXPECT_TRUE(StepUntil([this] { return Dialog(framework::DialogId::TimeOut) != nullptr; }, 61));

  // A countdown from nothing times out on its first tick; a hidden one never does.
  timer->Hide();
  timer->Show();
  timer->StartTimer(0);
  EXPECT_FALSE(timer->IsCounting());
  timer->StartTimer(5);
  timer->Hide();
  EXPECT_FALSE(timer->IsCounting());
}

TEST_F(TimerTest, ATimeOutWhileTheWinScreenShowsDoesNothing) {
  Screen<screens::WinViewPresenter>()->Show();
  timer->StartTimer(1);
  Step(60 * 3);
  EXPECT_EQ(Dialog(framework::DialogId::TimeOut), nullptr);
  EXPECT_EQ(Sent("stopstopwatch"), 0);
}

TEST_F(TimerTest, TheTimeOutDialogRevivesOrLoses) {
  struct Case {
    const char* name;
    bool connected, ready, yes, granted;
    bool lost;
    const char* shownAd;
  } cases[] = {
      {"yes, granted", true, true, true, true, false, "Show(TimeOutRevive,Gameplay)"},
      {"yes, closed without reward", true, true, true, false, false, "Show(TimeOutRevive,Gameplay)"},
      {"yes, not ready", true, false, true, false, true, nullptr},
      {"yes, offline, granted", false, true, true, true, false, nullptr},
      {"no", true, true, false, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    ForgetAdCalls();
    ads->rewardVideo->ready = c.ready;
    Context()->GameData()->SetIsConnectedInternet(c.connected);
    Context()->GameData()->SetLoseStreak(2);
    if (!timer->IsShowing()) timer->Show();
    Screen<screens::LoseViewPresenter>()->Hide();
    framework::YesNoDialog* dialog = TimeOut();
    ASSERT_NE(dialog, nullptr);
    Press(c.yes ? dialog->yesButton : dialog->noButton);
    if (c.shownAd != nullptr) {
      // Which video is shown; the ad policy's own loads may come between.
      std::vector<std::string> shows = ads->rewardCalls;
      std::erase(shows, std::string("Load()"));
      ASSERT_EQ(shows, std::vector<std::string>{c.shownAd});
      if (c.granted) ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("TimeOutRevive"));
    }
    if (!c.connected) {
      // The offline-ads plugin shows its banner as the network goes; the timer asks for the video.
      std::vector<std::string> calls = offlineAds->calls;
      std::erase(calls, std::string("ShowBanner"));
      EXPECT_EQ(calls, std::vector<std::string>{"ShowRewarded"});
      offlineAds->OnUserEarnedReward.Invoke("any");
      offlineAds->OnUserEarnedReward.Invoke("any");  // served once only
    }
    Step(60);
    EXPECT_EQ(Sent("addtime"), c.granted ? 1 : 0);
    EXPECT_EQ(Sent("resumestopwatch"), c.granted ? 1 : 0);
    EXPECT_EQ(Screen<screens::LoseViewPresenter>()->IsShowing(), c.lost);
    EXPECT_EQ(timer->IsShowing(), !c.lost);
    if (c.granted) {
      EXPECT_EQ(timer->StartTime(), 60);
      EXPECT_TRUE(timer->IsCounting());
      EXPECT_EQ(timer->View()->timerText->color(), engine::Color::white());
    }
    if (c.lost) {
      EXPECT_EQ(Context()->GameData()->WinStreak(), 0);
      EXPECT_EQ(Context()->GameData()->LoseStreak(), 3);
      EXPECT_EQ(Sent("updateloststreak 3"), 1);
      EXPECT_FALSE(timer->IsCounting());
    }
    Step(60);
  }
  Context()->GameData()->SetIsConnectedInternet(true);
}

TEST_F(TimerTest, ExtraTimeAddsAMinuteOnlyWhenTheRewardArrives) {
  struct Case {
    const char* name;
    bool connected, ready, yes, granted;
  } cases[] = {
      {"yes, granted", true, true, true, true},
      {"yes, not granted", true, true, true, false},
      {"yes, not ready", true, false, true, false},
      {"yes, offline, granted", false, true, true, true},
      {"no", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    ads->rewardVideo->ready = c.ready;
    Context()->GameData()->SetIsConnectedInternet(c.connected);
    timer->StartTimer(26);  // 25 s shown
    Step(30);
    Press(timer->View()->extraTimeButton);
    EXPECT_TRUE(timer->IsPaused());
    framework::YesNoDialog* dialog = Dialog(framework::DialogId::MoreTime);
    ASSERT_NE(dialog, nullptr);
    Press(timer->View()->extraTimeButton);  // already up: nothing more
    Press(c.yes ? dialog->yesButton : dialog->noButton);
    EXPECT_FALSE(timer->IsPaused());
    if (c.granted) {
      if (c.connected)
        ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("GetMoreTime"));
      else
        offlineAds->OnUserEarnedReward.Invoke("any");
    }
    EXPECT_EQ(Sent("addtime"), c.granted ? 1 : 0);
    EXPECT_EQ(timer->StartTime(), c.granted ? 85 : 26);
    Step(60);
  }
  Context()->GameData()->SetIsConnectedInternet(true);
}

TEST_F(TimerTest, AGrantedSkipHidesTheTimerAndItsCountdown) {
  for (const char* id : {"FastSkip", "Skip"}) {
    timer->Show();
    timer->StartTimer(30);
    ads->rewardVideo->OnRewarded.Invoke(framework::AdReward(id));
    EXPECT_FALSE(timer->IsShowing()) << id;
    EXPECT_FALSE(timer->IsCounting()) << id;
  }
  timer->Show();
  timer->StartTimer(30);
  ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("Hint"));
  EXPECT_TRUE(timer->IsCounting());

  // An offline skip reaches the timer only as the level's skip.
  framework::Messenger::Broadcast(names::SkipLevel);
  EXPECT_FALSE(timer->IsShowing());
  EXPECT_FALSE(timer->IsCounting());
}

TEST_F(TimerTest, AGrantedVideoIsReportedWithTheTimeFromItsOpening) {
  std::vector<std::string> records;
  framework::AsyncHandler<game::AdsCompleted> note = [&records](game::AdsCompleted r,
                                                                engine::CancellationToken) -> engine::Task<> {
    records.push_back(r.AdFormat + "," + r.AdPlatform + "," + r.AdNetwork + "," + r.EndType + "," +
                      std::to_string(r.Duration) + "," + r.Placement);
    co_return;
  };
  auto subscription = Context()->EventSubscriber()->Subscribe<game::AdsCompleted>(note);
  timer->StartTimer(30);
  ads->rewardVideo->OnVideoOpened.Invoke(framework::AdReward("GetMoreTime"));
  AdvanceClock(std::chrono::milliseconds(1500));
  ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("GetMoreTime"));
  Step(2);
  EXPECT_EQ(records, std::vector<std::string>{"RewardedVideo,ApplovinMax,,done,1500,get_more_time"});
  subscription->Dispose();
}

}  // namespace
}  // namespace screens_test

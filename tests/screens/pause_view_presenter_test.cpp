/*
 * The pause screen is driven through the booted game: tests press view buttons, play the ad's part
 * by raising its events, and compare the ordered messages, ad reports and ad calls that follow.
 * Open puts the screen over a running countdown and then empties those records, so expectations
 * cover only what happens afterwards. Home and skip may wait for an ad, and many checks make sure
 * that only the screen's own request, in its current showing, is answered.
 */
#include "screens/pause/pause_view_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/events/disposable.h"
#include "game/catalogue/level_repository.h"
#include "game/catalogue/level_runtime.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/pause/pause_view.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/splash/splash_view_presenter.h"
#include "screens/timer/timer_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

namespace names = framework::MessageNames;
using framework::AdError;
using framework::AdErrorCode;
using framework::AdPlacement;
using framework::AdReward;
using Lines = std::vector<std::string>;

// The shipped game playing its first level, online, with the countdown overlay up: the pause
// screen opens from the overlay's pause button; what it broadcasts and publishes is kept in order.
class PauseTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Boot();
    // The level must be up and the splash gone before a button is pressed; each wait gives up
    // after 600 steps.
    ASSERT_TRUE(StepUntil([this] { return Gameplay()->IsShowing(); }, 600));
    ASSERT_TRUE(StepUntil([this] { return !Screen<screens::SplashViewPresenter>()->IsShowing(); }, 600));
    Data().SetIsConnectedInternet(true);
    // Listening starts after the boot, so messages sent while the game loads do not reach the
    // records. The labels are what the expected lines begin with.
    messages.Listen(names::LogEventEndLevel, "logeventendlevel");
    messages.Listen(names::ClearLevel, "clearlv");
    messages.Listen(names::SkipLevel, "skiplv");
    messages.Listen(names::LogEventPlayLevel, "logeventplaylevel");
    messages.Listen(names::ResumeStopwatch, "resumestopwatch");
    records_ = Context()->EventSubscriber()->Subscribe<game::AdsCompleted>(
        [this](game::AdsCompleted r, engine::CancellationToken) -> engine::Task<> {
          // One report becomes six fields joined by commas. An empty field still keeps its place,
          // which is why the skip report has two commas in a row after the platform.
          records.push_back(r.AdFormat + "," + r.AdPlatform + "," + r.AdNetwork + "," + r.EndType + "," +
                            std::to_string(r.Duration) + "," + r.Placement);
          co_return;
        });
  }
  void TearDown() override {
    messages.Stop();
    // The subscription is null when SetUp stopped at one of its waits. It is disposed before the
    // world goes because its handler writes into this fixture.
    if (records_) records_->Dispose();
    ScreenTest::TearDown();
  }

  // The context is dereferenced unchecked, so this is for use after a successful Boot. The screen
  // getters below look their presenter up on each call and keep no pointer.
  game::GameData& Data() { return *Context()->GameData(); }
  screens::PauseViewPresenter* Pause() { return Screen<screens::PauseViewPresenter>(); }
  screens::PauseView* View() { return Pause()->View(); }
  screens::GameplayViewPresenter* Gameplay() { return Screen<screens::GameplayViewPresenter>(); }
  screens::TimerViewPresenter* Timer() { return Screen<screens::TimerViewPresenter>(); }
  screens::SelectLevelPresenter* Select() { return Screen<screens::SelectLevelPresenter>(); }

  // The level runs its countdown; the player presses the overlay's pause button.
  void Open(float countdown = 30) {
    if (!Timer()->IsShowing()) Timer()->Show();
    Timer()->StartTimer(countdown);
    Gameplay()->View()->OnClickPause.Invoke();
    ASSERT_TRUE(Pause()->IsShowing());
    Step();
    // This also drops the MREC call made by the opening, so a test that closes the screen sees
    // just "Hide()".
    Forget();
  }
  // Back over the level after the screen went home.
  void BackToTheLevel() {
    Select()->Hide();
    Gameplay()->Show();
  }
  // The subscriptions stay in place; only what they have written so far is dropped, together with
  // the recorded ad calls.
  void Forget() {
    sent.clear();
    records.clear();
    ForgetAdCalls();
  }
  bool NoticeShown() const {
    for (framework::BaseModalDialog* d : Context()->DialogManager()->CurrentShowDialogs())
      if (d->DialogId == framework::DialogId::GenericAutoHide) return true;
    return false;
  }
  // Read after a skip, the current order already points at the next level. A level that is not
  // found counts as untimed.
  bool CurrentLevelIsTimed() {
    std::shared_ptr<game::LevelRuntime> level =
        Context()->LevelRepository()->GetByOrder(Data().CurrentLevelOrder());
    return level != nullptr && level->CountDownTime() != 0;
  }
  // Counts over the whole log, boot included, so callers take the count before a step and compare
  // the difference.
  int Saves() const {
    return static_cast<int>(std::count_if(log->lines.begin(), log->lines.end(), [](const auto& line) {
      return line.text.find("Succeed in saving game") != std::string::npos;
    }));
  }

  Lines sent;
  Lines records;
  // Declared after the vector it writes to by reference, so it is destroyed first and its
  // subscriptions never outlive their target.
  SentMessages messages{sent};

 private:
  std::shared_ptr<framework::IDisposable> records_;
};

// A line is the label and then the arguments as whole numbers. Both sequences end with the
// stopwatch message because leaving by home or by skip also closes the pause screen.
const Lines kBackHome = {"logeventendlevel 2 0", "clearlv", "resumestopwatch"};
const Lines kSkipped = {"skiplv", "logeventplaylevel 1", "resumestopwatch"};

// The skip button shows when the current order is not above the top level: 12 over 11 hides it, 11
// over 11 and 3 over 11 show it.
TEST_F(PauseTest, OpeningSetsTheTogglesFromTheSettingsTheSkipButtonByTheTopLevelAndTheMrec) {
  struct Case {
    const char* name;
    int order, top;
    bool sound, music, vibration, mrecReady;
    bool skip;
    // All three toggles are preset to on, so the count equals the number of settings that are off:
    // none, one and three.
    int saves;  // a toggle that showed otherwise applies its setting and saves
  } cases[] = {
      {"beyond the top", 12, 11, true, true, true, true, false, 0},
      {"at the top, sound off", 11, 11, false, true, true, true, true, 1},
      {"below the top, all off, no MREC", 3, 11, false, false, false, false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().SetCurrentLevelOrder(c.order);
    Data().SetLevelTop(c.top);
    Data().Sound = c.sound;
    Data().Music = c.music;
    Data().Vibration = c.vibration;
    // Set without notification, so that the preset itself neither applies a setting nor saves the
    // game.
    View()->soundToggle->SetIsOnWithoutNotify(true);
    View()->musicToggle->SetIsOnWithoutNotify(true);
    View()->vibrationToggle->SetIsOnWithoutNotify(true);
    // A volume of 50 tells an untouched channel from an applied one: it stays 50 when the toggle
    // already agrees, falls to 0 when switched off, and would be 100 when switched on.
    Context()->AudioService()->SetSoundVol(50);
    Context()->AudioService()->SetMusicVol(50);
    ads->mrec->ready = c.mrecReady;
    ads->mrecCalls.clear();
    const int saves = Saves();
    // Pressed directly instead of through Open, which would step the animation and clear the MREC
    // call checked below.
    Gameplay()->View()->OnClickPause.Invoke();
    EXPECT_EQ(View()->skipBtn->gameObject()->activeSelf(), c.skip);
    EXPECT_EQ(View()->soundToggle->isOn(), c.sound);
    EXPECT_EQ(View()->musicToggle->isOn(), c.music);
    EXPECT_EQ(View()->vibrationToggle->isOn(), c.vibration);
    EXPECT_EQ(Context()->AudioService()->SoundVol(), c.sound ? 50 : 0);
    EXPECT_EQ(Context()->AudioService()->MusicVol(), c.music ? 50 : 0);
    EXPECT_EQ(Saves() - saves, c.saves);
    EXPECT_EQ(ads->mrecCalls, c.mrecReady ? Lines{"Show(PauseView)"} : Lines{});
    // The layer darkens and the panel grows in; hidden, it is back to nothing.
    EXPECT_FLOAT_EQ(View()->bgFade->color().a, 0.f);
    Step(40);
    EXPECT_FLOAT_EQ(View()->bgFade->color().a, 0.8f);
    EXPECT_FLOAT_EQ(View()->pausePanel->transform()->localScale().x, 1.f);
    Pause()->Hide();
    EXPECT_FLOAT_EQ(View()->pausePanel->transform()->localScale().x, 0.f);
  }
  // While the screen is up, each toggle is applied and saved at once, as on the settings screen.
  Gameplay()->View()->OnClickPause.Invoke();
  const int saves = Saves();
  // The last case left music off, so this is a real change: it notifies, raises the volume from 0
  // to 100 and saves once.
  View()->musicToggle->SetIsOn(true);
  EXPECT_TRUE(Data().Music);
  EXPECT_EQ(Context()->AudioService()->MusicVol(), 100);
  EXPECT_EQ(Saves() - saves, 1);
}

// Both buttons must do the same. The whole list is compared, so a second stopwatch message would
// fail the test.
TEST_F(PauseTest, CloseAndResumeLetTheCountdownGoOnAndRestartTheStopwatchOnce) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "close" : "resume");
    Open();
    EXPECT_TRUE(Timer()->IsPaused());
    (close ? View()->OnClickClose : View()->OnClickResume).Invoke();
    EXPECT_FALSE(Pause()->IsShowing());
    EXPECT_FALSE(Timer()->IsPaused());
    EXPECT_TRUE(Timer()->IsCounting());
    EXPECT_EQ(sent, Lines{"resumestopwatch"});
    EXPECT_EQ(ads->mrecCalls, Lines{"Hide()"});
    EXPECT_TRUE(Gameplay()->IsShowing());
  }
}

// Home leaves at once when no ad can be shown, and otherwise waits for the ad's end. Being offline
// wins over a ready interstitial, and a cooldown blocks one that is ready.
TEST_F(PauseTest, HomeGoesToLevelSelectAtOnceOrAfterItsOwnInterstitial) {
  struct Case {
    const char* name;
    bool online, ready, cooling;
    Lines interstitial, offline;
    bool failed = false;  // the interstitial's show fails instead of closing
  } cases[] = {
      {"offline", false, true, false, {}, {"ShowInterstitial"}},
      {"cooling", true, true, true, {}, {}},
      {"not ready", true, false, false, {}, {}},
      {"ready, closed", true, true, false, {"Show(Pause)"}, {}},
      {"ready, failed", true, true, false, {"Show(Pause)"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Readiness, cooldown and connection are set before Open so that they hold from the moment the
    // screen is opened.
    ads->interstitial->ready = c.ready;
    Data().IsAdCoolDowning = c.cooling;
    Data().SetIsConnectedInternet(c.online);
    Open();
    View()->OnClickHome.Invoke();
    EXPECT_EQ(ads->interstitialCalls, c.interstitial);
    EXPECT_EQ(offlineAds->calls, c.offline);
    // Either list being filled means the screen is now waiting for an ad; in the other cases it
    // has already gone home and only the common checks apply.
    if (!c.interstitial.empty() || !c.offline.empty()) {
      // Other ads' ends, and an offline reward, are not this screen's to act on.
      ads->interstitial->OnClosed.Invoke(AdPlacement("SelectLevel"));
      ads->interstitial->OnShowFailed.Invoke(AdPlacement("LevelComplete"),
                                             AdError(AdPlacement(), AdErrorCode::NoAdToShow, ""));
      offlineAds->OnUserEarnedReward.Invoke("any");
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(Pause()->IsShowing());
      EXPECT_TRUE(View()->homeBtn->interactable());
      if (!c.offline.empty()) {
        // The offline event carries no placement, so the screen has to know by its own pending
        // request that this end belongs to it.
        offlineAds->OnShowCompleted.Invoke();
      } else if (c.failed) {
        // A failed show has the same outcome as a closed one: the player still gets to level
        // select.
        ads->interstitial->OnShowFailed.Invoke(AdPlacement("Pause"),
                                               AdError(AdPlacement("Pause"), AdErrorCode::NoAdToShow, ""));
      } else {
        ads->interstitial->OnShowSucceeded.Invoke(AdPlacement("Pause"));
        ads->interstitial->OnClosed.Invoke(AdPlacement("Pause"));
      }
    }
    EXPECT_EQ(sent, kBackHome);
    EXPECT_TRUE(records.empty()) << "the home interstitial is not reported";
    EXPECT_FALSE(Pause()->IsShowing());
    EXPECT_FALSE(Gameplay()->IsShowing());
    EXPECT_FALSE(Timer()->IsShowing());
    EXPECT_TRUE(Select()->IsShowing());
    // Going home hid the gameplay screen, whose pause button the next round needs.
    BackToTheLevel();
  }
}

// One reward skips one level. A ready video is used online, the offline ad without a connection,
// and with neither the player gets a notice and stays on the pause screen.
TEST_F(PauseTest, SkipPaysWithARewardedVideoOrTheOfflineAdAndSkipsOnceForItsOwnReward) {
  struct Case {
    const char* name;
    bool online, ready;
    Lines video, offline;
  } cases[] = {
      {"offline", false, true, {}, {"ShowRewarded"}},
      {"ready", true, true, {"Show(Skip,PauseView)"}, {}},
      {"not ready", true, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->rewardVideo->ready = c.ready;
    Data().SetIsConnectedInternet(c.online);
    // This flag is static and a shown video turns it off, so each case starts by turning it on
    // again.
    game::GameData::SetCanShowResumeAds(true);
    // An earlier case may have skipped a level, and the next one needs time to come up.
    ASSERT_TRUE(StepUntil([this] { return Gameplay()->IsShowing(); }, 600));
    Open();
    View()->OnClickSkip.Invoke();
    EXPECT_EQ(ads->rewardCalls, c.video);
    EXPECT_EQ(offlineAds->calls, c.offline);
    EXPECT_EQ(game::GameData::CanShowResumeAds(), c.video.empty());
    // The countdown goes with the video; it stays for an offline ad and for no ad at all.
    EXPECT_EQ(Timer()->IsShowing(), c.video.empty());
    EXPECT_EQ(NoticeShown(), c.online && !c.ready);
    if (!c.video.empty()) {
      ads->rewardVideo->OnVideoOpened.Invoke(AdReward("Skip"));
      // The clock moves 1500 ms between the video's opening and its reward, which is the duration
      // expected in the report.
      AdvanceClock(std::chrono::milliseconds(1500));
      // A reward for another placement must not skip the level, even while this screen's video is
      // open.
      ads->rewardVideo->OnRewarded.Invoke(AdReward("UnlockALevel"));
      EXPECT_TRUE(sent.empty());
      ads->rewardVideo->OnRewarded.Invoke(AdReward("Skip"));
      EXPECT_EQ(records, Lines{"RewardedVideo,ApplovinMax,,done,1500,skip_level_at_pause"});
    } else if (!c.offline.empty()) {
      offlineAds->OnShowCompleted.Invoke();
      EXPECT_TRUE(sent.empty()) << "an interstitial's end is not the reward";
      offlineAds->OnUserEarnedReward.Invoke("any");
      // The second reward must change nothing: the message list below still holds a single skip.
      offlineAds->OnUserEarnedReward.Invoke("any");
      EXPECT_TRUE(records.empty());
      EXPECT_TRUE(Pause()->IsRewardReceive());
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(Pause()->IsShowing());
      Pause()->Hide();
      // Hiding the screen without a skip still sends the stopwatch message, and nothing else.
      EXPECT_EQ(sent, Lines{"resumestopwatch"});
      // No level was skipped here, so the checks on the next level do not apply.
      continue;
    }
    EXPECT_EQ(sent, kSkipped);
    EXPECT_FALSE(Pause()->IsShowing());
    // The skipped level's countdown is gone; the next level has its own when it is timed.
    ASSERT_TRUE(StepUntil([this] { return Gameplay()->IsShowing(); }, 600));
    EXPECT_EQ(Timer()->IsShowing(), CurrentLevelIsTimed());
  }
}

// Starting the video hides the countdown for good: closing it early gives neither a skip nor the
// countdown back.
TEST_F(PauseTest, ASkipVideoClosedWithoutItsRewardLeavesTheLevelGoingOnWithoutACountdown) {
  // Three seconds are short enough to run out within the steps below if the countdown were still
  // alive.
  Open(3);
  View()->OnClickSkip.Invoke();
  EXPECT_FALSE(Timer()->IsShowing());
  EXPECT_FALSE(Timer()->IsCounting());
  ads->rewardVideo->OnVideoOpened.Invoke(AdReward("Skip"));
  ads->rewardVideo->OnVideoClosed.Invoke(AdReward("Skip"));
  EXPECT_TRUE(Pause()->IsShowing());
  EXPECT_TRUE(records.empty());
  View()->OnClickResume.Invoke();
  // Long past the countdown's end: no time-out, no lose screen, the level plays on.
  Step(60 * 6);
  for (framework::BaseModalDialog* d : Context()->DialogManager()->CurrentShowDialogs())
    EXPECT_NE(d->DialogId, framework::DialogId::TimeOut);
  EXPECT_FALSE(Screen<screens::LoseViewPresenter>()->IsShowing());
  EXPECT_TRUE(Gameplay()->IsShowing());
  // One message for the whole visit: opening and closing the video sent none, resuming sent this
  // one.
  EXPECT_EQ(sent, Lines{"resumestopwatch"});
}

// Offline events do not say who asked, so the screen must remember its own request, use it once
// and forget it on closing.
TEST_F(PauseTest, OnlyAnOfflineRequestOfThisShowingIsServedAndOnlyOnce) {
  Data().SetIsConnectedInternet(false);
  Open();
  // Another screen's offline ads end while the pause screen is up.
  offlineAds->OnUserEarnedReward.Invoke("any");
  offlineAds->OnShowCompleted.Invoke();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(Pause()->IsShowing());

  // A skip served once; the next reward, another screen's, skips nothing more.
  View()->OnClickSkip.Invoke();
  offlineAds->OnUserEarnedReward.Invoke("any");
  EXPECT_EQ(sent, kSkipped);
  ASSERT_TRUE(StepUntil([this] { return Gameplay()->IsShowing(); }, 600));
  Open();
  // The skip request was used up in the earlier showing, so the same event now finds nothing to
  // serve.
  offlineAds->OnUserEarnedReward.Invoke("any");
  EXPECT_TRUE(sent.empty());

  // The buttons stay live while an offline ad is asked for; closing drops the request.
  View()->OnClickHome.Invoke();
  View()->OnClickClose.Invoke();
  // Not opened through Open, so the stopwatch message from closing stays in the list. If the
  // dropped home request were served, the lines of kBackHome would follow it.
  Gameplay()->View()->OnClickPause.Invoke();
  offlineAds->OnShowCompleted.Invoke();
  EXPECT_EQ(sent, Lines{"resumestopwatch"});
  EXPECT_TRUE(Pause()->IsShowing());
}

TEST_F(PauseTest, TheOverlaysPauseButtonOpensTheScreenWhoseHomeButtonGoesToLevelSelect) {
  // Without a ready interstitial the home button acts at once, so the click can be checked without
  // raising ad events.
  ads->interstitial->ready = false;
  Step(60);
  // ClickAt reports the object it hit, so this proves that the button lies on top at that point,
  // which invoking its event directly would not.
  EXPECT_EQ(engine::UI::ClickAt({120, 1800}), Gameplay()->View()->pauseButton->gameObject());
  ASSERT_TRUE(Pause()->IsShowing());
  Step(60);
  // The lines told to the player are collected from SetUp on, so the match may stand anywhere
  // among them.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& line) {
    return line.rfind("PauseViewPresenter shown: ", 0) == 0 &&
           line.find("homeBtn \"Home\"") != std::string::npos;
  }));
  EXPECT_EQ(engine::UI::ClickAt({390, 660}), View()->homeBtn->gameObject());
  EXPECT_TRUE(Select()->IsShowing());
  EXPECT_FALSE(Pause()->IsShowing());
}

}  // namespace
}  // namespace screens_test

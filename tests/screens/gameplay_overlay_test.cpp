/*
 * Tests the overlay that lies over a running level: its hint and skip buttons, the dialogs and ads
 * behind them, the hint popup, the countdown after a skip and the button animations. Most tests
 * call BootToLevel, press a button, answer the Yes/No dialog and then fire the reward event by
 * hand, because a dialog's Yes only asks for the video. What follows is read from the view, the
 * recorded ad calls, the broadcasts and the published records. The currency and game data are
 * shared by the whole game, so tests set them before pressing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/fingers.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_repository.h"
#include "game/catalogue/level_runtime.h"
#include "game/context/game_context.h"
#include "game/currency/currency.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/gameplay/gameplay_view.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/timer/timer_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

class GameplayOverlayTest : public ScreenTest {
 protected:
  // Boots the first session and waits until the overlay over level 1 has settled.
  void BootToLevel() {
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Overlay()->IsShowing(); }, 600));
    // A little over a second at 60 frames a second. The skip button's slide, due after five, has
    // not begun by then.
    Step(70);
  }
  screens::GameplayViewPresenter* Overlay() const { return Screen<screens::GameplayViewPresenter>(); }
  screens::GameplayView* View() const { return Overlay()->View(); }
  game::GameData* Data() const { return Context()->GameData(); }
  void SetHints(float amount) {
    Context()->CurrencyRepository()->SetAmount(game::CurrencyType::Hint, amount);
  }
  // True if a collected line begins with `start`; the overload without arguments joins everything
  // for a failure message.
  bool Seen(const std::string& start) const {
    return std::any_of(seen.begin(), seen.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
  // Counts the broadcasts of "skiplv" from now on.
  int* CountSkips() {
    skipCounter_ = framework::Messenger::Subscribe(framework::MessageNames::SkipLevel, [this] { ++skips_; });
    return &skips_;
  }
  // Steps one frame after the press so that its effects are in place. A failed ASSERT leaves only
  // this helper, not the calling test.
  void Press(const engine::Ref<engine::Button>& button) {
    ASSERT_NE(button.get(), nullptr);
    button->Press();
    Step();
  }
  bool PopupOpen() const { return View()->popupHint->activeSelf(); }
  bool PictureShown() const { return View()->hintImage->enabled(); }
  // The hint or skip dialog the overlay asked with, once it is up.
  framework::YesNoDialog* Dialog() const { return Overlay()->YesNo(); }
  // The texts of the toasts up now.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> texts;
    // Type and id both have to match, since other dialogs may be open at the same time. A toast
    // without a text field gives an empty string and is still counted.
    for (framework::BaseModalDialog* d : Context()->DialogManager()->CurrentShowDialogs())
      if (auto* toast = dynamic_cast<framework::AutoHideNotificationDialog*>(d);
          toast != nullptr && d->DialogId == framework::DialogId::GenericAutoHide)
        texts.push_back(toast->textUi.get() != nullptr ? toast->textUi->text() : "");
    return texts;
  }
  // Every ad-completed record published from now on.
  std::vector<game::AdsCompleted>* RecordAdsCompleted() {
    recordSubscription_ = Context()->EventSubscriber()->Subscribe<game::AdsCompleted>(
        [this](game::AdsCompleted r, engine::CancellationToken) -> engine::Task<> {
          records_.push_back(std::move(r));
          co_return;
        });
    return &records_;
  }
  std::string Seen() const {
    std::string all;
    for (const auto& l : seen) all += l + "\n";
    for (const auto& l : log->lines) all += "log: " + l.text + "\n";
    return all;
  }

 private:
  std::shared_ptr<framework::IDisposable> recordSubscription_;
  std::vector<game::AdsCompleted> records_;
  engine::Subscription skipCounter_;
  int skips_ = 0;
};

TEST_F(GameplayOverlayTest, TheOverlayShowsItsButtonsOverTheLevelAndFadesItsBackgroundOut) {
  BootToLevel();
  EXPECT_TRUE(log->Contains("show"));
  EXPECT_EQ(View()->bgImage->color().a, 0.f);
  EXPECT_NE(std::find(ads->mrecCalls.begin(), ads->mrecCalls.end(), "Hide()"), ads->mrecCalls.end());
  EXPECT_FALSE(View()->cheatButton->gameObject()->activeSelf());
  EXPECT_TRUE(Seen("GameplayViewPresenter shown: ")) << Seen();
  EXPECT_TRUE(Seen("GameplayViewPresenter shown: ") &&
              std::any_of(seen.begin(), seen.end(),
                          [](const std::string& l) {
                            return l.rfind("GameplayViewPresenter shown: ", 0) == 0 &&
                                   l.find("pauseButton \"II\" (") != std::string::npos;
                          }))
      << Seen();
}

TEST_F(GameplayOverlayTest, AHintTapSpendsAHintOnceOrAsksForAVideo) {
  BootToLevel();
  // Paid: one hint opens the popup; a second tap in the level opens it again for nothing.
  SetHints(1);
  Press(View()->hintsButton);
  Step(2);
  EXPECT_TRUE(PopupOpen());
  EXPECT_TRUE(PictureShown());
  EXPECT_TRUE(Overlay()->IsWatchHint());
  EXPECT_EQ(Context()->CurrencyRepository()->GetCurrency(game::CurrencyType::Hint)->TotalAmount(), 0);
  Press(View()->closeHintPopupButton);
  EXPECT_FALSE(PopupOpen());
  Press(View()->hintsButton);
  EXPECT_TRUE(PopupOpen());
  EXPECT_EQ(Context()->CurrencyRepository()->GetCurrency(game::CurrencyType::Hint)->TotalAmount(), 0);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(GameplayOverlayTest, WithoutHintsYesAsksTheRightAdAndTheDialogStaysUntilPaid) {
  struct Case {
    const char* name;
    bool connected;
    bool videoReady;
    const char* rewardShow;  // what the rewarded video was asked, "" for nothing
    bool offlineAsked;
    const char* toast;  // "" for none
  };
  // The offline case leaves the mediated video ready, so only the connection can send the request
  // to the offline service.
  const Case cases[] = {
      {"ready", true, true, "Show(Hint,Gameplay)", false, ""},
      {"not ready", true, false, "", false, "No video is available right now. Please try again later."},
      {"offline", false, true, "", true, ""},
  };
  BootToLevel();
  SetHints(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data()->SetIsConnectedInternet(c.connected);
    ads->rewardVideo->ready = c.videoReady;
    ForgetAdCalls();
    // Starts as true so that a false further down proves that a video was asked for.
    game::GameData::SetCanShowResumeAds(true);

    Press(View()->hintsButton);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->DialogId, framework::DialogId::Hint);
    EXPECT_FALSE(PopupOpen());
    // A second tap while it is up asks nothing more.
    framework::YesNoDialog* first = Dialog();
    Press(View()->hintsButton);
    EXPECT_EQ(Dialog(), first);
    Step(30);
    Press(Dialog()->yesButton);
    ASSERT_NE(Dialog(), nullptr) << "Yes leaves the dialog up until a reward";
    EXPECT_TRUE(Dialog()->IsCountedInSortOrder());
    std::vector<std::string> rewardShows;
    // Other calls on the rewarded video are left out; only requests to show it count.
    for (const auto& call : ads->rewardCalls)
      if (call.rfind("Show(", 0) == 0) rewardShows.push_back(call);
    EXPECT_EQ(rewardShows,
              c.rewardShow[0] ? std::vector<std::string>{c.rewardShow} : std::vector<std::string>{});
    // Resume ads are held back only when the mediated video is really asked for; the toast and the
    // offline request leave them allowed.
    EXPECT_EQ(game::GameData::CanShowResumeAds(), c.rewardShow[0] == 0);
    EXPECT_EQ(std::count(offlineAds->calls.begin(), offlineAds->calls.end(), "ShowRewarded"),
              c.offlineAsked ? 1 : 0);
    EXPECT_EQ(Toasts(), c.toast[0] ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
    // Taken together with the next check: the MREC was shown for this dialog and has been hidden
    // again since.
    EXPECT_EQ(ads->mrecCalls.back(), "Hide()");
    EXPECT_NE(std::find(ads->mrecCalls.begin(), ads->mrecCalls.end(), "Show(Gameplay)"),
              ads->mrecCalls.end());

    // No closes it.
    Press(Dialog()->noButton);
    // The dialog needs some frames to close, and it must be gone before the next case, where a tap
    // on an open dialog would ask nothing.
    Step(60);
    EXPECT_EQ(Dialog(), nullptr);
  }
}

TEST_F(GameplayOverlayTest, RewardsActOnTheOverlaysOwnIdsAndOfflineRequestsOnce) {
  BootToLevel();
  SetHints(0);
  int* skips = CountSkips();
  // Another id, or an offline reward nobody here asked for: nothing.
  ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("MoreTime"));
  offlineAds->OnUserEarnedReward.Invoke("reward");
  Step();
  EXPECT_EQ(*skips, 0);
  EXPECT_FALSE(PopupOpen());
  EXPECT_FALSE(Overlay()->IsWatchHint());

  // A mediated hint: the popup, the hint unlocked, the dialog hidden, the record with the time
  // from the video's opening.
  std::vector<game::AdsCompleted>* records = RecordAdsCompleted();
  Press(View()->hintsButton);
  ASSERT_NE(Dialog(), nullptr);
  ads->rewardVideo->OnVideoOpened.Invoke(framework::AdReward("Hint"));
  // The clock moves only between the opening and the reward, so the record's duration is exactly
  // 1500 ms; the frames stepped afterwards do not add to it.
  AdvanceClock(std::chrono::milliseconds(1500));
  ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("Hint"));
  Step(60);
  ASSERT_EQ(records->size(), 1u);
  const game::AdsCompleted& r = records->front();
  EXPECT_EQ(std::vector<std::string>({r.AdFormat, r.AdPlatform, r.AdNetwork, r.EndType, r.Placement}),
            std::vector<std::string>({"RewardedVideo", "ApplovinMax", "", "done", "show_hint"}));
  EXPECT_EQ(r.Duration, 1500);
  EXPECT_TRUE(PopupOpen());
  EXPECT_TRUE(Overlay()->IsWatchHint());
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(*skips, 0);
  Press(View()->closeHintPopupButton);

  // An offline skip: one skip, the hint locked again; the service's next reward (another screen's)
  // skips nothing more.
  Data()->SetIsConnectedInternet(false);
  Press(View()->skipButton);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->DialogId, framework::DialogId::Skip);
  Press(Dialog()->yesButton);
  // Until now the hint was unlocked by the reward above, so the false that follows is the skip's
  // doing.
  offlineAds->OnUserEarnedReward.Invoke("reward");
  EXPECT_EQ(*skips, 1);
  EXPECT_FALSE(Overlay()->IsWatchHint());
  offlineAds->OnUserEarnedReward.Invoke("reward");
  EXPECT_EQ(*skips, 1);
  EXPECT_EQ(records->size(), 1u) << "offline rewards publish no record";
}

TEST_F(GameplayOverlayTest, AMediatedSkipSkipsOnceAndLeavesTheNextHintFree) {
  BootToLevel();
  int* skips = CountSkips();
  Press(View()->skipButton);
  ASSERT_NE(Dialog(), nullptr);
  Press(Dialog()->yesButton);
  // The first word is the reward's id and the second the screen that asked; the reward below has
  // to carry the same id.
  EXPECT_NE(std::find(ads->rewardCalls.begin(), ads->rewardCalls.end(), "Show(FastSkip,Gameplay)"),
            ads->rewardCalls.end());
  ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("FastSkip"));
  EXPECT_EQ(*skips, 1);
  // Unlike after the offline skip in the test before, the hint counts as watched here, so the next
  // one costs nothing.
  EXPECT_TRUE(Overlay()->IsWatchHint());
  Step(60);
  EXPECT_EQ(Dialog(), nullptr);
}

// A skip ends the skipped level's countdown before the next level starts: a timed next level
// shows its own, counted from its first touch, and an untimed one shows none.
TEST_F(GameplayOverlayTest, ASkipLeavesTheNextLevelItsOwnCountdownOrNone) {
  // Orders 1 to 3 are the same timed level and order 4 is untimed. Two skips therefore lead from
  // one countdown to the next, and the third leads to a level without any. The fifth entry keeps
  // order 4 from being the last.
  GiveLevelList({"New_016", "New_016", "New_016", "New_006", "New_018"});
  BootToLevel();
  screens::TimerViewPresenter* timer = Screen<screens::TimerViewPresenter>();
  ASSERT_NE(timer, nullptr);
  std::shared_ptr<engine::testing::Fingers> fingers = engine::testing::Fingers::Install();
  auto touch = [&] {
    // The finger goes down on the next frame and up on the one after; five steps cover both and
    // leave the level time to react.
    const int at = engine::Time::frameCount() + 1;
    fingers->Down(0, {540, 960}, at).Up(0, at + 1);
    Step(5);
  };
  // Mediated or offline: the screens' handlers and the countdown's own hear a skip in either order.
  auto skip = [&](bool online) {
    Data()->SetIsConnectedInternet(online);
    Press(View()->skipButton);
    ASSERT_NE(Dialog(), nullptr);
    Press(Dialog()->yesButton);
    if (online)
      ads->rewardVideo->OnRewarded.Invoke(framework::AdReward("FastSkip"));
    else
      offlineAds->OnUserEarnedReward.Invoke("reward");
    // The skip loads another level, so the overlay has to be up and settled again before the
    // countdown is looked at.
    ASSERT_TRUE(StepUntil([this] { return Overlay()->IsShowing(); }, 600));
    Step(70);
  };
  ASSERT_TRUE(timer->IsShowing());
  touch();
  EXPECT_TRUE(timer->IsCounting());

  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "mediated" : "offline");
    skip(online);
    EXPECT_TRUE(timer->IsShowing());
    EXPECT_FALSE(timer->IsCounting()) << "counted before the level was touched";
    touch();
    EXPECT_TRUE(timer->IsCounting());
  }
  // Started at order 1 and skipped twice, once online and once offline.
  EXPECT_EQ(Data()->CurrentLevelOrder(), 3);

  skip(true);
  EXPECT_EQ(Data()->CurrentLevelOrder(), 4);
  EXPECT_FALSE(timer->IsShowing());
  // A touch starts the countdown on a timed level; here it must start nothing.
  touch();
  EXPECT_FALSE(timer->IsCounting());
}

TEST_F(GameplayOverlayTest, AMultiStageHintFollowsTheStagesAndAMissingPictureStillOpensThePopup) {
  BootToLevel();
  std::shared_ptr<game::LevelRuntime> level =
      Context()->LevelRepository()->GetByOrder(Data()->CurrentLevelOrder());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Overlay()->HintImagePath(), "HintImages/" + level->HintAddress());
  // The flag is set on the repository's own level object, which the overlay reads too. The stage
  // starts at 1, so two broadcasts make it 3 and the path ends in "-stage3".
  level->SetIsMultiStage(true);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHintStage);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHintStage);
  const std::string path = "HintImages/" + level->HintAddress() + "-stage3";
  EXPECT_EQ(Overlay()->HintImagePath(), path);
  // No picture there: an error naming the path, the popup without a picture.
  Overlay()->ShowHintImage();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, path)) << Seen();
  EXPECT_TRUE(PopupOpen());
  EXPECT_FALSE(PictureShown());
  // With the flag off the stage no longer enters the path, so the level's plain picture is found
  // again although the stage is still 3.
  level->SetIsMultiStage(false);
  Overlay()->ShowHintImage();
  EXPECT_TRUE(PictureShown());
  EXPECT_EQ(View()->hintImage->rectTransform()->sizeDelta().y, 900.f);
  // Hiding starts the stages again.
  Overlay()->Hide();
  EXPECT_EQ(Overlay()->CurrentHintStage(), 1);
}

TEST_F(GameplayOverlayTest, TheSkipButtonSlidesInAfterFiveSecondsAndJumpsBackForTheWin) {
  BootToLevel();
  engine::RectTransform* skip = View()->skipButtonRect.get();
  ASSERT_NE(skip, nullptr);
  // 70 frames after the show it still waits above the screen.
  EXPECT_EQ(skip->anchoredPosition().y, 200.f);
  // With the 70 frames before it this makes 370, about 6.2 s: the five seconds of waiting and then
  // the slide down to -75.
  Step(60 * 5);
  EXPECT_NEAR(skip->anchoredPosition().y, -75.f, 0.01f);
  framework::Messenger::Broadcast(framework::MessageNames::PlayWinParticle);
  // Checked without stepping a frame: the button jumps back at once instead of sliding.
  EXPECT_EQ(skip->anchoredPosition().y, 200.f);
  EXPECT_FALSE(View()->pauseButton->gameObject()->activeSelf());
  framework::Messenger::Broadcast(framework::MessageNames::ShowGameplayElement, true);
  EXPECT_TRUE(View()->pauseButton->gameObject()->activeSelf());
}

TEST_F(GameplayOverlayTest, TheHintButtonShakesExactlyWhileTheTopLevelIsFive) {
  BootToLevel();
  engine::Transform* button = View()->hintsButton->transform();
  Data()->SetLevelTop(5);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHint);
  Step(3);
  // A shake swings the angle around zero, so a few frames in, any value other than zero shows it
  // running.
  EXPECT_NE(button->localEulerAngles().z, 0.f);
  Data()->SetLevelTop(6);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHint);
  Step(3);
  // Exactly zero: stopping the shake must also straighten the button, not leave it tilted where it
  // was.
  EXPECT_EQ(button->localEulerAngles().z, 0.f);
}

}  // namespace
}  // namespace screens_test

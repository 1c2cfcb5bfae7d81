/*
 * Runs the win and lose screens inside the booted game and checks what they broadcast, which ads
 * they ask for and which ad records they publish. A test calls Start, then ShowWin or ShowLose,
 * which set the progress before showing the screen and forget what the showing itself caused. It
 * then invokes a button's event, fires the ad events by hand and compares the collected lines in
 * order. The ad calls are recorded by the shared screen fixture, the messages and records by the
 * one here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/events/subscription.h"
#include "engine/ui/event_system.h"
#include "framework/events/disposable.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/autoplay/level_runner.h"
#include "game/catalogue/level_config.h"
#include "game/catalogue/level_repository.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/splash/splash_view_presenter.h"
#include "screens/win/win_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

using framework::AdError;
using framework::AdErrorCode;
using framework::AdPlacement;
using framework::AdReward;
using Lines = std::vector<std::string>;

// The shipped game playing its first level, online, with the win and lose screens at hand: what
// the screens broadcast and the records they publish are kept in order.
class EndScreenTest : public ScreenTest {
 protected:
  // The listeners write into members of this fixture, so they stop before the base takes the game
  // down. The record subscription may be null if a test ended before Start had made it. Unlock-all
  // is static and would otherwise carry over into the next test.
  void TearDown() override {
    messages_.Stop();
    if (recordSubscription_) recordSubscription_->Dispose();
    game::GameData::SetUnlockAllLevel(false);
    ScreenTest::TearDown();
  }

  void Start(bool collapsibleAds = true) {
    // Set before Boot so that the game has the value from its first frame on.
    platform::RemoteConfigSdk::SetServerValues({{"show_collap_ad", collapsibleAds}});
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Screen<screens::GameplayViewPresenter>()->IsShowing(); }, 600));
    // The splash goes a moment after the first level starts.
    ASSERT_TRUE(StepUntil([this] { return !Screen<screens::SplashViewPresenter>()->IsShowing(); }, 600));
    // The cases start from a known connection state; those that want to be offline switch it
    // themselves.
    Data().SetIsConnectedInternet(true);
    Listen(framework::MessageNames::PlayLevel, "playlv");
    Listen(framework::MessageNames::PlayAgain, "playAgain");
    Listen(framework::MessageNames::ClearLevel, "clearlv");
    Listen(framework::MessageNames::SkipLevel, "skiplv");
    Listen(framework::MessageNames::UpdateHint, "updateHint");
    Listen(framework::MessageNames::ShowGameplayElement, "showgameplayelement");
    Listen(framework::MessageNames::LogEventPlayLevel, "logeventplaylevel");
    Listen(framework::MessageNames::PlayWinParticle, "playwinparticle");
    // Each record becomes one line of five fields, and an empty field keeps its comma:
    // "Interstitial,ApplovinMax,,,level_win" has neither a network nor an end type.
    recordSubscription_ = Context()->EventSubscriber()->Subscribe<game::AdsCompleted>(
        [this](game::AdsCompleted r, engine::CancellationToken) -> engine::Task<> {
          records.push_back(r.AdFormat + "," + r.AdPlatform + "," + r.AdNetwork + "," + r.EndType + "," +
                            r.Placement);
          co_return;
        });
    // Gives the tests a listed level (2), a gap (3) and a level beyond the last listed one (6).
    ShowAdLevels({2, 5});
  }

  game::GameData& Data() { return *Context()->GameData(); }
  screens::WinViewPresenter* Win() { return Screen<screens::WinViewPresenter>(); }
  screens::LoseViewPresenter* Lose() { return Screen<screens::LoseViewPresenter>(); }

  // The levels are stored as text with the largest number beside them: {2, 5} becomes "2", "5" and
  // a max of 5, and an empty list gives 0. The set and the max have to change together, since wins
  // beyond the last listed level are judged differently from unlisted ones below it.
  void ShowAdLevels(std::initializer_list<int> levels) {
    game::LevelConfig& config = Context()->ShowAdLevelConfig();
    config.levels.clear();
    int max = 0;
    for (int level : levels) {
      config.levels.insert(std::to_string(level));
      max = std::max(max, level);
    }
    config.SetMaxLevel(max);
  }

  // The win screen as the game scene leaves it after a win: `won` completed, `next` current.
  void ShowWin(int won, int next) {
    Data().SetLastCompletedLevelOrder(won);
    Data().SetCurrentLevelOrder(next);
    // The top level is only ever raised here: after a top of 3, ShowWin(1, 2) leaves it at 3.
    Data().SetLevelTop(std::max(Data().LevelTop(), next));
    Win()->Show();
    Step();
    // Showing the screen already broadcasts "playwinparticle" and touches the banners; dropping
    // that leaves only what the test's own press causes.
    Forget();
  }
  // Unlike ShowWin this leaves the top level alone, so a test that depends on it sets it first.
  void ShowLose(int order) {
    Data().SetCurrentLevelOrder(order);
    Lose()->Show();
    Step();
    Forget();
  }
  // What the tests look at starts now.
  void Forget() {
    sent.clear();
    records.clear();
    ForgetAdCalls();
  }

  Lines sent;
  Lines records;

 private:
  template <typename... A>
  void Listen(const framework::MessageName<A...>& name, std::string label) {
    messages_.Listen(name, std::move(label));
  }

  // Built from `sent`, which therefore has to be declared above it: members are constructed in the
  // order of their declaration.
  SentMessages messages_{sent};
  std::shared_ptr<framework::IDisposable> recordSubscription_;
};

// Whole lists are compared, so the order of the broadcasts counts and an extra one fails too. The
// 3 is the `next` the tests pass to ShowWin, and a bool argument is written as 1.
const Lines kNextLevel = {"playlv 3", "showgameplayelement 1", "updateHint", "logeventplaylevel 1"};
const Lines kBackHome = {"clearlv"};
const Lines kReplay = {"playAgain", "showgameplayelement 1", "updateHint"};

TEST_F(EndScreenTest, NextShowsTheInterstitialOnlyWhenDueReadyAndNotCoolingAndGoesOnAfterIt) {
  // `won` is judged against the list {2, 5}: 2 is on it, 6 lies beyond its end, 3 falls between.
  // The offline case also wins level 3, which is not listed, and still gets its interstitial, so
  // the list does not count offline.
  struct Case {
    const char* name;
    int won;
    bool ready, cooling, online;
    bool ad;       // the interstitial "LevelComplete" is asked for
    bool offline;  // the offline interstitial is asked for
  } cases[] = {
      {"listed", 2, true, false, true, true, false},
      {"listed while cooling", 2, true, true, true, false, false},
      {"listed, not ready", 2, false, false, true, false, false},
      {"beyond the last listed", 6, true, false, true, true, false},
      {"beyond the last listed while cooling", 6, true, true, true, false, false},
      {"below the last listed, not listed", 3, true, false, true, false, false},
      {"offline", 3, false, false, false, false, true},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->interstitial->ready = c.ready;
    Data().IsAdCoolDowning = c.cooling;
    Data().SetIsConnectedInternet(c.online);
    ShowWin(c.won, 3);
    // With no ad asked for, the press alone hides the screen and sends the messages; no frame is
    // stepped before the checks.
    Win()->View()->OnClickNextLevel.Invoke();
    EXPECT_EQ(ads->interstitialCalls, c.ad ? Lines{"Show(LevelComplete)"} : Lines{});
    EXPECT_EQ(offlineAds->calls, c.offline ? Lines{"ShowInterstitial"} : Lines{});
    if (c.ad || c.offline) {
      // The screen stays until its own ad is over.
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(Win()->IsShowing());
      if (c.ad) {
        // Fired in the order of a real show. The next test fires only OnClosed and gets the same
        // record, so the close is what publishes it.
        ads->interstitial->OnShowSucceeded.Invoke(AdPlacement("LevelComplete"));
        ads->interstitial->OnClosed.Invoke(AdPlacement("LevelComplete"));
      } else {
        offlineAds->OnShowCompleted.Invoke();
      }
    }
    EXPECT_EQ(sent, kNextLevel);
    EXPECT_FALSE(Win()->IsShowing());
    // Offline interstitials publish no record.
    EXPECT_EQ(records, c.ad ? Lines{"Interstitial,ApplovinMax,,,level_win"} : Lines{});
    // Next has started a level, so the overlay has to be up again before the following case shows
    // the win screen over it.
    StepUntil([this] { return Screen<screens::GameplayViewPresenter>()->IsShowing(); }, 120);
  }
}

TEST_F(EndScreenTest, HomeAndReplayLeaveTheWinScreenTheirWays) {
  // Every case wins level 1, which is not on the ad list, yet "home, ready" still asks for an
  // interstitial: Home looks at readiness and cooldown, not at the list. Replay asks for no
  // interstitial at all, online or offline.
  struct Case {
    const char* name;
    const char* button;
    bool ready, cooling, online;
    Lines interstitial, offline;
    Lines after;  // once the ad, if any, is over
  } cases[] = {
      {"home, ready", "home", true, false, true, {"Show(SelectLevel)"}, {}, kBackHome},
      {"home, not ready", "home", false, false, true, {}, {}, kBackHome},
      {"home while cooling", "home", true, true, true, {}, {}, kBackHome},
      {"home offline", "home", true, false, false, {}, {"ShowInterstitial"}, kBackHome},
      {"replay, ready", "replay", true, false, true, {}, {}, kReplay},
      // Offline, only the banner comes back as the screen hides.
      {"replay offline", "replay", true, false, false, {}, {"ShowBanner"}, kReplay},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->interstitial->ready = c.ready;
    Data().IsAdCoolDowning = c.cooling;
    Data().SetIsConnectedInternet(c.online);
    ShowWin(1, 2);
    screens::WinView* view = Win()->View();
    (std::string(c.button) == "home" ? view->OnClickHome : view->OnClickReplay).Invoke();
    EXPECT_EQ(ads->interstitialCalls, c.interstitial);
    EXPECT_EQ(offlineAds->calls, c.offline);
    // The placement has to be the one the Home press asked with; a close for another placement
    // would not let the screen go on.
    if (!c.interstitial.empty()) ads->interstitial->OnClosed.Invoke(AdPlacement("SelectLevel"));
    // The offline replay case gets here as well, since its "ShowBanner" makes the list non-empty.
    // No interstitial is pending then, and `sent` holding kReplay just once shows that the stray
    // completion adds nothing.
    if (!c.offline.empty()) offlineAds->OnShowCompleted.Invoke();
    EXPECT_EQ(sent, c.after);
    EXPECT_FALSE(Win()->IsShowing());
    EXPECT_EQ(records, c.interstitial.empty() ? Lines{} : Lines{"Interstitial,ApplovinMax,,,level_win"});
    EXPECT_EQ(Screen<screens::SelectLevelPresenter>()->IsShowing(), std::string(c.button) == "home");
    // Home ends on the level selection, so the overlay is put back for the next case.
    if (std::string(c.button) == "home") {
      EXPECT_FALSE(Screen<screens::GameplayViewPresenter>()->IsShowing());
      Screen<screens::SelectLevelPresenter>()->Hide();
      Screen<screens::GameplayViewPresenter>()->Show();
    }
  }
}

TEST_F(EndScreenTest, TheWinScreenGoesOnOnlyAfterTheAdsItAskedFor) {
  Start();
  ShowWin(2, 3);
  // Another's interstitial and another screen's offline ad end while the win screen is up.
  ads->interstitial->OnClosed.Invoke(AdPlacement("LevelComplete"));
  // "SelectLevel" is the placement of this screen's own Home button, so the event is ignored
  // because nothing was asked for, not because the placement is strange.
  ads->interstitial->OnShowFailed.Invoke(AdPlacement("SelectLevel"),
                                         AdError(AdPlacement(), AdErrorCode::NoAdToShow, ""));
  offlineAds->OnShowCompleted.Invoke();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(Win()->IsShowing());

  // Its own failed show goes on, without a record; a late close of that ad does nothing more.
  Win()->View()->OnClickNextLevel.Invoke();
  ads->interstitial->OnShowFailed.Invoke(AdPlacement("LevelComplete"),
                                         AdError(AdPlacement("LevelComplete"), AdErrorCode::NoAdToShow, ""));
  // The failure has already used up the request; a second run of the continuation would double the
  // list compared below.
  ads->interstitial->OnClosed.Invoke(AdPlacement("LevelComplete"));
  EXPECT_EQ(sent, kNextLevel);
  EXPECT_TRUE(records.empty());

  // A hidden screen takes no presses.
  Forget();
  Win()->View()->OnClickHome.Invoke();
  // The lose screen has not been shown at all in this test, while the win screen has just been
  // hidden; both must stay silent.
  Lose()->View()->OnClickReplay.Invoke();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ads->interstitialCalls.empty());
}

TEST_F(EndScreenTest, TheWinScreenShowsItsTitleParticlesAndNextAsTheProgressAllows) {
  Start();
  // Next is offered while the next level is not above the top one, or when everything is unlocked:
  // 3 of top 2 hides it, and the same pair with unlock-all shows it.
  struct Case {
    int next, top;
    bool unlockAll, nextShown;
  } cases[] = {{2, 2, false, true}, {3, 2, false, false}, {3, 2, true, true}, {1, 4, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.next << " of top " << c.top
                                    << (c.unlockAll ? ", all unlocked" : ""));
    Data().SetLevelTop(c.top);
    Data().SetLastCompletedLevelOrder(c.next - 1);
    Data().SetCurrentLevelOrder(c.next);
    game::GameData::SetUnlockAllLevel(c.unlockAll);
    // Shown directly instead of through ShowWin, which would forget the very "playwinparticle"
    // checked here.
    sent.clear();
    Win()->Show();
    EXPECT_EQ(sent, Lines{"playwinparticle"});
    EXPECT_EQ(Win()->View()->nextBtn->gameObject()->activeSelf(), c.nextShown);
    Win()->Hide();
  }

  Win()->Show();
  screens::WinView* view = Win()->View();
  // No frame has been stepped since Show, so the fade is still at its start.
  EXPECT_FLOAT_EQ(view->bgFade->color().a, 0.f);
  Step(30);  // 0.5 s
  EXPECT_FLOAT_EQ(view->bgFade->color().a, 0.8f);
  engine::Vector2 size = view->titleImage->rectTransform()->sizeDelta();
  ASSERT_NE(view->titleImage->sprite(), nullptr);
  const engine::Rect& r = view->titleImage->sprite()->rect();
  // The height is fixed and the width follows the picture's shape: a 400 by 100 sprite would give
  // 540 by 135.
  EXPECT_FLOAT_EQ(size.y, 135.f);
  EXPECT_FLOAT_EQ(size.x, 135.f * r.width / r.height);
  // The player is told what the screen offers.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& line) {
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    return line.rfind("WinViewPresenter shown: ", 0) == 0 && line.find("nextBtn") != std::string::npos;
  }));
  // A press of Next on the screen starts the next level (the ad list has none due here).
  ShowAdLevels({});
  sent.clear();
  // This click goes through the event system, so it also shows that no other object covers the
  // button at that point. The last case above left the current order at 1, hence "playlv 1".
  EXPECT_EQ(engine::UI::ClickAt({540, 560}), view->nextBtn->gameObject());
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "playlv " + std::to_string(Data().CurrentLevelOrder()));
}

TEST_F(EndScreenTest, TheWinViewTellsItsEndingsLengthAndKeepsItsTitleWithoutPictures) {
  Start();
  screens::WinView* view = Win()->View();
  auto controller = engine::RuntimeAnimatorController::Create("Win");
  // One clip of 1.5 s, which is the length the log line below has to report.
  controller->clips.push_back(
      engine::AssetRef<engine::AnimationClip>("", engine::AnimationClip::Create("ending", 1.5f)));
  controller->states = {{"ending", "ending", 1.f, ""}};
  auto* animator = view->titleImage->gameObject()->AddComponent<engine::Animator>();
  animator->SetRuntimeAnimatorController(controller);
  view->endingAnim = engine::Ref<engine::Animator>(animator);
  // Without sprites the view has nothing to choose a title from; the picture and size taken next
  // are what must survive the showing.
  view->titleSprites.clear();
  engine::Sprite* before = view->titleImage->sprite();
  engine::Vector2 sizeBefore = view->titleImage->rectTransform()->sizeDelta();

  Win()->Show();
  // The length is logged as an error although nothing failed, so the check has to name that level.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Animation Length: 1.5 seconds"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("ending"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no title sprites"));
  EXPECT_EQ(view->titleImage->sprite(), before);
  EXPECT_EQ(view->titleImage->rectTransform()->sizeDelta(), sizeBefore);
}

// Built on ScreenTest rather than EndScreenTest: PlayLevel runs a whole level from recorded
// fingers, and the win screen comes up by itself instead of through ShowWin.
TEST_F(ScreenTest, WinningTheFirstLevelShowsTheWinScreenWhoseNextStartsTheSecond) {
  game::LevelRunOptions options;
  options.address = "New_006";
  options.content = std::getenv("PUZZLE_CONTENT");
  options.inputFile = options.content + "/levels/New_006.fingers";
  bool shown = false;
  Lines played;
  // Runs inside PlayLevel, once the level has ended. A failed ASSERT in it leaves only this
  // lambda, so `shown` stays false and is checked again after the run.
  options.atEnd = [&] {
    Step(60);
    auto* win = Screen<screens::WinViewPresenter>();
    ASSERT_NE(win, nullptr);
    shown = win->IsShowing();
    // Subscribed only now, after the win, so that the message which started the first level is not
    // collected.
    engine::Subscription s = framework::Messenger::Subscribe(
        framework::MessageNames::PlayLevel,
        [&played](int order) { played.push_back("playlv " + std::to_string(order)); });
    if (shown) engine::UI::ClickAt({540, 560});
  };
  std::ostringstream out;
  game::LevelRunResult result = game::PlayLevel(options, out);
  ASSERT_TRUE(result.won) << result.error << out.str();
  EXPECT_TRUE(shown) << out.str();
  EXPECT_EQ(played, Lines{"playlv 2"});
}

// The parameter is the server's "show_collap_ad" value, handed to Start.
class EndScreenBannerTest : public EndScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndScreenBannerTest, ACollapsibleBannerOrAnMrecShowsWhileAnEndScreenIsUp) {
  const bool collapsibleAds = GetParam();
  Start(collapsibleAds);
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "lose");
    // The cast gives both branches of the conditional a common type; two unrelated presenter
    // pointers would not compile.
    framework::BaseViewPresenter* screen = win ? static_cast<framework::BaseViewPresenter*>(Win()) : Lose();
    // Offline, and still the banner is loaded or the MREC shown: neither waits for a connection.
    Data().SetIsConnectedInternet(false);
    Forget();
    screen->Show();
    // The two exclude each other: with collapsible ads on only the load is asked for, with them
    // off only the MREC, under the placement of the screen being shown.
    EXPECT_EQ(collapsible->log, collapsibleAds ? Lines{"Load()"} : Lines{});
    EXPECT_EQ(ads->mrecCalls, collapsibleAds ? Lines{} : Lines{win ? "Show(WinView)" : "Show(LoseView)"});
    // The banner's arrival takes the bottom banners' place.
    collapsible->OnLoadSuccess.Invoke();
    // Expected for both parameter values, so the screen acts on the arrival even when it did not
    // ask for the load itself.
    EXPECT_EQ(ads->bannerCalls, Lines{"Hide()"});
    EXPECT_EQ(offlineAds->calls, Lines{"HideBanner"});
    Forget();
    // Hiding undoes everything without asking what was shown: the banner is destroyed and the MREC
    // hidden for both parameter values.
    screen->Hide();
    EXPECT_EQ(ads->bannerCalls, Lines{"Show()"});
    EXPECT_EQ(offlineAds->calls, Lines{"ShowBanner"});
    EXPECT_EQ(collapsible->log, Lines{"Destroy()"});
    EXPECT_EQ(ads->mrecCalls, Lines{"Hide()"});
    // A hidden screen hears nothing.
    Forget();
    collapsible->OnLoadSuccess.Invoke();
    EXPECT_TRUE(ads->bannerCalls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(ShowCollapAd, EndScreenBannerTest, ::testing::Bool());

TEST_F(EndScreenTest, InTheEditorTheCollapsibleBannerIsLeftAloneAndTheMrecWaitsForTheViewsHide) {
  Start(true);
  // Switched on only after Start, so the game has booted as on a device and just the screen's own
  // behaviour changes.
  SetEditor(true);
  Forget();
  Win()->Show();
  collapsible->OnLoadSuccess.Invoke();
  EXPECT_TRUE(collapsible->log.empty());
  EXPECT_TRUE(ads->bannerCalls.empty());
  // The MREC goes once the view has finished hiding, checked each frame.
  Win()->View()->SetIsInHidingProcess(true);
  Win()->Hide();
  EXPECT_TRUE(collapsible->log.empty());
  Step(3);
  EXPECT_TRUE(ads->mrecCalls.empty());
  Win()->View()->SetIsInHidingProcess(false);
  Step(2);
  EXPECT_EQ(ads->mrecCalls, Lines{"Hide()"});
}

TEST_F(EndScreenTest, TheLoseScreenCountsEachLevelsLossesUpToTheLastLevel) {
  Start();
  const int last = Context()->LevelRepository()->LevelNumber();
  ASSERT_GT(last, 1);
  // Level 1 is lost twice and the last level once, so the counts must be kept per level. The last
  // level is the edge: a row of counters one too short would miss it.
  for (int order : {1, 1, last}) {
    ShowLose(order);
    Lose()->Hide();
  }
  Data().SetCurrentLevelOrder(1);
  EXPECT_EQ(Lose()->GetCurrentLevelLoseCount(), 2);
  Data().SetCurrentLevelOrder(last);
  EXPECT_EQ(Lose()->GetCurrentLevelLoseCount(), 1);
  Data().SetCurrentLevelOrder(2);
  // In a list of only two levels the last one is level 2 itself, and its single loss shows up
  // here.
  EXPECT_EQ(Lose()->GetCurrentLevelLoseCount(), last == 2 ? 1 : 0);
  EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "no lose counter"));

  // Skip is offered up to the top level, whatever unlock-all says.
  struct Case {
    // Order 3 of top 2 hides Skip even with everything unlocked, where the win screen's Next would
    // appear for the same values.
    int order, top;
    bool unlockAll, skip;
  } cases[] = {{2, 2, false, true}, {3, 2, false, false}, {3, 2, true, false}};
  for (const Case& c : cases) {
    Data().SetLevelTop(c.top);
    game::GameData::SetUnlockAllLevel(c.unlockAll);
    ShowLose(c.order);
    EXPECT_EQ(Lose()->View()->nextBtn->gameObject()->activeSelf(), c.skip) << c.order << " " << c.unlockAll;
    Lose()->Hide();
  }
}

TEST_F(EndScreenTest, TheLoseViewFadesInAndLoopsTheSecondPartOfItsAnimationAfterTheFirst) {
  Start();
  screens::LoseView* view = Lose()->View();
  std::string error;
  // Bare data with two durations is enough here: "action1" lasts 0.5 s and "action2" 1 s.
  auto data = engine::SkeletonData::FromJson(
      R"({"animations": {"action1": {"duration": 0.5}, "action2": {"duration": 1}}})", &error);
  ASSERT_TRUE(data) << error;
  auto* skeleton = view->bgFade->gameObject()->AddComponent<engine::SkeletonGraphic>();
  skeleton->SetSkeletonData(data);
  view->anim = engine::Ref<engine::BaseSkeletonAnimation>(skeleton);

  ShowLose(1);
  ASSERT_NE(skeleton->state()->GetCurrent(0), nullptr);
  EXPECT_EQ(skeleton->state()->GetCurrent(0)->animationName(), "action1");
  EXPECT_FALSE(skeleton->state()->GetCurrent(0)->loop);
  // A single frame after the show the group is already opaque and takes presses; the background
  // reaches its 0.8 only later.
  EXPECT_FLOAT_EQ(view->canvasGroup->alpha, 1.f);
  EXPECT_TRUE(view->canvasGroup->interactable);
  // About 0.67 s at 60 frames a second: past the 0.5 s of "action1" and inside the first round of
  // "action2".
  Step(40);
  EXPECT_EQ(skeleton->state()->GetCurrent(0)->animationName(), "action2");
  EXPECT_TRUE(skeleton->state()->GetCurrent(0)->loop);
  EXPECT_FLOAT_EQ(view->bgFade->color().a, 0.8f);

  // Hiding takes the group's fingers at once and fades it out.
  Lose()->Hide();
  EXPECT_FALSE(view->canvasGroup->interactable);
}

TEST_F(EndScreenTest, LoseReplayAndHomeGoOnAfterTheirInterstitials) {
  // Here Replay does ask for an interstitial, unlike on the win screen. Level 1 is not on the ad
  // list, so that list plays no part on this screen.
  struct Case {
    const char* name;
    bool home, ready, cooling, online;
    Lines interstitial, offline, after;
  } cases[] = {
      {"replay, ready", false, true, false, true, {"Show(Replay)"}, {}, kReplay},
      {"replay while cooling", false, true, true, true, {}, {}, kReplay},
      {"replay, not ready", false, false, false, true, {}, {}, kReplay},
      {"replay offline", false, true, false, false, {}, {"ShowInterstitial"}, kReplay},
      {"home, ready", true, true, false, true, {"Show(SelectLevel)"}, {}, kBackHome},
      {"home while cooling", true, true, true, true, {}, {}, kBackHome},
      {"home offline", true, true, false, false, {}, {"ShowInterstitial"}, kBackHome},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->interstitial->ready = c.ready;
    Data().IsAdCoolDowning = c.cooling;
    Data().SetIsConnectedInternet(c.online);
    ShowLose(1);
    (c.home ? Lose()->View()->OnBackHomeAction : Lose()->View()->OnClickReplay).Invoke();
    EXPECT_EQ(ads->interstitialCalls, c.interstitial);
    EXPECT_EQ(offlineAds->calls, c.offline);
    if (!c.interstitial.empty()) {
      EXPECT_TRUE(sent.empty());
      // Each button waits for its own placement, so the close has to name the one that was asked
      // for.
      ads->interstitial->OnClosed.Invoke(AdPlacement(c.home ? "SelectLevel" : "Replay"));
    }
    if (!c.offline.empty()) {
      EXPECT_TRUE(sent.empty());
      offlineAds->OnShowCompleted.Invoke();
    }
    EXPECT_EQ(sent, c.after);
    EXPECT_FALSE(Lose()->IsShowing());
    // The record carries "level_lose" for both buttons; offline shows leave none.
    EXPECT_EQ(records, c.interstitial.empty() ? Lines{} : Lines{"Interstitial,ApplovinMax,,,level_lose"});
    if (c.home) {
      Screen<screens::SelectLevelPresenter>()->Hide();
      Screen<screens::GameplayViewPresenter>()->Show();
    }
  }
}

TEST_F(EndScreenTest, LoseSkipPaysWithARewardedVideoAndSkipsOnceForItsOwnReward) {
  Start();
  // Online and ready: the video, the record, then the skip.
  ShowLose(1);
  // Turned on first, so that the false below can only come from the request for the video.
  game::GameData::SetCanShowResumeAds(true);
  Lose()->View()->OnClickNextLevel.Invoke();
  EXPECT_EQ(ads->rewardCalls, Lines{"Show(SkipLevel,LoseView)"});
  EXPECT_FALSE(game::GameData::CanShowResumeAds());
  // The reward event is shared by everyone who shows a video; an id other than "SkipLevel" must
  // not skip the level.
  ads->rewardVideo->OnRewarded.Invoke(AdReward("GetFreeHint"));
  EXPECT_TRUE(sent.empty());
  ads->rewardVideo->OnVideoOpened.Invoke(AdReward("SkipLevel"));
  ads->rewardVideo->OnRewarded.Invoke(AdReward("SkipLevel"));
  // A skip sends no "playlv" and no hint update, only the skip and the log event.
  EXPECT_EQ(sent, (Lines{"skiplv", "logeventplaylevel 1"}));
  EXPECT_EQ(records, Lines{"RewardedVideo,ApplovinMax,,done,skip_level_lose"});
  EXPECT_FALSE(Lose()->IsShowing());

  // Not ready: the toast, and the screen stays.
  ads->rewardVideo->ready = false;
  ShowLose(1);
  Lose()->View()->OnClickNextLevel.Invoke();
  EXPECT_TRUE(ads->rewardCalls.empty());
  EXPECT_TRUE(Lose()->IsShowing());
  EXPECT_TRUE(sent.empty());
  Lose()->Hide();

  // Offline: an interstitial's completion is not the reward, and one reward skips once.
  Data().SetIsConnectedInternet(false);
  ShowLose(1);
  offlineAds->OnUserEarnedReward.Invoke("any");
  EXPECT_TRUE(sent.empty()) << "no offline request pending";
  Lose()->View()->OnClickNextLevel.Invoke();
  EXPECT_EQ(offlineAds->calls, Lines{"ShowRewarded"});
  // An offline rewarded video can complete without being earned, so only OnUserEarnedReward may
  // skip.
  offlineAds->OnShowCompleted.Invoke();
  EXPECT_TRUE(sent.empty());
  offlineAds->OnUserEarnedReward.Invoke("any");
  // The first reward used up the pending request; without that, the second would send "skiplv"
  // again.
  offlineAds->OnUserEarnedReward.Invoke("any");
  EXPECT_EQ(sent, (Lines{"skiplv", "logeventplaylevel 1"}));
  EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace screens_test

/*
 * Puts five ad plugins, one per test, through install, events and uninstall over the fixture's
 * recording adapters. A test builds the context, adds and installs a plugin, then publishes game
 * records on the bus or invokes an adapter's event by hand, and reads which calls the plugin made
 * from the recorded logs. The context must exist before a plugin is added, since the fixture hands
 * its pointer over at that moment. The logs keep growing within a test, so the loops clear them
 * before judging a case. Several tests raise the same events again after uninstalling, to show
 * that the handlers are gone.
 */
#include "ads/plugins/ad_policy_plugins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/admob/app_open_ad_manager.h"
#include "ads/decorators/auto_request.h"
#include "ads/decorators/request_strategy.h"
#include "engine/runtime/time.h"
#include "framework/presentation/base_scene_presenter.h"
#include "game/records/records.h"
#include "screens/win/win_view_presenter.h"
#include "tests/ads/plugins/ad_plugin_fixture.h"

namespace {

using ads_test::AdPluginTest;
using ads_test::Log;
using framework::AdError;
using framework::AdErrorCode;
using framework::AdPlacement;
using framework::AdReward;

// ---- first loads after boot ----

TEST_F(AdPluginTest, TheFirstLoadsComeThreeSecondsApartAndWaitWhileTheGameIsStopped) {
  MakeContext();
  auto* plugin = Add<ads::LoadFirstAdsPlugin>();
  Install(*plugin);
  // Taken before the record is published, so that both later loads are measured from boot in
  // scaled time.
  const double start = engine::Time::timeAsDouble();
  Publish(game::BootGameCompleted{});
  // The MREC load is made inside the publish itself: no frame has been stepped yet.
  EXPECT_EQ(ads->mrecCalls, Log{"Load()"});
  EXPECT_TRUE(ads->interstitialCalls.empty());

  // Held at time scale 0 for ten seconds of real frames: nothing more is loaded.
  engine::Time::SetTimeScale(0.f);
  Step(600);
  EXPECT_TRUE(ads->interstitialCalls.empty());
  engine::Time::SetTimeScale(1.f);
  // Waits for the rewarded video because it comes last. Once it has loaded, the interstitial has
  // too, and both first load times can be read.
  ASSERT_TRUE(StepUntil([&] { return !ads->rewardCalls.empty(); }, 60 * 10));
  EXPECT_EQ(ads->interstitialCalls, Log{"Load()"});
  EXPECT_EQ(ads->rewardCalls, Log{"Load()"});
  ASSERT_EQ(ads->interstitial->loadTimes.size(), 1u);
  // With boot at time t, the interstitial loads at t + 3 and the rewarded video at t + 6. The
  // tolerance of 0.02 leaves room for one frame at 60 frames a second, about 0.017.
  const double gap = ads->rewardVideo->loadTimes[0] - ads->interstitial->loadTimes[0];
  EXPECT_NEAR(gap, 3.0, 0.02);
  EXPECT_NEAR(ads->interstitial->loadTimes[0] - start, 3.0, 0.02) << "scaled time stood still while stopped";
}

TEST_F(AdPluginTest, TheFirstLoadsPluginHearsNothingOnceUninstalled) {
  MakeContext();
  auto* plugin = Add<ads::LoadFirstAdsPlugin>();
  Install(*plugin);
  EXPECT_EQ(plugin->disposeBag()->Count(), 3);
  Uninstall(*plugin);
  Publish(game::BootGameCompleted{});
  // Seven seconds reach past the sixth, when the last of the staggered loads would have come, so a
  // sequence started by mistake would show up here.
  Step(60 * 7);
  EXPECT_TRUE(ads->mrecCalls.empty());
  EXPECT_TRUE(ads->interstitialCalls.empty());
  EXPECT_TRUE(ads->rewardCalls.empty());
}

// ---- reload after a failed show ----

// The recording facade with the reload decorator around its interstitial, as the game's stack has.
class ReloadingAds final : public framework::IAdAdapter {
 public:
  explicit ReloadingAds(std::shared_ptr<screens_test::RecordingAds> inner)
      : inner_(std::move(inner)),
        interstitial_(std::make_shared<ads::AutoRequestInterstitial>(
            std::make_shared<ads::ExponentialCooldown>(6, 2), inner_->interstitial)) {}
  std::shared_ptr<framework::IBannerAdapter> Banner() const override { return inner_->Banner(); }
  // The one adapter that is not handed through. The decorator wraps the same recording
  // interstitial, so the loads it makes still land in the inner facade's log.
  std::shared_ptr<framework::IInterstitialAdapter> Interstitial() const override { return interstitial_; }
  std::shared_ptr<framework::IRewardVideoAdapter> RewardVideo() const override {
    return inner_->RewardVideo();
  }
  std::shared_ptr<framework::IAppOpenAdapter> AppOpen() const override { return inner_->AppOpen(); }
  std::shared_ptr<framework::IMrecAdapter> Mrec() const override { return inner_->Mrec(); }
  engine::Task<> Initialize() override { co_return; }
  // The setters drop what they are given: the adapters are settled in the constructor and stay the
  // same for the object's life.
  void SetBanner(std::shared_ptr<framework::IBannerAdapter>) override {}
  void SetInterstitial(std::shared_ptr<framework::IInterstitialAdapter>) override {}
  void SetRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter>) override {}
  void SetAppOpen(std::shared_ptr<framework::IAppOpenAdapter>) override {}
  void SetMrec(std::shared_ptr<framework::IMrecAdapter>) override {}

 private:
  // Must stay declared before interstitial_. Members are initialised in declaration order, and the
  // decorator is built from inner_->interstitial, which would be read through an unset pointer the
  // other way round.
  std::shared_ptr<screens_test::RecordingAds> inner_;
  std::shared_ptr<framework::IInterstitialAdapter> interstitial_;
};

TEST_F(AdPluginTest, AFailedShowIsLoadedAgainOnTopOfTheDecoratorsOwnReload) {
  MakeContext();
  // Replaces the plain facade that MakeContext set, before the plugin is installed, so that the
  // plugin works against the decorated interstitial.
  context->SetAds(std::make_shared<ReloadingAds>(ads));
  auto* plugin = Add<ads::ReloadAdsPlugin>();
  Install(*plugin);
  const AdError error(AdPlacement("Home"), AdErrorCode::Unexpected, "no fill");
  // Raised on the inner interstitial, where the decorator listens as well. One failure therefore
  // gives two loads within the same call, with no frame stepped between.
  ads->interstitial->OnShowFailed.Invoke(AdPlacement("Home"), error);
  EXPECT_EQ(ads->interstitialCalls, (Log{"Load()", "Load()"})) << "the decorator's and the plugin's";
  // The rewarded video has no decorator here, so its single load can only be the plugin's.
  ads->rewardVideo->OnShowFailed.Invoke(AdReward{}, error);
  EXPECT_EQ(ads->rewardCalls, Log{"Load()"});

  Uninstall(*plugin);
  ads->interstitialCalls.clear();
  ads->rewardCalls.clear();
  ads->interstitial->OnShowFailed.Invoke(AdPlacement("Home"), error);
  ads->rewardVideo->OnShowFailed.Invoke(AdReward{}, error);
  EXPECT_EQ(ads->interstitialCalls, Log{"Load()"}) << "only the decorator's once uninstalled";
  EXPECT_TRUE(ads->rewardCalls.empty());
}

// ---- the win screen after an interstitial ----

class TestScenePresenter final : public framework::BaseScenePresenter {};

TEST_F(AdPluginTest, EveryInterstitialCloseOrFailedShowBringsTheWinScreenWhateverItsPlacement) {
  MakeContext();
  auto* scene = engine::GameObject::Create("Canvas")->AddComponent<TestScenePresenter>();
  scene->Initialize(nullptr);
  auto win = std::make_shared<screens::WinViewPresenter>(scene, scene->Transform());
  scene->AddViewPresenter(win, "default");
  int shown = 0;
  // Counts the times the view comes up rather than asking whether it is visible, so a double show
  // from one event would also be caught.
  win->OnShowing.Add([&] { ++shown; });
  auto* plugin = Add<ads::ShowAdLevelCompletePlugin>();
  plugin->scenePresenter = scene;
  Install(*plugin);

  int expected = 0;
  for (const char* placement : {"NextLevel", "Home", "Replay", "AOA"}) {
    SCOPED_TRACE(placement);
    // Hidden before each event so that the view has to come up anew. Four placements with two
    // events each bring the count to 8.
    win->Hide();
    ads->interstitial->OnClosed.Invoke(AdPlacement(placement));
    EXPECT_EQ(shown, ++expected);
    win->Hide();
    ads->interstitial->OnShowFailed.Invoke(AdPlacement(placement), AdError{});
    EXPECT_EQ(shown, ++expected);
  }
  // Hidden once more, so that a handler left behind would have to show the view and raise the
  // count.
  win->Hide();
  Uninstall(*plugin);
  ads->interstitial->OnClosed.Invoke(AdPlacement("Home"));
  ads->interstitial->OnShowFailed.Invoke(AdPlacement("Home"), AdError{});
  EXPECT_EQ(shown, expected) << "nothing once ended";
}

// ---- the app-open ad after boot ----

TEST_F(AdPluginTest, TheAppOpenAdAfterBootFollowsTheSessionTheSwitchAndReadiness) {
  struct Case {
    const char* name;
    int sessionCount;
    bool showAoa;
    bool ready;
    bool shown;
  };
  // The first three rows each fail a single condition and meet the other two, so each condition is
  // proved to block on its own. The last row meets all three.
  const std::vector<Case> cases = {
      {"first session, ready", 1, true, true, false},
      {"later session, switched off", 2, false, true, false},
      {"later session, not ready", 2, true, false, false},
      {"later session, on and ready", 5, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->appOpenCalls.clear();
    ads->appOpen->ready = c.ready;
    // From the second case on this keeps the same context and only fetches the configuration again
    // with the new switch.
    MakeContext({{"is_show_aoa", c.showAoa}});
    SetSessionCount(c.sessionCount);
    // Every case puts another plugin on the same object. The uninstall at the end of the previous
    // case keeps the older ones from answering this boot record.
    auto* plugin = Add<ads::ShowOpenAdAfterBootPlugin>();
    Install(*plugin);
    Publish(game::BootGameCompleted{});
    Step(60 * 3);
    EXPECT_EQ(ads->appOpenCalls, c.shown ? Log{"AppOpen.Show(AppOpen)"} : Log{}) << "never retried either";
    Uninstall(*plugin);
    // The log is not cleared before this second boot record, so the size stays at 1 for the shown
    // case and 0 for the others unless the uninstalled plugin still listens.
    Publish(game::BootGameCompleted{});
    EXPECT_EQ(ads->appOpenCalls.size(), c.shown ? 1u : 0u);
  }
}

// ---- the ad on return to the app ----

struct Exit {
  const char* name;
  std::function<void(screens_test::RecordingAds&)> raise;  // null: no ad took the player out
};

// The first entry is the control case. The last one ignores the facade, because its event is
// reached through a static function and is not tied to one test's adapters.
const std::vector<Exit> kExits = {
    {"none", nullptr},
    {"interstitial shown", [](auto& a) { a.interstitial->OnShowSucceeded.Invoke(AdPlacement("Home")); }},
    {"rewarded video opened", [](auto& a) { a.rewardVideo->OnVideoOpened.Invoke(AdReward{}); }},
    {"banner clicked", [](auto& a) { a.banner->OnClicked.Invoke(AdPlacement("Bottom")); }},
    {"MREC clicked", [](auto& a) { a.mrec->OnClicked.Invoke(AdPlacement("Mrec")); }},
    {"MREC expanded", [](auto& a) { a.mrec->OnExpanded.Invoke(AdPlacement("Mrec")); }},
    {"app-open ad shown", [](auto&) { ads::AppOpenAdManager::OnAdShown().Invoke(); }},
};

TEST_F(AdPluginTest, TheResumeAdFollowsTheWayOutAndTheInterstitialSwitch) {
  for (bool useInter : {false, true}) {
    MakeContext({{"use_inter_aoa", useInter}});
    SetSessionCount(3);
    game::GameData::SetCanShowResumeAds(true);
    auto* plugin = Add<ads::ShowOpenAdOnResumePlugin>();
    Install(*plugin);
    // The two kinds use different placements: AOA for the interstitial and ResumeAOA for the
    // app-open ad.
    const Log expected = useInter ? Log{"Show(AOA)"} : Log{"AppOpen.Show(ResumeAOA)"};
    for (const Exit& exit : kExits) {
      SCOPED_TRACE(std::string(exit.name) + (useInter ? ", interstitial" : ", app-open"));
      ads->interstitialCalls.clear();
      ads->appOpenCalls.clear();
      if (exit.raise) exit.raise(*ads);
      // The mark is set as soon as the ad event is raised, before any resume. The resume record
      // below uses it up, whether or not an ad is shown.
      EXPECT_EQ(plugin->resumeFromAds(), exit.raise != nullptr);
      Publish(game::GameResumed{});
      Step(2);
      const Log& calls = useInter ? ads->interstitialCalls : ads->appOpenCalls;
      EXPECT_EQ(calls, exit.raise ? Log{} : expected);
      EXPECT_FALSE(plugin->resumeFromAds());
      EXPECT_TRUE((useInter ? ads->appOpenCalls : ads->interstitialCalls).empty());
      // The next return is judged afresh.
      ads->interstitialCalls.clear();
      ads->appOpenCalls.clear();
      Publish(game::GameResumed{});
      Step(2);
      // No exit was raised before this second resume, so the ad appears even in the cases where
      // the first one was held back.
      EXPECT_EQ(useInter ? ads->interstitialCalls : ads->appOpenCalls, expected);
    }
    Uninstall(*plugin);
  }
}

TEST_F(AdPluginTest, NoResumeAdWithoutPermissionOrAReadyAdOfTheChosenKind) {
  struct Case {
    const char* name;
    bool canShow;
    bool useInter;
    bool interReady;
    bool appOpenReady;
  };
  // In the first row both kinds are ready, so only the permission stands in the way. The other two
  // leave the kind that was not chosen ready, which proves that neither stands in for the other.
  const std::vector<Case> cases = {
      {"resume ads not allowed", false, false, true, true},
      {"interstitial chosen, not ready: no app-open instead", true, true, false, true},
      {"app-open chosen, not ready", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->interstitialCalls.clear();
    ads->appOpenCalls.clear();
    ads->interstitial->ready = c.interReady;
    ads->appOpen->ready = c.appOpenReady;
    MakeContext({{"use_inter_aoa", c.useInter}});
    SetSessionCount(3);
    game::GameData::SetCanShowResumeAds(c.canShow);
    auto* plugin = Add<ads::ShowOpenAdOnResumePlugin>();
    Install(*plugin);
    Publish(game::GameResumed{});
    Step(2);
    EXPECT_TRUE(ads->interstitialCalls.empty());
    EXPECT_TRUE(ads->appOpenCalls.empty());
    Uninstall(*plugin);
  }
}

TEST_F(AdPluginTest, UninstallingTheResumePluginTakesAwayExactlyWhatItAdded) {
  MakeContext();
  // Snapshots the handler counts of the six events that mark an exit through an ad, in a fixed
  // order, so that two snapshots can be compared index by index.
  auto before = [&] {
    return std::vector<std::size_t>{ads->interstitial->OnShowSucceeded.Count(),
                                    ads->rewardVideo->OnVideoOpened.Count(),
                                    ads->banner->OnClicked.Count(),
                                    ads->mrec->OnClicked.Count(),
                                    ads->mrec->OnExpanded.Count(),
                                    ads::AppOpenAdManager::OnAdShown().Count()};
  };
  // The baseline is measured and not assumed to be zero, since the app-open event is static and
  // may have handlers from elsewhere.
  const std::vector<std::size_t> empty = before();
  auto* plugin = Add<ads::ShowOpenAdOnResumePlugin>();
  Install(*plugin);
  std::vector<std::size_t> installed = before();
  for (std::size_t i = 0; i < installed.size(); ++i) EXPECT_EQ(installed[i], empty[i] + 1) << i;
  Uninstall(*plugin);
  EXPECT_EQ(before(), empty);
  // The session count and the permission would allow an ad here, so the silence comes from the
  // uninstall and not from a failed condition.
  SetSessionCount(3);
  game::GameData::SetCanShowResumeAds(true);
  Publish(game::GameResumed{});
  Step(2);
  EXPECT_TRUE(ads->appOpenCalls.empty());
}

}  // namespace

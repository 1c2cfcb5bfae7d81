/*
 * Runs the app-open ad manager together with its launcher component in a simulated world. A load
 * makes an ad available, a pause followed by a resume makes the launcher show it, and the end of
 * the presentation, closed or failed, sets the time scale to 1 and starts the next load. The
 * manager is a single instance reached through Instance(), while the launcher is created anew for
 * each test. The tests watch the flow through the SDK's load and show counts, the log and the
 * analytics events.
 */
#include "ads/admob/app_open_ad_manager.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/runtime/clock.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "platform/analytics/analytics_sdk.h"

namespace {

using ads::AppOpenAdLauncher;
using ads::AppOpenAdManager;
using platform::AdOutcome;
using platform::MobileAdsSdk;
using namespace std::chrono_literals;

class AppOpenAdManagerTest : public engine::testing::WorldTest {
 protected:
  // The base set-up runs first because it resets the world the launcher is then put into. The
  // single step gives the new component a frame before a test sends it a pause.
  void SetUp() override {
    WorldTest::SetUp();
    engine::GameObject::Create("Launcher")->AddComponent<AppOpenAdLauncher>();
    Step(1);
  }
  AppOpenAdManager& Manager() { return AppOpenAdManager::Instance(); }
  // A failed ASSERT leaves only this helper, not the test that called it, so later lines of the
  // test still run.
  void LoadAnAd() {
    Manager().LoadAd();
    ASSERT_TRUE(StepUntil([&] { return Manager().IsAdAvailable(); }, 60));
  }
  // Only the pair counts as a return: the launcher acts on the resume, not on the pause.
  void ReturnToTheApp() {
    engine::Runtime::SetPaused(true);
    engine::Runtime::SetPaused(false);
  }
  int Loads() const { return MobileAdsSdk::Recorder().Count("AppOpenAd.Load"); }
  int Shows() const { return MobileAdsSdk::Recorder().Count("AppOpenAd.Show"); }
  // Collects the text alone, without levels, so that whole sequences can be compared in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& line : log->lines) out.push_back(line.text);
    return out;
  }
};

TEST_F(AppOpenAdManagerTest, ThreeFailedLoadsInARowLogTheirTiersAndStop) {
  // One failure for each tier. All are queued before the single LoadAd below, because each failure
  // starts the next attempt by itself.
  for (int i = 0; i < 3; ++i) MobileAdsSdk::Script().Push("appopen", AdOutcome::Fail(3, 0, "No fill."));
  log->Clear();
  Manager().LoadAd();
  Step(10);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"LoadAOA", "Start request Open App Ads Tier 1",
                                               "Failed to load the ad. (reason: No fill.), tier 1", "LoadAOA",
                                               "Start request Open App Ads Tier 2",
                                               "Failed to load the ad. (reason: No fill.), tier 2", "LoadAOA",
                                               "Start request Open App Ads Tier 3",
                                               "Failed to load the ad. (reason: No fill.), tier 3"}));
  EXPECT_EQ(Loads(), 3);
  // After the third failure the tier is back at 1 and the chain has stopped, so a later LoadAd
  // starts from the beginning.
  EXPECT_EQ(Manager().TierIndex(), 1);
  EXPECT_EQ(MobileAdsSdk::Recorder().Last("AppOpenAd.Load")->args["unit"], Manager().AdUnitId());
  EXPECT_FALSE(Manager().IsAdAvailable());

  // A success after a failure starts the tiers afresh.
  MobileAdsSdk::Script().Push("appopen", AdOutcome::Fail(3, 0, "No fill."));
  // The queued failure uses tier 1, and the automatic retry then gets the default fill. That adds
  // two loads to the three above, giving 5.
  LoadAnAd();
  EXPECT_EQ(Manager().TierIndex(), 1);
  EXPECT_EQ(Loads(), 5);
}

TEST_F(AppOpenAdManagerTest, AnAdIsShownUpTo4HoursOfUtcTimeAfterItsLoad) {
  LoadAnAd();
  engine::Clock::Advance(3h + 59min);
  EXPECT_TRUE(Manager().IsAdAvailable());
  ReturnToTheApp();
  EXPECT_EQ(Shows(), 1);
}

TEST_F(AppOpenAdManagerTest, AnAdOf4HoursIsNotShownAndNoNewLoadStarts) {
  LoadAnAd();
  // The limit is exclusive: at 3 h 59 min the ad is still available, at 4 h it no longer is.
  engine::Clock::Advance(4h);
  EXPECT_FALSE(Manager().IsAdAvailable());
  ReturnToTheApp();
  // Leaves time for a replacement load to show up; the count must stay at the one load made by
  // LoadAnAd.
  Step(30);
  EXPECT_EQ(Shows(), 0);
  EXPECT_EQ(Loads(), 1);
}

TEST_F(AppOpenAdManagerTest, WhileOnScreenTimeStandsStillThenTheCloseRestoresItAndLoadsAgain) {
  LoadAnAd();
  int shown = 0;
  auto keep = AppOpenAdManager::OnAdShown().Subscribe([&] { ++shown; });
  // A scale other than 1 is set beforehand, so that setting 1 at the close can be told from
  // putting back the old value.
  engine::Time::SetTimeScale(0.5f);
  log->Clear();
  ReturnToTheApp();
  Step(1);
  EXPECT_TRUE(Manager().isShowingAd());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Displayed app open ad", "Recorded ad impression"}));
  const auto events = platform::AnalyticsSdk::EventsNamed("ad_impression_admob");
  ASSERT_EQ(events.size(), 1u);
  // The revenue passes through a float on its way to analytics. 0.0015f widened to double differs
  // from the literal 0.0015, so the expected value needs the same cast to be equal.
  EXPECT_EQ(events[0].params, (std::vector<platform::Param>{{"ad_platform", "admob"},
                                                            {"ad_format", "appopen"},
                                                            {"currency", "USD"},
                                                            {"value", static_cast<double>(0.0015f)}}));

  ReturnToTheApp();
  EXPECT_EQ(Shows(), 1) << "not shown twice";

  // Nothing here closes the ad: the simulated one closes by itself, even with the time scale at 0.
  ASSERT_TRUE(StepUntil([&] { return !Manager().isShowingAd(); }, 300));
  EXPECT_EQ(engine::Time::timeScale(), 1.f) << "1 whatever it was before the ad";
  EXPECT_TRUE(log->Contains("Closed app open ad"));
  // The second load has started but not yet answered, which is why no ad is available on the next
  // line.
  EXPECT_EQ(Loads(), 2);
  EXPECT_FALSE(Manager().IsAdAvailable()) << "the shown ad is gone";
  EXPECT_EQ(shown, 1);
}

TEST_F(AppOpenAdManagerTest, AFailedPresentationFreesTheAdLoadsAgainAndRestoresTime) {
  // Only the presentation is scripted to fail; the load before it still gets its default fill.
  MobileAdsSdk::Script().PushShow("appopen", platform::AdShowOutcome::Fail(5, "display broken"));
  LoadAnAd();
  int shown = 0;
  auto keep = AppOpenAdManager::OnAdShown().Subscribe([&] { ++shown; });
  engine::Time::SetTimeScale(0.25f);
  // Called directly, without the launcher, so the result depends on the manager alone.
  Manager().ShowAdIfAvailable();
  Step(2);
  EXPECT_TRUE(log->Contains("Failed to present the ad (reason: display broken)"));
  EXPECT_FALSE(Manager().IsAdAvailable());
  EXPECT_FALSE(Manager().isShowingAd());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(Loads(), 2);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(platform::AnalyticsSdk::EventsNamed("ad_impression_admob").empty());
}

// Resume flags the test can change between returns. The test keeps its own shared pointer after
// handing them to the manager, and reads back through it what the launcher has cleared.
class TestFlags : public ads::IResumeAdFlags {
 public:
  bool config = true;
  bool resume = false;
  bool ConfigResumeApp() const override { return config; }
  bool ResumeFromAds() const override { return resume; }
  void SetResumeFromAds(bool value) override { resume = value; }
};

TEST_F(AppOpenAdManagerTest, TheLauncherShowsOnResumeOnlyWhenConfiguredAndNotBackFromAnAd) {
  // These are the answers before any flags object is set: resume ads are on, and the app is not
  // coming back from an ad.
  EXPECT_TRUE(AppOpenAdManager::ConfigResumeApp());
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds());
  auto flags = std::make_shared<TestFlags>();
  AppOpenAdManager::SetResumeFlags(flags);
  LoadAnAd();
  // The count of shows adds up over the rows and a show uses up the loaded ad, so the one row that
  // shows must stay last.
  const struct {
    bool config;
    bool resumeFromAds;
    int shows;
  } rows[] = {{true, true, 0}, {false, false, 0}, {false, true, 0}, {true, false, 1}};
  for (const auto& row : rows) {
    flags->config = row.config;
    flags->resume = row.resumeFromAds;
    engine::Runtime::SetPaused(true);
    EXPECT_EQ(flags->resume, row.resumeFromAds) << "a pause changes nothing";
    // The resume flag suppresses a single return: it is read, then cleared, even when the
    // configuration has already ruled the ad out.
    engine::Runtime::SetPaused(false);
    EXPECT_EQ(Shows(), row.shows) << row.config << row.resumeFromAds;
    EXPECT_FALSE(flags->resume) << "cleared on every return";
  }
}

}  // namespace

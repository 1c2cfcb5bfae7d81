/*
 * Checks the app-open adapter against a scripted SDK, following its loading and showing flags
 * through load, show, failure and dismissal. A pending load blocks another load and a running show
 * blocks another show; the SDK's callbacks clear these flags and raise the adapter's events.
 * Answers arrive as frames are stepped, so tests wait on a flag with a frame limit and then
 * compare the recorded SDK calls and the heard events.
 */
#include "ads/max/max_app_open.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::MaxAppOpen;
using framework::AdPlacement;
using platform::AdOutcome;
using platform::AdShowOutcome;
using platform::MediationSdk;

// Events are subscribed one by one, so an event left out here would be missing from the logs
// without failing by itself.
void ListenAll(MaxAppOpen& a, ads_test::Log& log) {
  ads_test::Listen(a.OnLoadSucceeded, "OnLoadSucceeded", log);
  ads_test::Listen(a.OnLoadFailed, "OnLoadFailed", log);
  ads_test::Listen(a.OnShowFailed, "OnShowFailed", log);
  ads_test::Listen(a.OnShowSucceeded, "OnShowSucceeded", log);
  ads_test::Listen(a.OnClicked, "OnClicked", log);
  ads_test::Listen(a.OnClosed, "OnClosed", log);
  ads_test::Listen(a.OnImpressionSuccess, "OnImpressionSuccess", log);
}

class MaxAppOpenTest : public engine::testing::WorldTest {
 protected:
  // A failed ASSERT here returns from this helper but not from the test that called it.
  void LoadReady(MaxAppOpen& appOpen) {
    appOpen.Load();
    ASSERT_TRUE(StepUntil([&] { return appOpen.IsReady(); }, 60));
  }
  // Counts from the start of the test, so the load made by LoadReady is included.
  int SdkLoads() const { return MediationSdk::Recorder().Count("LoadAppOpenAd"); }
  int SdkShows() const { return MediationSdk::Recorder().Count("ShowAppOpenAd"); }
};

TEST_F(MaxAppOpenTest, HooksTheAppOpenCallbacksInOrder) {
  MaxAppOpen appOpen("u");
  EXPECT_EQ(ads_test::Hooks(MediationSdk::Recorder()),
            (std::vector<std::string>{"AppOpen.OnAdHiddenEvent", "AppOpen.OnAdLoadedEvent",
                                      "AppOpen.OnAdLoadFailedEvent", "AppOpen.OnAdDisplayFailedEvent",
                                      "AppOpen.OnAdDisplayedEvent", "AppOpen.OnAdClickedEvent",
                                      "AppOpen.OnAdRevenuePaidEvent"}));
}

// The second Load finds the first still unanswered and stops there. Once the answer has cleared
// the loading flag, the third goes through.
TEST_F(MaxAppOpenTest, TwoLoadsBeforeTheAnswerMakeOneSdkLoad) {
  MaxAppOpen appOpen("u");
  appOpen.Load();
  appOpen.Load();
  EXPECT_TRUE(appOpen.IsLoading());
  EXPECT_EQ(SdkLoads(), 1);
  ASSERT_TRUE(StepUntil([&] { return !appOpen.IsLoading(); }, 60));
  appOpen.Load();
  EXPECT_EQ(SdkLoads(), 2) << "a load after the answer goes to the SDK";
}

TEST_F(MaxAppOpenTest, AShowWhileShowingIsDroppedAndTheDismissalClosesAndLoadsAgain) {
  MaxAppOpen appOpen("u");
  // The SDK keeps the ad ready while shown, so only the adapter's own flag can drop the second show.
  MediationSdk::Switches().shownAdStaysReady = true;
  LoadReady(appOpen);
  ads_test::Log heard;
  ListenAll(appOpen, heard);
  appOpen.Show(AdPlacement("resume"));
  appOpen.Show(AdPlacement("other"));
  EXPECT_TRUE(appOpen.IsShowingAd());
  EXPECT_EQ(SdkShows(), 1);
  // The adapter keeps the placement itself and puts it into its own events, as the entries below
  // show.
  EXPECT_EQ(MediationSdk::Recorder().Last("ShowAppOpenAd")->args["placement"], "")
      << "no placement to the SDK";
  ASSERT_TRUE(StepUntil([&] { return !appOpen.IsShowingAd(); }, 300));
  // Guards the indexing below. Just the first and last entries are compared, so what comes between
  // them is left open.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0], "OnShowSucceeded(resume)");
  // The placement is still that of the first show, so the dropped one did not overwrite it.
  EXPECT_EQ(heard.back(), "OnClosed(resume)");
  // One load from LoadReady and one from the dismissal.
  EXPECT_EQ(SdkLoads(), 2) << "the dismissal starts the next load at once";
  EXPECT_TRUE(appOpen.IsLoading());
}

TEST_F(MaxAppOpenTest, AShowWithoutAReadyAdDoesNothing) {
  MaxAppOpen appOpen("u");
  ads_test::Log heard;
  ListenAll(appOpen, heard);
  appOpen.Show(AdPlacement("resume"));
  Step(5);
  EXPECT_EQ(SdkShows(), 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(appOpen.IsShowingAd());
}

TEST_F(MaxAppOpenTest, ADisplayFailureClearsShowingAndDoesNotReload) {
  MaxAppOpen appOpen("u");
  MediationSdk::Script().PushShow("u", AdShowOutcome::Fail(-4205));
  MediationSdk::Switches().shownAdStaysReady = true;
  LoadReady(appOpen);
  ads_test::Log heard;
  ListenAll(appOpen, heard);
  appOpen.Show(AdPlacement("resume"));
  Step(3);
  // A single entry means the failed show raised neither a success nor a close.
  ASSERT_EQ(heard.size(), 1u);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test that
  // leaves the message text open.
  EXPECT_EQ(heard[0].rfind("OnShowFailed(resume,resume/Unexpected/", 0), 0u) << heard[0];
  EXPECT_FALSE(appOpen.IsShowingAd());
  EXPECT_EQ(SdkLoads(), 1);
  // The switch keeps the ad ready after the failed show, so it is the cleared showing flag that
  // lets this one through.
  appOpen.Show(AdPlacement("again"));
  EXPECT_EQ(SdkShows(), 2) << "a later show goes to the SDK again";
}

TEST_F(MaxAppOpenTest, LoadAnswersClearLoadingAndRaiseTheirEvents) {
  // Scripts one failure for the first load; the second load has no scripted answer and succeeds.
  MediationSdk::Script().Push("u", AdOutcome::Fail(-1009));
  MaxAppOpen appOpen("u");
  ads_test::Log heard;
  ListenAll(appOpen, heard);
  appOpen.Load();
  ASSERT_TRUE(StepUntil([&] { return !appOpen.IsLoading(); }, 60));
  appOpen.Load();
  ASSERT_TRUE(StepUntil([&] { return !appOpen.IsLoading(); }, 60));
  // Raised by hand with no show before it, so the click carries an empty placement, as does the
  // load failure.
  MediationSdk::AppOpen().OnAdClickedEvent.Invoke("u", ads_test::Info("u"));
  EXPECT_EQ(heard,
            (ads_test::Log{"OnLoadFailed(/NoInternet/Indicates that the device is not connected to the "
                           "internet (e.g. airplane mode).)",
                           "OnLoadSucceeded()", "OnClicked()"}));
}

}  // namespace

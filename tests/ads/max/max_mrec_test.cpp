/*
 * Checks the MREC adapter in both directions: SDK callbacks become events and readiness, and
 * adapter calls become SDK requests. The constructor hooks the callbacks and then creates the
 * view. A load success sets readiness and a load failure clears it, while Show stores the
 * placement that later events carry. Some tests raise callbacks by hand, and others let answers
 * arrive as frames are stepped.
 */
#include "ads/max/max_mrec.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::MaxMrec;
using platform::AdOutcome;
using platform::MediationSdk;

class MaxMrecTest : public engine::testing::WorldTest {};

TEST_F(MaxMrecTest, HooksTheMrecCallbacksInOrderThenCreatesTheMrecWhereAsked) {
  MaxMrec mrec("00000000000000d1", 42, 484);
  EXPECT_EQ(ads_test::Hooks(MediationSdk::Recorder()),
            (std::vector<std::string>{"Mrec.OnAdLoadedEvent", "Mrec.OnAdLoadFailedEvent",
                                      "Mrec.OnAdClickedEvent", "Mrec.OnAdRevenuePaidEvent",
                                      "Mrec.OnAdExpandedEvent", "Mrec.OnAdCollapsedEvent"}));
  const auto& calls = MediationSdk::Recorder().Calls();
  // Creation is the last call, after the hooks, so no answer to it can come before the adapter is
  // listening.
  EXPECT_EQ(calls.back().name, "CreateMRec");
  EXPECT_EQ(calls.back().args, (platform::Json{{"unit", "00000000000000d1"}, {"x", 42.0}, {"y", 484.0}}));
  EXPECT_FALSE(mrec.IsReady());
}

TEST_F(MaxMrecTest, EachSdkCallbackRaisesItsEventWithTheLastShownPlacement) {
  // Each row raises one callback and names the single event and the readiness expected after it.
  // The load success carries no placement, while the failure carries the one last shown.
  struct Row {
    const char* callback;
    std::function<void(platform::MediationCallbacks&)> raise;
    std::string event;
    bool readyAfter;
  } rows[] = {
      {"loaded", [](auto& cb) { cb.OnAdLoadedEvent.Invoke("other-unit", ads_test::Info("u")); },
       "OnLoadSucceeded()", true},
      {"load failed",
       [](auto& cb) {
         cb.OnAdLoadFailedEvent.Invoke("u", {204, "x"});
       },
       std::string("OnLoadFailed(win") + ads_test::kNoAd + ")", false},
      {"clicked", [](auto& cb) { cb.OnAdClickedEvent.Invoke("u", ads_test::Info("u")); }, "OnClicked(win)",
       true},
      {"expanded", [](auto& cb) { cb.OnAdExpandedEvent.Invoke("u", ads_test::Info("u")); }, "OnExpanded(win)",
       true},
      {"collapsed", [](auto& cb) { cb.OnAdCollapsedEvent.Invoke("u", ads_test::Info("u")); },
       "OnDismissed(win)", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.callback);
    // Every row gets a fresh SDK and adapter, so hooks, readiness and placement do not leak from
    // the row before.
    engine::testing::ResetWorld();
    MaxMrec mrec("u", 42, 484);
    // Ready first, so a failure is seen to clear it.
    MediationSdk::Mrec().OnAdLoadedEvent.Invoke("u", ads_test::Info("u"));
    mrec.Show(framework::AdPlacement("win"));
    // Listening starts after the preparing load and show, so the log holds just the event of this
    // row.
    ads_test::Log heard;
    ads_test::ListenAll(mrec, heard);
    row.raise(MediationSdk::Mrec());
    EXPECT_EQ(heard, (ads_test::Log{row.event})) << "the callbacks are not filtered by unit";
    EXPECT_EQ(mrec.IsReady(), row.readyAfter);
  }
}

TEST_F(MaxMrecTest, ARevenueCallbackBeforeAnyShowHasAnEmptyPlacement) {
  MaxMrec mrec("u", 42, 484);
  std::vector<framework::ImpressionData> paid;
  mrec.OnImpressionSuccess.Add([&](framework::ImpressionData d) { paid.push_back(d); });
  // The same payment is raised before and after a show. The first has the empty placement and the
  // second has "win", so the placement is taken when the callback arrives.
  MediationSdk::Mrec().OnAdRevenuePaidEvent.Invoke("u", ads_test::Info("u", "", 0.5, "NetC", "MREC"));
  mrec.Show(framework::AdPlacement("win"));
  MediationSdk::Mrec().OnAdRevenuePaidEvent.Invoke("u", ads_test::Info("u", "", 0.5, "NetC", "MREC"));
  // Stops the test before the indexing below if a payment was missed.
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid[0].InGamePlacement, framework::AdPlacement());
  EXPECT_EQ(paid[0].AdFormat, framework::AdFormat::Mrec);
  EXPECT_EQ(paid[0].AdReward, framework::AdReward::None());
  EXPECT_EQ(paid[1].InGamePlacement, framework::AdPlacement("win"));
}

TEST_F(MaxMrecTest, LoadAsksTheSdkOnlyWhileNoAdIsReady) {
  MediationSdk::Script().Push("u", AdOutcome::Fail(204));
  MaxMrec mrec("u", 42, 484);
  ads_test::Log heard;
  ads_test::ListenAll(mrec, heard);
  mrec.Load();
  ASSERT_TRUE(StepUntil([&] { return !heard.empty(); }, 60));
  EXPECT_EQ(heard.back(), std::string("OnLoadFailed(") + ads_test::kNoAd + ")");
  // The failure left the adapter not ready, so this load reaches the SDK. The third load below
  // finds an ad ready and is not passed on, which leaves two LoadMRec calls for three loads.
  mrec.Load();
  ASSERT_TRUE(StepUntil([&] { return mrec.IsReady(); }, 60));
  mrec.Load();
  mrec.Show(framework::AdPlacement("win"));
  mrec.Hide();
  // Moved while hidden, and the new position still reaches the SDK's view.
  mrec.SetPosition(56, 565);
  EXPECT_TRUE(mrec.IsReady()) << "showing and hiding leave readiness";
  EXPECT_EQ(ads_test::Calls(MediationSdk::Recorder()),
            (std::vector<std::string>{"CreateMRec", "LoadMRec", "LoadMRec", "ShowMRec", "HideMRec",
                                      "UpdateMRecPosition"}));
  EXPECT_EQ(MediationSdk::ViewFrame("u").x, 56.f);
  EXPECT_EQ(MediationSdk::ViewFrame("u").y, 565.f);
}

// The SDK's callback lists outlive the adapter, so a hook left behind would call into a destroyed
// object. The load is still pending at the reset, and the frames stepped at the end let its answer
// arrive.
TEST_F(MaxMrecTest, ADestroyedAdapterHearsNoMoreCallbacks) {
  auto mrec = std::make_unique<MaxMrec>("u", 42, 484);
  mrec->Load();
  mrec.reset();
  EXPECT_EQ(MediationSdk::Mrec().OnAdLoadedEvent.Count(), 0u);
  Step(60);  // the load answers with no adapter left to hear it
}

}  // namespace

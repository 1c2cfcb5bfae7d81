/*
 * Follows a banner load through two SDKs: a header bid is requested first, and its outcome is
 * handed to the mediation SDK as a local extra before the banner is created and given a placement.
 * An error counts as an outcome, and a bid that stays silent is given up after ten seconds, so the
 * banner is created in each of these cases. The mediation callbacks are hooked once, when the
 * adapter is constructed, and are raised as the adapter's own events with the placement of the
 * last load.
 */
#include "ads/amazon/amazon_banner.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>

#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::AmazonMaxBanner;
using framework::AdPlacement;
using framework::BannerPosition;
using framework::BannerSize;
using platform::AdOutcome;
using platform::HeaderBiddingSdk;
using platform::MediationSdk;

constexpr const char* kTablet = "slot-tablet";
constexpr const char* kPhone = "slot-phone";
constexpr const char* kUnit = "00000000000000b1";

class AmazonBannerTest : public engine::testing::WorldTest {
 protected:
  // Made after the world's reset, so it hooks this test's SDK.
  void SetUp() override {
    WorldTest::SetUp();
    adapter = std::make_unique<AmazonMaxBanner>(kTablet, kPhone, kUnit);
  }

  // Held by pointer because a plain member would be constructed before SetUp, and so before the
  // reset.
  std::unique_ptr<AmazonMaxBanner> adapter;
  AmazonMaxBanner& banner() { return *adapter; }
};

TEST_F(AmazonBannerTest, HooksTheBannerCallbacksInOrder) {
  // No load has run yet, so the constructor alone must have hooked these.
  EXPECT_EQ(ads_test::Hooks(MediationSdk::Recorder()),
            (std::vector<std::string>{"Banner.OnAdLoadedEvent", "Banner.OnAdLoadFailedEvent",
                                      "Banner.OnAdRevenuePaidEvent"}));
}

TEST_F(AmazonBannerTest, TabletsBidOnTheTabletSlotAndPhonesOnThePhoneSlotWhateverTheSize) {
  // Each size appears with both kinds of device: the slot and the bid size change with the device
  // only.
  struct Row {
    bool tablet;
    BannerSize size;
    const char* slot;
    int width, height;
  } rows[] = {
      {true, BannerSize::Standard, kTablet, 728, 90},
      {false, BannerSize::Standard, kPhone, 320, 50},
      {false, BannerSize::Adaptive, kPhone, 320, 50},
      {true, BannerSize::Adaptive, kTablet, 728, 90},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.slot) + " " + framework::ToString(row.size));
    // Each row starts from an empty recorder, so the count of 1 below is its own. The tablet
    // setting and a new adapter must come after the reset, since the adapter hooks its callbacks
    // on construction.
    engine::testing::ResetWorld();
    MediationSdk::SetIsTablet(row.tablet);
    AmazonMaxBanner b(kTablet, kPhone, kUnit);
    b.Load(AdPlacement("Bottom"), row.size, BannerPosition::Bottom);
    const auto* request = HeaderBiddingSdk::Recorder().Last("CreateBannerRequest");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->args,
              (platform::Json{{"slot", row.slot}, {"width", row.width}, {"height", row.height}}));
    EXPECT_EQ(b.LastSize(), row.size);
    ASSERT_TRUE(StepUntil([] { return MediationSdk::Recorder().Count("CreateBanner") == 1; }, 60));
    for (const auto& call : MediationSdk::Recorder().Calls())
      EXPECT_FALSE(call.args.contains("size") || call.args.contains("width")) << "no size goes to the SDK";
  }
}

TEST_F(AmazonBannerTest, EveryLoadBidsAndEveryAnswerCreatesABottomCentreBannerWithoutDestroyingTheLast) {
  // The first bid fails; the second has nothing queued and gets a normal response.
  HeaderBiddingSdk::Script().Push(kPhone, AdOutcome::Fail(7, 0, "no bid"));
  banner().Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  ASSERT_TRUE(StepUntil([] { return MediationSdk::Recorder().Count("CreateBanner") == 1; }, 60));
  const std::any* error = MediationSdk::LocalExtra(kUnit, "amazon_ad_error");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(std::any_cast<platform::BidError>(*error).Code, 7);
  // A bid leaves either the error or the response, not both.
  EXPECT_EQ(MediationSdk::LocalExtra(kUnit, "amazon_ad_response"), nullptr);

  banner().Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  EXPECT_EQ(HeaderBiddingSdk::Recorder().Count("LoadAd"), 2) << "a bid before every load";
  ASSERT_TRUE(StepUntil([] { return MediationSdk::Recorder().Count("CreateBanner") == 2; }, 60));
  const std::any* response = MediationSdk::LocalExtra(kUnit, "amazon_ad_response");
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(std::any_cast<platform::BidResponse>(*response).SlotId, kPhone);

  // A failed and a successful bid lead to the same three calls. The extra comes before
  // CreateBanner, so the bid's outcome is in place when the banner is created, and no destroy call
  // stands between the two rounds.
  EXPECT_EQ(ads_test::Calls(MediationSdk::Recorder()),
            (std::vector<std::string>{"SetBannerLocalExtraParameter", "CreateBanner", "SetBannerPlacement",
                                      "SetBannerLocalExtraParameter", "CreateBanner", "SetBannerPlacement"}));
  EXPECT_EQ(MediationSdk::Recorder().Last("CreateBanner")->args["position"], "BottomCenter");
  EXPECT_EQ(MediationSdk::Recorder().Last("SetBannerPlacement")->args["placement"], "BottomCenter");
  EXPECT_EQ(HeaderBiddingSdk::Recorder().Count("Dispose"), 1)
      << "the second load disposed of the first request";

  banner().Load(AdPlacement("Top"), BannerSize::Standard, BannerPosition::Top);
  ASSERT_TRUE(StepUntil([] { return MediationSdk::Recorder().Count("CreateBanner") == 3; }, 60));
  // The SDK's placement name comes from the banner position, not from the in-game placement given
  // to Load.
  EXPECT_EQ(MediationSdk::Recorder().Last("SetBannerPlacement")->args["placement"], "TopCenter");
}

TEST_F(AmazonBannerTest, EachSdkCallbackRaisesItsEventWithTheLastPlacement) {
  // No frame is stepped in this test, so the bid stays unanswered and only the callbacks invoked
  // by hand are heard. The load is needed to set the placement they report.
  banner().Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  ads_test::Log heard;
  ads_test::ListenAll(banner(), heard);
  std::vector<framework::ImpressionData> paid;
  banner().OnImpressionSuccess.Add([&](framework::ImpressionData d) { paid.push_back(d); });
  platform::MediationCallbacks& cb = MediationSdk::Banner();
  // The unit is not compared: a callback for another unit still raises the event, with the
  // placement of the last load.
  cb.OnAdLoadedEvent.Invoke("other-unit", ads_test::Info("u"));
  // Code 204 with an empty message turns into NoAdToShow and its fixed text.
  cb.OnAdLoadFailedEvent.Invoke("u", {204, ""});
  cb.OnAdRevenuePaidEvent.Invoke("u", ads_test::Info("u", "BottomCenter"));
  // The banner's clicked, expanded and collapsed events are never raised.
  cb.OnAdClickedEvent.Invoke("u", ads_test::Info("u"));
  cb.OnAdExpandedEvent.Invoke("u", ads_test::Info("u"));
  cb.OnAdCollapsedEvent.Invoke("u", ads_test::Info("u"));
  // The third entry is the impression, which is checked through the collected data below.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], "OnLoadSucceeded(Bottom)");
  EXPECT_EQ(heard[1], std::string("OnLoadFailed(Bottom") + ads_test::kNoAd + ")");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].AdFormat, framework::AdFormat::Banner);
  EXPECT_EQ(paid[0].InGamePlacement, AdPlacement("Bottom"));
  // Taken from the SDK's ad info, unlike the in-game placement, which is the one given to Load.
  EXPECT_EQ(paid[0].NetworkPlacement, "BottomCenter");
  EXPECT_EQ(paid[0].AdReward, framework::AdReward::None());
}

TEST_F(AmazonBannerTest, ABidThatNeverAnswersLetsTheBannerLoadAfterTenSeconds) {
  HeaderBiddingSdk::Script().SetNeverAnswer("banner", true);
  banner().Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  // 595 frames at 60 a second are about 9.9 s, just short of the limit; the 10 frames allowed next
  // take it past 10 s.
  Step(595);
  EXPECT_EQ(MediationSdk::Recorder().Count("CreateBanner"), 0);
  ASSERT_TRUE(StepUntil([] { return MediationSdk::Recorder().Count("CreateBanner") == 1; }, 10));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Header-bidding banner bid got no answer within 10 s"));
  EXPECT_FALSE(log->Contains(kPhone)) << "the slot is an account value";
  EXPECT_EQ(MediationSdk::LocalExtra(kUnit, "amazon_ad_error"), nullptr) << "no bid, so no extra";
  EXPECT_EQ(HeaderBiddingSdk::PendingBidCount(), 0) << "the silent request was disposed of";
}

TEST_F(AmazonBannerTest, AnsweredBidsStopTheTimeOut) {
  banner().Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  // About 11.7 s, beyond the ten-second limit. A timer still running after the answer would create
  // a second banner and log the error.
  Step(700);
  EXPECT_EQ(MediationSdk::Recorder().Count("CreateBanner"), 1);
  EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "no answer"));
}

}  // namespace

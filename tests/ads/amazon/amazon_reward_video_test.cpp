/*
 * Checks the rewarded-video adapter alone: constructing it subscribes to the SDK's rewarded
 * callbacks, its first load asks for a video bid, and a show stores the reward and placement that
 * later callbacks report. The tests raise those callbacks by hand, so no ad has to be loaded and
 * no frame stepped.
 */
#include "ads/amazon/amazon_reward_video.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::AmazonMaxRewardVideo;
using framework::AdPlacement;
using framework::AdReward;
using platform::HeaderBiddingSdk;
using platform::MediationSdk;

constexpr const char* kSlot = "slot-video";
constexpr const char* kUnit = "00000000000000c1";

class AmazonMaxRewardVideoTest : public engine::testing::WorldTest {};

TEST_F(AmazonMaxRewardVideoTest, HooksTheRewardedCallbacksInOrderAndBidsForAVideoOf320By480) {
  AmazonMaxRewardVideo video(kSlot, kUnit);
  EXPECT_EQ(ads_test::Hooks(MediationSdk::Recorder()),
            (std::vector<std::string>{"Rewarded.OnAdLoadedEvent", "Rewarded.OnAdLoadFailedEvent",
                                      "Rewarded.OnAdDisplayFailedEvent", "Rewarded.OnAdDisplayedEvent",
                                      "Rewarded.OnAdClickedEvent", "Rewarded.OnAdHiddenEvent",
                                      "Rewarded.OnAdReceivedRewardEvent", "Rewarded.OnAdRevenuePaidEvent"}));
  // The bid request is built inside the load call itself, so it is recorded without stepping a
  // frame.
  video.Load();
  EXPECT_EQ(HeaderBiddingSdk::Recorder().Last("CreateVideoRequest")->args,
            (platform::Json{{"slot", kSlot}, {"width", 320}, {"height", 480}}));
}

TEST_F(AmazonMaxRewardVideoTest, EachSdkCallbackRaisesItsEventWithTheStoredReward) {
  AmazonMaxRewardVideo video(kSlot, kUnit);
  // This has to come before the callbacks: the reward in their events is the one stored here.
  video.Show(AdReward("hint"), AdPlacement("gameplay"));
  EXPECT_EQ(MediationSdk::Recorder().Last("ShowRewardedAd")->args["placement"], "gameplay");
  ads_test::Log heard;
  ads_test::ListenAll(video, heard);
  std::vector<framework::ImpressionData> paid;
  video.OnImpressionSuccess.Add([&](framework::ImpressionData d) { paid.push_back(d); });
  platform::MediationCallbacks& cb = MediationSdk::Rewarded();
  const auto info = ads_test::Info("u", "gameplay");
  cb.OnAdLoadedEvent.Invoke("other-unit", info);
  cb.OnAdLoadFailedEvent.Invoke("u", {204, ""});
  cb.OnAdDisplayFailedEvent.Invoke("u", {204, ""}, info);
  cb.OnAdDisplayedEvent.Invoke("u", info);
  cb.OnAdClickedEvent.Invoke("u", info);
  cb.OnAdHiddenEvent.Invoke("u", info);
  // The SDK's own reward of 5 coins is not passed on; the event still names the stored hint.
  cb.OnAdReceivedRewardEvent.Invoke("u", {"coins", 5}, info);
  cb.OnAdRevenuePaidEvent.Invoke("u", info);
  // The errors carry the stored placement, even for the load failure, whose callback has none.
  const std::string err = std::string("gameplay") + ads_test::kNoAd;
  ASSERT_EQ(heard.size(), 8u);
  // The eighth entry is the impression, checked field by field below instead of as text.
  heard.pop_back();
  EXPECT_EQ(heard, (ads_test::Log{"OnLoadSucceeded()", "OnLoadFailed(" + err + ")",
                                  "OnShowFailed(reward:hint," + err + ")", "OnVideoOpened(reward:hint)",
                                  "OnVideoClicked(reward:hint)", "OnVideoClosed(reward:hint)",
                                  "OnRewarded(reward:hint)"}));
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].AdFormat, framework::AdFormat::RewardedVideo);
  EXPECT_EQ(paid[0].AdReward, AdReward("hint"));
  EXPECT_EQ(paid[0].InGamePlacement, AdPlacement("gameplay"));
}

}  // namespace

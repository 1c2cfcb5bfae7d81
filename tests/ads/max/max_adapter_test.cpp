/*
 * Checks how the mediation facade prepares and starts the SDK. Construction hands over the key and
 * then the user id, and leaves the ad formats at their null adapters. Initialize returns a task
 * that ends when the SDK's callback arrives or the wait times out, so each test scripts the SDK's
 * answer first and then steps frames.
 */
#include "ads/max/max_adapter.h"

#include <gtest/gtest.h>

#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"
#include "framework/ads/null_ad_adapters.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::MaxAdapter;
using platform::AdOutcome;
using platform::MediationSdk;

class MaxAdapterTest : public engine::testing::WorldTest {
 protected:
  const std::string key = std::string(86, 'k');
};

TEST_F(MaxAdapterTest, HandsTheKeyBeforeTheUserIdAndStartsWithTheNullAdapters) {
  MaxAdapter facade(key, "device-1");
  EXPECT_EQ(ads_test::Calls(MediationSdk::Recorder()), (std::vector<std::string>{"SetSdkKey", "SetUserId"}));
  EXPECT_EQ(MediationSdk::SdkKey(), key);
  EXPECT_EQ(MediationSdk::UserId(), "device-1");
  // Entry 0 is the SetSdkKey call, as the order checked above shows.
  EXPECT_EQ(MediationSdk::Recorder().Calls()[0].args.dump().find(key), std::string::npos)
      << "the key is not recorded";
  EXPECT_EQ(facade.Banner(), framework::NullBannerAdapter::Instance());
  EXPECT_EQ(facade.Interstitial(), framework::NullInterstitialAdapter::Instance());
  EXPECT_EQ(facade.RewardVideo(), framework::NullRewardVideoAdapter::Instance());
  EXPECT_EQ(facade.AppOpen(), framework::NullAppOpenAdapter::Instance());
  EXPECT_EQ(facade.Mrec(), framework::NullMrecAdapter::Instance());
}

TEST_F(MaxAdapterTest, InitializeCompletesOnlyAfterTheSdksInitialisationCallback) {
  MediationSdk::ScriptInitialize(AdOutcome::Fill(1000));
  MaxAdapter facade(key, "device-1");
  engine::Task<> init = facade.Initialize();
  EXPECT_EQ(MediationSdk::Recorder().Count("InitializeSdk"), 1);
  // The answer is due after 1000 ms, about 60 frames, so 55 frames fall short and the 10 allowed
  // below cover it.
  Step(55);
  EXPECT_FALSE(init.IsCompleted());
  ASSERT_TRUE(StepUntil([&] { return init.IsCompleted(); }, 10));
  EXPECT_TRUE(init.IsCompletedSuccessfully());
  EXPECT_TRUE(MediationSdk::IsInitialized());
  EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "MaxAdapter"));
}

TEST_F(MaxAdapterTest, AnSdkThatNeverAnswersEndsTheWaitAfterTenSecondsOfUnscaledTime) {
  MediationSdk::ScriptInitialize(AdOutcome::Never());
  MaxAdapter facade(key, "device-1");
  // A paused game (time scale 0) still times out: the wait counts unscaled time.
  engine::Time::SetTimeScale(0.f);
  engine::Task<> init = facade.Initialize();
  // Ten seconds are 600 frames; 595 stop just before the limit.
  Step(595);
  EXPECT_FALSE(init.IsCompleted());
  ASSERT_TRUE(StepUntil([&] { return init.IsCompleted(); }, 10));
  // A timeout completes the task without a failure, so a caller awaiting it carries on and the
  // error line is the sign that the SDK stayed silent.
  EXPECT_TRUE(init.IsCompletedSuccessfully());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "did not report its initialisation within 10 s"));
  EXPECT_FALSE(log->Contains(engine::LogLevel::Error, key));
}

}  // namespace

/*
 * Checks two adapters that answer on their own, raising their events before each call returns, so
 * the logs are compared with no frame stepped. Both are reached through a shared instance, which
 * is why listeners must be dropped between runs.
 */
#include "ads/editor/editor_ad_adapters.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::EditorInterstitialAdapter;
using ads::FreeRewardVideoAdapter;
using framework::AdPlacement;
using framework::AdReward;

class EditorAdAdaptersTest : public engine::testing::WorldTest {};

TEST_F(EditorAdAdaptersTest, TheInterstitialIsReadyAndAnswersInsideEachCall) {
  auto& interstitial = *EditorInterstitialAdapter::Instance();
  ads_test::Log heard;
  ads_test::ListenAll(interstitial, heard);
  EXPECT_TRUE(interstitial.IsReady());
  interstitial.Load();
  interstitial.Show(AdPlacement("level_3"));
  EXPECT_EQ(heard, (ads_test::Log{"OnLoadSucceeded()", "OnShowSucceeded(level_3)", "OnClicked(level_3)",
                                  "OnClosed(level_3)"}));
  // Still ready after the close, without a second load.
  EXPECT_TRUE(interstitial.IsReady());
}

TEST_F(EditorAdAdaptersTest, TheRewardedVideoClosesBeforeItRewardsInsideTheShow) {
  auto& video = *FreeRewardVideoAdapter::Instance();
  ads_test::Log heard;
  ads_test::ListenAll(video, heard);
  video.Load();
  video.Show(AdReward("skip"), AdPlacement("ignored"));
  // A listener acting on the close does not know of the reward yet. The events carry the reward's
  // name, not the placement passed with it.
  EXPECT_EQ(heard, (ads_test::Log{"OnLoadSucceeded()", "OnVideoOpened(reward:skip)",
                                  "OnVideoClosed(reward:skip)", "OnRewarded(reward:skip)"}));
  EXPECT_TRUE(video.IsReady());
}

// The listeners capture a local by reference, so one that survived the reset could later write to
// a variable that no longer exists.
TEST_F(EditorAdAdaptersTest, TheResetBetweenRunsDropsTheListeners) {
  int heard = 0;
  EditorInterstitialAdapter::Instance()->OnLoadSucceeded.Add([&] { ++heard; });
  FreeRewardVideoAdapter::Instance()->OnLoadSucceeded.Add([&] { ++heard; });
  engine::testing::ResetWorld();
  EditorInterstitialAdapter::Instance()->Load();
  FreeRewardVideoAdapter::Instance()->Load();
  EXPECT_EQ(heard, 0);
}

}  // namespace

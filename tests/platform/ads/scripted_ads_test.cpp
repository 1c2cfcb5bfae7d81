/*
 * Checks how ScriptedAds chooses an outcome and when that outcome is delivered. Next uses up one
 * queued outcome per call, and once the queues are empty the never-answer mode or the fill rate
 * decides. Deliver is a separate static step that calls back on a later frame, after the outcome's
 * latency.
 */
#include "platform/ads/scripted_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"

namespace {

using platform::AdOutcome;
using platform::ScriptedAds;

class ScriptedAdsTest : public engine::testing::WorldTest {};

TEST_F(ScriptedAdsTest, TheUnitsQueueComesFirstThenTheFormatsThenTheFillRate) {
  ScriptedAds ads;
  ads.Push("fmt", AdOutcome::Fail(-1, 0, "format"));
  ads.Push("unit", AdOutcome::Fail(-2, 0, "unit"));
  ads.SetFillRate("fmt", 0.0);
  EXPECT_EQ(ads.Next("unit", "fmt").errorCode, -2);
  EXPECT_EQ(ads.Next("unit", "fmt").errorCode, -1);
  // Both queues empty: the format's fill rate of 0 makes a no-fill.
  const AdOutcome drawn = ads.Next("unit", "fmt");
  EXPECT_EQ(drawn.kind, AdOutcome::Kind::Fail);
  EXPECT_EQ(drawn.errorCode, 204);
  // Another format keeps the default: a fill.
  EXPECT_TRUE(ads.Next("other", "fmt2").IsFill());

  // Both queues are empty here, so the mode is seen to win over the format's fill rate of 0, which
  // would have given a failure.
  ads.SetNeverAnswer("unit", true);
  EXPECT_EQ(ads.Next("unit", "fmt").kind, AdOutcome::Kind::Never);
  ads.Push("unit", AdOutcome::Fill());
  EXPECT_TRUE(ads.Next("unit", "fmt").IsFill()) << "a queued outcome goes before the never-answer mode";
}

TEST_F(ScriptedAdsTest, AFillRateIsDrawnFromTheSeedAndRepeats) {
  auto run = [](uint64_t seed) {
    ScriptedAds ads;
    ads.SetSeed(seed);
    ads.SetFillRate("u", 0.25);
    std::vector<bool> fills;
    for (int i = 0; i < 400; ++i) fills.push_back(ads.Next("u", "f").IsFill());
    return fills;
  };
  const auto a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
  // 400 draws at 0.25 should give about 100 fills, and the bounds leave 30 either way. The seed is
  // fixed, so the count does not vary between runs.
  const auto filled = std::count(a.begin(), a.end(), true);
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST_F(ScriptedAdsTest, AnswersArriveAfterTheLatencyOnALaterFrameAndNeverInsideTheCall) {
  std::vector<int> frames;
  Step();
  const int called = engine::Time::frameCount();
  ScriptedAds::Deliver(AdOutcome::Fill(0),
                       [&](const AdOutcome&) { frames.push_back(engine::Time::frameCount()); });
  ScriptedAds::Deliver(AdOutcome::Fill(500),
                       [&](const AdOutcome&) { frames.push_back(engine::Time::frameCount()); });
  ScriptedAds::Deliver(AdOutcome::Never(), [&](const AdOutcome&) { frames.push_back(-1); });
  EXPECT_TRUE(frames.empty());
  Step(60);
  ASSERT_EQ(frames.size(), 2u);
  // Even a latency of 0 waits for the next frame.
  EXPECT_EQ(frames[0], called + 1);
  // 500 ms of 1/60 s frames.
  EXPECT_EQ(frames[1], called + 30);
}

}  // namespace

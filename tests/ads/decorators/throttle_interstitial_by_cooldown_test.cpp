/*
 * Drives the throttle over a fake interstitial, stepping frames to see which shows reach the ad
 * and which are dropped. A close raised on the fake passes through the throttle to its listeners
 * and then starts a pause, visible both in the throttle's own flag and in the shared game data.
 * The fake's calls and the throttle's events go to one log, so its order shows how they
 * interleave. A throttle has to exist before a test raises a close, or nothing starts the pause.
 */
#include "ads/decorators/throttle_interstitial_by_cooldown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"
#include "game/progress/game_data.h"
#include "tests/ads/decorators/decorator_test_support.h"

namespace {

using ads::ThrottleInterstitialByCooldown;
using ads_test::Log;
using framework::AdPlacement;

class ThrottleTest : public engine::testing::WorldTest {
 protected:
  // Declared before inner, whose initialiser uses it. It holds ad calls and events, while the
  // inherited log holds the engine's log lines.
  Log log_;
  std::shared_ptr<ads_test::FakeInterstitial> inner = std::make_shared<ads_test::FakeInterstitial>(log_);
  std::shared_ptr<game::GameData> gameData = game::GameData::New();

  // The logging listeners are attached before the throttle is handed out, so a handler that a test
  // adds later runs after the event is already in the log.
  std::unique_ptr<ThrottleInterstitialByCooldown> Make(float seconds) {
    auto throttle = std::make_unique<ThrottleInterstitialByCooldown>(inner, seconds, gameData);
    ads_test::ListenAll(*throttle, log_);
    return throttle;
  }
  void Close() { inner->OnClosed.Invoke(AdPlacement("win")); }
  // Turns seconds into whole frames at 60 a second: 2.45 s is 147 frames and 0.1 s is 6. Rounding
  // keeps a product just below a whole number from losing a frame.
  void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60))); }
  // Counts announcements in the engine log, so clearing log_ does not reset it and the number
  // grows over a whole test.
  int Cooldowns() const {
    int n = 0;
    for (const auto& l : log->lines)
      if (l.level == engine::LogLevel::Error && l.text == "Start interstitial ad cooldown") ++n;
    return n;
  }
};

// 0.0004 s is 0.4 ms and rounds up to 1, a negative interval keeps its sign, and 1e12 s would be
// 1e15 ms, too large for an int, so it is held at the maximum and logged.
TEST_F(ThrottleTest, TheIntervalBecomesWholeMillisecondsRoundedUpInSinglePrecision) {
  const struct {
    float seconds;
    int milliseconds;
  } cases[] = {
      {40.f, 40000}, {2.5f, 2500},  {0.0004f, 1},
      {0.f, 0},      {-3.f, -3000}, {1e12f, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(Make(c.seconds)->CooldownMls(), c.milliseconds) << c.seconds << " s";
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"ads_interval\" of 1e+12 s is too long"));
  EXPECT_EQ(Make(std::nanf(""))->CooldownMls(), 40000) << "an unreadable interval keeps the default";
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"ads_interval\" is not a number"));
}

TEST_F(ThrottleTest, AfterACloseShowsAreDroppedSilentlyUntilTheIntervalHasPassed) {
  auto throttle = Make(ThrottleInterstitialByCooldown::kDefaultIntervalSeconds);
  throttle->Show(AdPlacement("a"));
  EXPECT_EQ(log_, (Log{"Show(a)"})) << "no pause before the first close";
  // Starts true so that a false afterwards proves the handler ran and read the flag.
  bool flagSeenByTheGame = true;
  throttle->OnClosed.Add([&](AdPlacement) {
    // The game's handlers run first: the pause has not begun, and a show from here still reaches the ad.
    flagSeenByTheGame = gameData->IsAdCoolDowning;
    EXPECT_EQ(Cooldowns(), 0);
    throttle->Show(AdPlacement("from_close"));
  });
  log_.clear();
  Close();
  EXPECT_FALSE(flagSeenByTheGame);
  EXPECT_EQ(log_, (Log{"OnClosed(win)", "Show(from_close)"}));
  EXPECT_EQ(Cooldowns(), 1);
  EXPECT_TRUE(gameData->IsAdCoolDowning);
  EXPECT_TRUE(throttle->IsCooldowning());

  log_.clear();
  // 39 s lies inside the 40 s pause and the 2 s below bring the total to 41, so the two checks
  // straddle its end.
  StepSeconds(39);
  throttle->Show(AdPlacement("b"));
  EXPECT_TRUE(log_.empty()) << "no SDK call and no event during the pause";
  EXPECT_TRUE(gameData->IsAdCoolDowning);
  StepSeconds(2);
  EXPECT_FALSE(gameData->IsAdCoolDowning);
  EXPECT_FALSE(throttle->IsCooldowning());
  throttle->Show(AdPlacement("c"));
  EXPECT_EQ(log_, (Log{"Show(c)"}));
  EXPECT_EQ(throttle->IsReady(), inner->IsReady());
  inner->OnLoadSucceeded.Invoke();
  EXPECT_EQ(log_.back(), "OnLoadSucceeded()") << "other events pass unchanged";
}

TEST_F(ThrottleTest, ThePauseCountsUnscaledTime) {
  auto throttle = Make(2.5f);
  engine::Time::SetTimeScale(0.f);
  // Read after the scale is set to 0, so no scaled time may be added and the exact comparison at
  // the end holds.
  const double gameTime = engine::Time::timeAsDouble();
  Close();
  // 147 frames fall short of the 150 that make 2.5 s; the next 6 reach 153.
  StepSeconds(2.45);
  EXPECT_TRUE(gameData->IsAdCoolDowning);
  StepSeconds(0.1);
  EXPECT_FALSE(gameData->IsAdCoolDowning) << "the pause runs out while the game stands still";
  EXPECT_EQ(engine::Time::timeAsDouble(), gameTime);
}

TEST_F(ThrottleTest, ASuccessfulShowEndsThePauseAndTheNextCloseStartsAFullOne) {
  auto throttle = Make(10.f);
  Close();
  StepSeconds(5);
  inner->OnShowSucceeded.Invoke(AdPlacement("aoa"));
  EXPECT_FALSE(gameData->IsAdCoolDowning);
  EXPECT_FALSE(throttle->IsCooldowning());
  EXPECT_EQ(log_.back(), "OnShowSucceeded(aoa)");
  // Closed in the same frame: the cancelled pause only ends at its next poll and must not end this one.
  Close();
  // If the cancelled pause still counted, it would clear the flag about 5 s after this second
  // close, well before this check.
  StepSeconds(9.9);
  EXPECT_TRUE(gameData->IsAdCoolDowning);
  StepSeconds(0.2);
  EXPECT_FALSE(gameData->IsAdCoolDowning);

  // A close during a pause starts it afresh.
  Close();
  StepSeconds(6);
  Close();
  // Now 12 s after the first close but 6 s after the second, so a raised flag means the second
  // close restarted the 10 s. The last 4.1 s make 10.1.
  StepSeconds(6);
  EXPECT_TRUE(gameData->IsAdCoolDowning);
  StepSeconds(4.1);
  EXPECT_FALSE(gameData->IsAdCoolDowning);
  EXPECT_EQ(Cooldowns(), 4);
}

TEST_F(ThrottleTest, ANegativeIntervalGivesNoPauseAndItsFailureStaysInsideTheTask) {
  auto throttle = Make(-5.f);
  bool unhandled = false;
  engine::Tasks::SetUnhandledFailureHandler([&](std::exception_ptr) { unhandled = true; });
  Close();
  EXPECT_FALSE(gameData->IsAdCoolDowning) << "both flags fall back inside the close handler";
  EXPECT_FALSE(throttle->IsCooldowning());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"ads_interval\" is negative"));
  EXPECT_EQ(Cooldowns(), 1);
  log_.clear();
  throttle->Show(AdPlacement("next"));
  EXPECT_EQ(log_, (Log{"Show(next)"}));
  // Gives a failure that escaped the task some frames to reach the handler before the flag is
  // read.
  Step(5);
  EXPECT_FALSE(unhandled);
}

TEST_F(ThrottleTest, AThrottleGoneDuringAPauseLeavesNothingRunning) {
  auto throttle = Make(1.f);
  Close();
  throttle.reset();
  // Steps past the 1 s pause. The game data outlives the throttle, so a flag left raised would
  // still show here.
  StepSeconds(2);
  EXPECT_FALSE(gameData->IsAdCoolDowning) << "no pause outlives its throttle";
  EXPECT_EQ(engine::Tasks::SuspendedTaskCount(), 0);
}

}  // namespace

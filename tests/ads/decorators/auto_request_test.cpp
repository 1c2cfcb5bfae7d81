/*
 * Checks how ads are loaded again after a failed load, a close or a failed show: first the
 * back-off strategy alone, then the decorators over a strategy that only records, then both real
 * parts together. A load result raised on an inner fake goes outward through the decorator to its
 * listeners and then to the strategy, whose OnRequest comes back as a Load on the fake. Sharing
 * one log lets a test compare order across layers. Timed tests move the clock by stepping frames.
 */
#include "ads/decorators/auto_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/decorators/request_strategy.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"
#include "framework/events/exceptions.h"
#include "tests/ads/decorators/decorator_test_support.h"

namespace {

using ads::AutoRequestBanner;
using ads::AutoRequestInterstitial;
using ads::AutoRequestMrec;
using ads::AutoRequestRewardVideo;
using ads::ExponentialCooldown;
using ads::IRequestStrategy;
using ads_test::Log;
using ads_test::NoFill;
using framework::AdPlacement;
using framework::AdReward;
using framework::BannerPosition;
using framework::BannerSize;

// A strategy that writes its calls into the shared log; tests raise OnRequest themselves.
class RecordingStrategy : public IRequestStrategy {
 public:
  explicit RecordingStrategy(Log& log) : log_(log) {}
  void Request() override { log_.push_back("Request"); }
  void MarkSuccess() override { log_.push_back("MarkSuccess"); }

 private:
  // Held by reference, so the log must outlive the strategy; it is also the fake adapter's log,
  // which makes their relative order visible.
  Log& log_;
};

class ExponentialCooldownTest : public engine::testing::WorldTest {
 protected:
  // Scaled times at which the strategy asked for a reload.
  std::vector<double> requests;
  void Listen(ExponentialCooldown& s) {
    s.OnRequest.Add([this] { requests.push_back(engine::Time::timeAsDouble()); });
  }
};

// The wait is base to the power of min(maxRetryAttempt, attempt) in seconds, returned as
// milliseconds and held at 2048000. Row {3, 2, 5} stops the exponent at 3, so 2^3 = 8 s gives
// 8000. Row {999, 2, 12} would be 4096 s and is cut to 2048 s. The exponent 100000 and the base
// 65535, whose square is 4294836225, check that huge powers end at the cap instead of wrapping
// around.
TEST_F(ExponentialCooldownTest, WaitsDoubleFromTwoSecondsAndStopAtTheCap) {
  const struct {
    int maxRetryAttempt;
    int base;
    int attempt;
    int milliseconds;
  } cases[] = {
      {999, 2, 1, 2000},        {999, 2, 2, 4000},     {999, 2, 3, 8000},      {999, 2, 4, 16000},
      {999, 2, 5, 32000},       {999, 2, 10, 1024000}, {999, 2, 11, 2048000},  {999, 2, 12, 2048000},
      {999, 2, 21, 2048000},    {999, 2, 22, 2048000}, {999, 2, 999, 2048000}, {999, 2, 100000, 2048000},
      {3, 2, 5, 8000},          {999, 3, 2, 9000},     {999, 1, 40, 1000},     {999, 0, 3, 0},
      {999, 65535, 2, 2048000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExponentialCooldown::WaitMilliseconds(c.maxRetryAttempt, static_cast<std::uint16_t>(c.base),
                                                    c.attempt),
              c.milliseconds)
        << c.base << "^min(" << c.maxRetryAttempt << ", " << c.attempt << ")";
  }
}

TEST_F(ExponentialCooldownTest, LongRunsOfFailuresWaitAtMostTheCapAndEveryWaitEnds) {
  ExponentialCooldown strategy(999, 2);
  Listen(strategy);
  std::vector<double> waits;
  double askedAt = 0;
  for (int failure = 1; failure <= 13; ++failure) {
    askedAt = engine::Time::timeAsDouble();
    strategy.Request();
    // The loop below ends only when a wait raises OnRequest, so a Request that started no wait
    // must abort the test here or it would spin forever.
    ASSERT_TRUE(strategy.Cooldown());
    // Frames of the longest scaled step the engine takes, to cross half an hour quickly.
    while (static_cast<int>(requests.size()) < failure)
      engine::Runtime::Step(engine::Time::maximumDeltaTime());
    waits.push_back(requests.back() - askedAt);
    EXPECT_FALSE(strategy.Cooldown());
  }
  EXPECT_EQ(strategy.RetryAttempt(), 13);
  for (int i = 0; i < 13; ++i) {
    // 2 << i runs from 2 up to 2 << 10 = 2048 for the eleventh failure, and the last two stay at
    // that cap. The tolerance is wide because a wait is seen to end only on a frame, and these
    // frames are long.
    const double expected = i < 11 ? double(2 << i) : 2048.0;
    EXPECT_NEAR(waits[i], expected, 0.34) << "wait after failure " << i + 1;
  }
}

TEST_F(ExponentialCooldownTest, AWaitStandsStillWhileTheTimeScaleIsZero) {
  ExponentialCooldown strategy(999, 2);
  Listen(strategy);
  strategy.Request();
  Step(60);
  engine::Time::SetTimeScale(0.f);
  Step(600);
  EXPECT_TRUE(requests.empty()) << "ten paused seconds do not count";
  EXPECT_TRUE(strategy.Cooldown());
  engine::Time::SetTimeScale(1.f);
  // 60 frames before the pause and 59 after it make 119, just short of the 120 that two seconds
  // take at 60 frames a second; the next two cross it.
  Step(59);
  EXPECT_TRUE(requests.empty());
  Step(2);
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(ExponentialCooldownTest, ASuccessDuringAWaitRestartsTheCountButTheWaitStillEndsWithARequest) {
  ExponentialCooldown strategy(999, 2);
  Listen(strategy);
  strategy.Request();
  strategy.Request();
  EXPECT_EQ(strategy.RetryAttempt(), 1) << "a request during a wait is dropped and not counted";
  Step(30);
  strategy.MarkSuccess();
  EXPECT_EQ(strategy.RetryAttempt(), 0);
  // MarkSuccess lowers the flag and zeroes the count but leaves the running wait in place, so the
  // next Request is accepted while the first wait is still pending.
  EXPECT_FALSE(strategy.Cooldown());
  strategy.Request();  // a second wait of its own, since the flag is down
  EXPECT_EQ(strategy.RetryAttempt(), 1);
  Step(200);
  ASSERT_EQ(requests.size(), 2u) << "both waits end with a request";
  // The first wait began at 0 s and the second 30 frames later, at 0.5 s. Each counts as a first
  // attempt and lasts 2 s, hence 2.0 and 2.5.
  EXPECT_NEAR(requests[0], 2.0, 0.02);
  EXPECT_NEAR(requests[1], 2.5, 0.02);
  EXPECT_EQ(strategy.RetryAttempt(), 1);
}

TEST_F(ExponentialCooldownTest, AStrategyGoneBeforeItsWaitEndsRaisesNothing) {
  int raised = 0;
  {
    // Destroyed at the end of this block with its two-second wait pending; the 180 frames stepped
    // afterwards run a second past its end.
    ExponentialCooldown strategy(999, 2);
    strategy.OnRequest.Add([&] { ++raised; });
    strategy.Request();
  }
  Step(180);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
  ExponentialCooldown strategy(999, 2);
  strategy.OnRequest.Add([&] { ++raised; });
  strategy.Request();
  strategy.OnNextRequest();
  EXPECT_EQ(raised, 1) << "OnNextRequest asks at once";
  EXPECT_FALSE(strategy.Cooldown());
}

class AutoRequestTest : public engine::testing::WorldTest {};

// One row per format: its decorator over a scripted adapter, and how to raise the inner load results.
struct Built {
  // Type-erased so that one row type can hold each decorator; shared_ptr<void> keeps the original
  // deleter, so a reset still destroys the real type.
  std::shared_ptr<void> outer;
  // outerLoad uses a raw pointer and may run only while outer is alive; the other two own the
  // inner fake and stay usable.
  std::function<void()> fail, succeed, outerLoad;
};
struct Format {
  std::string name;
  std::function<Built(Log&, std::shared_ptr<IRequestStrategy>)> build;
  std::string loadSucceeded;
  std::string reload;  // what reaches the inner adapter when the strategy asks
};

template <typename Decorator, typename Fake>
Built BuildFullScreen(Log& log, std::shared_ptr<IRequestStrategy> s) {
  auto inner = std::make_shared<Fake>(log);
  auto outer = std::make_shared<Decorator>(std::move(s), inner);
  ads_test::ListenAll(*outer, log);
  // Capturing the shared_ptr in outerLoad would keep the decorator alive after outer is reset, and
  // the last check would then meet a live one.
  Decorator* raw = outer.get();
  return {outer, [inner] { inner->OnLoadFailed.Invoke(NoFill()); },
          [inner] { inner->OnLoadSucceeded.Invoke(); }, [raw] { raw->Load(); }};
}

TEST_F(AutoRequestTest, FailuresAskTheStrategySuccessesResetItAndItsRequestsReloadInward) {
  const std::vector<Format> formats = {
      {"banner",
       [](Log& log, std::shared_ptr<IRequestStrategy> s) {
         auto inner = std::make_shared<ads_test::FakeBanner>(log);
         auto outer = std::make_shared<AutoRequestBanner>(std::move(s), inner);
         ads_test::ListenAll(*outer, log);
         AutoRequestBanner* raw = outer.get();
         return Built{outer, [inner] { inner->OnLoadFailed.Invoke(NoFill()); },
                      [inner] { inner->OnLoadSucceeded.Invoke(AdPlacement("bottom")); },
                      [raw] {
                        // The two requests differ in every argument, so neither a replay of the
                        // first nor a mix of both can match the expected reload.
                        raw->Load(AdPlacement("top"), BannerSize::Medium, BannerPosition::Top);
                        raw->Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
                      }};
       },
       "OnLoadSucceeded(bottom)", "Load(Bottom,Adaptive,Bottom)"},
      {"interstitial", BuildFullScreen<AutoRequestInterstitial, ads_test::FakeInterstitial>,
       "OnLoadSucceeded()", "Load()"},
      {"mrec", BuildFullScreen<AutoRequestMrec, ads_test::FakeMrec>, "OnLoadSucceeded()", "Load()"},
      {"rewarded video", BuildFullScreen<AutoRequestRewardVideo, ads_test::FakeRewardVideo>,
       "OnLoadSucceeded()", "Load()"},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    Log log;
    auto strategy = std::make_shared<RecordingStrategy>(log);
    Built built = f.build(log, strategy);
    built.fail();
    built.succeed();
    EXPECT_EQ(log, (Log{"OnLoadFailed(p/NoAdToShow/no fill)", "Request", f.loadSucceeded, "MarkSuccess"}))
        << "every subscriber hears the event before the strategy does";
    built.outerLoad();
    log.clear();
    strategy->OnRequest.Invoke();
    EXPECT_EQ(log, (Log{f.reload})) << "the banner repeats its last request";
    // The test still holds the strategy, so a subscription left behind by the destroyed decorator
    // would show up as a Load in the raise below.
    built.outer.reset();
    log.clear();
    strategy->OnRequest.Invoke();
    EXPECT_TRUE(log.empty()) << "a decorator gone is no longer asked";
  }
  Log unused;
  EXPECT_THROW(AutoRequestInterstitial(nullptr, std::make_shared<ads_test::FakeInterstitial>(unused)),
               framework::ArgumentException);
}

TEST_F(AutoRequestTest, AClosedOrFailedFullScreenAdIsReplacedAtOnceWithoutTheStrategy) {
  const AdReward hint("hint");
  const framework::AdError failed(AdPlacement("win"), framework::AdErrorCode::Unexpected, "x");
  Log log;
  auto strategy = std::make_shared<RecordingStrategy>(log);
  auto interstitial = std::make_shared<ads_test::FakeInterstitial>(log);
  AutoRequestInterstitial autoInterstitial(strategy, interstitial);
  ads_test::ListenAll(autoInterstitial, log);
  auto video = std::make_shared<ads_test::FakeRewardVideo>(log);
  AutoRequestRewardVideo autoVideo(strategy, video);
  ads_test::ListenAll(autoVideo, log);

  interstitial->OnClosed.Invoke(AdPlacement("win"));
  interstitial->OnShowFailed.Invoke(AdPlacement("win"), failed);
  interstitial->OnShowSucceeded.Invoke(AdPlacement("win"));
  video->OnVideoClosed.Invoke(hint);
  video->OnShowFailed.Invoke(hint, failed);
  video->OnVideoOpened.Invoke(hint);
  video->OnRewarded.Invoke(hint);
  // Load() comes directly after each close or failed show, so listeners hear the event first. A
  // successful show, an opened video and a reward add no load.
  EXPECT_EQ(log, (Log{"OnClosed(win)", "Load()", "OnShowFailed(win,win/Unexpected/x)", "Load()",
                      "OnShowSucceeded(win)", "OnVideoClosed(reward:hint)", "Load()",
                      "OnShowFailed(reward:hint,win/Unexpected/x)", "Load()", "OnVideoOpened(reward:hint)",
                      "OnRewarded(reward:hint)"}))
      << "no Request and no MarkSuccess: the back-off count is left alone";
}

TEST_F(AutoRequestTest, ConsecutiveFailuresAreRetriedAfterTwoFourEightSixteenAndThirtyTwoSeconds) {
  Log log;
  auto inner = std::make_shared<ads_test::FakeInterstitial>(log);
  AutoRequestInterstitial outer(std::make_shared<ExponentialCooldown>(999, 2), inner);
  // Each failure is answered by one reload after its wait.
  auto failAndWait = [&] {
    const double failedAt = engine::Time::timeAsDouble();
    const std::size_t loads = inner->loadTimes.size();
    inner->OnLoadFailed.Invoke(NoFill());
    // The limit of 2400 frames is 40 s, enough for the longest wait expected here, 32 s.
    EXPECT_TRUE(StepUntil([&] { return inner->loadTimes.size() > loads; }, 60 * 40));
    return inner->loadTimes.back() - failedAt;
  };
  const double expected[] = {2, 4, 8, 16, 32};
  for (double seconds : expected) EXPECT_NEAR(failAndWait(), seconds, 0.02);
  inner->OnLoadSucceeded.Invoke();
  EXPECT_NEAR(failAndWait(), 2, 0.02) << "a success starts over";

  // Failures reported during one pending wait lead to one reload; the next failure waits 4 s.
  inner->OnLoadSucceeded.Invoke();
  const double failedAt = engine::Time::timeAsDouble();
  const std::size_t loads = inner->loadTimes.size();
  inner->OnLoadFailed.Invoke(NoFill());
  Step(10);
  inner->OnLoadFailed.Invoke(NoFill());
  inner->OnLoadFailed.Invoke(NoFill());
  // With the earlier ten this makes 160 frames, about 2.7 s. Had a late failure started a
  // two-second wait of its own, it would have ended near frame 130 and shown as a second load.
  Step(150);
  ASSERT_EQ(inner->loadTimes.size(), loads + 1);
  EXPECT_NEAR(inner->loadTimes.back() - failedAt, 2, 0.02);
  EXPECT_NEAR(failAndWait(), 4, 0.02);
}

}  // namespace

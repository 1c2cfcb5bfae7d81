#pragma once

#include <memory>

#include "analytics/plugins/tracking_plugin.h"
#include "framework/events/disposable.h"
#include "game/records/records.h"

namespace analytics {

// Milliseconds of unscaled (monotonic) time while running; stopped and at zero when created.
class Stopwatch {
 public:
  void Start();
  // Stopped and back at zero.
  void Reset();
  bool IsRunning() const { return running_; }
  long long ElapsedMilliseconds() const;

 private:
  bool running_ = false;
  double startedAt_ = 0.0;
};

// Each ad load result becomes ad_request, with the time from the earliest load start since the
// previous result; one stopwatch serves every format.
class LogAdsRequest : public TrackingPlugin {
 public:
  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  // Listener of "starttimer": a running stopwatch keeps its time.
  void StartTimerHandler();
  engine::Task<> AdsRequestHandler(game::AdsRequested r, engine::CancellationToken token);

  const Stopwatch& stopwatch() const { return stopwatch_; }

 private:
  Stopwatch stopwatch_;
};

// Each paid impression or failed show becomes ad_impression, sent to the analytics SDK directly.
class LogAdsImpression : public TrackingPlugin {
 public:
  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  engine::Task<> AdsImpressionHandler(game::AdsImpression r, engine::CancellationToken token);
};

// Each finished interstitial or rewarded video becomes ad_complete.
class LogAdsComplete : public TrackingPlugin {
 public:
  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  engine::Task<> AdsCompletedHandler(game::AdsCompleted r, engine::CancellationToken token);
};

}  // namespace analytics

/*
 * Turns the game's ad records into analytics events. Install subscribes each plugin's handler and
 * Uninstall ends the subscriptions; in between, a handler copies the record's values into an event
 * and sends it. Requests and completions go through the tracker and are dropped when there is
 * none, while impressions go straight to the SDK. The request plugin also listens for a timer
 * message, whose stopwatch supplies the load time.
 */
#include "analytics/plugins/ad_analytics_plugins.h"

#include <cmath>
#include <string>

#include "analytics/tracking/event_records.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "platform/analytics/analytics_sdk.h"

namespace analytics {

ENGINE_REGISTER(LogAdsRequest).Base<TrackingPlugin>();
ENGINE_REGISTER(LogAdsImpression).Base<TrackingPlugin>();
ENGINE_REGISTER(LogAdsComplete).Base<TrackingPlugin>();

void Stopwatch::Start() {
  // A second start must not move startedAt_, so overlapping loads are timed from the earliest one.
  if (running_) return;
  running_ = true;
  startedAt_ = engine::Time::unscaledTimeAsDouble();
}

void Stopwatch::Reset() {
  running_ = false;
  startedAt_ = 0.0;
}

long long Stopwatch::ElapsedMilliseconds() const {
  if (!running_) return 0;
  // The small addend absorbs floating-point error before the floor: 1004.9999999999999 gives 1005,
  // not 1004.
  return static_cast<long long>(
      std::floor((engine::Time::unscaledTimeAsDouble() - startedAt_) * 1000.0 + 1e-6));
}

engine::Task<> LogAdsRequest::Install() {
  HearWhileInstalled(&LogAdsRequest::AdsRequestHandler);
  whileInstalled().Listen(framework::MessageNames::StartTimer, this, &LogAdsRequest::StartTimerHandler);
  co_return;
}

engine::Task<> LogAdsRequest::Uninstall() {
  whileInstalled().End();
  co_return;
}

void LogAdsRequest::StartTimerHandler() { stopwatch_.Start(); }

engine::Task<> LogAdsRequest::AdsRequestHandler(game::AdsRequested r, engine::CancellationToken) {
  // The time is read before the reset, which would turn it into 0. A result that arrives with no
  // timer started reports 0, as does a second result after one start.
  const long long elapsed = stopwatch_.ElapsedMilliseconds();
  stopwatch_.Reset();
  Feature_AD_REQUEST e;
  e.ad_format = r.AdFormat;
  e.ad_platform = r.AdPlatform;
  e.ad_network = r.AdNetwork;
  e.placement = r.Placement;
  e.is_load = std::to_string(r.IsLoad);
  e.load_time = std::to_string(elapsed);
  // The stopwatch has been reset by now, so a missing tracker loses this event without lengthening
  // the next load time.
  if (game::IAnalyticTracker* tracker = Tracker()) tracker->LogEvent(e);
  co_return;
}

engine::Task<> LogAdsImpression::Install() {
  HearWhileInstalled(&LogAdsImpression::AdsImpressionHandler);
  co_return;
}

engine::Task<> LogAdsImpression::Uninstall() {
  whileInstalled().End();
  co_return;
}

engine::Task<> LogAdsImpression::AdsImpressionHandler(game::AdsImpression r, engine::CancellationToken) {
  // The mediation platform is fixed here whatever the record says; empty texts go out as they are.
  platform::AnalyticsSdk::LogEvent("ad_impression", {{"ad_platform", "ApplovinMax"},
                                                     {"ad_network", r.AdNetwork},
                                                     {"ad_format", r.AdFormat},
                                                     {"placement", r.Placement},
                                                     {"is_show", std::to_string(r.IsShow)},
                                                     {"value", r.Value},
                                                     {"currency", "USD"}});
  co_return;
}

engine::Task<> LogAdsComplete::Install() {
  HearWhileInstalled(&LogAdsComplete::AdsCompletedHandler);
  co_return;
}

engine::Task<> LogAdsComplete::Uninstall() {
  whileInstalled().End();
  co_return;
}

engine::Task<> LogAdsComplete::AdsCompletedHandler(game::AdsCompleted r, engine::CancellationToken) {
  Feature_AD_COMPLETE e;
  e.ad_format = r.AdFormat;
  e.ad_platform = r.AdPlatform;
  e.ad_network = r.AdNetwork;
  e.end_type = r.EndType;
  e.ad_duration = std::to_string(r.Duration);
  e.placement = r.Placement;
  if (game::IAnalyticTracker* tracker = Tracker()) tracker->LogEvent(e);
  co_return;
}

}  // namespace analytics

#pragma once

#include <memory>

#include "analytics/tracking/tracking_provider.h"
#include "game/analytics/analytics_services.h"

namespace analytics {

using game::IAnalyticTracker;

// Sends a record as one analytics event: the event is named by the record's first field, and every
// field, the first included, becomes a parameter of its own name, in declaration order, unless its
// text is empty. Nothing is queued: while the provider is not ready, records are dropped.
class ReflectionTracker : public IAnalyticTracker {
 public:
  explicit ReflectionTracker(std::shared_ptr<ITrackingProvider> trackingProvider);

  void LogEvent(game::TrackedRecord<game::IEventData> e) override;
  // The first field names the user property, the second gives its value.
  void SetUserProperties(game::TrackedRecord<game::IUserPropertyData> property) override;

 private:
  std::shared_ptr<ITrackingProvider> trackingProvider;
};

}  // namespace analytics

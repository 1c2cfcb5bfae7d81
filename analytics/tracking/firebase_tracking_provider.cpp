/*
 * Puts the tracking interfaces over the platform analytics SDK: events collect their parameters
 * locally until Track, while user properties go straight through.
 */
#include "analytics/tracking/firebase_tracking_provider.h"

#include "platform/analytics/analytics_sdk.h"

namespace analytics {

IEvent& FirebaseEvent::AddStringParam(const std::string& name, const std::string& value) {
  // Appends without looking for duplicates, so a name added twice is handed over twice.
  parameters_.emplace_back(name, value);
  return *this;
}

void FirebaseEvent::Track() { platform::AnalyticsSdk::LogEvent(id_, parameters_); }

ITrackingProvider& FirebaseTrackingProvider::SetUserProperty(const std::string& id,
                                                             const std::string& value) {
  platform::AnalyticsSdk::SetUserProperty(id, value);
  return *this;
}

std::unique_ptr<IEvent> FirebaseTrackingProvider::NewEvent(const std::string& id) {
  return std::make_unique<FirebaseEvent>(id);
}

}  // namespace analytics

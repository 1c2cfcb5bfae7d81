/*
 * Keeps one process-wide tracker factory, which later installs replace, and makes each new tracker
 * from it.
 */
#include "game/analytics/analytics_services.h"

#include <utility>

namespace game {
namespace {

// The function-local static is built on first use, so a factory can be installed even during
// another file's static initialisation.
TrackerFactory& Factory() {
  static TrackerFactory factory;
  return factory;
}

}  // namespace

void SetTrackerFactory(TrackerFactory factory) { Factory() = std::move(factory); }
const TrackerFactory& InstalledTrackerFactory() { return Factory(); }

std::unique_ptr<IAnalyticTracker> CreateTracker() {
  // Calling an empty std::function would throw, hence the test; a factory that returns null also
  // ends at the null tracker.
  if (Factory()) {
    if (auto tracker = Factory()()) return tracker;
  }
  return std::make_unique<NullAnalyticTracker>();
}

}  // namespace game

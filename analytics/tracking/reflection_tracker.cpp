/*
 * Reads registered record fields by reflection and forwards them to a tracking provider as events
 * or user properties. During static initialization it also installs the game's tracker factory,
 * which builds this tracker over the Firebase provider. Both operations do nothing without a ready
 * provider; otherwise they take the name from the first field and log an error if it has no text.
 */
#include "analytics/tracking/reflection_tracker.h"

#include <utility>

#include "analytics/tracking/firebase_tracking_provider.h"
#include "analytics/tracking/record_text.h"
#include "engine/log/log.h"

namespace analytics {
namespace {

// The context creates its tracker through the game's factory; this is the one it gets.
const bool kInstalled = [] {
  // Each call builds a new tracker with its own provider.
  game::SetTrackerFactory(
      [] { return std::make_unique<ReflectionTracker>(std::make_shared<FirebaseTrackingProvider>()); });
  return true;
}();

using Fields = std::vector<std::pair<const engine::TypeInfo*, const engine::FieldInfo*>>;

std::optional<std::string> TextOf(const engine::FieldInfo& field, const void* record) {
  // The cast only satisfies the address accessor; the record is just read.
  return FieldText(field, field.address(const_cast<void*>(record)));
}

}  // namespace

ReflectionTracker::ReflectionTracker(std::shared_ptr<ITrackingProvider> provider)
    : trackingProvider(std::move(provider)) {
  (void)kInstalled;
}

void ReflectionTracker::LogEvent(game::TrackedRecord<game::IEventData> e) {
  if (trackingProvider == nullptr || !trackingProvider->IsReady()) return;
  const Fields fields = e.Type().AllFields();
  const std::optional<std::string> name =
      fields.empty() ? std::nullopt : TextOf(*fields.front().second, e.Address());
  if (!name || name->empty()) {
    engine::Log::Error("Analytics: " + e.Type().fullName() + " has no event name; nothing sent");
    return;
  }
  std::unique_ptr<IEvent> event = trackingProvider->NewEvent(*name);
  for (const auto& [owner, field] : fields) {
    const std::optional<std::string> text = TextOf(*field, e.Address());
    // A Feature_LEVEL_COMPLETE with level "12" and an empty timeplayed sends
    // eventName=level_complete and level=12, with no timeplayed parameter.
    if (text && !text->empty()) event->AddStringParam(field->name, *text);
  }
  event->Track();
}

void ReflectionTracker::SetUserProperties(game::TrackedRecord<game::IUserPropertyData> property) {
  if (trackingProvider == nullptr || !trackingProvider->IsReady()) return;
  const Fields fields = property.Type().AllFields();
  const std::optional<std::string> name =
      fields.size() < 2 ? std::nullopt : TextOf(*fields[0].second, property.Address());
  if (!name || name->empty()) {
    engine::Log::Error("Analytics: " + property.Type().fullName() + " names no user property; nothing set");
    return;
  }
  // A value whose type has no text form is sent as empty text, and fields past the second are
  // ignored.
  trackingProvider->SetUserProperty(*name, TextOf(*fields[1].second, property.Address()).value_or(""));
}

}  // namespace analytics

/*
 * Turns game messages into analytics user properties. Install subscribes one handler per message
 * and, in a first session, also sends starting values; each handler then converts its argument to
 * text where needed and passes it to Set, which hands one record to the tracker the base class
 * finds at that moment. Uninstall ends the subscriptions together through the scope kept by the
 * base class.
 */
#include "analytics/plugins/log_user_property.h"

#include "engine/core/type_registry.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/game_context.h"

namespace analytics {

ENGINE_REGISTER(LogUserProperty).Base<TrackingPlugin>();

namespace names = framework::MessageNames;
using framework::Messenger;

const char* ToString(ConnectionType value) {
  switch (value) {
    case ConnectionType::offline:
      return "offline";
    case ConnectionType::online:
      return "online";
    case ConnectionType::unknown:
      return "unknown";
  }
  // Reached only by a value outside the enumerators, such as 7 cast to ConnectionType; it too is
  // reported as unknown.
  return "unknown";
}

engine::Task<> LogUserProperty::Install() {
  whileInstalled().Listen(names::UpdateCurrentLevel, this, &LogUserProperty::UpdateCurrentLevel);
  whileInstalled().Listen(names::UpdateCurrentMode, this, &LogUserProperty::UpdateCurrentMode);
  whileInstalled().Listen(names::UpdateConnectionType, this, &LogUserProperty::UpdateConnectionType);
  whileInstalled().Listen(names::UpdateWinStreak, this, &LogUserProperty::UpdateWinStreak);
  whileInstalled().Listen(names::UpdateLostStreak, this, &LogUserProperty::UpdateLoseStreak);
  // Later sessions send no starting values, since those would overwrite what earlier messages had
  // reported.
  if (IsFirstSession()) {
    Set(USER_PROPERTIES_TYPE::current_level, "1");
    Set(USER_PROPERTIES_TYPE::current_mode, "normal");
    Set(USER_PROPERTIES_TYPE::connection_type, ToString(ConnectionType::online));
    Set(USER_PROPERTIES_TYPE::win_streak, "0");
    Set(USER_PROPERTIES_TYPE::lose_streak, "0");
  }
  co_return;
}

engine::Task<> LogUserProperty::Uninstall() {
  whileInstalled().End();
  co_return;
}

void LogUserProperty::UpdateCurrentLevel(int level) {
  Set(USER_PROPERTIES_TYPE::current_level, std::to_string(level));
}
void LogUserProperty::UpdateCurrentMode(std::string mode) {
  Set(USER_PROPERTIES_TYPE::current_mode, std::move(mode));
}
void LogUserProperty::UpdateConnectionType(ConnectionType type) {
  Set(USER_PROPERTIES_TYPE::connection_type, ToString(type));
}
void LogUserProperty::UpdateWinStreak(int streak) {
  Set(USER_PROPERTIES_TYPE::win_streak, std::to_string(streak));
}
void LogUserProperty::UpdateLoseStreak(int streak) {
  Set(USER_PROPERTIES_TYPE::lose_streak, std::to_string(streak));
}

// A source, when set, decides alone. Otherwise a missing context or session counts as not first,
// so Install then sends no starting values.
bool LogUserProperty::IsFirstSession() const {
  if (isFirstSession_) return isFirstSession_();
  game::GameContext* context = FullContext();
  return context != nullptr && context->GameSession() && context->GameSession()->IsFirstSession();
}

// The tracker is looked up on each call; with none, the value is dropped and not kept for later.
// For UpdateWinStreak(3) the record holds win_streak and "3".
void LogUserProperty::Set(USER_PROPERTIES_TYPE property, std::string value) {
  game::IAnalyticTracker* tracker = Tracker();
  if (tracker == nullptr) return;
  USER_PROPERTIES record;
  record.user_properties = property;
  record.value = std::move(value);
  tracker->SetUserProperties(record);
}

}  // namespace analytics

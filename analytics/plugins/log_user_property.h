#pragma once

#include <functional>
#include <string>

#include "analytics/plugins/tracking_plugin.h"
#include "analytics/tracking/event_records.h"

namespace analytics {

enum class ConnectionType : int { offline = 0, online = 1, unknown = 2 };
const char* ToString(ConnectionType value);

// Keeps the player's analytics user properties up to date from the messages that announce their
// changes, and gives all five their starting values in the player's first session.
class LogUserProperty : public TrackingPlugin {
 public:
  // Whether this launch is the player's first: the game context's session counter says so unless
  // a source is set (a test's own answer); null goes back to the counter.
  using FirstSessionSource = std::function<bool()>;
  void SetFirstSessionSource(FirstSessionSource source) { isFirstSession_ = std::move(source); }

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  void UpdateCurrentLevel(int level);
  void UpdateCurrentMode(std::string mode);
  void UpdateConnectionType(ConnectionType type);
  void UpdateWinStreak(int streak);
  void UpdateLoseStreak(int streak);

 private:
  void Set(USER_PROPERTIES_TYPE property, std::string value);
  bool IsFirstSession() const;

  FirstSessionSource isFirstSession_;
};

}  // namespace analytics

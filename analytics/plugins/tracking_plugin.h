#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/ref.h"
#include "engine/tasks/lifetime.h"
#include "framework/events/async_message_bus.h"
#include "framework/events/disposable.h"
#include "framework/plugins/disposable_bag.h"
#include "framework/plugins/plugin.h"
#include "game/analytics/analytics_services.h"
#include "game/services/game_context_services.h"

namespace game {
class GameContext;
}

namespace analytics {

// Base of the analytics plugins: the game context comes from content, and the tracker is the one
// the game context created at start-up.
class TrackingPlugin : public framework::MonoPlugin {
 public:
  using TrackerSource = std::function<game::IAnalyticTracker*()>;

  // Content field: the game context.
  engine::Ref<game::IGameContextServices> gameContext;

  // Gives the tracker from elsewhere than the game context (a test's own tracker); null goes back
  // to the context's.
  void SetTrackerSource(TrackerSource source) { trackerSource_ = std::move(source); }
  // The tracker: the source's when one is set, else the game context's; null (nothing is logged)
  // while there is none.
  game::IAnalyticTracker* Tracker() const;

  engine::Task<> Begin() override;
  engine::Task<> End() override;

 protected:
  // The game context as the game itself builds it; null for any other context.
  game::GameContext* FullContext() const;
  // The context's bus; null, with an error naming the plugin, while there is none.
  framework::IAsyncSubscriber* Subscriber() const;
  // What the plugin hears from Install until Uninstall ends it (and when the plugin goes).
  engine::LifetimeScope& whileInstalled() { return whileInstalled_; }
  // Records of type T on the context's bus reach `method` while the plugin is installed.
  template <typename T, typename C>
  void HearWhileInstalled(engine::Task<> (C::*method)(T, engine::CancellationToken)) {
    if (framework::IAsyncSubscriber* subscriber = Subscriber())
      framework::DisposeWith(subscriber->Subscribe(static_cast<C*>(this), method), whileInstalled_);
  }

 private:
  TrackerSource trackerSource_;
  engine::LifetimeScope whileInstalled_;
};

}  // namespace analytics

#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/ref.h"
#include "framework/events/async_message_bus.h"
#include "framework/plugins/disposable_bag.h"
#include "framework/plugins/plugin.h"
#include "game/analytics/analytics_services.h"
#include "game/services/game_context_services.h"

namespace analytics {

// Disposes a subscription and forgets it; nothing when there is none.
inline void DisposeSubscription(std::shared_ptr<framework::IDisposable>& subscription) {
  if (subscription) subscription->Dispose();
  subscription.reset();
}

// Base of the analytics plugins: the game context comes from content, the tracker from whoever
// builds the context (it is not part of the context's plugin-facing services).
class TrackingPlugin : public framework::MonoPlugin {
 public:
  using TrackerSource = std::function<game::IAnalyticTracker*()>;

  // Content field: the game context.
  engine::Ref<game::IGameContextServices> gameContext;

  // Where the tracker comes from; without one (or while it gives null) nothing is logged.
  void SetTrackerSource(TrackerSource source) { trackerSource_ = std::move(source); }
  game::IAnalyticTracker* Tracker() const { return trackerSource_ ? trackerSource_() : nullptr; }

  engine::Task<> Begin() override;
  engine::Task<> End() override;

 protected:
  // The context's bus; null, with an error naming the plugin, while there is none.
  framework::IAsyncSubscriber* Subscriber() const;

 private:
  TrackerSource trackerSource_;
};

}  // namespace analytics

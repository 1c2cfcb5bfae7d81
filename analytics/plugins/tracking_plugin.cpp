/*
 * Resolves what analytics plugins share, the tracker and the event bus, from the assigned game
 * context on each call, with an optional source overriding the tracker.
 */
#include "analytics/plugins/tracking_plugin.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "game/context/game_context.h"

namespace analytics {

ENGINE_REGISTER(TrackingPlugin).Base<framework::MonoPlugin>().Fields(ENGINE_FIELDS(gameContext));

engine::Task<> TrackingPlugin::Begin() { co_return; }
engine::Task<> TrackingPlugin::End() { co_return; }

game::IAnalyticTracker* TrackingPlugin::Tracker() const {
  // A set source is final: if it returns null, the context is not tried.
  if (trackerSource_) return trackerSource_();
  game::GameContext* context = FullContext();
  return context != nullptr ? context->Tracker().get() : nullptr;
}

game::GameContext* TrackingPlugin::FullContext() const {
  // Gives null both for an unset context and for one of another type, so callers need a single
  // check.
  return dynamic_cast<game::GameContext*>(gameContext.get());
}

framework::IAsyncSubscriber* TrackingPlugin::Subscriber() const {
  game::IGameContextServices* context = gameContext.get();
  framework::IAsyncSubscriber* subscriber = context != nullptr ? context->EventSubscriber() : nullptr;
  if (subscriber == nullptr) engine::Log::Error("No game context event subscriber on " + name());
  return subscriber;
}

}  // namespace analytics

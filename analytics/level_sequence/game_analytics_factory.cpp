/*
 * Builds the two analytics services the game's boot asks for: the tracker comes from a game
 * function, the recorder is a component placed on a new scene object and returned as shared
 * ownership.
 */
#include "analytics/level_sequence/game_analytics_factory.h"

#include "analytics/level_sequence/sequence_action_logger.h"
#include "engine/core/ref.h"
#include "engine/scene/game_object.h"

namespace analytics {

std::shared_ptr<game::IAnalyticTracker> GameAnalyticsFactory::CreateTracker() {
  return game::CreateTracker();
}

std::shared_ptr<game::ISequenceActionLogger> GameAnalyticsFactory::CreateSequenceActionLogger() {
  engine::GameObject* object = engine::GameObject::Create("SequenceActionLogger");
  SequenceActionLogger* logger = object->AddComponent<SequenceActionLogger>();
  return engine::Ref<SequenceActionLogger>(logger).Lock();
}

}  // namespace analytics

/*
 * Registers LoggableActions with its base and two fields, so that content can fill them in.
 */
#include "game/analytics/loggable_actions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/visual_action.h"

namespace game {

ENGINE_REGISTER(LoggableActions).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(actions, eventName));

}  // namespace game

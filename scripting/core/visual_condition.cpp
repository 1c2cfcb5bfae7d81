/*
 * Registers the abstract condition type under Behaviour, with no content fields.
 */
#include "scripting/core/visual_condition.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace scripting {

ENGINE_REGISTER(VisualCondition).Base<engine::Behaviour>();
}  // namespace scripting

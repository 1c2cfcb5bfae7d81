#include "scripting/core/visual_condition.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace scripting {

ENGINE_REGISTER(VisualCondition, "VisualCondition", "scripting::VisualCondition").Base<engine::Behaviour>();
ENGINE_FIELD_JSON_REF(VisualCondition);

}  // namespace scripting

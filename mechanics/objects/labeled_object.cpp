/*
 * Registers a component whose one field is a text label.
 */
#include "mechanics/objects/labeled_object.h"

#include "engine/core/type_registry.h"

namespace mechanics {

ENGINE_REGISTER(LabeledObject).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(label));

}  // namespace mechanics

#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/core/step_errors.h"

namespace level_objects {

// The target of `ref`, a content field of `owner`, or null with an error naming the component and
// the field: the reaction that needs it then does nothing.
template <typename T>
T* Needed(const engine::Ref<T>& ref, const engine::Object& owner) {
  T* target = ref.get();
  if (target == nullptr)
    engine::Log::Error(scripting::MissingReference(owner, engine::FieldNameOf(owner, &ref)).what());
  return target;
}

}  // namespace level_objects

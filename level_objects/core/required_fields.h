#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/core/step_errors.h"

namespace level_objects {

// Logs a content error naming `owner` and each empty reference among `refs` (fields of `owner`);
// true when every one is set. Components call it when enabled, so a broken level says once what
// is missing and the reaction that needs the field quietly does nothing.
template <typename... T>
bool CheckRequired(const engine::Object& owner, const engine::Ref<T>&... refs) {
  bool all = true;
  auto check = [&](const void* field, bool empty) {
    if (!empty) return;
    all = false;
    engine::Log::Error(scripting::MissingReference(owner, engine::FieldNameOf(owner, field)).what());
  };
  (check(&refs, refs.get() == nullptr), ...);
  return all;
}

}  // namespace level_objects

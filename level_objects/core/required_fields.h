#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "level_objects/order/content_check.h"

namespace level_objects {

// Logs a content error naming `owner` and each empty reference among `refs` (fields of `owner`);
// true when every one is set. Components call it when enabled, so a broken level says once what
// is missing and the reaction that needs the field quietly does nothing.
template <typename... T>
bool CheckRequired(const engine::Object& owner, const engine::Ref<T>&... refs) {
  // Not short-circuited: every empty field is named.
  return ((Needed(refs, owner) != nullptr) & ... & true);
}

}  // namespace level_objects

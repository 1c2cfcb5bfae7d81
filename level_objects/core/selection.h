#pragma once

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"

namespace level_objects {

// Whether the player holds the object: its selectable is set and selected.
inline bool IsHeld(const engine::Ref<engine::SelectableObject>& selectable) {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

}  // namespace level_objects

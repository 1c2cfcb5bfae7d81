#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace level_objects {

// Flat copies of an object's sprites, one order behind each, hidden while the object is held.
// The copies are made once by GenerateObjectShadow (an authoring operation) and kept in the level
// content as children of their sources, so they follow them.
class ObjectShadow : public engine::Behaviour {
 public:
  static constexpr const char* kShadowName = "Shadow";

  engine::Vector3 shadowOffset;
  engine::Color shadowColor{0.f, 0.f, 0.f, 0.5f};
  std::vector<engine::Ref<engine::SpriteRenderer>> shadows;
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  // Run time: the selectable on this object, taken at enable.
  engine::Ref<engine::SelectableObject> selectable;

  void GenerateObjectShadow();
  void ClearShadows();

  void OnEnable() override;
  void OnSelected(engine::SelectableObject* selected);
  void OnDeselected(engine::SelectableObject* deselected);

 private:
  void ShowShadows(bool show);
};

}  // namespace level_objects

#pragma once

#include "engine/input/drag_translate.h"
#include "engine/math/bounds.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"

namespace mechanics {

// The drag-translate component the drag steps move their object with. It records its creation
// position; a locked axis (LockX, LockY) is pulled back towards it by at most 150 world units a
// second after the finger has moved the object, and depth is never touched.
class Draggable : public engine::DragTranslate {
 public:
  const engine::Vector3& startingPos() const { return startingPosition(); }
};

// What a drag shows over the held object; hidden when it is created.
class BaseHeaderGraphic : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> customPivot;
  // customPivot when set, else the component's own transform; resolved when created.
  engine::Ref<engine::Transform> trans;

  virtual engine::Bounds GraphicBounds() const = 0;
  virtual void SetActive(bool active) = 0;
  // The world position of `trans`.
  engine::Vector3 Center() const;

  void Awake() override;
};

// A mesh header: shown and hidden by activating its own object.
class MeshHeader : public BaseHeaderGraphic {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;

  engine::Bounds GraphicBounds() const override;
  void SetActive(bool active) override;
};

// A sprite header: shown and hidden through its renderer only; the object stays active.
class SpriteHeader : public BaseHeaderGraphic {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  engine::Bounds GraphicBounds() const override;
  void SetActive(bool active) override;
};

}  // namespace mechanics

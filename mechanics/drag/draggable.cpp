/*
 * Registers the drag component and supplies the headers, the graphics a drag step shows while an
 * object is held. Headers start hidden and are switched by the step through SetActive, while
 * Center gives a point at which a drop can be tested.
 */
#include "mechanics/drag/draggable.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"

namespace mechanics {

ENGINE_REGISTER(Draggable).Base<engine::DragTranslate>();
ENGINE_REGISTER(BaseHeaderGraphic).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(customPivot));
ENGINE_REGISTER(MeshHeader).Base<BaseHeaderGraphic>().Fields(ENGINE_FIELDS(meshRenderer));
ENGINE_REGISTER(SpriteHeader).Base<BaseHeaderGraphic>().Fields(ENGINE_FIELDS(spriteRenderer));

engine::Vector3 BaseHeaderGraphic::Center() const {
  // Falls back to the header's own transform when Awake has not yet set the pivot.
  const engine::Transform* t = trans.get();
  return (t != nullptr ? t : transform())->position();
}

void BaseHeaderGraphic::Awake() {
  trans = customPivot ? customPivot.get() : transform();
  SetActive(false);
}

engine::Bounds MeshHeader::GraphicBounds() const {
  const engine::MeshRenderer* r = meshRenderer.get();
  return r != nullptr ? r->bounds() : engine::Bounds();
}

void MeshHeader::SetActive(bool active) {
  if (!IsDestroyed()) gameObject()->SetActive(active);
}

engine::Bounds SpriteHeader::GraphicBounds() const {
  const engine::SpriteRenderer* r = spriteRenderer.get();
  return r != nullptr ? r->bounds() : engine::Bounds();
}

void SpriteHeader::SetActive(bool active) {
  // Only the renderer is switched; the object stays active, unlike a MeshHeader's.
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetEnabled(active);
}

}  // namespace mechanics

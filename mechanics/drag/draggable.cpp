#include "mechanics/drag/draggable.h"

#include "engine/content/content_fields.h"
#include "engine/content/type_registry.h"
#include "engine/scene/game_object.h"

namespace mechanics {

ENGINE_REGISTER(Draggable, "Draggable", "mechanics::Draggable").Base<engine::DragTranslate>();
ENGINE_FIELD_JSON_REF(Draggable);
ENGINE_REGISTER(BaseHeaderGraphic, "BaseHeaderGraphic", "mechanics::BaseHeaderGraphic")
    .Base<engine::Behaviour>()
    .Field("customPivot", &BaseHeaderGraphic::customPivot);
ENGINE_FIELD_JSON_REF(BaseHeaderGraphic);
ENGINE_REGISTER(MeshHeader, "MeshHeader", "mechanics::MeshHeader")
    .Base<BaseHeaderGraphic>()
    .Field("meshRenderer", &MeshHeader::meshRenderer);
ENGINE_REGISTER(SpriteHeader, "SpriteHeader", "mechanics::SpriteHeader")
    .Base<BaseHeaderGraphic>()
    .Field("spriteRenderer", &SpriteHeader::spriteRenderer);

engine::Vector3 BaseHeaderGraphic::Center() const {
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
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetEnabled(active);
}

}  // namespace mechanics

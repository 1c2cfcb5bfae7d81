/*
 * Registers the generated authoring records with the type registry and implements the operations
 * that fill in tool and snap-object templates. Each operation writes to the objects its template
 * refers to, and a missing reference skips only the part that needs it. For a snap object, the
 * picture overload that takes a renderer does most of the work: it sets the draw order, place and
 * sizes together. The order after snapping is computed from that draw order, so it has to be set
 * afterwards.
 */
#include "level_objects/authoring/generate_action.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "level_objects/order/content_check.h"

namespace level_objects {

ENGINE_REGISTER(ToolPreview)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(spriteRenderer, debugOffsetTransform, spriteDebugDelete));
ENGINE_REGISTER(ToolGenerateData)
    .Fields(ENGINE_FIELDS(sprite, isReturnStartPosition, offsetTool, isHasIntro, durationIntro,
                          isRotateAfterSelect, rotateAngle, rotateDuration, orderSpriteLayer,
                          isChangeOrderLayerAfterSelect, orderLayerAfterSelect, isChangeScaleAfterSelect,
                          targetScale, durationScale, debugToolPreview));
ENGINE_REGISTER(GenerateAction::GeneralActionData).Fields(ENGINE_FIELDS(name));
ENGINE_REGISTER(GenerateAction::GenerateActionData).Fields(ENGINE_FIELDS(toolData, actionData));
ENGINE_REGISTER(GenerateAction::GenerateManyObjectsSnapData)
    .Fields(ENGINE_FIELDS(isReleaseToSnap, isRotateAfterSelect, angleAfterSelect, durationRotate,
                          initialAngleTool, afterSnapAngleTool, isChangeOrderAfterSelect,
                          orderLayerAfterSelect, minOrderLayerAfterSelect, isScaleAfterSelect,
                          targetScaleAfterSelect, durationScale, isUnBoxing, boxingRenderer, spriteObjects));
ENGINE_REGISTER(GenerateAction::PrefabSnapObjectParameter)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(toolSelectable, boxAreaForSnap, targetPosSnapTransform, deselect, setRotation,
                          _setOrderLayer, checkCollideGameObject, checkReleaseGameObject));
// The inherited name field is registered on the base, so it is not listed again here.
ENGINE_REGISTER(DeleteRestoreActionData)
    .Base<GenerateAction::GeneralActionData>()
    .Fields(ENGINE_FIELDS(deleteSpriteRenderers, restoreSpriteRenderers, offsetToolBrush, brushDeleteSize,
                          smoothDeletePrefab, toolPreview, toolGenerateData));
ENGINE_REGISTER(SmoothDeleteParameter)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(smoothDeleteAction, scratchCard))
    .Method("SetTool", &SmoothDeleteParameter::SetTool);
ENGINE_REGISTER(ToolParameters).Base<engine::Behaviour>();

// ---- ToolPreview

void ToolPreview::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::SpriteRenderer* r = Needed(spriteRenderer, *this)) r->SetSprite(std::move(sprite));
}

void ToolPreview::SetLocalPosition(const engine::Vector3& position) {
  if (engine::Transform* t = Needed(debugOffsetTransform, *this)) t->SetLocalPosition(position);
}

// Size and position are applied even when the marker is being hidden, so it is already right when
// it is next switched on. The two setters skip a missing marker by themselves.
void ToolPreview::ShowSpriteDebugDelete(bool isShow, float size, const engine::Vector2& position) {
  if (engine::SpriteRenderer* marker = Needed(spriteDebugDelete, *this))
    marker->gameObject()->SetActive(isShow);
  SetSpriteDebugSize(size);
  SetSpriteDebugPosition(position.x, position.y);
}

// The same factor goes to all three axes, so the marker keeps its proportions.
void ToolPreview::SetSpriteDebugSize(float size) {
  if (engine::SpriteRenderer* marker = spriteDebugDelete.get())
    marker->transform()->SetLocalScale(engine::Vector3(size, size, size));
}

void ToolPreview::SetSpriteDebugPosition(float x, float y) {
  if (engine::SpriteRenderer* marker = spriteDebugDelete.get())
    marker->transform()->SetLocalPosition(engine::Vector3(x, y, 0.f));
}

// ---- ToolGenerateData

void ToolGenerateData::CopyValues(const ToolGenerateData& o) {
  // Fields are copied one by one so that generateActionData can be left out and the target keeps
  // its own owner. A new field in the struct must be added here too; otherwise an assignment
  // leaves the old value and a copy gets the default.
  sprite = o.sprite;
  isReturnStartPosition = o.isReturnStartPosition;
  offsetTool = o.offsetTool;
  isHasIntro = o.isHasIntro;
  durationIntro = o.durationIntro;
  isRotateAfterSelect = o.isRotateAfterSelect;
  rotateAngle = o.rotateAngle;
  rotateDuration = o.rotateDuration;
  orderSpriteLayer = o.orderSpriteLayer;
  isChangeOrderLayerAfterSelect = o.isChangeOrderLayerAfterSelect;
  orderLayerAfterSelect = o.orderLayerAfterSelect;
  isChangeScaleAfterSelect = o.isChangeScaleAfterSelect;
  targetScale = o.targetScale;
  durationScale = o.durationScale;
  debugToolPreview = o.debugToolPreview;
}

namespace GenerateAction {

// ---- PrefabSnapObjectParameter

engine::SpriteRenderer* PrefabSnapObjectParameter::ToolSpriteRenderer() const {
  const engine::SelectableObject* s = toolSelectable.get();
  return s != nullptr ? s->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
}

void PrefabSnapObjectParameter::SetSizeBoxArea(float x, float y) {
  if (scripting::BoxArea* area = Needed(boxAreaForSnap, *this)) area->SetSize(engine::Vector2(x, y));
}

// Changes the picture alone. Draw order, snap area, target and collider stay as they were, unlike
// in the overload that takes a renderer.
void PrefabSnapObjectParameter::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::SpriteRenderer* tool = ToolSpriteRenderer()) tool->SetSprite(std::move(sprite));
}

// Makes this snap object stand for an existing renderer: picture, draw order and name are taken
// over, and the snap area and target go to where that renderer is. Null changes nothing.
void PrefabSnapObjectParameter::SetSprite(engine::SpriteRenderer* spriteRenderer) {
  if (spriteRenderer == nullptr) return;
  if (engine::SpriteRenderer* tool = ToolSpriteRenderer()) {
    tool->spriteField = spriteRenderer->spriteField;
    tool->SetSortingOrder(spriteRenderer->sortingOrder());
  }
  gameObject()->SetName("Snap Object" + spriteRenderer->gameObject()->name());
  const engine::Vector3 source = spriteRenderer->transform()->position();
  const engine::Sprite* sprite = spriteRenderer->sprite();
  // Extents are half sizes, hence the doubling below. Extents of (0.5, 0.8) give an area of 1.0 by
  // 1.6 and a collider of 1.2 by 1.8, as OFFSET_COLLIDER adds 0.2 to each side length. Without a
  // sprite the area is zero and the collider is only that margin.
  const engine::Vector3 extents = sprite != nullptr ? sprite->bounds().extents : engine::Vector3::zero();
  if (scripting::BoxArea* area = Needed(boxAreaForSnap, *this)) {
    area->transform()->SetPosition(source);
    area->SetSize(engine::Vector2(extents.x * 2.f, extents.y * 2.f));
  }
  // The target takes x and y only and lies at z 0, while the area above keeps the renderer's full
  // position.
  SetPositionTargetSnap(source.x, source.y);
  if (const engine::SelectableObject* s = toolSelectable.get())
    if (auto* box = s->gameObject()->GetComponent<engine::BoxCollider>())
      box->size = engine::Vector3(extents.x * 2.f + OFFSET_COLLIDER, extents.y * 2.f + OFFSET_COLLIDER, 0.f);
}

void PrefabSnapObjectParameter::SetPositionTargetSnap(float x, float y) {
  if (engine::Transform* t = Needed(targetPosSnapTransform, *this))
    t->SetPosition(engine::Vector3(x, y, 0.f));
}

// Keeps the tool's distance from minOrderLayer when the order is moved to a new base, so objects
// given the same two arguments stay stacked as they were. With a new base of 50, an old minimum of
// 3 and a tool at 5, the target is 52.
void PrefabSnapObjectParameter::SetOrderLayerAfterSnap(int minOrderLayerAfterSnap, int minOrderLayer) {
  find_sort_match::SetOrderLayer* step = Needed(_setOrderLayer, *this);
  const engine::SpriteRenderer* tool = ToolSpriteRenderer();
  if (step == nullptr || tool == nullptr) return;
  step->SetTargetOrder(minOrderLayerAfterSnap + tool->sortingOrder() - minOrderLayer);
}

// The angle is in the plane of the picture, about z. It is handed to the rotation step; the tool
// itself is not turned here.
void PrefabSnapObjectParameter::SetRotation(float angleZ) {
  if (scripting::SetRotation* step = Needed(setRotation, *this))
    step->SetRotate(engine::Quaternion::Euler(0.f, 0.f, angleZ));
}

// The two checks exclude each other: one object is switched on and the other off, so a snap is
// tested either on release or on contact.
void PrefabSnapObjectParameter::SetIsReleaseToSnap(bool isRelease) {
  if (engine::GameObject* release = checkReleaseGameObject.get()) release->SetActive(isRelease);
  if (engine::GameObject* collide = checkCollideGameObject.get()) collide->SetActive(!isRelease);
}

}  // namespace GenerateAction
}  // namespace level_objects

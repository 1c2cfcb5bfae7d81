/*
 * Changes sorting orders in answer to finger, selection and step events. The classes are
 * independent and share no state; those that put an order back record it first, at Start or at
 * enable, so an order changed by other code after that moment is not what comes back. References
 * needed at set-up go through Needed, which logs a missing one, while later handlers just skip a
 * null. Where a raise depends on a selection, it is put off to the end of the frame by a
 * coroutine.
 */
#include "level_objects/order/order_layers.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/tasks.h"
#include "find_sort_match/premium/tap_state_components.h"
#include "level_objects/order/content_check.h"
#include "mechanics/slots/drop_slots.h"

namespace level_objects {

ENGINE_REGISTER(ChangeLayer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(spriteRenderer, targetLayer))
    .Method("ChangeToTargetLayer", &ChangeLayer::ChangeToTargetLayer);
ENGINE_REGISTER(OrderLayer).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(orderLayer));
ENGINE_REGISTER(RestoreOrderLayer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(action, renderer, startOrder, canSnapOrder, snapOrder));
ENGINE_REGISTER(RestoreOrderLayerMultiTarget)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, layerMask));
ENGINE_REGISTER(UpdateOrderLayer).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(defaultOrderIndex));
ENGINE_REGISTER(ChangeOrderLayerAfterSelect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, targetRenderer, orderTarget));
// A plain struct with no base: it is registered so that its fields can be read as entries of
// rendererOrderObjects.
ENGINE_REGISTER(RendererOrderObject).Fields(ENGINE_FIELDS(renderer, orderTarget));
ENGINE_REGISTER(ChangeOrderLayerOfMultiRendererAfterSelect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, rendererOrderObjects));

// ---- ChangeLayer

void ChangeLayer::ChangeToTargetLayer() {
  if (engine::SpriteRenderer* r = Needed(spriteRenderer, *this)) r->SetSortingOrder(targetLayer);
}

// ---- RestoreOrderLayer

void RestoreOrderLayer::Start() {
  // References set in content win; the search runs only for empty ones, and Needed then reports
  // what could not be found.
  if (renderer.get() == nullptr) renderer = GetComponent<engine::Renderer>();
  if (action.get() == nullptr) action = GetComponentInParent<scripting::VisualAction>();
  const engine::Renderer* r = Needed(renderer, *this);
  if (r == nullptr || Needed(action, *this) == nullptr) return;
  // Overwrites any startOrder from content with the order the renderer has now, before the step
  // can change it.
  startOrder = r->sortingOrder();
  // Start doesn't wait for the task; it runs on by itself until the step completes or this
  // component is destroyed.
  RestoreWhenCompleted().Forget();
}

engine::Task<> RestoreOrderLayer::RestoreWhenCompleted() {
  // Not the level run's token: only this component going ends the wait early.
  engine::Task<> completed = engine::Tasks::WaitUntil(
      [this] {
        // The step is looked up again on each poll. If it is gone the condition stays false, so
        // the order is not restored and the wait lasts as long as this component.
        const scripting::VisualAction* step = action.get();
        return step != nullptr && step->Completed();
      },
      destroyCancellationToken());
  co_await completed;
  // The wait also ends when this component is destroyed, and in that case the renderer must be
  // left as it is.
  if (IsDestroyed()) co_return;
  if (engine::Renderer* r = renderer.get()) r->SetSortingOrder(canSnapOrder ? snapOrder : startOrder);
}

// ---- RestoreOrderLayerMultiTarget

void RestoreOrderLayerMultiTarget::OnEnable() {
  // Called only for its error message: FingerUpHandler tests the reference again and returns
  // silently.
  Needed(selectable, *this);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &RestoreOrderLayerMultiTarget::FingerUpHandler);
}

void RestoreOrderLayerMultiTarget::FingerUpHandler(engine::Finger*) {
  const engine::SelectableObject* held = selectable.get();
  // Any finger's release arrives here, so the selection test picks out the one that matters. The
  // handler needs the object to be still selected at the time of the release.
  if (held == nullptr || !held->isSelected()) return;
  const engine::Vector3 at = transform()->position();
  // The ray starts at this object's position, not at the finger, and layerMask limits what it can
  // hit. If the collider hit has no OrderLayer, the sprite keeps its order.
  const engine::RaycastHit2D hit =
      mechanics::CastAlongForward(*this, {at.x, at.y}, kDropRayLength, layerMask);
  if (!hit) return;
  const OrderLayer* place = hit.collider->gameObject()->GetComponent<OrderLayer>();
  if (place == nullptr) return;
  if (engine::SpriteRenderer* r = GetComponent<engine::SpriteRenderer>())
    r->SetSortingOrder(place->orderLayer);
}

// ---- UpdateOrderLayer

void UpdateOrderLayer::OnEnable() {
  // Zero counts as not set, so a start order of 0 can't be chosen in content.
  if (defaultOrderIndex == 0) defaultOrderIndex = kDefaultStart;
  orderIndex = defaultOrderIndex;
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &UpdateOrderLayer::FingerDownHandler);
}

void UpdateOrderLayer::FingerDownHandler(engine::Finger* finger) {
  // The counter moves on every press, a hit or not.
  if (++orderIndex >= kWrapAt) orderIndex = defaultOrderIndex;
  if (engine::SpriteRenderer* r = find_sort_match::SpriteUnderFinger(finger)) r->SetSortingOrder(orderIndex);
}

// ---- ChangeOrderLayerAfterSelect

void ChangeOrderLayerAfterSelect::OnEnable() {
  engine::Renderer* r = Needed(targetRenderer, *this);
  // Read again at each enable; OnDeselected returns to this value.
  if (r != nullptr) initialOrder = r->sortingOrder();
  engine::SelectableObject* s = Needed(selectable, *this);
  if (s == nullptr) return;
  whileEnabled().Listen(s->OnSelected, this, &ChangeOrderLayerAfterSelect::OnSelected);
  whileEnabled().Listen(s->OnDeselected, this, &ChangeOrderLayerAfterSelect::OnDeselected);
}

void ChangeOrderLayerAfterSelect::OnSelected(engine::SelectableObject*) {
  StartCoroutine(RaiseAtEndOfFrame());
}

// Waiting lets other handlers of the same frame set their orders first, so orderTarget is applied
// after them.
engine::Routine ChangeOrderLayerAfterSelect::RaiseAtEndOfFrame() {
  co_yield engine::WaitForEndOfFrame{};
  if (engine::Renderer* r = targetRenderer.get()) r->SetSortingOrder(orderTarget);
}

void ChangeOrderLayerAfterSelect::OnDeselected(engine::SelectableObject*) {
  if (engine::Renderer* r = targetRenderer.get()) r->SetSortingOrder(initialOrder);
}

// ---- ChangeOrderLayerOfMultiRendererAfterSelect

void ChangeOrderLayerOfMultiRendererAfterSelect::OnEnable() {
  initialOrders.clear();
  initialOrders.reserve(rendererOrderObjects.size());
  for (const RendererOrderObject& entry : rendererOrderObjects) {
    const engine::Renderer* r = Needed(entry.renderer, *this);
    // A missing renderer still takes a slot, with 0, so that indexes stay in step. Orders 3,
    // missing and 7 give {3, 0, 7}, and the third renderer gets 7 back.
    initialOrders.push_back(r != nullptr ? r->sortingOrder() : 0);
  }
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this,
                        &ChangeOrderLayerOfMultiRendererAfterSelect::FingerDownHandler);
  if (engine::SelectableObject* s = Needed(selectable, *this))
    whileEnabled().Listen(s->OnDeselected, this, &ChangeOrderLayerOfMultiRendererAfterSelect::OnDeselected);
}

// The press may be anywhere on the screen; whether it concerns this object is decided in the
// coroutine.
void ChangeOrderLayerOfMultiRendererAfterSelect::FingerDownHandler(engine::Finger*) {
  StartCoroutine(RaiseAtEndOfFrame());
}

engine::Routine ChangeOrderLayerOfMultiRendererAfterSelect::RaiseAtEndOfFrame() {
  // By then the press has selected what it hit.
  co_yield engine::WaitForEndOfFrame{};
  const engine::SelectableObject* s = selectable.get();
  if (s == nullptr || !s->isSelected()) co_return;
  for (const RendererOrderObject& entry : rendererOrderObjects)
    if (engine::Renderer* r = entry.renderer.get()) r->SetSortingOrder(entry.orderTarget);
}

void ChangeOrderLayerOfMultiRendererAfterSelect::OnDeselected(engine::SelectableObject*) {
  // Both sizes are checked because SetRendererObjects can replace the list after enable, when
  // initialOrders still has the old length. Entries past the recorded ones keep their present
  // order.
  for (size_t i = 0; i < rendererOrderObjects.size() && i < initialOrders.size(); ++i)
    if (engine::Renderer* r = rendererOrderObjects[i].renderer.get()) r->SetSortingOrder(initialOrders[i]);
}

}  // namespace level_objects

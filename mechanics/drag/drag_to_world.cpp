/*
 * Swaps a world item for a draggable copy while it is held, then either uses the copy up or puts
 * everything back. Selection hides the item and shows the header; finger updates keep testing the
 * header's centre against the area; a release only deselects, and DeselectHandler settles the drop
 * from the last test. SetActiveArea is a one-shot step that can switch such an area on or off.
 */
#include "mechanics/drag/drag_to_world.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

ENGINE_REGISTER(DragToWorld)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, headerGraphic, targetArea, startDragAction,
                          endDragAction, startDrag, completedEvent, endDrag, completeDrag))
    .Method("SetCompleted", &DragToWorld::SetCompleted);
ENGINE_REGISTER(SetActiveArea).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(dropTarget, active));

// ---- DragToWorld

engine::Task<> DragToWorld::OnInitializing() {
  co_await VisualAction::OnInitializing();
  draggable = GetComponent<mechanics::Draggable>();
  if (mechanics::Draggable* d = draggable.get()) d->SetEnabled(false);
  trans = transform();
  startingPos = transform()->position();
  if (engine::Transform* item = targetTransform.get()) {
    // Read before PopItemIn shrinks the item to zero, and kept, so a later pop grows to the full
    // size even if the one before was cut short.
    startingScale = item->localScale();
    PopItemIn();
  }
}

void DragToWorld::PopItemIn() {
  engine::Transform* item = targetTransform.get();
  if (item == nullptr) return;
  item->SetLocalScale(engine::Vector3::zero());
  engine::Tweens::Scale(item, startingScale, kPopDuration).SetEase(engine::Ease::OutBack);
}

engine::Task<> DragToWorld::OnExecuting(engine::CancellationToken token) {
  // Stored before the hooks go in, since the handlers start their sub-steps with it.
  cancellationToken = token;
  scripting::StepScope run(*this);
  if (engine::SelectableObject* s = selectable.get()) {
    run.Listen(s->OnSelected, this, &DragToWorld::SelectHandler);
    run.Listen(s->OnDeselected, this, &DragToWorld::DeselectHandler);
  }
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToWorld::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragToWorld::FingerUpHandler);
  co_await WaitForFlag(complete, *this, token, OnCancel::Exit);
}

void DragToWorld::StartSubStep(const engine::Ref<scripting::VisualAction>& step) {
  if (scripting::VisualAction* s = step.get()) s->Execute(cancellationToken).Forget();
}

void DragToWorld::SelectHandler(engine::SelectableObject*) {
  if (engine::Transform* item = targetTransform.get()) item->gameObject()->SetActive(false);
  if (BaseHeaderGraphic* header = headerGraphic.get()) header->SetActive(true);
  if (mechanics::Draggable* d = draggable.get()) d->SetEnabled(true);
  StartSubStep(startDragAction);
  startDrag.Invoke();
}

void DragToWorld::FingerUpdateHandler(engine::Finger*) {
  engine::SelectableObject* s = selectable.get();
  if (s == nullptr || !s->isSelected()) return;
  scripting::BaseArea* area = targetArea.get();
  if (area == nullptr || !area->Active()) return;
  // The header's centre is tested, not the finger: (1.5, 2, -3) becomes (1.5, 2). With no header
  // checkPos keeps its last value.
  if (BaseHeaderGraphic* header = headerGraphic.get()) {
    const engine::Vector3 c = header->Center();
    checkPos = engine::Vector2(c.x, c.y);
  }
  inside = area->ContainsWorldSpace(checkPos);
}

void DragToWorld::FingerUpHandler(engine::Finger*) {
  engine::SelectableObject* s = selectable.get();
  // The outcome is worked out in DeselectHandler, so a deselection from elsewhere during the run
  // ends the drag in the same way.
  if (s != nullptr && s->isSelected()) s->Deselect();
}

void DragToWorld::DeselectHandler(engine::SelectableObject*) {
  if (mechanics::Draggable* d = draggable.get()) d->SetEnabled(false);
  if (BaseHeaderGraphic* header = headerGraphic.get()) header->SetActive(false);
  if (inside) {
    complete = true;
    StartSubStep(completeDrag);
    completedEvent.Invoke();
    if (scripting::BaseArea* area = targetArea.get()) area->Occupy(checkPos);
    // Left to the end, after the sub-step, the event and the area have been served. A listener may
    // have asked for this object's destruction by then, hence the test.
    if (!IsDestroyPending()) gameObject()->SetActive(false);
    return;
  }
  if (engine::Transform* item = targetTransform.get()) item->gameObject()->SetActive(true);
  transform()->SetPosition(startingPos);
  PopItemIn();
  StartSubStep(endDragAction);
  endDrag.Invoke();
}

// ---- SetActiveArea

engine::Task<> SetActiveArea::OnExecuting(engine::CancellationToken) {
  // Takes effect at once and returns a finished task, so the step never waits.
  scripting::Require(dropTarget, *this).SetActive(active);
  return engine::Task<>::CompletedTask();
}

}  // namespace mechanics

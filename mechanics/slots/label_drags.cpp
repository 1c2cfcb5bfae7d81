/*
 * Sorts an object by the slot it is dropped on, and checks whether several objects ended up with
 * the same label. A finger down casts a 3D ray to select the object; a finger up deselects it,
 * casts a 2D ray from the object's position and copies the group of the slot found into its label.
 * DragToSetLabel only reads the slots while dragging and changes their groups when its run ends.
 * IsAllObjectSameLabel reads the labels these drops leave behind.
 */
#include "mechanics/slots/label_drags.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/tasks/lifetime.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/slots/physics_drags.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

// SetCompleted is registered by name because nothing in this step's own handlers sets completed.
ENGINE_REGISTER(DragToSetLabel)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, dragTargetLayerMask, targetLayerMask, targetTransform, objectLabel,
                          areas, pickSound, dropSound))
    .Method("SetCompleted", &DragToSetLabel::SetCompleted);
ENGINE_REGISTER(IsAllObjectSameLabel)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(labeledObjects));

engine::Task<> DragToSetLabel::OnExecuting(engine::CancellationToken token) {
  // Ended in reverse: handlers off, the selectable off, then the spent groups.
  scripting::StepScope run(*this);
  // The cleanup goes through a Ref, so it does nothing if the step no longer exists when the scope
  // ends.
  engine::Ref<DragToSetLabel> self(this);
  run.OnEnd([self] {
    if (DragToSetLabel* step = self.get()) step->SpendMatchingGroups();
  });
  SwitchOffAtEnd(run, selectable);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragToSetLabel::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToSetLabel::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragToSetLabel::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

// Uses the label as it stands at the end of the run: with "red", slots grouped red, blue, red
// become none, blue, none. A later drop on a spent slot therefore yields "none".
void DragToSetLabel::SpendMatchingGroups() {
  const DragTarget* holder = objectLabel.get();
  if (holder == nullptr) return;
  for (const engine::Ref<TargetArea>& area : areas)
    if (TargetArea* slot = area.get(); slot != nullptr && slot->areaGroup == holder->label)
      slot->areaGroup = kNoLabel;
}

// Only the first hit within the mask counts, so another collider in front of the object blocks the
// pick. The result tells the caller whether to play the pick sound.
bool DragToSetLabel::HasSelectedDragItem(const engine::Vector3& point) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(point, transform()->forward(), hit, kPickRayLength, dragTargetLayerMask))
    return false;
  if (hit.collider->gameObject() != Require(targetTransform, *this).gameObject()) return false;
  Require(selectable, *this).SetSelfSelected(true);
  return true;
}

void DragToSetLabel::FingerDownHandler(engine::Finger* finger) {
  // Ignores new picks between the flag being set and the run ending.
  if (completed) return;
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Vector3 point =
      camera->ScreenToWorldPoint({finger->screenPosition.x, finger->screenPosition.y, 0.f});
  if (HasSelectedDragItem(point)) scripting::PlayStepSound(*this, pickSound);
}

void DragToSetLabel::FingerUpdateHandler(engine::Finger*) {}

void DragToSetLabel::FingerUpHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  scripting::PlayStepSound(*this, dropSound);
  selectable->Deselect();
  const engine::Vector3 p = Require(targetTransform, *this).position();
  // A collider that is no slot counts as no slot.
  const TargetArea* slot = SlotOf(CastAlongForward(*this, {p.x, p.y}, kDropRayLength, targetLayerMask));
  Require(objectLabel, *this).label = slot != nullptr ? slot->areaGroup : kNoLabel;
}

// The loop includes the first object, so a single object labelled "none" also fails. Two "red"
// labels pass, while a null entry anywhere gives false.
bool IsAllObjectSameLabel::Check() {
  if (labeledObjects.empty()) return true;
  const DragTarget* first = labeledObjects.front().get();
  if (first == nullptr) return false;
  for (const engine::Ref<DragTarget>& object : labeledObjects) {
    const DragTarget* o = object.get();
    if (o == nullptr || o->label != first->label || o->label == DragToSetLabel::kNoLabel) return false;
  }
  return true;
}

}  // namespace mechanics

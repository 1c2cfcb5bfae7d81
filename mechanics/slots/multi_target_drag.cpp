/*
 * Lets the player drag an object onto any empty slot, whatever the slot's group, and glides it to
 * the slot's centre on release. Finger down records the label and clears the drop target, finger
 * updates claim slots and set dropPos, and finger up hands over to OnDragEnd, which starts the
 * Glide coroutine. The handlers never end the step: the run waits for complete or completedTrigger
 * to be set, or for the step's destruction.
 */
#include "mechanics/slots/multi_target_drag.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"
#include "mechanics/slots/physics_drags.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DragWithMutilTarget)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, snapDuration, nameMusic, playSound, layerMask,
                          complete, completedTrigger));

engine::Task<> DragWithMutilTarget::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragWithMutilTarget::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragWithMutilTarget::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragWithMutilTarget::FingerUpHandler);
  const DragWithMutilTarget* self = this;
  // Built before the co_await: g++ 12 mis-destroys temporaries inside its operand.
  engine::Task<> wait = engine::Tasks::WaitUntil(
      [self] { return self->complete || self->completedTrigger || self->IsDestroyPending(); }, token);
  try {
    co_await wait;
  } catch (...) {
    // The step ends normally however the wait ends, cancellation included.
  }
}

void DragWithMutilTarget::FingerDownHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  engine::Transform& object = Require(targetTransform, *this);
  objectLabel = RequireDragTarget(object, *this).label;
  object.SetLocalScale({kHeldScale, kHeldScale, kHeldScale});
  // Forgets the target of the previous drag, so a release without a new claim starts no glide.
  dropPos = engine::Vector2();
}

void DragWithMutilTarget::FingerUpdateHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  engine::Transform& object = Require(targetTransform, *this);
  const engine::Vector3 p = object.position();
  // A collider that is no slot counts as no slot.
  TargetArea* slot = SlotOf(CastAlongForward(*this, {p.x, p.y}, kRayLength, layerMask));
  // Off the slots only the drop target is cleared here; the claimed slot is freed by its own
  // Update once the object is outside its box.
  if (slot == nullptr) {
    dropPos = engine::Vector2();
    return;
  }
  // After a claim the object's own slot is no longer empty, so later updates over it stop here and
  // keep dropPos.
  if (!slot->isEmpty) return;
  slot->isEmpty = false;
  slot->objectLabel = objectLabel;
  slot->containedObject = &object;
  const engine::Vector3 centre = slot->transform()->position();
  dropPos = {centre.x, centre.y};
}

void DragWithMutilTarget::FingerUpHandler(engine::Finger* finger) {
  if (!IsHeld(selectable)) return;
  Require(targetTransform, *this).SetLocalScale(engine::Vector3::one());
  selectable->Deselect();
  OnDragEnd(finger);
}

void DragWithMutilTarget::OnDragEnd(engine::Finger*) {
  // One glide at a time: a release while isSnap is set does not start a second one.
  if (isSnap || IsNoDropPosition(dropPos)) return;
  isSnap = true;
  StartCoroutine(Glide());
}

// The collider is disabled during the glide, which keeps the object out of 3D raycasts until it
// arrives. The wait lasts as long as the tween, and isSnap is cleared last so that new glides are
// allowed only after both.
engine::Routine DragWithMutilTarget::Glide() {
  engine::Transform& object = Require(targetTransform, *this);
  // Kept as a Ref and checked again after the wait, since the collider may be destroyed in the
  // meantime.
  engine::Ref<engine::BoxCollider> box(object.gameObject()->GetComponent<engine::BoxCollider>());
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(false);
  if (playSound) scripting::PlayStepSound(*this, nameMusic);
  engine::Tweens::Move(&object, {dropPos.x, dropPos.y, 0.f}, snapDuration).KillWith(untilDestroyed());
  co_yield engine::WaitForSeconds{snapDuration};
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(true);
  isSnap = false;
}

}  // namespace mechanics

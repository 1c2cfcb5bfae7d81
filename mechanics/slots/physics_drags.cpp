/*
 * Switches a held object's rigid body and collider on touch events and decides at release whether
 * the object has arrived. The three actions hook their handlers into a StepScope and then wait on
 * a flag; where a release counts as arrival, the handler sets that flag and starts the glide as a
 * separate routine. Release handlers must read the selection before they call Deselect.
 * PhysicDragToArea instead publishes `inside`, which CheckAllInside reads across several such
 * steps.
 */
#include "mechanics/slots/physics_drags.h"

#include "engine/content/content_fields.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DragPhysicToMultiTarget)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, dragTargetRb, col, snapDuration, startDragSound,
                          endDragSound, nameMusic, layerMask, releaseGravity));
ENGINE_REGISTER(PhysicDragToArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, targetAreas, rigBody, col));
ENGINE_REGISTER(CheckAllInside).Base<scripting::VisualCondition>().Fields(ENGINE_FIELDS(dragObjects));
ENGINE_REGISTER(PhysicDragWithSnap)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, dragTargetRb, dragTargetCol, targetArea,
                          tweenDuration));

bool IsHeld(const engine::Ref<engine::SelectableObject>& selectable) {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

void SwitchOffAtEnd(engine::LifetimeScope& run, const engine::Ref<engine::SelectableObject>& selectable) {
  engine::Ref<engine::SelectableObject> held = selectable;
  run.OnEnd([held] {
    if (engine::SelectableObject* s = held.get()) s->SetEnabled(false);
  });
}

namespace {

engine::Vector2 XY(const engine::Vector3& p) { return {p.x, p.y}; }

}  // namespace

// --- DragPhysicToMultiTarget ---

engine::Task<> DragPhysicToMultiTarget::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragPhysicToMultiTarget::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragPhysicToMultiTarget::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragPhysicToMultiTarget::FingerUpHandler);
  SwitchOffAtEnd(run, selectable);
  co_await WaitForFlag(completedTrigger, *this, token);
}

// Slots are judged from where the object is, not from where the finger touches, so an object held
// off-centre is still placed by its own position.
engine::Vector2 DragPhysicToMultiTarget::ObjectPoint() const {
  return XY(Require(targetTransform, *this).position());
}

// Gravity and the collider are both off while the object is held. FingerUpHandler puts both back,
// so a change here needs its counterpart there.
void DragPhysicToMultiTarget::FingerDownHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  // After a snap the body is gone.
  if (engine::Rigidbody2D* rb = dragTargetRb.get()) rb->SetGravityScale(0.f);
  Require(col, *this).SetEnabled(false);
  scripting::PlayStepSound(*this, startDragSound);
}

void DragPhysicToMultiTarget::FingerUpdateHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  ClaimSlotUnder(*this, Require(targetTransform, *this), kRayLength, layerMask, currentArea, dropPos);
}

void DragPhysicToMultiTarget::FingerUpHandler(engine::Finger* finger) {
  if (!IsHeld(selectable)) return;
  selectable->Deselect();
  // The body is restored before OnDragEnd, because a snap makes it kinematic and destroys it;
  // restoring it afterwards would work against the snap.
  if (engine::Rigidbody2D* rb = dragTargetRb.get()) {
    rb->SetIsKinematic(false);
    rb->SetGravityScale(releaseGravity);
  }
  Require(col, *this).SetEnabled(true);
  OnDragEnd(finger);
}

// A snap needs three things: none under way, a slot in the object's ray now, and a claimed
// position. If the object has left the slot it claimed and is over no other, the cast fails and
// there is no snap. After a snap completedTrigger is true, so the end sound gives way to nameMusic
// in StartSnap.
void DragPhysicToMultiTarget::OnDragEnd(engine::Finger*) {
  const bool overSlot = SlotOf(CastAlongForward(*this, ObjectPoint(), kRayLength, layerMask)) != nullptr;
  if (!isSnap && overSlot && !IsNoDropPosition(dropPos)) {
    isSnap = true;
    StartCoroutine(StartSnap());
    completedTrigger = true;
  }
  if (!completedTrigger) scripting::PlayStepSound(*this, endDragSound);
}

// isSnap stays true for snapDuration, so a second release in that time cannot start another glide.
// The tween ends at z = 0 whatever depth the object had.
engine::Routine DragPhysicToMultiTarget::StartSnap() {
  if (engine::Rigidbody2D* rb = dragTargetRb.get()) {
    rb->SetIsKinematic(true);
    engine::Object::Destroy(rb);
  }
  scripting::PlayStepSound(*this, nameMusic);
  engine::Transform& object = Require(targetTransform, *this);
  engine::Tweens::Move(&object, {dropPos.x, dropPos.y, 0.f}, snapDuration).KillWith(untilDestroyed());
  co_yield engine::WaitForSeconds{snapDuration};
  isSnap = false;
}

// --- PhysicDragToArea ---

engine::Task<> PhysicDragToArea::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &PhysicDragToArea::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &PhysicDragToArea::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &PhysicDragToArea::FingerUpHandler);
  SwitchOffAtEnd(run, selectable);
  co_await WaitForFlag(completedTrigger, *this, token);
}

void PhysicDragToArea::FingerDownHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  Require(rigBody, *this).SetGravityScale(0.f);
  Require(col, *this).SetEnabled(false);
}

void PhysicDragToArea::FingerUpdateHandler(engine::Finger*) {
  // There is no IsHeld test, so an object that rolls out of an area after its release can still
  // turn `inside` false. The value changes only on a finger update and keeps the last answer in
  // between.
  inside = CheckInside(Require(targetTransform, *this).position());
}

void PhysicDragToArea::FingerUpHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  selectable->Deselect();
  Require(rigBody, *this).SetGravityScale(1.f);
  Require(col, *this).SetEnabled(true);
}

// Unset areas are skipped and an empty list gives false. Only x and y are compared, so depth does
// not matter.
bool PhysicDragToArea::CheckInside(const engine::Vector3& point) {
  for (const engine::Ref<scripting::BaseArea>& area : targetAreas)
    if (scripting::BaseArea* a = area.get(); a != nullptr && a->ContainsWorldSpace(XY(point))) return true;
  return false;
}

bool CheckAllInside::Check() {
  // An unset step fails the whole check, unlike an unset area in CheckInside, which is passed
  // over.
  for (const engine::Ref<PhysicDragToArea>& step : dragObjects)
    if (const PhysicDragToArea* s = step.get(); s == nullptr || !s->inside) return false;
  return true;
}

// --- PhysicDragWithSnap ---

engine::Task<> PhysicDragWithSnap::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (engine::Rigidbody2D* rb = dragTargetRb.get()) {
    // No method of this step raises the gravity again, so it stays at zero even while
    // FingerDownHandler has the body dynamic.
    rb->SetGravityScale(0.f);
    rb->SetBodyType(engine::RigidbodyType2D::Static);
  }
}

engine::Task<> PhysicDragWithSnap::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &PhysicDragWithSnap::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &PhysicDragWithSnap::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void PhysicDragWithSnap::FingerDownHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  Require(dragTargetRb, *this).SetBodyType(engine::RigidbodyType2D::Dynamic);
  Require(dragTargetCol, *this).SetEnabled(true);
}

void PhysicDragWithSnap::FingerUpHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  selectable->Deselect();
  // Static again before the area test, so a miss leaves the object where it was let go, with its
  // collider still on and the run still waiting.
  Require(dragTargetRb, *this).SetBodyType(engine::RigidbodyType2D::Static);
  if (!Require(targetArea, *this).ContainsWorldSpace(XY(Require(targetTransform, *this).position()))) return;
  StartCoroutine(Snap());
  Require(dragTargetCol, *this).SetEnabled(false);
  // Set as the glide starts, not when it ends, so the step can finish before the object arrives
  // and before the pulse that closes Snap.
  completed = true;
}

engine::Routine PhysicDragWithSnap::Snap() {
  Require(dragTargetCol, *this).SetEnabled(false);
  engine::Transform& object = Require(targetTransform, *this);
  engine::Tweens::Move(&object, Require(targetArea, *this).Center(), tweenDuration)
      .SetEase(engine::Ease::InOutQuint)
      .KillWith(untilDestroyed());
  co_yield engine::WaitForSeconds{tweenDuration};
  platform::Haptics::Medium();
}

}  // namespace mechanics

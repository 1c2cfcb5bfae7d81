/*
 * Runs the float-and-drop drags as event handlers around a wait for completedTrigger. A held press
 * calls Float and a held release calls Drop, while the position itself is never written here.
 * PhysicDrag replaces the handlers to add its area test and sounds, but goes through the same
 * Float and Drop.
 */
#include "find_sort_match/drags/physic_drags.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/slots/physics_drags.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using scripting::Require;

ENGINE_REGISTER(BasePhysicDrag)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable));
ENGINE_REGISTER(PhysicDrag)
    .Base<BasePhysicDrag>()
    .Fields(ENGINE_FIELDS(targetArea, endDragSound, startDragSound, snapSound));
ENGINE_REGISTER(PhysicDragWithNoTarget).Base<BasePhysicDrag>();

engine::Task<> BasePhysicDrag::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // A missing transform, body or collider is passed over silently here; CheckContent reports it
  // when the step runs.
  if (engine::Transform* t = targetTransform.get()) {
    rigBody = t->gameObject()->GetComponent<engine::Rigidbody2D>();
    col = t->gameObject()->GetComponent<engine::Collider2D>();
  }
}

void BasePhysicDrag::CheckContent() {
  Require(targetTransform, *this);
  Require(selectable, *this);
  if (!rigBody || !col)
    throw scripting::UnassignedReferenceException(GetType().name() + " on \"" + name() +
                                                  "\": targetTransform has no 2D rigid body and collider");
}

void PhysicDrag::CheckContent() {
  BasePhysicDrag::CheckContent();
  Require(targetArea, *this);
}

engine::Task<> BasePhysicDrag::OnExecuting(engine::CancellationToken token) {
  CheckContent();
  scripting::StepScope run(*this);
  // The base handlers are virtual, so these three registrations also reach PhysicDrag's overrides.
  run.Listen(engine::TouchInput::OnFingerDown, this, &BasePhysicDrag::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &BasePhysicDrag::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &BasePhysicDrag::FingerUpHandler);
  if (SwitchesOffSelectable()) mechanics::SwitchOffAtEnd(run, selectable);
  co_await mechanics::WaitForFlag(completedTrigger, *this, token);
}

bool BasePhysicDrag::Held() const { return mechanics::IsHeld(selectable); }

void BasePhysicDrag::Float() {
  Require(rigBody, *this).SetGravityScale(0.f);
  Require(col, *this).SetEnabled(false);
}

void BasePhysicDrag::Drop() {
  // Deselecting makes Held() false, so callers must test Held() before they call Drop, not after.
  selectable->Deselect();
  Require(rigBody, *this).SetGravityScale(1.f);
  Require(col, *this).SetEnabled(true);
}

void BasePhysicDrag::FingerDownHandler(engine::Finger*) {
  if (Held()) Float();
}

void BasePhysicDrag::FingerUpHandler(engine::Finger*) {
  if (Held()) Drop();
}

void PhysicDrag::FingerDownHandler(engine::Finger*) {
  if (!Held()) return;
  Float();
  scripting::PlayStepSound(*this, startDragSound);
}

void PhysicDrag::FingerUpdateHandler(engine::Finger*) {
  // Only the transform's position is tested, as a single point, so the result doesn't depend on
  // the collider, which is off while the body is held. A body overlapping the edge counts by its
  // origin alone.
  const engine::Vector3 at = Require(targetTransform, *this).position();
  inside = Require(targetArea, *this).ContainsWorldSpace({at.x, at.y});
}

void PhysicDrag::FingerUpHandler(engine::Finger*) {
  if (!Held()) return;
  Drop();
  // The release doesn't test the area again: the choice of sound rests on the last finger update.
  scripting::PlayStepSound(*this, inside ? snapSound : endDragSound);
}

}  // namespace find_sort_match

/*
 * Turns the drag base's start, update and end callbacks into a drop inside one area followed by a
 * tween home. The update callback keeps inside current, the release reads it together with isSnap,
 * and an accepted release raises isSnap before it starts the Snap routine. Snap gets the collider
 * back from SlideHome, waits out the tween and lowers isSnap as its last act. The two steps differ
 * in what a miss does, in who runs the routine and in when the collider comes back.
 */
#include "find_sort_match/drags/snap_drags.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "find_sort_match/drags/slot_drags.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using scripting::Require;

ENGINE_REGISTER(DragInWithSnap)
    .Base<mechanics::BaseDrag>()
    .Fields(ENGINE_FIELDS(targetArea, targetPos, tweenDuration, offset, notCompleteActionAfterValidDrag,
                          endDragSound, startDragSound, snapSound));
ENGINE_REGISTER(DragInWithPhysic)
    .Base<mechanics::BaseDrag>()
    .Fields(ENGINE_FIELDS(targetArea, rb, tweenDuration, physicSound, nameMusic));

namespace {

void SetUniformScale(engine::Transform* object, float scale) {
  // The scale is set outright, not multiplied: an object authored at 2 becomes 1.05 when held and
  // 1 once released.
  if (object != nullptr) object->SetLocalScale({scale, scale, scale});
}

}  // namespace

// ---- DragInWithSnap

engine::Task<> DragInWithSnap::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  path_.clear();
  // Without an object the path holds the area's centre alone, so a reader can't count on two
  // points.
  if (const engine::Transform* object = TargetTransform()) path_.push_back(object->position());
  path_.push_back(Require(targetArea, *this).Center());
}

void DragInWithSnap::OnDragStart() {
  scripting::PlayStepSound(*this, startDragSound);
  SetUniformScale(TargetTransform(), kHeldScale);
  if (mechanics::Draggable* d = Draggable()) d->transform()->SetPosition(d->transform()->position() + offset);
}

void DragInWithSnap::OnDragUpdate(engine::Finger*) {
  TrackInside(Require(targetArea, *this), Require(targetTransform, *this), inside);
}

void DragInWithSnap::OnDragEnd(engine::Finger*) {
  SetUniformScale(TargetTransform(), 1.f);
  // inside keeps the answer of the last drag update, so a release during a snap may still find it
  // true; isSnap is what turns that release into a failure.
  if (!inside || isSnap) {
    InvokeDragFailed();
  } else {
    isSnap = true;
    // Past the run (the step completes at once), but never past the step itself.
    engine::Timing::RunCoroutine(Snap(), untilDestroyed());
    if (notCompleteActionAfterValidDrag)
      TriggerLogDrag(true);
    else
      InvokeDragComplete();
  }
  scripting::PlayStepSound(*this, endDragSound);
}

engine::Routine DragInWithSnap::Snap() {
  engine::Transform& object = Require(targetTransform, *this);
  const engine::Transform* point = targetPos.get();
  const engine::Vector3 destination =
      point != nullptr ? point->position() : Require(targetArea, *this).transform()->position();
  scripting::PlayStepSound(*this, snapSound);
  engine::Ref<engine::BoxCollider> box = SlideHome(object, destination, tweenDuration, untilDestroyed());
  co_yield engine::WaitForSeconds{tweenDuration};
  // Repeatable mode needs the collider back for the next pick; after a drop that completed the
  // step it stays off.
  if (engine::BoxCollider* b = box.get(); b != nullptr && notCompleteActionAfterValidDrag)
    b->SetEnabled(true);
  InvokeDragSuccess();
  platform::Haptics::Medium();
  isSnap = false;
}

// ---- DragInWithPhysic

void DragInWithPhysic::OnDragStart() {
  SetUniformScale(TargetTransform(), kHeldScale);
  Require(rb, *this).isKinematic = true;
}

void DragInWithPhysic::OnDragUpdate(engine::Finger*) {
  TrackInside(Require(targetArea, *this), Require(targetTransform, *this), inside);
}

void DragInWithPhysic::OnDragEnd(engine::Finger*) {
  SetUniformScale(TargetTransform(), 1.f);
  if (!inside || isSnap) {
    // The body goes back to physics before the failure is reported.
    Require(rb, *this).isKinematic = false;
    InvokeDragFailed();
    scripting::PlayStepSound(*this, physicSound);
    return;
  }
  isSnap = true;
  InvokeDragComplete();
  StartCoroutine(Snap());
}

engine::Routine DragInWithPhysic::Snap() {
  engine::Transform& object = Require(targetTransform, *this);
  scripting::PlayStepSound(*this, nameMusic);
  engine::Ref<engine::BoxCollider> box =
      SlideHome(object, Require(targetArea, *this).transform()->position(), tweenDuration, untilDestroyed());
  co_yield engine::WaitForSeconds{tweenDuration};
  // Here the collider returns after every finished snap, while the body is left kinematic and so
  // rests where the tween put it.
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(true);
  isSnap = false;
}

}  // namespace find_sort_match

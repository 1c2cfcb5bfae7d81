/*
 * Decides what a drop means for four kinds of drag by testing the object's position against an
 * area. Updates record the latest containment in a flag, and a release that depends on it reads
 * the flag rather than testing again; DragLockAxis can also complete during an update. The flags
 * follow the object only while the area is active, so an area switched off in mid-drag leaves the
 * last answer standing. Initialisers await BaseDrag first, since it may supply the dragged object
 * from the Draggable.
 */
#include "mechanics/drag/drag_in.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

ENGINE_REGISTER(DragIn).Base<BaseDrag>().Fields(ENGINE_FIELDS(targetArea, nameMusic, tweenDuration, offSet,
                                                              wrongAreas, wrongSound, endDragSound,
                                                              startDragSound));
ENGINE_REGISTER(DragLockAxis)
    .Base<BaseDrag>()
    .Fields(ENGINE_FIELDS(targetArea, orientation, checkTargetOnFingerUp));
ENGINE_REGISTER(DragOut).Base<BaseDrag>().Fields(ENGINE_FIELDS(escapeArea, snapMusic, startMusic, endMusic));
ENGINE_REGISTER(DragInWithoutSnap)
    .Base<BaseDrag>()
    .Fields(ENGINE_FIELDS(targetArea, endDragSound, startDragSound));

namespace {

// Drops the depth, so (2, 3, 5) is tested as (2, 3) and an object at another depth than the area
// can still count as inside.
engine::Vector2 Flat(const engine::Vector3& p) { return {p.x, p.y}; }

// Whether the area holds the object; false when either is missing.
bool Holds(scripting::BaseArea* area, const engine::Transform* object) {
  return area != nullptr && object != nullptr && area->ContainsWorldSpace(Flat(object->position()));
}

bool IsActive(const engine::Ref<scripting::BaseArea>& area) { return area && area->Active(); }

std::vector<engine::Vector3> HintPath(const engine::Transform* object,
                                      const engine::Ref<scripting::BaseArea>& area) {
  // Holds two points when both ends exist; a missing object or area leaves its point out, so the
  // path can have one point or none.
  std::vector<engine::Vector3> path;
  if (object != nullptr) path.push_back(object->position());
  if (scripting::BaseArea* a = area.get()) path.push_back(a->Center());
  return path;
}

}  // namespace

// ---- DragIn

engine::Task<> DragIn::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  path_ = HintPath(TargetTransform(), targetArea);
}

void DragIn::OnDragStart() {
  // Without wrong areas the flag keeps its initial true, which is what sends a miss to the failure
  // branch of OnDragEnd.
  if (!wrongAreas.empty()) insideWrongArea = false;
  scripting::PlayStepSound(*this, startDragSound);
}

void DragIn::OnDragUpdate(engine::Finger* finger) {
  const std::vector<engine::Finger*> fingers = engine::TouchInput::fingers();
  if (fingers.empty() || fingers.front() != finger) return;
  if (!IsActive(targetArea)) return;
  inside = Holds(targetArea.get(), TargetTransform());
  if (wrongAreas.empty()) return;
  insideWrongArea = false;
  // The first match in list order wins: where two wrong areas overlap, the failure plays at the
  // earlier one.
  for (const engine::Ref<scripting::BaseArea>& wrong : wrongAreas) {
    if (!Holds(wrong.get(), TargetTransform())) continue;
    insideWrongArea = true;
    wrongPosition = wrong->transform()->position();
    break;
  }
}

void DragIn::OnDragEnd(engine::Finger*) {
  // The target is checked first, so a drop where it overlaps a wrong area succeeds.
  if (inside) {
    InvokeDragComplete();
    StartCoroutine(Snap());
  } else if (insideWrongArea) {
    // Moved before InvokeDragFailed, so that the sub-step starts at the right place.
    MoveFailedAction(wrongPosition);
    scripting::PlayStepSound(*this, wrongSound);
    InvokeDragFailed();
  } else {
    scripting::PlayStepSound(*this, endDragSound);
  }
}

engine::Routine DragIn::Snap() {
  engine::Transform* target = TargetTransform();
  scripting::BaseArea* area = targetArea.get();
  if (target == nullptr || area == nullptr) co_return;
  // The object can't be picked again while it slides into place.
  engine::Ref<engine::BoxCollider> box(target->gameObject()->GetComponent<engine::BoxCollider>());
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(false);
  scripting::PlayStepSound(*this, nameMusic);
  // The offset is added in world axes: an area at (4, 1, 0) with offSet (0, 0.5, 0) puts the
  // object at (4, 1.5, 0). The wait below lasts as long as the tween, so the collider returns when
  // the slide is over.
  engine::Tweens::Move(target, area->transform()->position() + offSet, tweenDuration);
  co_yield engine::WaitForSeconds{tweenDuration};
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(true);
}

// ---- DragLockAxis

void LockAxisOf(Draggable& draggable, Orientation orientation) {
  if (orientation == Orientation::Vertical) draggable.LockX = true;
  if (orientation == Orientation::Horizontal) draggable.LockY = true;
}

engine::Task<> DragLockAxis::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  if (const engine::Transform* target = TargetTransform()) startPos = Flat(target->position());
  path_ = HintPath(TargetTransform(), targetArea);
  if (mechanics::Draggable* d = Draggable()) LockAxisOf(*d, orientation);
}

void DragLockAxis::OnDragUpdate(engine::Finger*) {
  if (!IsActive(targetArea)) return;
  if (checkTargetOnFingerUp) {
    inside = Holds(targetArea.get(), TargetTransform());
    return;
  }
  // Once in, the flag sticks, so further moves inside the area don't complete the step or raise
  // OnSwipeComplete again.
  if (inside) return;
  inside = Holds(targetArea.get(), TargetTransform());
  if (!inside) return;
  InvokeDragComplete();
  OnSwipeComplete.Invoke();
}

void DragLockAxis::OnDragEnd(engine::Finger*) {
  if (checkTargetOnFingerUp && inside && !IsComplete()) {
    InvokeDragComplete();
    OnSwipeComplete.Invoke();
    return;
  }
  if (Completed()) return;
  engine::Transform* target = TargetTransform();
  if (target == nullptr) return;
  engine::Tweens::Move(target, engine::Vector3(startPos.x, startPos.y, 0.f), kReturnDuration)
      .SetEase(engine::Ease::OutBack);
}

// ---- DragOut

void DragOut::OnDragStart() { scripting::PlayStepSound(*this, startMusic); }

void DragOut::OnDragUpdate(engine::Finger*) {
  if (IsActive(escapeArea)) outside = !Holds(escapeArea.get(), TargetTransform());
}

void DragOut::OnDragEnd(engine::Finger*) {
  if (outside) {
    InvokeDragComplete();
    scripting::PlayStepSound(*this, snapMusic);
  } else {
    scripting::PlayStepSound(*this, endMusic);
  }
}

// ---- DragInWithoutSnap

engine::Task<> DragInWithoutSnap::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  path_ = HintPath(TargetTransform(), targetArea);
}

void DragInWithoutSnap::OnDragStart() {
  // Both scales are absolute, not factors of the object's own: one authored at (2, 2, 2) is held
  // at 1.05 and left at 1.
  if (engine::Transform* target = TargetTransform())
    target->SetLocalScale(engine::Vector3::one() * kHeldScale);
  scripting::PlayStepSound(*this, startDragSound);
}

void DragInWithoutSnap::OnDragUpdate(engine::Finger*) {
  if (IsActive(targetArea)) inside = Holds(targetArea.get(), TargetTransform());
}

void DragInWithoutSnap::OnDragEnd(engine::Finger*) {
  if (engine::Transform* target = TargetTransform()) target->SetLocalScale(engine::Vector3::one());
  scripting::PlayStepSound(*this, endDragSound);
}

}  // namespace mechanics

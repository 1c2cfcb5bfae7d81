/*
 * Moves objects into areas or slots by press, hold and release. The three drags share a pattern:
 * the press enlarges the object, held updates refresh what is known about the place below it, and
 * the release restores the scale and may start Snap, a coroutine that slides the object home.
 * isSnap keeps a second slide from starting during the first, and a completion flag ends the run.
 * The small steps at the end return, disable or follow objects without any gesture.
 */
#include "find_sort_match/drags/slot_drags.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/slots/physics_drags.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using mechanics::IsHeld;
using scripting::Require;
using scripting::VisualAction;

ENGINE_REGISTER(DragInOrder)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(targetArea, targetTransform, selectable, boxCollider, tweenDuration, nameMusic));
ENGINE_REGISTER(MoveToStartPosition).Base<VisualAction>().Fields(ENGINE_FIELDS(gameObjects));
ENGINE_REGISTER(DragToSelectArea)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, snapDuration, startDragSound, endDragSound, nameMusic,
                          layerMask, dragTargetLayerMask, dropPos));
ENGINE_REGISTER(DragInMultiTarget)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(targetTransform, selectable, snapDuration, pickSound, dropSound, snapSound,
                          layerMask, spriteRenderer, sprite));
ENGINE_REGISTER(DisableLeanSelectible).Base<VisualAction>().Fields(ENGINE_FIELDS(leanSelectables));
ENGINE_REGISTER(SyncPosition).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(target));

namespace {

engine::Vector2 XY(const engine::Vector3& p) { return {p.x, p.y}; }

// Replaces the object's scale instead of multiplying it: a release sets 1 on all axes, whatever
// the scale was before the press.
void SetUniformScale(engine::Transform& object, float scale) { object.SetLocalScale({scale, scale, scale}); }

}  // namespace

// Switches the object's box collider off at once and hands it back, so that the caller decides
// whether it comes on again after the slide. The result is empty when the object has no box
// collider. The tween is tied to owner and dies with it.
engine::Ref<engine::BoxCollider> SlideHome(engine::Transform& object, const engine::Vector3& destination,
                                           float seconds, engine::LifetimeScope& owner) {
  engine::Ref<engine::BoxCollider> box(object.gameObject()->GetComponent<engine::BoxCollider>());
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(false);
  engine::Tweens::Move(&object, destination, seconds).KillWith(owner);
  return box;
}

// While the area is inactive, inside keeps its last value and is not reset to false.
void TrackInside(scripting::BaseArea& area, const engine::Transform& object, bool& inside) {
  if (area.Active()) inside = area.ContainsWorldSpace(XY(object.position()));
}

// ---- DragInOrder

engine::Task<> DragInOrder::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // A fallback for an object that is never pressed: each held press replaces it with the finger's
  // world point.
  startPos = XY(Require(targetTransform, *this).position());
}

engine::Task<> DragInOrder::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragInOrder::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragInOrder::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragInOrder::FingerUpHandler);
  // Ended first (the scope ends in reverse), before the handlers go.
  engine::Ref<engine::Collider> box = boxCollider;
  // The lambda holds its own copy of the reference and checks it, so a collider destroyed during
  // the run is simply skipped.
  run.OnEnd([box] {
    if (engine::Collider* c = box.get()) c->SetEnabled(false);
  });
  co_await mechanics::WaitForFlag(completed, *this, token);
}

void DragInOrder::FingerDownHandler(engine::Finger* finger) {
  if (!IsHeld(selectable)) return;
  SetUniformScale(Require(targetTransform, *this), kHeldScale);
  // Without a main camera the earlier start position stays in force.
  if (const engine::Camera* camera = engine::Camera::main())
    startPos = XY(camera->ScreenToWorldPoint({finger->screenPosition.x, finger->screenPosition.y, 0.f}));
}

void DragInOrder::FingerUpdateHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  TrackInside(Require(targetArea, *this), Require(targetTransform, *this), inside);
}

void DragInOrder::FingerUpHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  // The object is let go and shrunk before the area is considered, so a release outside still puts
  // it down properly.
  selectable->Deselect();
  SetUniformScale(Require(targetTransform, *this), 1.f);
  // inside comes from the last held update; the release takes no new measurement.
  if (!inside || isSnap) return;
  isSnap = true;
  StartCoroutine(Snap());
}

engine::Routine DragInOrder::Snap() {
  engine::Transform& object = Require(targetTransform, *this);
  scripting::PlayStepSound(*this, nameMusic);
  engine::Ref<engine::BoxCollider> box =
      SlideHome(object, Require(targetArea, *this).transform()->position(), tweenDuration, untilDestroyed());
  // completed is still false during the slide, so the run and its handlers stay alive until the
  // object has arrived.
  co_yield engine::WaitForSeconds{tweenDuration};
  // This comes before completed is set, so that when boxCollider is this same collider, the end of
  // the completed run has the last word and leaves it off.
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(true);
  completed = true;
  isSnap = false;
  // Drops a selection that was made while the object was sliding.
  if (engine::SelectableObject* s = selectable.get()) s->Deselect();
}

void DragInOrder::MoveToStartPotion() {
  engine::Transform& object = Require(targetTransform, *this);
  const engine::Vector2 away = XY(object.position()) - XY(Require(targetArea, *this).transform()->position());
  // Only an object near the area goes back; one lying elsewhere stays. Squared lengths spare a
  // square root: an object 3 across and 4 up from the area gives 25, so it returns only if
  // kReturnReach is at least 5. A distance exactly equal to the reach still returns.
  if (away.sqrMagnitude() > kReturnReach * kReturnReach) return;
  // The destination has z 0, whatever depth the object had before.
  engine::Tweens::Move(&object, {startPos.x, startPos.y, 0.f}, tweenDuration).KillWith(untilDestroyed());
}

// ---- MoveToStartPosition

engine::Task<> MoveToStartPosition::OnExecuting(engine::CancellationToken) {
  // The tweens are only started, so the step finishes while the objects are still moving. An empty
  // entry fails the step at that point, with the objects before it already on their way.
  for (const engine::Ref<DragInOrder>& entry : gameObjects) Require(entry, *this).MoveToStartPotion();
  return engine::Task<>::CompletedTask();
}

// ---- DragToSelectArea

engine::Task<> DragToSelectArea::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragToSelectArea::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToSelectArea::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragToSelectArea::FingerUpHandler);
  co_await mechanics::WaitForFlag(completed, *this, token);
}

void DragToSelectArea::FingerDownHandler(engine::Finger* finger) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Vector3 point =
      camera->ScreenToWorldPoint({finger->screenPosition.x, finger->screenPosition.y, 0.f});
  engine::RaycastHit hit;
  // This drag picks by its own ray and not through the selectable. The ray leaves the finger's
  // world point along this step's forward direction, so the rotation of the step's object matters.
  if (!engine::Physics::Raycast(point, transform()->forward(), hit, kPickRayLength, dragTargetLayerMask))
    return;
  // A collider of a body stands for the body's object.
  const engine::GameObject* picked =
      hit.rigidbody != nullptr ? hit.rigidbody->gameObject() : hit.collider->gameObject();
  engine::Transform& object = Require(targetTransform, *this);
  // The match is exact: a child's collider counts when its rigid body sits on the target, but a
  // child's collider without a body doesn't.
  if (picked != object.gameObject()) return;
  // The selection has to be set by hand, because FingerUpdateHandler goes on only while
  // IsHeld(selectable) is true.
  Require(selectable, *this).SetSelfSelected(true);
  isSelected = true;
  platform::Haptics::Medium();
  SetUniformScale(object, kHeldScale);
  scripting::PlayStepSound(*this, startDragSound);
}

void DragToSelectArea::FingerUpdateHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  mechanics::ClaimSlotUnder(*this, Require(targetTransform, *this), kClaimRayLength, layerMask, currentArea,
                            dropPos);
}

void DragToSelectArea::FingerUpHandler(engine::Finger*) {
  // The step's own flag is tested instead of the selectable, so only a press that passed the ray
  // test can lead to a drop.
  if (!isSelected) return;
  isSelected = false;
  engine::Transform& object = Require(targetTransform, *this);
  SetUniformScale(object, 1.f);
  Require(selectable, *this).Deselect();
  // The cast is repeated from the object's position at release, as dropPos alone doesn't tell
  // whether a collider still lies beneath it.
  const bool overCollider =
      static_cast<bool>(mechanics::CastAlongForward(*this, XY(object.position()), kDropRayLength, layerMask));
  if (!isSnap && overCollider && !mechanics::IsNoDropPosition(dropPos)) {
    isSnap = true;
    StartCoroutine(Snap());
    // Set at once, unlike in the other two drags: the run may end while the slide goes on. That is
    // why the slide is tied to the step's lifetime and not to the run's scope.
    completed = true;
    selectable->SetEnabled(false);
  }
  // A successful drop has just set completed, so it is heard through nameMusic alone; a failed one
  // gets the end sound.
  if (!completed) scripting::PlayStepSound(*this, endDragSound);
}

engine::Routine DragToSelectArea::Snap() {
  engine::Transform& object = Require(targetTransform, *this);
  scripting::PlayStepSound(*this, nameMusic);
  // The collider stays off: the object is home.
  SlideHome(object, {dropPos.x, dropPos.y, 0.f}, snapDuration, untilDestroyed());
  // The wait only delays the clearing of isSnap; nothing else hangs on the arrival.
  co_yield engine::WaitForSeconds{snapDuration};
  isSnap = false;
}

// ---- DragInMultiTarget

engine::Task<> DragInMultiTarget::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  // Ended last (the scope ends in reverse), after the handlers have gone; a cancelled run too.
  engine::Ref<DragInMultiTarget> self(this);
  // Holds a reference that is checked when the scope ends, so a step already destroyed by then is
  // left alone.
  run.OnEnd([self] {
    DragInMultiTarget* step = self.get();
    if (step == nullptr) return;
    if (engine::SelectableObject* s = step->selectable.get()) s->SetEnabled(false);
    if (engine::SpriteRenderer* r = step->spriteRenderer.get()) r->SetSprite(step->sprite.shared());
  });
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragInMultiTarget::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragInMultiTarget::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragInMultiTarget::FingerUpHandler);
  co_await mechanics::WaitForFlag(complete, *this, token);
}

void DragInMultiTarget::FingerDownHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  SetUniformScale(Require(targetTransform, *this), kHeldScale);
  scripting::PlayStepSound(*this, pickSound);
}

void DragInMultiTarget::FingerUpdateHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  // dropPos and currentArea are members handed in here on each held update; the release then
  // judges and uses the dropPos it finds, without claiming again.
  mechanics::ClaimSlotUnder(*this, Require(targetTransform, *this), kRayLength, layerMask, currentArea,
                            dropPos);
}

void DragInMultiTarget::FingerUpHandler(engine::Finger*) {
  if (!IsHeld(selectable)) return;
  engine::Transform& object = Require(targetTransform, *this);
  SetUniformScale(object, 1.f);
  selectable->Deselect();
  const bool overCollider =
      static_cast<bool>(mechanics::CastAlongForward(*this, XY(object.position()), kRayLength, layerMask));
  // Played for every held release, before the slot is judged, so a successful drop gives both this
  // sound and snapSound.
  scripting::PlayStepSound(*this, dropSound);
  // All three must be in order: no slide under way, a collider under the object and a usable drop
  // position. Otherwise the object stays where it was let go, and the run goes on.
  if (isSnap || !overCollider || mechanics::IsNoDropPosition(dropPos)) return;
  isSnap = true;
  StartCoroutine(Snap());
}

engine::Routine DragInMultiTarget::Snap() {
  engine::Transform& object = Require(targetTransform, *this);
  scripting::PlayStepSound(*this, snapSound);
  engine::Ref<engine::BoxCollider> box =
      SlideHome(object, {dropPos.x, dropPos.y, 0.f}, snapDuration, untilDestroyed());
  co_yield engine::WaitForSeconds{snapDuration};
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(true);
  // Set only after the slide, so the sprite change and the switching off of the selectable at the
  // end of the run wait until the object is home.
  complete = true;
  isSnap = false;
}

// ---- DisableLeanSelectible

engine::Task<> DisableLeanSelectible::OnExecuting(engine::CancellationToken) {
  // An empty entry fails the step there: the selectables before it are already off, those after it
  // are untouched.
  for (const engine::Ref<engine::SelectableObject>& s : leanSelectables) Require(s, *this).SetEnabled(false);
  return engine::Task<>::CompletedTask();
}

// ---- SyncPosition

void SyncPosition::Update() {
  const engine::Transform* followed = target.get();
  if (followed == nullptr) return;
  const engine::Vector3 p = followed->position();
  // Follows in x and y only, with z forced to 0: a target at (2, 3, -5) puts this object at (2, 3,
  // 0). Without a target the object stays where it is.
  transform()->SetPosition({p.x, p.y, 0.f});
}

}  // namespace find_sort_match

/*
 * Switches objects on and off, or plays a sound, depending on where a held object is or what has
 * collided. Two components react to finger events, one polls every frame, and one listens to a
 * collision step. The tests use the world position of an object rather than that of the finger;
 * the finger only tells whether there is movement and when the object is released.
 */
#include "level_objects/triggers/area_triggers.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics2d.h"
#include "engine/runtime/time.h"
#include "level_objects/core/required_fields.h"
#include "level_objects/core/selection.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

ENGINE_REGISTER(ActiveWhileMoving)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(moveArea, selectable, insideObject, activeTarget));
ENGINE_REGISTER(ActiveWhenInsideArea)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, targetAreas, targetTransform, activateTarget));
ENGINE_REGISTER(PlayCorrectSound)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(targetTransform, nameMusic, layerMask));
ENGINE_REGISTER(SetActiveListenerAnyObjectsCollide)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(completeWhenAnyObjectCollide, targetStatus));

namespace {

bool Inside(scripting::BaseArea& area, const engine::Transform& object) {
  // Only x and y are tested, so an object's depth does not matter.
  const engine::Vector3 at = object.position();
  return area.ContainsWorldSpace({at.x, at.y});
}

}  // namespace

// ---- ActiveWhileMoving

void ActiveWhileMoving::OnEnable() {
  CheckRequired(*this, moveArea, selectable, insideObject, activeTarget);
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &ActiveWhileMoving::FingerDown);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &ActiveWhileMoving::FingerUpdate);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &ActiveWhileMoving::FingerUp);
}

void ActiveWhileMoving::FingerDown(engine::Finger* finger) {
  // The position is passed by value, so the first comparison starts from the place of the press
  // even though the coroutine resumes later.
  StartCoroutine(TouchAtEndOfFrame(finger->screenPosition));
}

engine::Routine ActiveWhileMoving::TouchAtEndOfFrame(engine::Vector2 position) {
  // The same press has selected the object by then.
  co_yield engine::WaitForEndOfFrame{};
  if (!IsHeld(selectable)) co_return;
  // Until this is set, updates are ignored. It does not set moving, so a press alone does not show
  // the target.
  touched = true;
  prevFingerPosition = position;
}

void ActiveWhileMoving::FingerUpdate(engine::Finger* finger) {
  if (!touched) return;
  if ((finger->screenPosition - prevFingerPosition).sqrMagnitude() < kStillSquared)
    holdTime += engine::Time::deltaTime();
  else
    moving = true;
  // A short pause leaves moving as it was, so the target does not flicker: at 0.02 s a frame it
  // takes about 75 still updates to reach 1.5 s. Zeroing holdTime starts the next count afresh.
  if (holdTime >= kHoldLimit) {
    holdTime = 0.f;
    moving = false;
  }
  scripting::BoxArea* area = moveArea.get();
  const engine::Transform* object = insideObject.get();
  if (engine::GameObject* target = activeTarget.get())
    target->SetActive(moving && area != nullptr && object != nullptr && Inside(*area, *object));
  prevFingerPosition = finger->screenPosition;
}

void ActiveWhileMoving::FingerUp(engine::Finger*) {
  // A press that never took hold of the object must not hide the target.
  if (!touched) return;
  touched = false;
  moving = false;
  if (engine::GameObject* target = activeTarget.get()) target->SetActive(false);
}

// ---- ActiveWhenInsideArea

void ActiveWhenInsideArea::OnEnable() { CheckRequired(*this, selectable, targetTransform, activateTarget); }

void ActiveWhenInsideArea::Update() {
  engine::GameObject* target = activateTarget.get();
  if (target == nullptr) return;
  bool show = false;
  if (const engine::Transform* object = targetTransform.get(); object != nullptr && IsHeld(selectable)) {
    // One matching area is enough. An empty list leaves show false, so the target stays hidden.
    for (const engine::Ref<scripting::BaseArea>& entry : targetAreas) {
      scripting::BaseArea* area = entry.get();
      if (area != nullptr && Inside(*area, *object)) {
        show = true;
        break;
      }
    }
  }
  target->SetActive(show);
}

// ---- PlayCorrectSound

void PlayCorrectSound::OnEnable() {
  CheckRequired(*this, targetTransform);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &PlayCorrectSound::FingerUp);
}

void PlayCorrectSound::FingerUp(engine::Finger*) {
  // The object must still be selected when this handler runs: a finger-up listener that deselects
  // it earlier leaves no sound to play.
  if (!IsHeld(targetTransform)) return;
  const engine::Vector3 from = targetTransform->transform()->position();
  // A forward of (1, 0, 0) looks up to 5 units to the right of the object.
  const engine::Vector3 along = transform()->forward();
  // Flat in the screen plane the direction is zero: a test of the point under the object.
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast({from.x, from.y}, {along.x, along.y}, kRayLength, layerMask.value);
  if (hit.collider == nullptr) return;
  // A collider without a TargetArea, or a slot whose group and label differ, stays silent.
  const auto* slot = hit.collider->gameObject()->GetComponent<mechanics::TargetArea>();
  if (slot != nullptr && slot->areaGroup == slot->objectLabel) scripting::PlayStepSound(*this, nameMusic);
}

// ---- SetActiveListenerAnyObjectsCollide

void SetActiveListenerAnyObjectsCollide::OnEnable() {
  // Here the result matters, because the next line dereferences the reference to reach its event.
  if (!CheckRequired(*this, completeWhenAnyObjectCollide)) return;
  whileEnabled().Listen(completeWhenAnyObjectCollide->OnObjectCollide, [this](engine::GameObject* object) {
    if (object != nullptr) object->SetActive(targetStatus);
  });
}

}  // namespace level_objects

/*
 * Completes steps when a finger lifts while an object lies inside an area, and then stops, hides,
 * moves or snaps that object. Each run hooks its handlers in a StepScope and waits on a completed
 * flag; the effects happen in the finger-up handler, before the wait notices the flag. The steps
 * differ in how they know what was held: two ask the selectable at the release, one remembers the
 * choice made at finger-down, and one does not ask at the release. References that go through
 * Require are needed only on the path that reaches them.
 */
#include "mechanics/areas/release_in_area.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(CompleteOnReleaseInsideAreas)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetAreas, insideObject, snapToTarget, snapDuration, setParent));
ENGINE_REGISTER(CompleteOnReleaseInsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, targetArea, targetTransform, dragObject, draggableObjects,
                          draggableObject, multiTarget, completeFX, pickSFX))
    .Method("SetDraggableObject", &CompleteOnReleaseInsideArea::SetDraggableObject);
ENGINE_REGISTER(CompleteOnReleaseInsideAndPause)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, targetArea, targetTransform, insideObject, completeFX, pickSFX,
                          snapToTarget));
ENGINE_REGISTER(ReleaseMultiObjectsInsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetArea, insideObjects, moveAfter, moveTarget, moveTime, disableAfter));

namespace {

// An unset selectable counts as not held, so the handlers that ask here ignore the event instead
// of raising an error.
bool IsSelected(const engine::SelectableObject* selectable) {
  return selectable != nullptr && selectable->isSelected();
}

std::string CheckCollideName(const engine::SelectableObject* selectable) {
  const engine::GameObject* object = selectable != nullptr ? selectable->gameObject() : nullptr;
  return "Check collide " + (object != nullptr ? object->name() : std::string()) + "/" +
         SpriteNameBelow(object);
}

}  // namespace

// ---- CompleteOnReleaseInsideAreas

void CompleteOnReleaseInsideAreas::OnEnable() {
  // The selectable is looked up once per enabling. Assigning another insideObject later does not
  // update it until the step is enabled again, and with no insideObject it is null, which makes
  // every release ignored.
  const DragObject* object = insideObject.get();
  selectable = object != nullptr ? object->GetComponent<engine::SelectableObject>() : nullptr;
}

engine::Task<> CompleteOnReleaseInsideAreas::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerUp, this, &CompleteOnReleaseInsideAreas::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void CompleteOnReleaseInsideAreas::FingerUpHandler(engine::Finger*) {
  // The object must still read as selected when this handler runs, so the result depends on
  // deselection coming after it.
  if (!IsSelected(selectable.get())) return;
  DragObject& object = Require(insideObject, *this);
  // Every area holding it is used up, not only the first.
  for (const engine::Ref<scripting::BaseArea>& listed : targetAreas) {
    scripting::BaseArea& area = Require(listed, *this);
    // TakeInto deactivates the area, so the Active() test keeps a used area from being taken again
    // at a later release.
    if (area.Active() && AreaHoldsObject(area, *object.transform())) TakeInto(object, area);
  }
}

// Runs once for each area that holds the object, so with two overlapping areas both are
// deactivated, and with setParent the parent of the later one in the list is the one that stays.
void CompleteOnReleaseInsideAreas::TakeInto(DragObject& object, scripting::BaseArea& area) {
  completed = true;
  // The object is paused before the tweens start, so that its dragging and the snap do not both
  // drive the transform.
  object.Pause();
  area.SetActive(false);
  engine::Transform* moved = object.transform();
  if (snapToTarget) {
    // Nothing waits for these tweens: completed is already set, so the step can end while the
    // object is still moving onto the area.
    engine::Tweens::Move(moved, area.transform()->position(), snapDuration);
    engine::Tweens::Rotate(moved, area.transform()->eulerAngles(), snapDuration);
  }
  // The object becomes a sibling of the area, not its child, and so does not hang under the area
  // just deactivated.
  if (setParent) moved->SetParent(area.transform()->parent(), true);
}

// ---- CompleteOnReleaseInsideArea

engine::Task<> CompleteOnReleaseInsideArea::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &CompleteOnReleaseInsideArea::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &CompleteOnReleaseInsideArea::FingerUpHandler);
  run.OnEnd([this] { ReportRunEnd(); });
  co_await WaitForFlag(completed, *this, token);
}

void CompleteOnReleaseInsideArea::FingerDownHandler(engine::Finger*) {
  scripting::PlayStepSound(*this, pickSFX);
  // The pick-up sound above does not depend on this test. dragObject has to be set only when
  // draggableObject is true and the selectable is held.
  if (!IsSelected(selectable.get()) || !draggableObject) return;
  // Its release move then ends where it already is: it stays where it is dropped.
  DraggableObject& held = Require(dragObject, *this);
  held.SetStartPosition(held.transform());
}

void CompleteOnReleaseInsideArea::FingerUpHandler(engine::Finger*) {
  scripting::BaseArea& area = Require(targetArea, *this);
  // In this mode targetTransform is not read and may be unset; without it, draggableObjects is not
  // read.
  if (multiTarget) {
    for (const engine::Ref<DraggableObject>& listed : draggableObjects) {
      DraggableObject& object = Require(listed, *this);
      // With A, B and C listed and both B and C in the area, B is hidden and completes the step,
      // and C is left as it is because the handler returns at the first hit.
      if (!AreaHoldsObject(area, *object.transform())) continue;
      object.gameObject()->SetActive(false);
      completed = true;
      scripting::PlayStepSound(*this, completeFX);
      return;
    }
    return;
  }
  // No selection test here: selectable serves only the pick-up and the event name, so lifting any
  // finger while the transform is in the area completes the step.
  if (!AreaHoldsObject(area, Require(targetTransform, *this))) return;
  completed = true;
  scripting::PlayStepSound(*this, completeFX);
}

std::string CompleteOnReleaseInsideArea::GetEventName() const { return CheckCollideName(selectable.get()); }

// ---- CompleteOnReleaseInsideAndPause

void CompleteOnReleaseInsideAndPause::SetParams(engine::SelectableObject* selectableObject,
                                                engine::Transform* boxTransform, engine::Transform* target,
                                                DragObject* object) {
  selectable = selectableObject;
  // A null boxTransform leaves the area where it is, and targetArea may then be unset. Otherwise
  // the area's own transform is moved, which affects whatever else uses that area.
  if (boxTransform != nullptr) Require(targetArea, *this).transform()->SetPosition(boxTransform->position());
  targetTransform = target;
  insideObject = object;
}

engine::Task<> CompleteOnReleaseInsideAndPause::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerUp, this, &CompleteOnReleaseInsideAndPause::FingerUpHandler);
  run.OnEnd([this] { ReportRunEnd(); });
  co_await WaitForFlag(completed, *this, token);
}

void CompleteOnReleaseInsideAndPause::FingerUpHandler(engine::Finger*) {
  if (!IsSelected(selectable.get())) return;
  // The point tested is targetTransform, while the object paused below is insideObject; nothing
  // here ties the two together, so the caller must set them to match.
  if (!AreaHoldsObject(targetArea, targetTransform, *this)) return;
  completed = true;
  if (DragObject* object = insideObject.get()) object->Pause();
}

std::string CompleteOnReleaseInsideAndPause::GetEventName() const {
  return CheckCollideName(selectable.get());
}

// ---- ReleaseMultiObjectsInsideArea

engine::Task<> ReleaseMultiObjectsInsideArea::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &ReleaseMultiObjectsInsideArea::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &ReleaseMultiObjectsInsideArea::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void ReleaseMultiObjectsInsideArea::FingerDownHandler(engine::Finger*) {
  // The last selected in list order wins; none selected keeps the last choice.
  for (const engine::Ref<DragObject>& listed : insideObjects) {
    DragObject& object = Require(listed, *this);
    if (IsSelected(object.selectable.get())) selectedObject = &object;
  }
}

void ReleaseMultiObjectsInsideArea::FingerUpHandler(engine::Finger*) {
  // Uses the choice from the last finger-down rather than the current selection, so it works even
  // if the object has already been deselected by this release.
  DragObject* held = selectedObject.get();
  if (held != nullptr && AreaHoldsObject(Require(targetArea, *this), *held->transform())) {
    completed = true;
    held->Pause();
    // The tween is started and not awaited; moveTarget has to be set only when moveAfter is true.
    if (moveAfter) engine::Tweens::Move(held->transform(), Require(moveTarget, *this).position(), moveTime);
    if (disableAfter) held->gameObject()->SetActive(false);
  }
  // Started on every release, hit or miss, so that an object missed now is not taken at a later
  // release that began on empty space.
  StartCoroutine(ForgetSelectionAtEndOfFrame());
}

engine::Routine ReleaseMultiObjectsInsideArea::ForgetSelectionAtEndOfFrame() {
  // Waiting until the end of the frame lets other code handling the same release still read
  // SelectedObject().
  co_yield engine::WaitForEndOfFrame{};
  selectedObject = nullptr;
}

}  // namespace mechanics

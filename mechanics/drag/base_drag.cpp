/*
 * Runs a drag from pick to release and leaves the verdict to the subclass. While a run waits, a
 * finger going down casts a ray that may select the object; selection enables the Draggable and
 * starts the effects, finger updates are passed on to the subclass, and the release deselects the
 * object before the subclass judges the drop. The subclass answers through InvokeDragComplete,
 * which sets the flag the run waits for, or InvokeDragFailed, which keeps the run waiting for
 * another try. Optional parts such as the header, highlight and sub-steps are skipped when empty.
 */
#include "mechanics/drag/base_drag.h"

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "mechanics/core/gesture_wait.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

ENGINE_REGISTER(BaseDrag).Base<scripting::VisualAction>().Fields(
    ENGINE_FIELDS(targetTransform, selectable, draggable, headerGraphic, onStartDrag, onEndDrag,
                  startDragAction, endDragAction, dragFailed, dragSucceed, checkFx, dragTargetLayerMask));
engine::Task<> BaseDrag::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (mechanics::Draggable* d = draggable.get()) {
    // Off until SelectHandler turns it on; otherwise the object could follow a finger that never
    // picked it.
    d->SetEnabled(false);
    if (!targetTransform) targetTransform = d->transform();
  }
  if (!dragFxTrans && checkFx) {
    // Loaded once per step: later runs reuse the instance.
    auto fx = engine::Resources::Load<engine::GameObject>(kHighlightPath);
    if (fx == nullptr) {
      engine::Log::Error(GetType().name() + " on \"" + name() + "\": no resource \"" + kHighlightPath + "\"");
    } else {
      engine::GameObject* copy = engine::Object::Instantiate(fx.get());
      copy->SetActive(false);
      copy->transform()->SetParent(transform(), true);
      dragFxTrans = copy->transform();
    }
  }
}

engine::Task<> BaseDrag::OnExecuting(engine::CancellationToken cancellationToken) {
  // Cleared for each run, or a step that completed once would finish its next run at once. The
  // token is stored before the hooks are set, because the handlers pass it to the sub-steps they
  // start.
  complete = false;
  token = cancellationToken;
  scripting::StepScope run(*this);
  if (engine::SelectableObject* s = selectable.get()) {
    run.Listen(s->OnSelected, this, &BaseDrag::SelectHandler);
    run.Listen(s->OnDeselected, this, &BaseDrag::DeselectHandler);
  }
  run.Listen(engine::TouchInput::OnFingerDown, this, &BaseDrag::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &BaseDrag::FingerUpdateHandler);
  // Covers a run that ends while the object is still held, when no release has yet hidden the
  // highlight.
  run.OnEnd([this] { HideFx(); });
  // One release hook per step, kept after the run: a drag completed while the finger is still down
  // still gets its release handling. A later run keeps it rather than adding a second.
  if (!releaseHook_)
    releaseHook_ = untilDestroyed().Listen(engine::TouchInput::OnFingerUp, this, &BaseDrag::FingerUpHandler);
  // The run's own cancellation ends the step normally; the level going away does not.
  co_await WaitForFlag(complete, *this, cancellationToken, OnCancel::Exit);
}

bool BaseDrag::IsHeld() const {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

void BaseDrag::HideFx() {
  if (!checkFx) return;
  if (engine::Transform* fx = dragFxTrans.get()) fx->gameObject()->SetActive(false);
}

void BaseDrag::StartSubStep(const engine::Ref<scripting::VisualAction>& step) {
  scripting::VisualAction* s = step.get();
  // A sub-step still running from an earlier drag is left alone, so quick repeated drags don't
  // overlap two runs of it. The call doesn't wait for the sub-step to finish.
  if (s != nullptr && !s->IsExecuting()) s->Execute(token).Forget();
}

void BaseDrag::InvokeDragComplete() {
  complete = true;
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, true);
}

void BaseDrag::TriggerLogDrag(bool isEnd) {
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, isEnd);
}

void BaseDrag::InvokeDragFailed() {
  complete = false;
  StartSubStep(dragFailed);
}

void BaseDrag::InvokeDragSuccess() { StartSubStep(dragSucceed); }

void BaseDrag::MoveFailedAction(const engine::Vector3& failedPosition) {
  if (scripting::VisualAction* failed = dragFailed.get()) failed->transform()->SetPosition(failedPosition);
}

void BaseDrag::DisableSelectable() {
  if (engine::Transform* t = targetTransform.get())
    if (auto* box = t->gameObject()->GetComponent<engine::BoxCollider>()) engine::Object::Destroy(box);
  if (engine::SelectableObject* s = selectable.get()) s->SetEnabled(false);
}

std::string BaseDrag::GetEventName() const {
  const engine::SelectableObject* s = selectable.get();
  if (s == nullptr) return "Drag /";
  std::string sprite;
  if (auto* r = s->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true))
    if (const engine::Sprite* picture = r->sprite()) sprite = picture->name();
  // An object "Key" showing sprite "gold" gives "Drag Key/gold"; with no sprite the slash stays,
  // as in "Drag Key/".
  return "Drag " + s->gameObject()->name() + "/" + sprite;
}

bool BaseDrag::HasSelectedDragItem(const engine::Vector3& worldPoint) {
  const engine::Transform* target = targetTransform.get();
  engine::SelectableObject* s = selectable.get();
  if (target == nullptr || s == nullptr) return false;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(worldPoint, transform()->forward(), hit, kPickDistance,
                                dragTargetLayerMask.value))
    return false;
  // The game objects themselves are compared, so a ray that reports a different object on the
  // mask's layers picks nothing, and neither does a collider on a child.
  if (hit.collider->gameObject() != target->gameObject()) return false;
  // Selected by the finger being raised, which therefore drives the Draggable.
  s->SetSelfSelected(true);
  return true;
}

void BaseDrag::SelectHandler(engine::SelectableObject*) {
  if (mechanics::Draggable* d = draggable.get()) d->SetEnabled(true);
  OnDragStart();
  platform::Haptics::Medium();
  onStartDrag.Invoke();
  if (BaseHeaderGraphic* header = headerGraphic.get()) header->SetActive(true);
  if (checkFx) {
    engine::Transform* fx = dragFxTrans.get();
    engine::Transform* target = targetTransform.get();
    if (fx != nullptr && target != nullptr) {
      // Placed first, then shown, so the highlight doesn't appear where the previous drag left it.
      fx->SetPosition(target->position());
      fx->gameObject()->SetActive(true);
    }
  }
  StartSubStep(startDragAction);
}

void BaseDrag::DeselectHandler(engine::SelectableObject*) {
  if (mechanics::Draggable* d = draggable.get()) d->SetEnabled(false);
  if (BaseHeaderGraphic* header = headerGraphic.get()) header->SetActive(false);
}

void BaseDrag::FingerDownHandler(engine::Finger* finger) {
  if (engine::Camera::main() == nullptr) return;
  HasSelectedDragItem(finger->GetWorldPosition(0.f));
}

void BaseDrag::FingerUpdateHandler(engine::Finger* finger) {
  if (!IsHeld()) return;
  // Runs for every finger's move while the object is held; a subclass that cares which finger
  // moved must compare it itself. The highlight is placed afterwards, so it follows any move the
  // subclass makes.
  OnDragUpdate(finger);
  if (!checkFx) return;
  engine::Transform* fx = dragFxTrans.get();
  engine::Transform* target = targetTransform.get();
  if (fx != nullptr && target != nullptr) fx->SetPosition(target->position());
}

void BaseDrag::FingerUpHandler(engine::Finger* finger) {
  if (!IsHeld()) return;
  // Deselecting first makes IsHeld() false, so another finger lifted later does nothing.
  // endDragAction starts last, after any sub-step the subclass launches in OnDragEnd.
  selectable->Deselect();
  OnDragEnd(finger);
  onEndDrag.Invoke();
  HideFx();
  StartSubStep(endDragAction);
}

}  // namespace mechanics

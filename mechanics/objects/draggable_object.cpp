/*
 * Lets a held object chase the finger, plays its pick-up, drag and drop sounds, and flies it home
 * when let go. Finger events drive both components, but they act only while their selectable
 * reports itself selected; neither makes the selection itself. The first component moves the
 * object and keeps the handle of its return tween, which the visual action at the end can kill.
 * The second leaves the dragging to others and adds sounds and an optional trip home.
 */
#include "mechanics/objects/draggable_object.h"

#include <limits>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

ENGINE_REGISTER(DraggableObject)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, go, smoothTime, spriteRenderer, duration, startPosition, offset,
                          selectSound, dragSound, dropSound, velocity))
    .Method("Pause", &DraggableObject::Pause)
    .Method("Resume", &DraggableObject::Resume)
    .Method("ReturnStartPos", &DraggableObject::ReturnStartPos)
    .Method("StopReturnStartPosTween", &DraggableObject::StopReturnStartPosTween)
    .Method("FLipScale", &DraggableObject::FLipScale);
ENGINE_REGISTER(DraggableObjectDynamicPivot)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, selectSound, dragSound, dropSound, isReturnPosition, returnPosition));
ENGINE_REGISTER(StopReturnStartPosFromGameObjectData)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(gameObjectData));

// ---- DraggableObject

void DraggableObject::OnEnable() {
  // Enabling again lifts a pause.
  paused_ = false;
  // Hooked while enabled; a pause leaves them hooked but deaf. Update and release go through the
  // virtual slots, so a subclass's handlers are the ones called.
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, [this](engine::Finger* finger) {
    if (!paused_) FingerDownHandler(finger);
  });
  hooks.Listen(engine::TouchInput::OnFingerUpdate, [this](engine::Finger* finger) {
    if (!paused_) FingerUpdateHandler(finger);
  });
  hooks.Listen(engine::TouchInput::OnFingerUp, [this](engine::Finger* finger) {
    if (!paused_) FingerUpHandler(finger);
  });
  if (const engine::SpriteRenderer* r = spriteRenderer.get()) startOrderLayer = r->sortingOrder();
  // The object's own transform would be no home at all: it moves with the object.
  if (!positionRecorded_) enabledPosition_ = transform()->position();
  // Recorded once: a later enabling may find the object away from home, and the fallback return
  // point has to stay the first place.
  positionRecorded_ = true;
}

// A pause just mutes the finger handlers. It does not deselect, and a return tween already running
// goes on.
void DraggableObject::Pause() { paused_ = true; }
void DraggableObject::Resume() { paused_ = false; }

bool DraggableObject::IsHeld() const {
  // A missing selectable counts as not held, which is why FingerUpHandler can use the reference
  // without its own null check after this test.
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

void DraggableObject::FingerDownHandler(engine::Finger*) { StartCoroutine(PickUpAtEndOfFrame()); }

engine::Routine DraggableObject::PickUpAtEndOfFrame() {
  // The selection by finger has settled by then.
  co_yield engine::WaitForEndOfFrame{};
  // A finger down anywhere on the screen starts this coroutine, so objects that were not picked
  // must drop out here.
  if (!IsHeld()) co_return;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetSortingOrder(kHeldDrawOrder);
  scripting::PlayStepSound(*this, selectSound);
}

void DraggableObject::FingerUpdateHandler(engine::Finger* finger) {
  if (!IsHeld()) return;
  const engine::Camera* camera = engine::Camera::main();
  engine::Transform* moved = go.get();
  if (camera == nullptr || moved == nullptr) return;
  const engine::Vector3 point =
      camera->ScreenToWorldPoint({finger->screenPosition.x, finger->screenPosition.y, 0.f});
  // The offset is in world units and the depth is fixed: a finger at world (3, 2) with offset (0,
  // 0.5) gives the goal (3, 2.5, 0).
  const engine::Vector3 goal(point.x + offset.x, point.y + offset.y, 0.f);
  // SmoothDamp reads and updates velocity, so the field must survive from one update to the next
  // for the motion to stay smooth. The infinite limit means no cap on speed.
  moved->SetPosition(engine::Vector3::SmoothDamp(moved->position(), goal, velocity, smoothTime,
                                                 std::numeric_limits<float>::infinity(),
                                                 engine::Time::deltaTime()));
  scripting::PlayStepSound(*this, dragSound);
}

void DraggableObject::FingerUpHandler(engine::Finger*) {
  if (!IsHeld()) return;
  selectable->Deselect();
  scripting::StopStepSound(*this, dragSound);
  scripting::PlayStepSound(*this, dropSound);
  // Undoes kHeldDrawOrder with the order read at the last enabling; an order set since then is
  // overwritten.
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->SetSortingOrder(startOrderLayer);
  ReturnStartPos();
}

engine::Vector3 DraggableObject::ReturnPoint() const {
  const engine::Transform* home = startPosition.get();
  return home != nullptr ? home->position() : enabledPosition_;
}

void DraggableObject::ReturnStartPos() {
  // The tween works on this component's own transform, not on go, and takes the target position
  // once, at the start. A start point that moves later affects the next return.
  returnStartPosTween = engine::Tweens::Move(transform(), ReturnPoint(), duration);
}

void DraggableObject::StopReturnStartPosTween() {
  if (returnStartPosTween) returnStartPosTween.Kill();
}

void DraggableObject::FLipScale() {
  if (engine::Transform* t = go.get()) {
    engine::Vector3 s = t->localScale();
    // Mirrors left to right by sign alone, so a second call restores the first state: 1.5 becomes
    // -1.5, then 1.5 again.
    s.x = -s.x;
    t->SetLocalScale(s);
  }
}

void DraggableObject::SetStartPosition(engine::Transform* position) { startPosition = position; }

void DraggableObject::SetOffsetTool(const engine::Vector2& offsetTool) {
  offset = {offsetTool.x, offsetTool.y, 0.f};
}

// ---- DraggableObjectDynamicPivot

void DraggableObjectDynamicPivot::OnEnable() {
  // There is no pause in this component, so the handlers are bound directly and stay active for as
  // long as it is enabled.
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &DraggableObjectDynamicPivot::FingerDownHandler);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &DraggableObjectDynamicPivot::FingerUpdateHandler);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &DraggableObjectDynamicPivot::FingerUpHandler);
}

bool DraggableObjectDynamicPivot::IsHeld() const {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

void DraggableObjectDynamicPivot::FingerDownHandler(engine::Finger*) { StartCoroutine(PickUpAtEndOfFrame()); }

engine::Routine DraggableObjectDynamicPivot::PickUpAtEndOfFrame() {
  // Whether this finger selected the object is read at the end of the frame, once selection has
  // been handled.
  co_yield engine::WaitForEndOfFrame{};
  if (!IsHeld()) co_return;
  scripting::PlayStepSound(*this, selectSound);
  engine::Log::Info("pop");
}

void DraggableObjectDynamicPivot::FingerUpdateHandler(engine::Finger*) {
  if (IsHeld()) scripting::PlayStepSound(*this, dragSound);
}

void DraggableObjectDynamicPivot::FingerUpHandler(engine::Finger*) {
  if (!IsHeld()) return;
  selectable->Deselect();
  scripting::StopStepSound(*this, dragSound);
  scripting::PlayStepSound(*this, dropSound);
  if (!isReturnPosition) return;
  // The selectable's transform flies home, not this component's. The tween handle is not kept, so
  // StopReturnStartPosFromGameObjectData has no hold on this move.
  if (const engine::Transform* home = returnPosition.get())
    engine::Tweens::Move(selectable->transform(), home->position(), kReturnDuration);
  else
    engine::Log::Error(GetType().name() + " on \"" + gameObject()->name() +
                       "\": isReturnPosition without a returnPosition");
}

// ---- StopReturnStartPosFromGameObjectData

engine::Task<> StopReturnStartPosFromGameObjectData::OnExecuting(engine::CancellationToken) {
  // With no object in the data, or one without a DraggableObject, the step completes without doing
  // anything.
  if (engine::GameObject* held = scripting::Require(gameObjectData, *this).GetGameObject())
    if (auto* object = held->GetComponent<DraggableObject>()) object->StopReturnStartPosTween();
  // Nothing is awaited above, so this statement is what makes the function a coroutine.
  co_return;
}

}  // namespace mechanics

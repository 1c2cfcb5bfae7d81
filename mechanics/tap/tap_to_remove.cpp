/*
 * Turns touches into removals: a handler checks the touch, starts routines that move the object,
 * and a flag ends the waiting run. The stacked variant is spread over two classes. SetTopObject
 * publishes the highest sorting order each frame, and TapToRemoveBySequence compares it with the
 * order it stored at initialisation. When an object has reached the centre it takes its renderer
 * out of the list, which lets the next one become the top.
 */
#include "mechanics/tap/tap_to_remove.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;
ENGINE_REGISTER(FingerDown).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(area, tapSound));
ENGINE_REGISTER(SetTopObject).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(objectRenderers));
ENGINE_REGISTER(TapToRemoveBySequence)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(tapTarget, selectable, tweenDuration, endTarget, removeDuration, GetTopLayer,
                          soundFX, targetRenderer));
ENGINE_REGISTER(TapToRemove)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(tapArea, tapSound, fallDir, objectToRemove, spineAnim, vibrateOnRemove, startAnim,
                          tapAnim, endingAnim, track, loop, upBeforeDrop, tweenDuration, fallSpeed));

// ---- FingerDown

engine::Task<> FingerDown::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &FingerDown::FingerDownHandler);
  co_await WaitForFlag(complete, *this, token);
}

void FingerDown::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr || !AreaHoldsFinger(area, *finger, nullptr, *this)) return;
  complete = true;
  scripting::PlayStepSound(*this, tapSound);
}

// ---- SetTopObject

int SetTopObject::GetTopLayer() const {
  // Starting from 0 means orders 3, 7 and 5 give 7, but -2 and -1 give 0, so an object with a
  // negative order never matches the top. Unset renderers are skipped.
  int top = 0;
  for (const auto& renderer : objectRenderers)
    if (const engine::SpriteRenderer* r = renderer.get(); r != nullptr && r->sortingOrder() > top)
      top = r->sortingOrder();
  return top;
}

void SetTopObject::Remove(const engine::SpriteRenderer* renderer) {
  // Erases the first match only, and a renderer that is not listed changes nothing.
  auto it =
      std::find_if(objectRenderers.begin(), objectRenderers.end(),
                   [renderer](const engine::Ref<engine::SpriteRenderer>& r) { return r.get() == renderer; });
  if (it != objectRenderers.end()) objectRenderers.erase(it);
}

// Other objects read the stored topLayer, so a Remove shows up for them only after the next
// Update.
void SetTopObject::Update() { topLayer = GetTopLayer(); }

// ---- TapToRemoveBySequence

engine::Task<> TapToRemoveBySequence::OnInitializing() {
  co_await VisualAction::OnInitializing();
  startPosition = Require(tapTarget, *this).position();
  // Stored before RemoveAnimation raises the renderer's order. Later changes to that order are not
  // picked up, so the stack has to be laid out before this step initialises.
  layer = Require(targetRenderer, *this).sortingOrder();
  isTopLayer = false;
}

// GetTopLayer is a reference to the SetTopObject here, not the method of that name. Two objects
// that share the highest order both count as the top.
void TapToRemoveBySequence::Update() {
  // Latched: once the top, always the top, even if something is stacked on it later.
  if (const SetTopObject* stack = GetTopLayer.get(); stack != nullptr && stack->topLayer == layer)
    isTopLayer = true;
}

engine::Task<> TapToRemoveBySequence::OnExecuting(engine::CancellationToken token) {
  removing = false;
  // Declared first, so it ends last: the flight away starts however the wait ended, a cancelled
  // run included, once the taps are unhooked.
  engine::LifetimeScope flight;
  flight.OnEnd([this] { FlyAway(); });
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToRemoveBySequence::FingerTapHandler);
  co_await WaitForFlag(completed, *this, token);
}

void TapToRemoveBySequence::FlyAway() {
  // A step that goes with its level has nothing left to fly.
  if (IsDestroyPending() && (!tapTarget || !endTarget)) return;
  engine::Transform& target = Require(tapTarget, *this);
  // The end position is read once, at the start. The tween is not tied to the step, and nothing
  // waits for it.
  engine::Tweens::Move(&target, Require(endTarget, *this).position(), removeDuration)
      .SetEase(engine::Ease::InQuart);
}

void TapToRemoveBySequence::FingerTapHandler(engine::Finger*) {
  // Once its removal has begun, the run hears no more taps.
  if (removing) return;
  // Which object the finger picked is the selection's business, not the finger's position.
  if (!Require(selectable, *this).isSelected()) return;
  if (isTopLayer) {
    scripting::PlayStepSound(*this, soundFX);
    StartCoroutine(RemoveAnimation());
  } else {
    platform::Haptics::Medium();
    StartCoroutine(WrongAnimation());
  }
}

// `removing` goes up first so that taps during the move are ignored. While the raised renderer is
// still listed, topLayer is at least 15: with orders 3, 2 and 1, tapping 3 makes the top 15, and
// only Remove brings it down to 2, so the next object waits for this one to reach the centre. x
// and y rotation are kept and z turns to 0.
engine::Routine TapToRemoveBySequence::RemoveAnimation() {
  removing = true;
  engine::SpriteRenderer& renderer = Require(targetRenderer, *this);
  renderer.SetSortingOrder(kRemovedSortingOrder);
  engine::Transform& target = Require(tapTarget, *this);
  engine::Tweens::Move(&target, engine::Vector3(0.f, 0.f, 0.f), tweenDuration)
      .SetEase(engine::Ease::OutQuart);
  const engine::Vector3 euler = target.eulerAngles();
  engine::Tweens::Rotate(&target, engine::Vector3(euler.x, euler.y, 0.f), tweenDuration,
                         engine::RotateMode::Fast);
  co_yield engine::WaitForSeconds{tweenDuration};
  completed = true;
  if (SetTopObject* stack = GetTopLayer.get()) stack->Remove(&renderer);
}

engine::Routine TapToRemoveBySequence::WrongAnimation() {
  engine::Ref<engine::Transform> target = tapTarget;
  float elapsed = 0.f;
  while (elapsed < kShakeDuration) {
    // Looked up again after each yield, since the object may have gone between frames.
    engine::Transform* shaken = target.get();
    if (shaken == nullptr) co_return;
    engine::Vector3 p = shaken->position();
    // The offset is taken from startPosition and not from the last frame, so overlapping shakes do
    // not add up to a drift. At 0.01 s it is 0.1 * sin(2), about 0.091, and at 0.02 s 0.1 *
    // sin(4), about -0.076; in 0.2 s that makes a little over six swings.
    p.x = startPosition.x + kShakeAmplitude * std::sin(kShakeFrequency * elapsed);
    shaken->SetPosition(p);
    elapsed += engine::Time::deltaTime();
    co_yield nullptr;
  }
  if (engine::Transform* shaken = target.get()) shaken->SetPosition(startPosition);
}

// ---- TapToRemove

engine::Task<> TapToRemove::OnInitializing() {
  co_await VisualAction::OnInitializing();
  removed = false;
}

engine::Task<> TapToRemove::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToRemove::FingerTapHandler);
  PlayTrack(spineAnim, track, startAnim, true, *this);
  co_await WaitForFlag(removed, *this, token);
}

void TapToRemove::FingerTapHandler(engine::Finger* finger) {
  // Taps on the interface are dropped here, while FingerDown accepts them.
  if (finger == nullptr || finger->isOverInterface) return;
  if (!AreaHoldsFinger(tapArea, *finger, nullptr, *this)) return;
  scripting::PlayStepSound(*this, tapSound);
  if (vibrateOnRemove) platform::Haptics::Medium();
  if (upBeforeDrop) StartCoroutine(RemoveEffectUp());
  StartCoroutine(RemoveEffectDown());
  removed = true;
}

engine::Routine TapToRemove::RemoveEffectUp() {
  PlayTrack(spineAnim, track, tapAnim, false, *this);
  if (fallDir == FallDirection::Left || fallDir == FallDirection::Right) {
    engine::Transform* moved = Require(objectToRemove, *this).transform();
    // Left from (2, 1) aims at (1, 1.5) and Right at (3, 1.5). A value that is neither plays the
    // animation without moving the object.
    const float side = fallDir == FallDirection::Left ? -1.f : 1.f;
    engine::Tweens::Move(moved, moved->position() + engine::Vector3(side, 0.5f, 0.f), tweenDuration);
  }
  co_yield engine::WaitForSeconds{tweenDuration};
}

engine::Routine TapToRemove::RemoveEffectDown() {
  PlayTrack(spineAnim, track, endingAnim, true, *this);
  engine::Ref<engine::GameObject> falling = objectToRemove;
  // Falls until the step's object goes away, which stops its routines.
  for (;;) {
    engine::GameObject* go = falling.get();
    if (go == nullptr) co_return;
    // Scaled by frame time: a fallSpeed of 5 over a 0.02 s frame moves 0.1 units. Self space means
    // a turned object falls along its own down axis, not the world's.
    go->transform()->Translate(engine::Vector3(0.f, -fallSpeed * engine::Time::deltaTime(), 0.f),
                               engine::Space::Self);
    co_yield nullptr;
  }
}

}  // namespace mechanics

/*
 * Lets taps flip a pair of objects, flip a skeleton's animation, turn an object by quarter turns
 * or shrink it away. Handlers first filter the finger by area, then change the state or start a
 * routine, and `completed` ends the waiting run. In both switches `switched` is a latch that makes
 * SwitchState do nothing, so OnEnter has to clear it before a run. The turning step tests its
 * angle on entry and again after each turn.
 */
#include "mechanics/tap/tap_to_transform.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(TapToSwitch)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(tapArea, switchTrue, switchFalse, defaultState, vibrateOnSwitch, onSound, offSound,
                          canSwitchBack, canDragSwitch, haveTargetState, targetState));
ENGINE_REGISTER(TapToSwitchAnim)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(tapArea, spineAnim, trueStateAnim, falseStateAnim, track, defaultState,
                          vibrateOnSwitch, onSound, offSound, canSwitchBack, canDragSwitch,
                          haveFalseStateAnim));
ENGINE_REGISTER(TapToRotateWithSnap)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(tapArea, ease, rotateObject, rotateDuration, winAngle, snapPosition, snapDuration,
                          rotateSound, snapSound));
ENGINE_REGISTER(TapToScale)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(tapArea, scaleObject, tweenDuration, scaleSound));

namespace {

// The drag switch ignores finger positions no real screen has.
bool BeyondScreen(const engine::Finger& finger) {
  // Only the upper limits are tested; negative coordinates pass and are left to the area test.
  return finger.screenPosition.x > kDragSwitchLimit || finger.screenPosition.y > kDragSwitchLimit;
}

}  // namespace

// ---- TapToSwitch

engine::Task<> TapToSwitch::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // Looked up once and used by both handlers. If it is null when a finger arrives, AreaHoldsFinger
  // takes the main camera of that moment.
  mainCamera = engine::Camera::main();
  // Plays the default state's sound (and pulse) as the level is created.
  SwitchState(defaultState);
}

engine::Task<> TapToSwitch::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  switched = false;
  completed = false;
  // The default objects show again, silently; currentState keeps what the last run left.
  Show(defaultState);
}

engine::Task<> TapToSwitch::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToSwitch::FingerTapHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &TapToSwitch::FingerUpdateHandler);
  // However the run ends, it is logged once.
  run.OnEnd([this] {
    if (isTrackingStart) return;
    isTrackingStart = true;
    OnTriggered.Invoke(this, true);
  });
  co_await WaitForFlag(completed, *this, token);
}

// The target is compared even when the latch made SwitchState do nothing. So if a drag has already
// latched the target state, the next tap changes nothing on screen but completes the run. Without
// haveTargetState no tap completes it.
void TapToSwitch::FingerTapHandler(engine::Finger* finger) {
  if (finger == nullptr || !AreaHoldsFinger(tapArea, *finger, mainCamera.get(), *this)) return;
  SwitchState(!currentState);
  if (!canSwitchBack) switched = true;
  if (haveTargetState && currentState == targetState) completed = true;
}

// Changes the state but never tests the target. With canSwitchBack off, the first update inside
// the area latches the state and later ones do nothing.
void TapToSwitch::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || BeyondScreen(*finger)) return;
  if (!AreaHoldsFinger(tapArea, *finger, mainCamera.get(), *this) || !canDragSwitch) return;
  SwitchState(!currentState);
  if (!canSwitchBack) switched = true;
}

void TapToSwitch::Show(bool state) {
  Require(switchTrue, *this).SetActive(state);
  Require(switchFalse, *this).SetActive(!state);
}

void TapToSwitch::SwitchState(bool toState) {
  // A latched call returns before the pulse and the sound as well, so an ignored tap gives no
  // feedback.
  if (switched) return;
  Show(toState);
  currentState = toState;
  if (vibrateOnSwitch) platform::Haptics::Medium();
  scripting::PlayStepSound(*this, toState ? onSound : offSound);
}

std::string TapToSwitch::GetEventName() const {
  // Unset objects give an empty name rather than an error, so building the label does not depend
  // on complete content. Objects named A (false) and B (true) give "tap to switch A/B".
  const engine::GameObject* off = switchFalse.get();
  const engine::GameObject* on = switchTrue.get();
  return "tap to switch " + (off != nullptr ? off->name() : std::string()) + "/" +
         (on != nullptr ? on->name() : std::string());
}

// ---- TapToSwitchAnim

engine::Task<> TapToSwitchAnim::OnEnter(engine::CancellationToken) {
  // The latch must be cleared before SwitchState, which would otherwise return at once and leave
  // the last run's animation. Each entry also plays the default state's sound, and the pulse if it
  // is on.
  switched = false;
  completed = false;
  currentState = defaultState;
  SwitchState(defaultState);
  return engine::Task<>::CompletedTask();
}

engine::Task<> TapToSwitchAnim::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToSwitchAnim::FingerTapHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &TapToSwitchAnim::FingerUpdateHandler);
  co_await WaitForFlag(completed, *this, token);
}

void TapToSwitchAnim::FingerTapHandler(engine::Finger* finger) {
  if (finger == nullptr || finger->isOverInterface) return;
  if (!AreaHoldsFinger(tapArea, *finger, nullptr, *this)) return;
  SwitchState(!currentState);
  // With canSwitchBack off, the first accepted tap ends the run, whichever state it leads to. With
  // it on, taps toggle and none of them completes.
  if (!canSwitchBack) {
    switched = true;
    completed = true;
  }
}

void TapToSwitchAnim::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || BeyondScreen(*finger)) return;
  if (!AreaHoldsFinger(tapArea, *finger, nullptr, *this) || !canDragSwitch) return;
  SwitchState(!currentState);
  // A drag latches without completing; the run still needs a tap, which then leaves the animation
  // as it is.
  if (!canSwitchBack) switched = true;
}

void TapToSwitchAnim::SwitchState(bool toState) {
  if (switched) return;
  if (vibrateOnSwitch) platform::Haptics::Medium();
  scripting::PlayStepSound(*this, toState ? onSound : offSound);
  engine::BaseSkeletonAnimation& animated = Require(spineAnim, *this);
  if (toState) {
    // Made active before playing, because a false state without its own animation hides the whole
    // object.
    animated.gameObject()->SetActive(true);
    PlayTrack(spineAnim, track, trueStateAnim, true, *this);
  } else if (haveFalseStateAnim) {
    PlayTrack(spineAnim, track, falseStateAnim, true, *this);
  } else {
    animated.gameObject()->SetActive(false);
  }
  currentState = toState;
}

// ---- TapToRotateWithSnap

engine::Task<> TapToRotateWithSnap::OnEnter(engine::CancellationToken) {
  completed = false;
  // An object that already stands at winAngle completes the step without a tap.
  CheckCompleted();
  return engine::Task<>::CompletedTask();
}

void TapToRotateWithSnap::CheckCompleted() {
  engine::Log::Error("check");
  // Exact on purpose: whole-degree turns read back exactly, and a tween ends on its end value.
  completed = Require(rotateObject, *this).eulerAngles().z == winAngle;
}

engine::Task<> TapToRotateWithSnap::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToRotateWithSnap::FingerTapHandler);
  co_await WaitForFlag(completed, *this, token);
  // Started but not awaited, so the run can end while the object is still gliding.
  StartCoroutine(StartSnap());
}

void TapToRotateWithSnap::FingerTapHandler(engine::Finger* finger) {
  // Taps during a turn are dropped: a second turn would start from an angle in between, and the
  // exact comparison with winAngle could then never match.
  if (finger == nullptr || finger->isOverInterface || isRotate) return;
  if (!AreaHoldsFinger(tapArea, *finger, nullptr, *this)) return;
  StartCoroutine(RotateEffect());
}

// Each tap takes 90 degrees off z and sets x and y to 0: from 180 one tap aims at 90 and a second
// at 0. A start of 45 can therefore never reach a winAngle of 0. The check waits for
// rotateDuration because the angle is final only then.
engine::Routine TapToRotateWithSnap::RotateEffect() {
  isRotate = true;
  engine::Transform& turned = Require(rotateObject, *this);
  const float z = turned.eulerAngles().z;
  engine::Tweens::Rotate(&turned, engine::Vector3(0.f, 0.f, z - 90.f), rotateDuration,
                         engine::RotateMode::Fast)
      .SetEase(ease);
  scripting::PlayStepSound(*this, rotateSound);
  co_yield engine::WaitForSeconds{rotateDuration};
  CheckCompleted();
  isRotate = false;
  platform::Haptics::Medium();
}

engine::Routine TapToRotateWithSnap::StartSnap() {
  engine::Transform& snapped = Require(rotateObject, *this);
  engine::Tweens::Move(&snapped, Require(snapPosition, *this).position(), snapDuration);
  scripting::PlayStepSound(*this, snapSound);
  co_yield engine::WaitForSeconds{snapDuration};
}

// ---- TapToScale

engine::Task<> TapToScale::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToScale::FingerTapHandler);
  co_await WaitForFlag(completed, *this, token);
}

void TapToScale::FingerTapHandler(engine::Finger* finger) {
  if (finger == nullptr || finger->isOverInterface || completed) return;
  if (!AreaHoldsFinger(tapArea, *finger, nullptr, *this)) return;
  StartCoroutine(ScaleEffect());
}

// x and y shrink to 0 while z stays 1. `completed` is set after the tween, so the run lasts until
// the object has vanished; it is left in the scene at zero size, neither hidden nor destroyed
// here.
engine::Routine TapToScale::ScaleEffect() {
  engine::Transform& scaled = Require(scaleObject, *this);
  engine::Tweens::Scale(&scaled, engine::Vector3(0.f, 0.f, 1.f), tweenDuration)
      .SetEase(engine::Ease::OutQuart);
  scripting::PlayStepSound(*this, scaleSound);
  platform::Haptics::Light();
  co_yield engine::WaitForSeconds{tweenDuration};
  completed = true;
}

}  // namespace mechanics

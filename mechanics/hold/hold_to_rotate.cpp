/*
 * Converts finger updates into held time and shows that time as spin and growth on an object.
 * FingerUpdateHandler adds a frame's time while the object is selected and sets the flag once the
 * interval is used up; FingerUpHandler stops the sound and drops the selection. Both share
 * rotateSoundOn_ with the cleanup in OnExecuting, so a sound still asked for is stopped when the
 * run ends.
 */
#include "mechanics/hold/hold_to_rotate.h"

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(HoldToRotate)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, rotateObject, rotateTimeInterval, maxOffsetScale, rotateSFX,
                          completeSFX));

engine::Task<> HoldToRotate::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  // Ended last, after the unhooking: a looping spin sound would otherwise play on after the level
  // that started it is gone (a completed hold has stopped it already).
  run.OnEnd([this] {
    if (rotateSoundOn_) StopRotateSound();
  });
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &HoldToRotate::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &HoldToRotate::FingerUpHandler);
  co_await WaitForFlag(isCompleted, *this, token);
}

void HoldToRotate::FingerUpdateHandler(engine::Finger*) {
  if (!Require(selectable, *this).isSelected()) return;
  // Tested before time is added: with an interval of 1 and frames of 0.25 s, four updates fill it
  // and the fifth completes. It also keeps a zero interval away from the division below.
  if (currentRotateTime >= rotateTimeInterval) {
    isCompleted = true;
    StopRotateSound();
    scripting::PlayStepSound(*this, completeSFX);
    return;
  }
  scripting::PlayStepSound(*this, rotateSFX);
  rotateSoundOn_ = true;
  engine::Transform& spun = Require(rotateObject, *this);
  // Computed from the total time, not from the last scale: with maxOffsetScale 0.5, half the
  // interval gives 1.25.
  const float s = 1.f + maxOffsetScale * currentRotateTime / rotateTimeInterval;
  spun.SetLocalScale({s, s, 1.f});
  spun.Rotate(engine::Vector3(0.f, 0.f, kDegreesPerSecond * engine::Time::deltaTime()), engine::Space::Self);
  platform::Haptics::Medium();
  currentRotateTime += engine::Time::deltaTime();
}

void HoldToRotate::FingerUpHandler(engine::Finger*) {
  engine::SelectableObject& held = Require(selectable, *this);
  if (!held.isSelected()) return;
  StopRotateSound();
  // The player picks the object again to go on.
  held.Deselect();
}

void HoldToRotate::StopRotateSound() {
  scripting::StopStepSound(*this, rotateSFX);
  rotateSoundOn_ = false;
}

}  // namespace mechanics

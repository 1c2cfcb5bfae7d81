/*
 * Runs two gesture steps by one pattern: clear the flag, hook up an input source, then wait for
 * the flag. Swipe is fed by a touch event, whose handler tests the start point before the
 * direction; ShakeDevice by a coroutine that polls the accelerometer. A StepScope local to the run
 * holds the hook for as long as the wait lasts.
 */
#include "mechanics/gesture/swipe_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "mechanics/core/gesture_wait.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(Swipe).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(startingArea, direction));
ENGINE_REGISTER(ShakeDevice).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(accelerationMagnitude));

// ---- Swipe

engine::Task<> Swipe::OnExecuting(engine::CancellationToken token) {
  complete = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerSwipe, this, &Swipe::FingerSwipeHandler);
  co_await WaitForFlag(complete, *this, token);
  OnSwipeComplete.Invoke();
}

void Swipe::FingerSwipeHandler(engine::Finger* finger) {
  if (finger == nullptr || finger->isOverInterface) return;
  if (!Require(startingArea, *this)
           .ContainsScreenPosition(finger->startScreenPosition, engine::Camera::main()))
    return;
  const engine::Vector2 delta = finger->swipeScreenDelta;
  complete = scripting::SwipeDirectionOf(delta.x, delta.y) == direction;
}

// ---- ShakeDevice

engine::Task<> ShakeDevice::OnExecuting(engine::CancellationToken token) {
  // Cleared before the watcher starts; the other way round would wipe out a result from its first
  // look.
  complete = false;
  scripting::StepScope run(*this);
  // Its first look runs inside this call, so a hard enough reading now completes the step at once.
  handle_ = engine::Timing::RunCoroutine(WatchAcceleration(), run);
  co_await WaitForFlag(complete, *this, token, OnCancel::Exit);
}

engine::Routine ShakeDevice::WatchAcceleration() {
  for (;;) {
    const engine::Vector3 a = engine::Input::acceleration();
    // Squared lengths are compared, which spares the square root: with a threshold of 2, a reading
    // of (1.5, 1.5, 0) gives 4.5 > 4 and completes, while a device at rest gives about 1.
    if (a.x * a.x + a.y * a.y + a.z * a.z > accelerationMagnitude * accelerationMagnitude) {
      platform::Vibration::Vibrate();
      complete = true;
      co_return;
    }
    co_yield nullptr;
  }
}

}  // namespace mechanics

#include "mechanics/gesture/swipe_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "mechanics/gesture/gesture_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(Swipe).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(startingArea, direction));
ENGINE_REGISTER(ShakeDevice).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(accelerationMagnitude));

// ---- Swipe

engine::Task<> Swipe::OnExecuting(engine::CancellationToken token) {
  complete = false;
  fingerSwipe_ = engine::TouchInput::OnFingerSwipe.Subscribe(this, &Swipe::FingerSwipeHandler);
  const std::exception_ptr ended = co_await WaitForGesture(complete, *this, token, OnCancel::Leave);
  if (!ended) OnSwipeComplete.Invoke();
  fingerSwipe_.Reset();
  if (ended) std::rethrow_exception(ended);
}

void Swipe::FingerSwipeHandler(engine::Finger* finger) {
  if (finger == nullptr || finger->isOverInterface) return;
  if (!Require(startingArea, *this)
           .ContainsScreenPosition(finger->startScreenPosition, engine::Camera::main()))
    return;
  const engine::Vector2 delta = finger->swipeScreenDelta;
  complete = scripting::SwipeDirectionOf(delta.x, delta.y) == direction;
}

void Swipe::Dispose() {
  VisualAction::Dispose();
  fingerSwipe_.Reset();
}

// ---- ShakeDevice

engine::Task<> ShakeDevice::OnExecuting(engine::CancellationToken token) {
  complete = false;
  // Its first look runs inside this call, so a hard enough reading now completes the step at once.
  handle_ = engine::Timing::RunCoroutine(WatchAcceleration());
  const std::exception_ptr ended = co_await WaitForGesture(complete, *this, token, OnCancel::Exit);
  if (handle_.IsValid()) engine::Timing::KillCoroutines(handle_);
  if (ended) std::rethrow_exception(ended);
}

engine::Routine ShakeDevice::WatchAcceleration() {
  for (;;) {
    const engine::Vector3 a = engine::Input::acceleration();
    if (a.x * a.x + a.y * a.y + a.z * a.z > accelerationMagnitude * accelerationMagnitude) {
      platform::Vibration::Vibrate();
      complete = true;
      co_return;
    }
    co_yield nullptr;
  }
}

}  // namespace mechanics

/*
 * Drags a plug within world limits, and on a lift in line past the edge snaps it into the socket
 * and fills the battery. Updates go through the move for the configured direction, a lift through
 * the matching check, and a win through Win, WinMove and ChargeBattery in turn. ChargeBattery sets
 * the flag the run waits for as it begins, so the step can end while the battery is still filling.
 * The selected flag lets updates through, movable shuts them off once charging starts, and won
 * keeps a second lift from winning again.
 */
#include "mechanics/plug/drag_to_plug.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DragToPlug)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(battery, batteryLow, selectArea, dragObject, winDirection, winPosition, shakeAnim,
                          delta, worldPosYLimitUpper, worldPosYLimitLower, worldPosXLimitRight,
                          worldPosXLimitLeft, worldPosYWinUp, worldPosXWinUp, worldPosYWinDown,
                          worldPosXWinDown, dragSound, snapSound, completeSound, chargeDuration,
                          tweenDuration));

namespace {

const char* DirectionName(WinDirection d) {
  switch (d) {
    case WinDirection::Up:
      return "Up";
    case WinDirection::Down:
      return "Down";
    case WinDirection::Left:
      return "Left";
    case WinDirection::Right:
      return "Right";
  }
  // Reached by a number outside the enum, which a cast can produce.
  return "?";
}

}  // namespace

engine::Task<> DragToPlug::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  selected = false;
  movable = true;
  won = false;
  completed = false;
  canSideMove = true;
  Require(battery, *this).SetFillAmount(0.f);
}

engine::Task<> DragToPlug::OnExecuting(engine::CancellationToken token) {
  if (winDirection != WinDirection::Up && winDirection != WinDirection::Down)
    engine::Log::Warning(GetType().name() + " on \"" + name() + "\": winDirection " +
                         DirectionName(winDirection) +
                         " neither moves the plug nor wins; the step waits for ever");
  // One blink per step: a second run must not start a second toggler that cancels the first.
  if (!blink_.IsRunning()) blink_ = StartCoroutine(Blink());
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragToPlug::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToPlug::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragToPlug::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

engine::Routine DragToPlug::Blink() {
  while (true) {
    // The image is looked up at each pass, so the loop carries on without it when there is none.
    if (engine::Image* low = batteryLow.get()) low->SetEnabled(!low->enabled());
    co_yield engine::WaitForSeconds{kBlinkInterval};
  }
}

void DragToPlug::FingerDownHandler(engine::Finger* finger) {
  scripting::BoxArea& area = Require(selectArea, *this);
  // A press outside the area changes nothing, so a drag already under way goes on.
  if (!area.IsSelectedByScreenPosition(finger->screenPosition, engine::Camera::main())) return;
  selected = true;
  prevFingerScreenPosition = finger->screenPosition;
}

void DragToPlug::FingerUpdateHandler(engine::Finger* finger) {
  if (!selected) return;
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Vector2 now = finger->screenPosition;
  const engine::Vector3 world = camera->ScreenToWorldPoint({now.x, now.y, 0.f});
  // Both screen points go through the camera as it stands now, so a camera that has moved between
  // updates adds no offset of its own.
  const engine::Vector3 prevWorld =
      camera->ScreenToWorldPoint({prevFingerScreenPosition.x, prevFingerScreenPosition.y, 0.f});
  if ((now - prevFingerScreenPosition).magnitude() > 0.00001f) scripting::PlayStepSound(*this, dragSound);
  // Stored only after prevWorld was made from the old value, and before the return below, so later
  // offsets cover a single update.
  prevFingerScreenPosition = now;

  const engine::Vector3 plug = Require(dragObject, *this).position();
  // Past the socket edge the plug may only slide straight. With Up and an upper limit of 2, a plug
  // at y 2.3 keeps its x, and one drawn back to 2 may move sideways again.
  canSideMove = !((plug.y > worldPosYLimitUpper && winDirection == WinDirection::Up) ||
                  (plug.y < worldPosYLimitLower && winDirection == WinDirection::Down));
  if (!movable) return;
  const float offsetX = world.x - prevWorld.x;
  const float offsetY = world.y - prevWorld.y;
  if (winDirection == WinDirection::Up)
    MoveWinDirUp(offsetX, offsetY);
  else if (winDirection == WinDirection::Down)
    MoveWinDirDown(offsetX, offsetY);
}

engine::Vector3 DragToPlug::StepTowards(float offsetX, float offsetY) {
  engine::Transform& plug = Require(dragObject, *this);
  const engine::Vector3 from = plug.position();
  const engine::Vector3 target(canSideMove ? from.x + offsetX : from.x, from.y + offsetY, from.z);
  // An offset of (3,4) has length 5 and is cut to (0.6,0.8). The rest is dropped, because the
  // previous finger position has already moved on, so the plug does not catch up with a fast
  // finger.
  plug.SetPosition(engine::Vector3::MoveTowards(from, target, kMaxStep));
  return from;
}

void DragToPlug::MoveWinDirUp(float offsetX, float offsetY) {
  const engine::Vector3 from = StepTowards(offsetX, offsetY);
  // StepTowards has already required dragObject, so it can be used directly.
  engine::Transform& plug = *dragObject;
  engine::Vector3 p = plug.position();
  // The edge is closed to a plug out of line. With the edge at 2, the end stop at 3, the socket at
  // x 0 and delta 0.1, (0.4,2.5) is put back to y 2, (0.05,2.5) stays, and (0.05,3.4) is held at 3
  // by the last limit below.
  if (p.y > worldPosYLimitUpper && std::fabs(worldPosXWinUp - p.x) > delta &&
      winDirection == WinDirection::Up)
    p.y = worldPosYLimitUpper;
  if (p.y < worldPosYLimitLower) p.y = worldPosYLimitLower;
  if (p.x < worldPosXLimitLeft) p.x = worldPosXLimitLeft;
  if (p.x > worldPosXLimitRight) p.x = worldPosXLimitRight;
  if (p.y > worldPosYWinUp) p.y = worldPosYWinUp;
  plug.SetPosition(p);
  // Compared with the start after the limits are applied, so a drag they cancel completely does
  // not count as a move.
  if (p != from) moved = true;
}

void DragToPlug::MoveWinDirDown(float offsetX, float offsetY) {
  // The shake and the pulse come with each update of a selected finger, even when the limits then
  // hold the plug still.
  if (engine::SceneTween* shake = shakeAnim.get()) shake->Play();
  platform::Haptics::Heavy();
  const engine::Vector3 from = StepTowards(offsetX, offsetY);
  engine::Transform& plug = *dragObject;
  engine::Vector3 p = plug.position();
  // The mirror of the upward gate, except that kWinTolerance decides what is in line here; delta
  // plays no part in the downward direction.
  if (p.y < worldPosYLimitLower && std::fabs(worldPosXWinDown - p.x) > kWinTolerance &&
      winDirection == WinDirection::Down)
    p.y = worldPosYLimitLower;
  if (p.y > worldPosYLimitUpper) p.y = worldPosYLimitUpper;
  if (p.x < worldPosXLimitLeft) p.x = worldPosXLimitLeft;
  if (p.x > worldPosXLimitRight) p.x = worldPosXLimitRight;
  if (p.y < worldPosYWinDown) p.y = worldPosYWinDown;
  plug.SetPosition(p);
  if (p != from) moved = true;
}

void DragToPlug::FingerUpHandler(engine::Finger*) {
  selected = false;
  // Rewound at each lift, because the downward move starts it again at each update.
  if (engine::SceneTween* shake = shakeAnim.get()) shake->Rewind();
  if (winDirection == WinDirection::Up)
    CheckWinConditionUp();
  else if (winDirection == WinDirection::Down)
    CheckWinConditionDown();
}

void DragToPlug::CheckWinConditionUp() {
  const engine::Vector3 p = Require(dragObject, *this).position();
  // The plug must be beyond the edge, not on it: with the edge at 2, a y of 2.1 and an x 0.04 off
  // wins, while 0.06 off does not.
  if (p.y > worldPosYLimitUpper && std::fabs(worldPosXWinUp - p.x) < kWinTolerance && !won) Win();
}

void DragToPlug::CheckWinConditionDown() {
  const engine::Vector3 p = Require(dragObject, *this).position();
  if (p.y < worldPosYLimitLower && std::fabs(worldPosXWinDown - p.x) < kWinTolerance && !won) Win();
}

void DragToPlug::Win() {
  won = true;
  startSnap = true;
  scripting::PlayStepSound(*this, snapSound);
  // The callback runs after a delay, so it goes through a Ref and tests it instead of relying on
  // the step still being there.
  engine::Ref<DragToPlug> self(this);
  engine::Tweens::Sequence().AppendInterval(kCompleteSoundDelay).OnComplete([self] {
    if (DragToPlug* step = self.get()) scripting::PlayStepSound(*step, step->completeSound);
  });
  StartCoroutine(WinMove());
}

engine::Routine DragToPlug::WinMove() {
  engine::Transform& plug = Require(dragObject, *this);
  // A return home still under way would fight the snap and pull the plug back out.
  engine::Tweens::Kill(&plug);
  engine::Tweens::Move(&plug, Require(winPosition, *this).position(), tweenDuration)
      .SetEase(engine::Ease::InOutQuint);
  // Waits as long as the tween lasts, so that the pulse and the charge come as the plug arrives.
  co_yield engine::WaitForSeconds{tweenDuration};
  platform::Haptics::Heavy();
  co_yield ChargeBattery();
}

engine::Routine DragToPlug::ChargeBattery() {
  movable = false;
  completed = true;
  engine::Image& fill = Require(battery, *this);
  float elapsed = 0.f;
  // With a duration of 2 and frames of 0.5 s the fill goes 0.25, 0.5, 0.75, 1. A duration of 0
  // skips the loop, and with it the division, and the battery is full at once.
  while (elapsed < chargeDuration) {
    elapsed += engine::Time::deltaTime();
    // The last frame usually overshoots the duration; 2.1 of 2 seconds is held at 1.
    fill.SetFillAmount(engine::Mathf::Clamp(elapsed / chargeDuration, 0.f, 1.f));
    co_yield nullptr;
  }
  fill.SetFillAmount(1.f);
}

}  // namespace mechanics

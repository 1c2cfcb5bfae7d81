/*
 * Moves and zooms the main camera, by touch or as level steps. In the touch component, finger
 * events drag the camera inside limits fixed at Start, while Update watches for a pinch and sets
 * isZooming, which suspends dragging. The two steps record the camera's starting state when
 * initialised, change it while running, and hold the step until completed is set. Disposing or
 * disabling a step undoes its effect, so both paths must first stop whatever is still driving the
 * camera.
 */
#include "level_objects/camera/camera_moves.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/input/selectable_object.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"

namespace level_objects::CameraMoves {

ENGINE_REGISTER(MoveAndZoomCameraComponent)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(minOffset, maxOffset, cameraDistance, speed, speedZoom, minUnitZoom, maxUnitZoom));
ENGINE_REGISTER(MoveCameraByTween)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetCameraTransform, tweenDuration, easeType, returnToOrigin))
    .Method("ResetCameraPosition", &MoveCameraByTween::ResetCameraPosition)
    .Method("MoveCameraToTarget", &MoveCameraByTween::MoveCameraToTarget);
ENGINE_REGISTER(ZoomCamera)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(zoomStep, zoomValue, toDefaultZoom));

namespace {

// Gives log messages a common start, the component's type followed by its object's name in quotes.
std::string Owner(const engine::Component& c) {
  return c.GetType().name() + " on \"" + c.gameObject()->name() + "\"";
}

}  // namespace

// ---- MoveAndZoomCameraComponent

void MoveAndZoomCameraComponent::Awake() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::Log::Error(Owner(*this) + ": no main camera");
    return;
  }
  cameraTransform = camera->transform();
  cameraFit = camera->GetComponent<engine::CameraFit>();
  if (!cameraFit)
    engine::Log::Error(Owner(*this) + ": no CameraFit on the main camera; zooming does nothing");
}

void MoveAndZoomCameraComponent::OnEnable() {
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &MoveAndZoomCameraComponent::FingerDownHandler);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &MoveAndZoomCameraComponent::FingerUpdateHandler);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &MoveAndZoomCameraComponent::FingerUpHandler);
}

// The limits are taken once, around the camera's place at this moment, and do not follow it later.
// A camera at x 2 with offsets of -3 and 5 may move between -1 and 7. Awake must have found the
// camera; without one the limits surround the origin.
void MoveAndZoomCameraComponent::Start() {
  const engine::Transform* camera = cameraTransform.get();
  const engine::Vector3 at = camera != nullptr ? camera->position() : engine::Vector3::zero();
  minPosition = at + minOffset;
  maxPosition = at + maxOffset;
}

void MoveAndZoomCameraComponent::Update() {
  const std::vector<engine::Finger*> fingers = engine::TouchInput::fingers();
  engine::CameraFit* fit = cameraFit.get();
  // The count must be exactly three: the pinch is measured between entries 1 and 2, and entry 0 is
  // not read. Any other count ends zooming and turns continuous refitting off.
  if (fingers.size() == 3) {
    isZooming = true;
    if (fit != nullptr) fit->SetContinuousRefit(true);
    const engine::Finger& a = *fingers[1];
    const engine::Finger& b = *fingers[2];
    const float now = (a.screenPosition - b.screenPosition).magnitude();
    const float before = (a.lastScreenPosition - b.lastScreenPosition).magnitude();
    Zoom(now - before);
  } else {
    isZooming = false;
    if (fit != nullptr) fit->SetContinuousRefit(false);
  }
}

// Only the sign of the pinch counts once it is outside the dead band, so the speed does not depend
// on how fast the fingers spread. With speedZoom 5 and a frame of 0.02 s, the size changes by 0.1.
void MoveAndZoomCameraComponent::Zoom(float pinch) {
  engine::CameraFit* fit = cameraFit.get();
  if (fit == nullptr || std::fabs(pinch) <= kPinchDeadBand) return;
  // Spreading the fingers shows less of the world, as a map's pinch does.
  const float direction = pinch > 0.f ? -1.f : 1.f;
  const float size = fit->UnitsSize() + direction * speedZoom * engine::Time::deltaTime();
  // std::clamp requires that the lower bound not exceed the upper. Raising the upper bound to the
  // lower one keeps that true for reversed settings, and the minimum then wins.
  fit->SetUnitsSize(std::clamp(size, minUnitZoom, std::max(minUnitZoom, maxUnitZoom)));
}

engine::Vector3 MoveAndZoomCameraComponent::ClampInside(const engine::Vector3& point) const {
  return {std::clamp(point.x, minPosition.x, std::max(minPosition.x, maxPosition.x)),
          std::clamp(point.y, minPosition.y, std::max(minPosition.y, maxPosition.y)),
          std::clamp(point.z, minPosition.z, std::max(minPosition.z, maxPosition.z))};
}

bool MoveAndZoomCameraComponent::CheckAnySelectable() { return engine::SelectableObject::IsAnySelected(); }

void MoveAndZoomCameraComponent::FingerDownHandler(engine::Finger*) {
  isFingerDown = true;
  DropIfSelected().Forget();
}

// A drag is assumed as soon as a finger lands, then withdrawn one physics step later if an object
// turns out to be selected. The wait is tied to this component's lifetime through its token.
engine::Task<> MoveAndZoomCameraComponent::DropIfSelected() {
  engine::Task<> physicsStep = engine::Tasks::WaitUntil([] { return true; }, untilDestroyed().Token(),
                                                        engine::WaitTiming::FixedUpdate);
  co_await physicsStep;
  if (CheckAnySelectable()) isFingerDown = false;
}

// Lifting any finger ends the drag, even if others are still down.
void MoveAndZoomCameraComponent::FingerUpHandler(engine::Finger*) { isFingerDown = false; }

void MoveAndZoomCameraComponent::FingerUpdateHandler(engine::Finger* finger) {
  engine::Transform* camera = cameraTransform.get();
  if (!isFingerDown || isZooming || camera == nullptr) return;
  const engine::Vector2 moved = finger->screenPosition - finger->lastScreenPosition;
  // Only the direction of the movement is used, not its length. A movement within kStillMove
  // counts as none, which leaves the goal at the camera's own place, clamped to the limits.
  const engine::Vector2 dir = moved.magnitude() <= kStillMove ? engine::Vector2::zero() : moved.normalized();
  const engine::Vector3 at = camera->position();
  // Subtracting moves the camera against the finger, so the scene seems to follow it. For a finger
  // moving right, a camera at x 5 and a cameraDistance of 2, the goal is 3; with speed 0.5 the
  // camera goes to 4 on this event.
  const engine::Vector3 goal = ClampInside(at - engine::Vector3(dir.x, dir.y, 0.f) * cameraDistance);
  camera->SetPosition(engine::Vector3::Lerp(at, goal, std::clamp(speed, 0.f, 1.f)));
}

// ---- MoveCameraByTween

engine::Task<> MoveCameraByTween::OnInitializing() {
  co_await VisualAction::OnInitializing();
  targetCamera = engine::Camera::main();
  if (engine::Camera* camera = targetCamera.get()) {
    startCameraPosition = camera->transform()->position();
    initialised_ = true;
  } else {
    engine::Log::Error(Owner(*this) + ": no main camera");
  }
}

// The routine is started but not awaited, so entering finishes while the tween runs. OnExecuting
// then waits for the flag that the routine sets.
engine::Task<> MoveCameraByTween::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  engine::Timing::RunCoroutine(MoveRoutine());
}

engine::Routine MoveCameraByTween::MoveRoutine() {
  StartTween();
  // The wait runs even if no tween could be started, so a missing target delays the step by
  // tweenDuration but does not block it.
  co_yield engine::WaitForSeconds{tweenDuration};
  completed = true;
}

void MoveCameraByTween::StartTween() {
  engine::Camera* camera = targetCamera.get();
  if (camera == nullptr) return;
  engine::Vector3 to = startCameraPosition;
  if (!returnToOrigin) {
    const engine::Transform* target = targetCameraTransform.get();
    if (target == nullptr) {
      engine::Log::Error(Owner(*this) + ": no targetCameraTransform");
      return;
    }
    to = target->position();
  }
  // An earlier tween has to go first, or two would write the same position.
  tween_.Kill();
  tween_ = engine::Tweens::Move(camera->transform(), to, tweenDuration).SetEase(easeType);
}

engine::Task<> MoveCameraByTween::OnExecuting(engine::CancellationToken token) {
  engine::Task<> done = engine::Tasks::WaitUntil([this] { return completed; }, token);
  co_await done;
}

void MoveCameraByTween::ResetCameraPosition() {
  if (engine::Camera* camera = targetCamera.get()) camera->transform()->SetPosition(startCameraPosition);
}

// Sets completed at once instead of after tweenDuration, so a waiting OnExecuting can finish while
// the camera is still travelling.
void MoveCameraByTween::MoveCameraToTarget() {
  StartTween();
  completed = true;
}

// The tween is killed before the position is restored; otherwise it would carry the camera off
// again. Disposal and disabling both come here, and a second call just repeats the reset.
void MoveCameraByTween::PutCameraBack() {
  tween_.Kill();
  if (initialised_) ResetCameraPosition();
}

void MoveCameraByTween::Dispose() {
  VisualAction::Dispose();
  PutCameraBack();
}

void MoveCameraByTween::OnDisable() { PutCameraBack(); }

// ---- ZoomCamera

engine::Task<> ZoomCamera::OnInitializing() {
  co_await VisualAction::OnInitializing();
  zoomCamera = engine::GameObject::FindObjectOfType<engine::CameraFit>();
  engine::CameraFit* fit = zoomCamera.get();
  if (fit == nullptr) {
    engine::Log::Error(Owner(*this) + ": no CameraFit in the scene; the zoom does nothing");
    co_return;
  }
  defaultZoom = fit->UnitsSize();
  // zoomValue is a difference, not a size: from a default of 10, a value of -3 gives a target of
  // 7. With toDefaultZoom it is ignored.
  targetZoom = toDefaultZoom ? defaultZoom : defaultZoom + zoomValue;
}

engine::Task<> ZoomCamera::OnExecuting(engine::CancellationToken token) {
  // ResetZoom raises the counter, so a changed value tells this run that it has been overtaken.
  const int run = resets_;
  if (engine::CameraFit* fit = zoomCamera.get()) {
    fit->SetContinuousRefit(true);
    // Each loop stops early when the step is reset meanwhile (disposed or disabled).
    auto live = [this, run] { return resets_ == run && zoomCamera.get() != nullptr; };
    // The size moves by one zoomStep per frame, so zoomStep must be positive for the target to be
    // reached. The last step may pass it: from 10 towards 11 by 0.4, the loop ends at 11.2.
    if (targetZoom > fit->UnitsSize()) {
      while (live() && zoomCamera->UnitsSize() < targetZoom) {
        zoomCamera->SetUnitsSize(zoomCamera->UnitsSize() + zoomStep);
        engine::Task<> frame = engine::Tasks::WaitForEndOfFrame();
        co_await frame;
      }
    } else {
      while (live() && zoomCamera->UnitsSize() > targetZoom) {
        zoomCamera->SetUnitsSize(zoomCamera->UnitsSize() - zoomStep);
        engine::Task<> frame = engine::Tasks::WaitForEndOfFrame();
        co_await frame;
      }
    }
    // A run that was reset must not go on to mark the step completed, so it leaves as cancelled.
    if (!live()) throw engine::OperationCanceledException();
  }
  completed = true;
  engine::Task<> done = engine::Tasks::WaitUntil([this] { return completed; }, token);
  co_await done;
  if (engine::CameraFit* fit = zoomCamera.get()) fit->SetContinuousRefit(false);
}

// The counter goes up even without a camera fit. A zoom loop in progress notices at its next check
// and takes no further step.
void ZoomCamera::ResetZoom() {
  ++resets_;
  if (engine::CameraFit* fit = zoomCamera.get()) {
    fit->SetContinuousRefit(false);
    fit->ResetCamera();
  }
}

void ZoomCamera::Dispose() {
  VisualAction::Dispose();
  ResetZoom();
}

void ZoomCamera::OnDisable() { ResetZoom(); }

}  // namespace level_objects::CameraMoves

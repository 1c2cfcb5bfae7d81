#pragma once

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/camera_fit.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "engine/tween/tween.h"
#include "scripting/core/visual_action.h"

// The main camera moved by the player (pan and pinch) or by the level script.
namespace level_objects::CameraMoves {

// One finger pans the camera inside bounds set at start; three fingers on the screen zoom it (the
// touch facility lists only fingers on the screen, so the pinch is the distance of entries 1 and
// 2). A spreading pinch lowers the units size: it zooms in.
class MoveAndZoomCameraComponent : public engine::Behaviour {
 public:
  static constexpr float kPinchDeadBand = 0.1f;
  static constexpr float kStillMove = 0.00001f;

  engine::Vector3 minOffset;
  engine::Vector3 maxOffset;
  float cameraDistance = 0.f;
  float speed = 0.f;
  float speedZoom = 0.f;
  float minUnitZoom = 0.f;
  float maxUnitZoom = 0.f;
  // Run time.
  engine::Ref<engine::Transform> cameraTransform;
  engine::Ref<engine::CameraFit> cameraFit;
  bool isFingerDown = false;
  engine::Vector3 minPosition;
  engine::Vector3 maxPosition;
  bool isZooming = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  engine::Vector3 ClampInside(const engine::Vector3& point) const;
  static bool CheckAnySelectable();
  void Zoom(float pinch);

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  // A press that selected an object is known after the next physics step.
  engine::Task<> DropIfSelected();
};

// Tweens the camera to a target (or back to where it stood when the level was created).
class MoveCameraByTween : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> targetCameraTransform;
  float tweenDuration = 0.5f;
  int easeType = static_cast<int>(engine::Ease::Linear);
  bool returnToOrigin = false;
  // Run time.
  engine::Ref<engine::Camera> targetCamera;
  engine::Vector3 startCameraPosition;
  bool completed = false;

  void Dispose() override;
  void OnDisable() override;

  void ResetCameraPosition();
  void MoveCameraToTarget();

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine MoveRoutine();
  void StartTween();
  // The camera belongs to the scene: a tween of ours still running would carry it on after the
  // level is gone, so it goes before the camera is put back.
  void PutCameraBack();

  engine::TweenHandle tween_;
  bool initialised_ = false;
};

// Steps the camera fit's units size towards a target, one step per frame.
class ZoomCamera : public scripting::VisualAction {
 public:
  float zoomStep = 0.f;
  float zoomValue = 0.f;
  bool toDefaultZoom = false;
  // Run time.
  float targetZoom = 0.f;
  float defaultZoom = 0.f;
  engine::Ref<engine::CameraFit> zoomCamera;
  bool completed = false;

  void Dispose() override;
  void OnDisable() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void ResetZoom();
  // Counts resets: a size loop started before the latest one stops, so the reset holds.
  int resets_ = 0;
};

}  // namespace level_objects::CameraMoves

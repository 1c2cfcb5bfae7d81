#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/work_flag.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class RenderTexture;

// A view of the world. The camera looks along its transform's forward (+z); screen points are
// pixels from the bottom-left corner of the screen, with z the distance in world units in front
// of the camera. Viewport points run from (0, 0) to (1, 1) over the camera's rect.
class Camera : public Behaviour {
 public:
  ~Camera() override;

  // Content fields.
  bool orthographic = true;
  float orthographicSize = 5.f;  // half the visible height, in world units
  float fieldOfView = 60.f;      // vertical, degrees (perspective only)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;              // draw order among cameras
  Rect rect{0.f, 0.f, 1.f, 1.f};  // the part of the screen drawn to, in viewport units
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  int cullingMask = -1;

  // The first enabled camera tagged "MainCamera" (in the order cameras were enabled); null if none.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
  // Reads true while any camera is enabled: the render hook's work flag.
  static const WorkFlag* anyCamera();

  float aspect() const;
  // Fixes the aspect ratio instead of following the pixel rect; ResetAspect follows it again.
  void SetAspect(float aspect);
  void ResetAspect() { aspectSet_ = false; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToScreenPoint(const Vector3& position) const;
  Vector3 ScreenToWorldPoint(const Vector3& position) const;
  Vector3 WorldToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToScreenPoint(const Vector3& position) const;
  // Starts on the near plane; orthographic rays run along the camera's forward.
  Ray ScreenPointToRay(const Vector3& position) const;
  Ray ViewportPointToRay(const Vector3& position) const;

  // World to camera space (right-handed, looking down -z) and camera to clip space.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // Where the camera draws: a render texture, or the screen when null.
  const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspect_ = 1.f;
  bool aspectSet_ = false;
  std::shared_ptr<RenderTexture> targetTexture_;
};

}  // namespace engine

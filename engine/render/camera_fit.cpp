/*
 * Derives a camera's orthographic size from its aspect, so that a chosen world width stays
 * visible, and offsets the camera from a remembered position. Awake and ResetCamera apply both
 * through ComputeResolution, while LateUpdate refits only the size.
 */
#include "engine/render/camera_fit.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(CameraFit).Base<Behaviour>().Fields(ENGINE_FIELDS(unitsSize, unitOffset));

AspectClass GetAspectRatio(int width, int height) {
  const float r = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  // Tested from widest to narrowest, the first match wins: 1080 by 2400 is 0.45, which misses 0.46
  // and gives {9, 20}.
  if (r >= 0.7f) return {3, 4};
  if (r >= 0.6f) return {2, 3};
  if (r >= 0.56f) return {9, 16};
  if (r >= 0.5f) return {9, 18};
  if (r >= 0.46f) return {18, 39};
  if (r >= 0.44f) return {9, 20};
  if (r >= 0.42f) return {9, 21};
  return {1, 1};
}

void CameraFit::Awake() { ComputeResolution(); }

void CameraFit::ComputeResolution() {
  Transform* t = gameObject()->transform();
  // Captured only once, so repeated calls offset the original height instead of adding up.
  if (!baseKnown_) {
    basePosition_ = t->position();
    initialUnitsSize_ = unitsSize;
    initialUnitOffset_ = unitOffset;
    baseKnown_ = true;
  }
  if (gameObject()->GetComponent<Camera>() == nullptr) {
    Log::Error("CameraFit: no camera on " + gameObject()->name());
    return;
  }
  FitSize();
  t->SetPosition(Vector3(basePosition_.x, basePosition_.y + unitOffset, basePosition_.z));
}

void CameraFit::FitSize() {
  Camera* camera = gameObject()->GetComponent<Camera>();
  if (camera == nullptr) return;
  const float aspect = camera->aspect();
  // orthographicSize is half the height: 10 units across at aspect 0.5625 give 10 / 1.125, about
  // 8.89.
  if (aspect > 0.f) camera->orthographicSize = unitsSize / (2.f * aspect);
}

void CameraFit::LateUpdate() {
  if (continuousRefit_) FitSize();
}

void CameraFit::ResetCamera() {
  if (baseKnown_) {
    unitsSize = initialUnitsSize_;
    unitOffset = initialUnitOffset_;
  }
  ComputeResolution();
}

}  // namespace engine

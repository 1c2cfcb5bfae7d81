#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

// An aspect class of a screen: width part and height part ("9:16" is {9, 16}).
struct AspectClass {
  int width = 1;
  int height = 1;
  friend bool operator==(const AspectClass&, const AspectClass&) = default;
};

// Classifies a screen by r = width / height into the classes portrait phones and tablets come in:
// below 0.42 1:1, then 9:21, 9:20, 18:39, 9:18, 9:16, 2:3, and 3:4 from 0.7 up (landscape too).
AspectClass GetAspectRatio(int width, int height);

// Sizes the orthographic camera on its object for the screen: `unitsSize` world units fit across
// the screen's width, and the camera sits `unitOffset` world units above where content placed it.
// With the continuous refit on, the size is fitted again every frame (in LateUpdate, after the
// frame's writers), so a changed units size shows at once; the position is left alone then, so
// that a camera panned meanwhile keeps its place.
class CameraFit : public Behaviour {
 public:
  // Content fields.
  float unitsSize = 10.f;
  float unitOffset = 0.f;

  float UnitsSize() const { return unitsSize; }
  void SetUnitsSize(float size) { unitsSize = size; }
  float UnitOffset() const { return unitOffset; }
  void SetUnitOffset(float offset) { unitOffset = offset; }

  // Applies both values to the camera now.
  void ComputeResolution();

  bool ContinuousRefit() const { return continuousRefit_; }
  void SetContinuousRefit(bool on) { continuousRefit_ = on; }

  // Puts back the units size, offset and position the fit had when it was first applied, and
  // applies them.
  void ResetCamera();

  void Awake() override;
  void LateUpdate() override;

 private:
  void FitSize();

  Vector3 basePosition_;
  bool baseKnown_ = false;
  bool continuousRefit_ = false;
  float initialUnitsSize_ = 0.f;
  float initialUnitOffset_ = 0.f;
};

}  // namespace engine

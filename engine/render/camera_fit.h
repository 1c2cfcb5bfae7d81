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

  void Awake() override;

 private:
  Vector3 basePosition_;
  bool baseKnown_ = false;
};

}  // namespace engine

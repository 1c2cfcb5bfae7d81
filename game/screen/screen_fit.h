#pragma once

#include "engine/math/vector2.h"
#include "engine/render/camera_fit.h"
#include "engine/scene/component.h"

namespace game {

// The aspect class of the current screen.
engine::AspectClass ScreenAspectClass();

// Chooses how many world units the camera shows for the screen's aspect class, once, when created.
class CameraUnitAspectRatio : public engine::Behaviour {
 public:
  float sizeDefault = 10.f;
  float size21_9 = 10.f;
  float size20_9 = 10.f;
  float size18_9 = 10.f;
  float size16_9 = 10.f;
  float size4_3 = 10.f;

  // The units size for an aspect class.
  float SizeFor(engine::AspectClass aspect) const;
  void CalculateCameraUnit();
  void Awake() override { CalculateCameraUnit(); }
};

// Chooses the camera's offset for the screen's aspect class, once, when created.
class CameraRatioOffset : public engine::Behaviour {
 public:
  float offset21_9 = 0.f;
  float offset18_9 = 0.f;
  float offset16_9 = 0.f;
  float offset4_3 = 0.f;

  float OffsetFor(engine::AspectClass aspect) const;
  void CalculateCameraUnitOffset();
  void Awake() override { CalculateCameraUnitOffset(); }
};

// Chooses the reference resolution of the canvas scaler on its object, once, when created.
class CanvasAutoRatio : public engine::Behaviour {
 public:
  static engine::Vector2 ReferenceFor(engine::AspectClass aspect);
  void Calculate();
  void Awake() override { Calculate(); }
};

}  // namespace game

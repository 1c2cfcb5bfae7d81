#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "scripting/areas/base_area.h"
#include "scripting/areas/box_area.h"
#include "scripting/presentation/time_inside_area.h"

namespace level_objects {

// The progress meter of a held or turned object: the seconds of scaled time during which
// insideObject lay in targetArea on a finger update (with moveInsideArea, only updates on which
// the finger moved), plus what a dial feeds it. It only grows, for the life of the level object.
class GetTimeInsideArea : public engine::Behaviour, public scripting::ITimeInsideArea {
 public:
  static constexpr float kStillSquared = 1e-10f;

  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<engine::GameObject> insideObject;
  bool moveInsideArea = false;
  std::string soundFx;
  // Run time.
  engine::Vector3 currentFingerPos;
  engine::Vector3 prevFingerPos;
  float insideTime = 0.f;

  float InsideTime() const override { return insideTime; }
  void IncreaseTime(float seconds) { insideTime += seconds; }

  void OnEnable() override;

 private:
  void FingerDown(engine::Finger* finger);
  void FingerUpdate(engine::Finger* finger);
};

// A dial turned by circling a finger round it: a press inside selectArea arms it, and each update
// turns rotatedTransform at the constant rotationSpeed in the sense the finger circles (about the
// dial's own forward axis), feeding the turning time to timeProgress.
class DragToRotate : public engine::Behaviour {
 public:
  engine::Ref<scripting::BoxArea> selectArea;
  float rotationSpeed = 0.f;
  engine::Ref<engine::Transform> rotatedTransform;
  engine::Ref<GetTimeInsideArea> timeProgress;  // optional
  // Run time.
  bool touchedInside = false;
  engine::Vector2 prevFingerDirection;

  // The angle in degrees from `from` to `to`: unsigned size, positive when turning
  // counter-clockwise (cross product 0 or more); 0 for a zero vector.
  static float SignedAngle(const engine::Vector2& from, const engine::Vector2& to);

  void OnEnable() override;

 private:
  // From the dial's centre to the finger, in screen pixels.
  bool FingerDirection(const engine::Finger& finger, engine::Vector2& direction) const;
  void FingerDown(engine::Finger* finger);
  void FingerUpdate(engine::Finger* finger);
  void FingerUp(engine::Finger* finger);
};

// A lever tilted by sliding the finger sideways while its selectable is held: moving right by one
// world unit turns the target clockwise by rotationSpeed degrees, within minZ..maxZ (degrees on the
// -180..180 scale). Lifting the finger lets go of it.
class RotateAccordingToFinger : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> _selectable;
  engine::Ref<engine::Transform> target;
  float rotationSpeed = 100.f;
  float minZ = 0.f;
  float maxZ = 0.f;

  void SetMinZ(float value) { minZ = value; }
  void SetMaxZ(float value) { maxZ = value; }

  void OnEnable() override;

 private:
  void FingerUpdate(engine::Finger* finger);
  void FingerUp(engine::Finger* finger);
};

// Spins target about its local z axis at speedRotate degrees a second while isRotate is on
// (content switches it through SetIsRotate).
class RotateUpdate : public engine::Behaviour {
 public:
  bool isRotate = false;
  float speedRotate = 0.f;
  engine::Ref<engine::Transform> target;

  void SetIsRotate(bool rotate) { isRotate = rotate; }

  void OnEnable() override;
  void Update() override;
};

}  // namespace level_objects

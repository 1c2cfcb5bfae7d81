#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "find_sort_match/conditions/content_fault.h"
#include "scripting/core/visual_condition.h"

// Rotation tests on the z component of a rotation quaternion (sin(angle / 2) for a turn about z
// alone: 0 upright, 1 a half turn). Exact where they say so: a tween ends on its end value, and the
// quarter turns of TapToRotate land on exact quaternions. "All" stops at the first failing entry;
// an empty list passes; an empty entry is a content error and fails.
namespace find_sort_match {

// Every object's world rotation has z exactly 0.
class IsAllCorrectRotation : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<engine::Transform>> rotateObjects;

  bool Check() override;

 private:
  ContentFault fault_;
};

// Every object's world rotation has z in [-2, 2]: a unit quaternion always does, so this holds
// whenever it is polled (content relies on it as an always-true wait).
class IsAllCorrectRotationDrag : public scripting::VisualCondition {
 public:
  static constexpr float kLow = -2.f;
  static constexpr float kHigh = 2.f;

  std::vector<engine::Ref<engine::Transform>> rotateObjects;

  bool Check() override;

 private:
  ContentFault fault_;
};

// Every object's world rotation has z exactly 1 or 0: upside down or upright.
class IsCorrectRotationUpsideDown : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<engine::Transform>> rotateObjects;

  bool Check() override;

 private:
  ContentFault fault_;
};

// startAngle < z of rotateObject's local rotation < endAngle.
class IsRotateToCorrectAngle : public scripting::VisualCondition {
 public:
  engine::Ref<engine::Transform> rotateObject;
  float startAngle = 0.f;
  float endAngle = 0.f;

  bool Check() override;

 private:
  ContentFault fault_;
};

}  // namespace find_sort_match

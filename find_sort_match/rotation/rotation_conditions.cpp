/*
 * Answers whether pieces are turned correctly by comparing the z component of their rotation
 * quaternions, not degrees. The three list conditions hand a per-object test to AllOf, while the
 * single-object one reads its transform directly and reports an empty reference through fault_.
 */
#include "find_sort_match/rotation/rotation_conditions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace find_sort_match {

using scripting::VisualCondition;

ENGINE_REGISTER(IsAllCorrectRotation).Base<VisualCondition>().Fields(ENGINE_FIELDS(rotateObjects));
ENGINE_REGISTER(IsAllCorrectRotationDrag).Base<VisualCondition>().Fields(ENGINE_FIELDS(rotateObjects));
ENGINE_REGISTER(IsCorrectRotationUpsideDown).Base<VisualCondition>().Fields(ENGINE_FIELDS(rotateObjects));
ENGINE_REGISTER(IsRotateToCorrectAngle)
    .Base<VisualCondition>()
    .Fields(ENGINE_FIELDS(rotateObject, startAngle, endAngle));

bool IsAllCorrectRotation::Check() {
  return AllOf(rotateObjects, "rotateObjects", *this, fault_,
               [](const engine::Transform& t) { return t.rotation().z == 0.f; });
}

bool IsAllCorrectRotationDrag::Check() {
  return AllOf(rotateObjects, "rotateObjects", *this, fault_, [](const engine::Transform& t) {
    const float z = t.rotation().z;
    return kLow <= z && z <= kHigh;
  });
}

bool IsCorrectRotationUpsideDown::Check() {
  return AllOf(rotateObjects, "rotateObjects", *this, fault_, [](const engine::Transform& t) {
    const float z = t.rotation().z;
    return z == 1.f || z == 0.f;
  });
}

bool IsRotateToCorrectAngle::Check() {
  const engine::Transform* t = rotateObject.get();
  if (t == nullptr) return fault_.Report(*this, "rotateObject is empty");
  const float z = t->localRotation().z;
  // The bounds are quaternion values and both are exclusive. With 0.3 and 0.5, a 45 degree turn
  // about z passes, since sin(22.5°) is about 0.38, and a 90 degree turn fails at about 0.71.
  // Equal bounds accept nothing.
  return startAngle < z && z < endAngle;
}

}  // namespace find_sort_match

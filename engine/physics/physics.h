#pragma once

#include <limits>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/layer_mask.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class Transform;
class Rigidbody;

// Base of the 3D colliders: an enabled flag and a layer (its game object's).
class Collider : public Behaviour {
 public:
  ~Collider() override;
  bool isTrigger = false;

  // World-space axis-aligned bounds.
  virtual Bounds bounds() const = 0;
  // Distance along the ray to the entry point, or false when the ray misses (or starts inside).
  virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

// A box in the object's local space (so it turns and scales with the object).
class BoxCollider : public Collider {
 public:
  Vector3 center = Vector3::zero();
  Vector3 size = Vector3::one();

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  // The body the collider belongs to: a Rigidbody on its object or the nearest parent with one.
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0.f;
  // The body's transform when there is a body, else the collider's.
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

// 3D ray queries against the enabled colliders of active objects.
class Physics {
 public:
  // Every layer but "Ignore Raycast".
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr int AllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit. A collider the ray starts inside is not hit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = DefaultRaycastLayers);
  static const std::vector<Collider*>& colliders();
};

}  // namespace engine

#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

std::vector<Collider*>& Live() {
  static std::vector<Collider*> list;
  return list;
}

const bool kReset = [] {
  Runtime::AddReset(engine::ResetStage::Services, [] { Live().clear(); });
  return true;
}();

}  // namespace

ENGINE_REGISTER(Collider).Base<Behaviour>().Fields(ENGINE_FIELDS(isTrigger));
ENGINE_REGISTER(BoxCollider).Base<Collider>().Fields(ENGINE_FIELDS(center, size));

Collider::~Collider() { std::erase(Live(), this); }

void Collider::OnEnable() {
  (void)kReset;
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void Collider::OnDisable() { std::erase(Live(), this); }

Bounds BoxCollider::bounds() const {
  Matrix4x4 m = transform()->localToWorldMatrix();
  Vector3 half = size * 0.5f;
  Bounds b(m.MultiplyPoint3x4(center), Vector3::zero());
  for (int i = 0; i < 8; ++i) {
    Vector3 corner(center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                   center.z + ((i & 4) ? half.z : -half.z));
    b.Encapsulate(m.MultiplyPoint3x4(corner));
  }
  return b;
}

// Slab test in the box's local space. The local ray keeps the world ray's parameter, so the
// distances found there are world distances along the (unit) world direction.
bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
  Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
  Vector3 d = toLocal.MultiplyVector(ray.direction);
  Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0.f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    float s = -1.f;  // entering through the low face
    if (t1 > t2) std::swap(t1, t2), s = 1.f;
    if (t1 > tNear) tNear = t1, axis = i, sign = s;
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  // Starting inside (or a degenerate ray with no entering face) is not a hit.
  if (axis < 0 || tNear < 0.f || tNear > maxDistance) return false;
  distance = tNear;
  // Normals transform with the inverse transpose: n_world[j] = sum_i toLocal(i, j) * n_local[i].
  Vector3 n(toLocal(axis, 0) * sign, toLocal(axis, 1) * sign, toLocal(axis, 2) * sign);
  normal = n.normalized();
  return true;
}

Transform* RaycastHit::transform() const {
  if (rigidbody != nullptr) return rigidbody->transform();
  return collider ? collider->transform() : nullptr;
}

const std::vector<Collider*>& Physics::colliders() { return Live(); }

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  if (ray.direction.sqrMagnitude() < 1e-12f || !(maxDistance >= 0.f)) return hits;
  for (Collider* c : Live()) {
    if (!c->isActiveAndEnabled() || !LayerMask(layerMask).Contains(c->gameObject()->layer())) continue;
    RaycastHit h;
    if (!c->IntersectRay(ray, maxDistance, h.distance, h.normal)) continue;
    h.collider = c;
    h.rigidbody = c->GetComponentInParent<Rigidbody>();
    h.point = ray.GetPoint(h.distance);
    hits.push_back(h);
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// The nearest hit without gathering them all: a press heard by many reactions casts many rays. On a
// tie the collider enabled first wins, as in RaycastAll's stable order.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  hit = RaycastHit{};
  if (ray.direction.sqrMagnitude() < 1e-12f || !(maxDistance >= 0.f)) return false;
  for (Collider* c : Live()) {
    if (!c->isActiveAndEnabled() || !LayerMask(layerMask).Contains(c->gameObject()->layer())) continue;
    RaycastHit h;
    if (!c->IntersectRay(ray, maxDistance, h.distance, h.normal)) continue;
    if (hit && !(h.distance < hit.distance)) continue;
    h.collider = c;
    hit = h;
  }
  if (hit) {
    hit.point = ray.GetPoint(hit.distance);
    hit.rigidbody = hit.collider->GetComponentInParent<Rigidbody>();
  }
  return static_cast<bool>(hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

}  // namespace engine

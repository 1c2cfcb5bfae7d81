/*
 * Helpers that change or measure scene objects: removing and finding children, placing them under
 * a canvas, turning them in 2D, merging bounds, setting layers and casting rays. They hold no
 * state between calls. Most pointer arguments pass through one null check that logs and lets the
 * caller return a neutral result, so a null there ends in an error line and not a crash. The
 * look-at methods share one unsigned angle calculation and each adds the sign for its own axis.
 */
#include "framework/extensions/transform_extension.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"

namespace framework {

using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kRad2Deg = 57.29578f;

// Replaces the whole local rotation, so an earlier turn about x or y is lost.
void RotateZ(Transform* trans, float angle) {
  trans->SetLocalRotation(engine::Quaternion::Euler(0.f, 0.f, angle));
}

// True means the pointer is null and the error is already logged, so callers just return.
bool Missing(const void* p, const char* operation, const char* what) {
  if (p != nullptr) return false;
  engine::Log::ErrorF("{}: the {} is null", operation, what);
  return true;
}
}  // namespace

float TransformExtension::UnsignedAngle(const Vector3& from, const Vector3& to) {
  // The root of the product of squared lengths is the product of the lengths, at the cost of one
  // root. For (1, 0, 0) and (0, 2, 0) it is sqrt(1 * 4) = 2, the dot product is 0 and the result
  // is 90 degrees.
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN; the clamp
  // prevents that.
  const float dot = std::clamp(Vector3::Dot(from, to) / denominator, -1.f, 1.f);
  return std::acos(dot) * kRad2Deg;
}

void TransformExtension::DestroyChildren(Transform* transform) {
  if (Missing(transform, "DestroyChildren", "transform")) return;
  IPoolService* pool = ServiceLocator::GetService<IPoolService>();
  if (pool == nullptr)
    engine::Log::Error("DestroyChildren: no IPoolService is registered; despawning through the PoolManager");
  // Counts down because a despawned child may leave the child list: removing index 2 of 3 leaves 0
  // and 1 in place, while counting up would skip children.
  for (int i = transform->childCount() - 1; i >= 0; --i) {
    engine::GameObject* child = transform->GetChild(i)->gameObject();
    if (pool != nullptr)
      pool->Despawn(child);
    else
      PoolManager::ReleaseObject(child);
  }
}

void TransformExtension::DestroyChildren(Transform* transform, const std::string& name, bool exact) {
  if (Missing(transform, "DestroyChildren", "transform")) return;
  auto all = transform->gameObject()->GetComponentsInChildren<Transform>(true);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Transform* t = *it;
    // The search result includes the starting transform itself, which has to survive.
    if (t == transform) continue;
    const std::string& n = t->gameObject()->name();
    // With `exact` false an empty name is found in every string, so all descendants match.
    if (exact ? n == name : n.find(name) != std::string::npos) engine::Object::Destroy(t->gameObject());
  }
}

Transform* TransformExtension::GetChildByName(Transform* transform, const std::string& name,
                                              bool canCreateIfNull) {
  if (Missing(transform, "GetChildByName", "transform")) return nullptr;
  Transform* found = transform->Find(name);
  if (found != nullptr || !canCreateIfNull) return found;
  engine::GameObject* go = engine::GameObject::Create(name);
  // The parent comes first: the local position set next is relative to it.
  go->transform()->SetParent(transform);
  go->transform()->SetLocalPosition(Vector3::zero());
  return go->transform();
}

void TransformExtension::SetParentUI(Transform* transform, engine::RectTransform* parent) {
  // The cast selects the Transform overload; without it this method would call itself without end.
  SetParentUI(transform, static_cast<Transform*>(parent));
}

void TransformExtension::SetParentUI(Transform* transform, Transform* parent) {
  if (Missing(transform, "SetParentUI", "transform")) return;
  // Keeping the world placement rewrites the local values, so scale and position are set
  // afterwards. Rotation is not reset and stays as it was in the world.
  transform->SetParent(parent, true);
  transform->SetLocalScale(Vector3::one());
  transform->SetLocalPosition(Vector3::zero());
}

void TransformExtension::LookAtAxisX2D(Transform* trans, const Transform* targetTrans) {
  if (Missing(targetTrans, "LookAtAxisX2D", "target")) return;
  LookAtAxisX2D(trans, targetTrans->position());
}

void TransformExtension::LookAtAxisX2D(Transform* trans, const Vector3& targetPosition) {
  if (Missing(trans, "LookAtAxisX2D", "transform")) return;
  const Vector3 own = trans->position();
  float angle = UnsignedAngle(Vector3(1.f, 0.f, 0.f), targetPosition - own);
  // UnsignedAngle gives 0 to 180 and cannot tell above from below, so a target that is not higher
  // gets a negative angle. An offset of (1, -1) gives 45, then -45. Straight left gives -180, the
  // same direction as 180.
  if (!(targetPosition.y > own.y)) angle = -angle;
  RotateZ(trans, angle);
}

void TransformExtension::LookAtAxisY2D(Transform* trans, const Transform* targetTrans) {
  if (Missing(targetTrans, "LookAtAxisY2D", "target")) return;
  LookAtAxisY2D(trans, targetTrans->position());
}

void TransformExtension::LookAtAxisY2D(Transform* trans, const Vector3& targetPosition) {
  if (Missing(trans, "LookAtAxisY2D", "transform")) return;
  const Vector3 own = trans->position();
  float angle = UnsignedAngle(targetPosition - own, Vector3(0.f, 1.f, 0.f));
  // A positive turn about z swings the y axis towards negative x, so here the sign comes from x:
  // an offset of (-1, 1) gives 45 and (1, 1) gives -45.
  if (!(targetPosition.x < own.x)) angle = -angle;
  RotateZ(trans, angle);
}

engine::Bounds TransformExtension::CombineBounds(Transform* transform) {
  if (Missing(transform, "CombineBounds", "transform")) return {};
  auto renderers = transform->gameObject()->GetComponentsInChildren<engine::Renderer>();
  if (renderers.empty()) {
    engine::Log::ErrorF("CombineBounds: '{}' has no renderer on it or below it",
                        transform->gameObject()->name());
    return engine::Bounds(transform->position(), Vector3::zero());
  }
  // Starts from a real renderer's box; growing a default box would also pull its own position into
  // the result.
  engine::Bounds bounds = renderers.front()->bounds();
  for (size_t i = 1; i < renderers.size(); ++i) bounds.Encapsulate(renderers[i]->bounds());
  return bounds;
}

std::vector<Vector3> TransformExtension::GetChildrenPositions(Transform* root) {
  std::vector<Vector3> positions;
  if (Missing(root, "GetChildrenPositions", "transform")) return positions;
  positions.reserve(static_cast<size_t>(root->childCount()));
  for (int i = 0; i < root->childCount(); ++i) positions.push_back(root->GetChild(i)->position());
  return positions;
}

engine::Vector2 TransformExtension::WorldToCanvasPosition(engine::RectTransform* canvas,
                                                          const engine::Camera* camera,
                                                          const Vector3& position) {
  if (Missing(canvas, "WorldToCanvasPosition", "canvas") ||
      Missing(camera, "WorldToCanvasPosition", "camera"))
    return {};
  const Vector3 v = camera->WorldToViewportPoint(position);
  const engine::Vector2 s = canvas->sizeDelta();
  const engine::Vector2 p = canvas->pivot();
  // Viewport coordinates are scaled to the canvas size, then the pivot's share is taken off. With
  // size 800 x 600, pivot (0.5, 0.5) and viewport point (0.75, 0.5), x is 600 - 400 = 200 and y is
  // 300 - 300 = 0. The depth v.z is not looked at, so a point behind the camera still gets a
  // position.
  return engine::Vector2(v.x * s.x - s.x * p.x, v.y * s.y - s.y * p.y);
}

void TransformExtensions::StretchFull(engine::RectTransform* rectTransform) {
  if (Missing(rectTransform, "StretchFull", "rect transform")) return;
  rectTransform->SetAnchorMin(engine::Vector2(0.f, 0.f));
  rectTransform->SetAnchorMax(engine::Vector2(1.f, 1.f));
  rectTransform->SetAnchoredPosition(engine::Vector2(0.f, 0.f));
}

// A null object is simply on no layer: false, without an error line.
bool GameObjectExtension::CompareLayer(const engine::GameObject* go, const std::string& layerName) {
  return go != nullptr && go->layer() == engine::LayerMask::NameToLayer(layerName);
}

void GameObjectExtension::SetLayerRecursively(engine::GameObject* go, int layer) {
  if (Missing(go, "SetLayerRecursively", "object")) return;
  go->Walk(true, [layer](const engine::GameObject& g) {
    // Walk hands out const references; the cast is what allows the layer to be set through them.
    const_cast<engine::GameObject&>(g).SetLayer(layer);
    return true;
  });
}

void GameObjectExtension::SetLayerRecursively(engine::GameObject* go, const std::string& layerName) {
  const int layer = engine::LayerMask::NameToLayer(layerName);
  // Checked before the walk, so a failed lookup never puts a negative layer on part of the tree.
  if (layer < 0) {
    engine::Log::ErrorF("SetLayerRecursively: there is no layer named '{}'", layerName);
    return;
  }
  SetLayerRecursively(go, layer);
}

engine::GameObject* GameObjectExtension::RaycastCollider2DTarget(const engine::GameObject* go,
                                                                 const Vector3& direction,
                                                                 const std::string& layerName,
                                                                 float maxDistance) {
  if (Missing(go, "RaycastCollider2DTarget", "object")) return nullptr;
  // Scaled to length one, so (0, 5, 0) and (0, 1, 0) cast the same ray; a direction of length 1e-5
  // or less becomes zero and is not divided by.
  const Vector3 dir = direction.magnitude() > 1e-5f ? direction / direction.magnitude() : Vector3::zero();
  const Vector3 origin = go->transform()->position();
  // An unknown layer name gives an empty mask: nothing is hit.
  const int mask = engine::LayerMask::GetMask({layerName});
  engine::RaycastHit2D hit = engine::Physics2D::Raycast(engine::Vector2(origin.x, origin.y),
                                                        engine::Vector2(dir.x, dir.y), maxDistance, mask);
  return hit.collider == nullptr ? nullptr : hit.collider->gameObject();
}

}  // namespace framework

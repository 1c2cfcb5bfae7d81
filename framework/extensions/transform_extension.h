#pragma once

#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/transform.h"

namespace engine {
class Camera;
}

namespace framework {

// Child removal and lookup, re-parenting under a canvas, 2D look-at rotations, render bounds and
// canvas positions of world points.
class TransformExtension {
 public:
  using Transform = engine::Transform;
  using Vector3 = engine::Vector3;

  // Despawns every direct child through the pool service, last child first.
  static void DestroyChildren(Transform* transform);
  // Destroys (at the end of the frame) every descendant, inactive ones included, whose name equals
  // `name` (exact) or contains it; deepest and last first. The transform itself is never removed.
  static void DestroyChildren(Transform* transform, const std::string& name, bool exact);
  // A child (or "a/b" descendant) by name, created at local (0, 0, 0) when missing and asked for.
  static Transform* GetChildByName(Transform* transform, const std::string& name, bool canCreateIfNull);
  // Under the parent, keeping the world placement, then at local position zero with scale one.
  static void SetParentUI(Transform* transform, engine::RectTransform* parent);
  static void SetParentUI(Transform* transform, Transform* parent);
  // Turns about z so the x (or y) axis points at the target.
  static void LookAtAxisX2D(Transform* trans, const Transform* targetTrans);
  static void LookAtAxisX2D(Transform* trans, const Vector3& targetPosition);
  static void LookAtAxisY2D(Transform* trans, const Transform* targetTrans);
  static void LookAtAxisY2D(Transform* trans, const Vector3& targetPosition);
  // World bounds of every renderer on the object and its active descendants. Without any renderer:
  // an error line and empty bounds at the transform's position.
  static engine::Bounds CombineBounds(Transform* transform);
  // World positions of the direct children, in child order.
  static std::vector<Vector3> GetChildrenPositions(Transform* root);
  // The point's offset from the canvas pivot in canvas units, for an anchored position.
  static engine::Vector2 WorldToCanvasPosition(engine::RectTransform* canvas, const engine::Camera* camera,
                                               const Vector3& position);

  // The unsigned angle in degrees between two vectors (0 for a zero vector).
  static float UnsignedAngle(const Vector3& from, const Vector3& to);
};

// Re-parenting under a canvas and rectangle-transform helpers.
class TransformExtensions {
 public:
  static void SetParentUI(engine::Transform* transform, engine::RectTransform* parent) {
    TransformExtension::SetParentUI(transform, parent);
  }
  static void SetParentUI(engine::Transform* transform, engine::Transform* parent) {
    TransformExtension::SetParentUI(transform, parent);
  }
  // The transform seen as a rectangle transform, or null for a plain one.
  static engine::RectTransform* rectTransform(engine::Transform* transform) {
    return dynamic_cast<engine::RectTransform*>(transform);
  }
  // Anchors over the whole parent, anchored position zero; the size offset stays.
  static void StretchFull(engine::RectTransform* rectTransform);
};

// Layer tests and assignment over an object tree, and a 2D ray from an object.
class GameObjectExtension {
 public:
  static bool CompareLayer(const engine::GameObject* go, const std::string& layerName);
  static void SetLayerRecursively(engine::GameObject* go, int layer);
  // An unknown layer name is an error line and changes nothing.
  static void SetLayerRecursively(engine::GameObject* go, const std::string& layerName);
  // The object of the first 2D collider on the named layer hit by a ray from the object's position.
  static engine::GameObject* RaycastCollider2DTarget(const engine::GameObject* go,
                                                     const engine::Vector3& direction,
                                                     const std::string& layerName, float maxDistance);
};

// Layer bits of a mask; the layer number is taken modulo 32.
class LayerMaskExtension {
 public:
  static engine::LayerMask RemoveLayer(engine::LayerMask layerMask, int layer) {
    return engine::LayerMask(static_cast<int>(static_cast<unsigned>(layerMask.value) & ~Bit(layer)));
  }
  static engine::LayerMask AddLayer(engine::LayerMask layerMask, int layer) {
    return engine::LayerMask(static_cast<int>(static_cast<unsigned>(layerMask.value) | Bit(layer)));
  }
  static bool Contains(engine::LayerMask mask, const engine::GameObject* go) {
    return go != nullptr && (static_cast<unsigned>(mask.value) & Bit(go->layer())) != 0;
  }

 private:
  static unsigned Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
};

}  // namespace framework

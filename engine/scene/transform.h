#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object, and its place in the hierarchy.
// The transform owns its children's game objects.
class Transform : public Component {
 public:
  ~Transform() override;

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const {
    Settle();
    return static_cast<int>(children_.size());
  }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* parent) const;  // true for itself too
  // Finds a descendant by a path of child names ("a/b"), inactive ones included.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Moved();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    Moved();
  }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Moved();
  }
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& e);

  Vector3 position() const;
  void SetPosition(const Vector3& p) {
    // A root's world position is its local one; tweens write it every frame.
    if (parent_ == nullptr) return SetLocalPosition(p);
    // Level objects are children of roots: the root's inverse, when current, is read inline.
    if (const Matrix4x4* inverse = parent_->RootInverse())
      return SetLocalPosition(inverse->MultiplyPoint3x4(p));
    SetChildPosition(p);
  }
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& e);
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

  // Children as owned objects, in sibling order (for the scene code).
  const std::vector<std::shared_ptr<GameObject>>& children() const {
    Settle();
    return children_;
  }
  // Drops children destroyed in the current destroy batch from the list.
  void Settle() const {
    if (childrenStale_) Compact();
  }

  // Counts changes of any transform's pose or parent, so that a cache built from poses (the 2D
  // physics) can tell at once that nothing moved.
  static uint64_t poseChanges() { return poseChanges_; }

  // For a facility that keeps raw pointers to transforms in a cache of its own (the tweens'
  // shortcut): once asked, freeing this transform calls the listener, before its memory goes.
  using FreedListener = void (*)(const Transform*);
  static void SetFreedListener(FreedListener listener) { freedListener_ = listener; }
  void ReportWhenFreed() const { reportFreed_ = true; }
  // For a facility writing many local positions in a row with no other code running between
  // (the tweens' shortcut): the write without its count, and the count added once after.
  void SetLocalPositionUncounted(const Vector3& p) {
    localPosition_ = p;
    poseDirty_ = true;
  }
  static void CountPoseChanges(uint64_t n) { poseChanges_ += n; }

 protected:
  friend class GameObject;
  friend class World;
  friend class Scene;
  virtual void CopyPoseFrom(const Transform& other);
  void Compact() const;
  static void PoseChanged() { ++poseChanges_; }
  // This transform's own pose was written.
  void Moved() {
    poseDirty_ = true;
    PoseChanged();
  }

  Transform* parent_ = nullptr;
  // Mutable for the const readers, which compact a list left stale by a destroy batch.
  mutable std::vector<std::shared_ptr<GameObject>> children_;
  mutable bool childrenStale_ = false;
  mutable bool reportFreed_ = false;
  // The local pose changed since the world matrix was cached (set by every write of it).
  mutable bool poseDirty_ = true;
  Vector3 localPosition_ = Vector3::zero();
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();

 private:
  void SetChildPosition(const Vector3& p);
  // The world matrix (and its inverse), kept from the last time it was asked for until the local
  // pose is written (poseDirty_) or the parent or the parent's matrix changes: tweens write a
  // child's position every frame, and each write needs its parent's inverse. Reads check the
  // chain up, so a write never has to visit the children.
  struct WorldCache {
    const Transform* parent = nullptr;  // compared, never followed
    uint64_t parentStamp = 0;
    uint64_t stamp = 0;  // which computation this is (0: none yet)
    Matrix4x4 world;
    bool hasInverse = false;
    Matrix4x4 inverse;
  };
  const WorldCache& World() const;
  const Matrix4x4& WorldInverse() const;
  // A root's cached inverse while its pose is unchanged since it was made, else null.
  const Matrix4x4* RootInverse() const {
    const WorldCache* c = world_.get();
    if (parent_ != nullptr || poseDirty_ || c == nullptr || !c->hasInverse || c->parent != nullptr)
      return nullptr;
    return &c->inverse;
  }
  mutable std::unique_ptr<WorldCache> world_;
  static inline uint64_t worldStamps_ = 0;

  static inline uint64_t poseChanges_ = 0;
  static inline FreedListener freedListener_ = nullptr;
};

}  // namespace engine

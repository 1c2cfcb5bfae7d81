/*
 * Keeps game objects in a tree and works out their world poses from the local position, rotation
 * and scale stored in each transform. The owning pointers sit in the parent's child list, or in
 * the scene's root list for an object without a parent, so a move between lists carries ownership
 * along. A destroy batch can leave dead entries in both lists, which is why they are settled
 * before they are searched or indexed. Pose writes just mark the transform dirty and raise a
 * shared change count; matrices are rebuilt when next read. Reparenting joins the two halves: it
 * relinks, restores the world pose if asked, then refreshes activity.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

// The listener runs after the destructors of derived classes, so it should treat the pointer as a
// key to drop from its cache, not as a complete object.
Transform::~Transform() {
  if (reportFreed_ && freedListener_ != nullptr) freedListener_(this);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  // childCount() settles the list first, so the index counts living children and the direct read
  // of children_ below matches it.
  if (index < 0 || index >= childCount()) {
    Log::ErrorF("Transform child out of bounds: index {} of {} children of '{}'", index, childCount(),
                name());
    return nullptr;
  }
  return children_[static_cast<size_t>(index)]->transform();
}

void Transform::Compact() const {
  std::erase_if(children_, [](const std::shared_ptr<GameObject>& c) { return c->IsDestroyed(); });
  childrenStale_ = false;
}

// Gives 0 both for the first sibling and for an object that has no list or isn't found in it.
int Transform::GetSiblingIndex() const {
  if (parent_ != nullptr) parent_->Settle();
  if (Scene* s = gameObject()->scene_) s->Settle();
  const auto* list = parent_ ? &parent_->children_ : nullptr;
  if (list == nullptr) {
    Scene* s = gameObject()->scene_;
    if (s == nullptr) return 0;
    list = &s->roots_;
  }
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == gameObject()) return static_cast<int>(i);
  return 0;
}

// The index counts places after the object has been taken out: in [A, B, C], moving A to 1 gives
// [B, A, C]. Out-of-range values are clamped, so with three siblings left an index of 9 becomes 3,
// the end.
void Transform::SetSiblingIndex(int index) {
  if (parent_ != nullptr) parent_->Settle();
  if (Scene* s = gameObject()->scene_) s->Settle();
  auto* list = parent_ ? &parent_->children_ : nullptr;
  if (list == nullptr) {
    Scene* s = gameObject()->scene_;
    if (s == nullptr) return;
    list = &s->roots_;
  }
  auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == gameObject(); });
  if (it == list->end()) return;
  // Moving the owner out first keeps the object alive while its entry is erased.
  auto self = std::move(*it);
  list->erase(it);
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* parent) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_)
    if (t == parent) return true;
  return false;
}

// Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this transform. The
// first child with a matching name is taken without backtracking: if two children are called "a"
// and only the second has "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (auto& c : t->children())
      if (c->name() == part) {
        next = c->transform();
        break;
      }
    if (next == nullptr) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (go->IsDestroyed()) return;
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so this also rejects parenting an object to
  // itself.
  if (parent != nullptr && (parent->IsDestroyed() || parent->IsChildOf(this))) {
    Log::ErrorF("Can't parent '{}' under '{}': it would be its own ancestor or the parent is gone", name(),
                parent->name());
    return;
  }
  // The world pose is only kept when asked: building a tree parents every node with its local pose.
  Vector3 pos, scale;
  Quaternion rot;
  // The world pose has to be read while the old parent is still linked, since it is derived
  // through that parent.
  if (worldPositionStays) {
    pos = position();
    rot = rotation();
    scale = lossyScale();
  }

  // An object detached to no parent becomes a root of the scene it belonged to before the move.
  Scene* scene = go->scene();
  std::shared_ptr<GameObject> self;
  if (parent_ != nullptr) parent_->Settle();
  if (go->scene_ != nullptr) go->scene_->Settle();
  auto take = [&](std::vector<std::shared_ptr<GameObject>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [go](auto& p) { return p.get() == go; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
  };
  if (parent_ != nullptr) {
    take(parent_->children_);
  } else if (go->scene_ != nullptr) {
    take(go->scene_->roots_);
  }
  // If neither list held the object, its own shared pointer supplies the ownership the new list
  // needs.
  if (!self) self = std::static_pointer_cast<GameObject>(go->SharedFromThis());

  if (parent != nullptr) {
    parent->children_.push_back(std::move(self));
    parent_ = parent;
    // A child's own scene pointer is cleared, and the branch below sets it again when the object
    // becomes a root.
    go->scene_ = nullptr;
  } else {
    parent_ = nullptr;
    go->scene_ = scene;
    if (scene != nullptr) scene->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale is a per-axis product, so the local one is a quotient: world 2 under a parent of
    // 4 gives 0.5. A parent axis of 0 can't be undone and gives 0 instead of infinity.
    auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    localScale_ = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
  }
  // Needed even when the local pose is unchanged, because a new parent counts as a pose change; it
  // also covers the direct write of localScale_.
  Moved();
  // Comes last because it may run Awake, OnEnable or OnDisable, which must see the finished links
  // and pose.
  World::RefreshActivity(go);
}

void Transform::DetachChildren() {
  // SetParent ignores a destroyed child, so one left at the back would keep the loop from ending.
  // Taking from the back appends [A, B, C] to the scene's roots as C, B, A.
  Settle();
  while (!children_.empty()) children_.back()->transform()->SetParent(nullptr, true);
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

const Transform::WorldCache& Transform::World() const {
  const WorldCache* parent = parent_ != nullptr ? &parent_->World() : nullptr;
  const uint64_t parentStamp = parent != nullptr ? parent->stamp : 0;
  if (!world_) world_ = std::make_unique<WorldCache>();
  WorldCache& c = *world_;
  // Stamps come from one shared counter, so a rebuilt parent is noticed by number alone. With a
  // root at stamp 5 and its child at 6, moving the root rebuilds it as 7; the child still
  // remembers 5, so it is rebuilt as 8.
  if (c.stamp == 0 || poseDirty_ || c.parent != parent_ || c.parentStamp != parentStamp) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    c.world = parent != nullptr ? parent->world * local : local;
    poseDirty_ = false;
    c.parent = parent_;
    c.parentStamp = parentStamp;
    c.stamp = ++worldStamps_;
    // The inverse is left until someone asks for it, so plain matrix reads don't pay for it.
    c.hasInverse = false;
  }
  return c;
}

const Matrix4x4& Transform::WorldInverse() const {
  const WorldCache& c = World();
  if (!c.hasInverse) [[unlikely]] {
    world_->inverse = c.world.inverse();
    world_->hasInverse = true;
  }
  return c.inverse;
}

Matrix4x4 Transform::localToWorldMatrix() const { return World().world; }
Matrix4x4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

// Uses the parent's matrix and not this transform's own, so reading a position just written
// doesn't rebuild the local matrix.
Vector3 Transform::position() const {
  return parent_ ? parent_->World().world.MultiplyPoint3x4(localPosition_) : localPosition_;
}
// Requires a parent; SetPosition handles roots before coming here.
void Transform::SetChildPosition(const Vector3& p) {
  // The parent's cached inverse is read in place, not copied.
  SetLocalPosition(parent_->WorldInverse().MultiplyPoint3x4(p));
}
Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(const Quaternion& q) {
  // Removes the parent's turn from the left: under a parent turned 90 degrees about Y, a world
  // turn of 120 about Y is stored as 30.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }
Vector3 Transform::right() const { return rotation() * Vector3::right(); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return World().world.MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return WorldInverse().MultiplyPoint3x4(p);
}
// Directions are only rotated and keep their length, while TransformVector goes through the matrix
// and so picks up scale too.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return worldToLocalMatrix().MultiplyVector(v);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  if (relativeTo == Space::World) {
    SetPosition(position() + delta);
  } else {
    // The delta follows the object's own axes but is measured in world units, as its scale is not
    // applied.
    SetPosition(position() + TransformDirection(delta));
  }
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Swings the offset from the point: from (3,0,0) around (1,0,0), 180 degrees about Y turns
  // offset 2 into -2 and lands on (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 dir = worldPosition - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Copies local values only, so under a different parent the world pose differs. Writing the fields
// directly counts one pose change instead of three.
void Transform::CopyPoseFrom(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  Moved();
}

}  // namespace engine

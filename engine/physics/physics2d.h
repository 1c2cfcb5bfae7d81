#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class ContactTable;
struct Physics2DAccess;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

// Bits of Rigidbody2D::constraints.
struct RigidbodyConstraints2D {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 1;
  static constexpr int FreezePositionY = 2;
  static constexpr int FreezePosition = 3;
  static constexpr int FreezeRotation = 4;
  static constexpr int FreezeAll = 7;
};

// A body of the 2D simulation. Colliders on its object and below it move with it; each fixed
// step the body writes its position (x, y; depth kept) and z rotation back to the transform, and
// a transform moved by game code teleports the body at the next step or query.
// Mass is the body's own setting (default 1), not derived from the collider areas.
class Rigidbody2D : public Behaviour {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  // Off makes the body dynamic.
  void SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
  }
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  int constraints() const { return constraints_; }
  void SetConstraints(int constraints);
  bool freezeRotation() const { return (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0; }
  void SetFreezeRotation(bool freeze);
  // Not simulated: no motion, no contacts, invisible to queries.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  Vector2 velocity() const;
  void SetVelocity(const Vector2& v);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  Vector2 position() const;
  // Degrees.
  float rotation() const;

  // Force mode acts over the next step; impulse mode changes the velocity at once (by impulse / mass).
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void WakeUp();
  void Sleep();
  // Touching the other collider at the last step (contacts or trigger overlaps of this body's colliders).
  bool IsTouching(const Collider2D* collider) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct Physics2DAccess;
  friend class ContactTable;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.f;
  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  int constraints_ = 0;
  bool simulated_ = true;

  Vector2 pendingVelocity_;
  float pendingAngularVelocity_ = 0.f;
  b2Body* body_ = nullptr;
  bool live_ = false;
  Vector3 writtenPosition_;
  Quaternion writtenRotation_;
  // The body's pose when last written back or teleported: an unchanged pose skips the write-back.
  Vector2 bodyPosition_;
  float bodyAngle_ = 0.f;
  // The last rotation and body angle the write-back found in agreement (NaN: none yet).
  Quaternion agreedRotation_{std::numeric_limits<float>::quiet_NaN(), 0.f, 0.f, 0.f};
  float agreedAngle_ = std::numeric_limits<float>::quiet_NaN();
  std::vector<Collider2D*> hosted_;  // the colliders whose fixtures are on this body
};

// A behaviour that hears a collider's contacts, with the contact hooks its type overrides.
struct ContactReceiver {
  Ref<Behaviour> behaviour;
  unsigned hooks = 0;
};

// Base of the 2D colliders. Without a rigidbody on its object or a parent, a collider is static
// and follows its transform (moved, turned or scaled) at the next step or query.
class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vector2 offset() const { return offset_; }
  void SetOffset(const Vector2& offset);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The live rigidbody that carries this collider, or null for a static collider.
  Rigidbody2D* attachedRigidbody() const;
  // World-space bounds of the current shape (depth: the object's z, no thickness).
  Bounds bounds() const;
  bool OverlapPoint(const Vector2& point) const;
  // Touching at the last step: contacts for solid colliders, overlaps for triggers. Contacts need a
  // rigidbody on at least one side, as in the simulation.
  bool IsTouching(const Collider2D* other) const;

  void OnEnable() override;
  void OnDisable() override;

  // Convex pieces in world space: circles (radius > 0) or polygons (counter-clockwise points).
  struct Shape {
    bool circle = false;
    Vector2 center;
    float radius = 0.f;
    std::vector<Vector2> points;
  };
  virtual void WorldShapes(std::vector<Shape>& out) const = 0;

 protected:
  // Shape settings changed: rebuild at the next step or query.
  void MarkDirty();
  Matrix4x4 LocalToWorld() const;

  bool isTrigger_ = false;
  Vector2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0.f;

 private:
  friend struct Physics2DAccess;
  friend class ContactTable;
  bool dirty_ = true;
  bool registered_ = false;
  bool moved_ = false;            // queued for the next trigger pass
  bool countedTrigger_ = false;   // counted among the built triggers
  unsigned movedPass_ = 0;        // the trigger pass it last moved in
  unsigned hooks_ = 0;            // the contact hooks of its receivers
  uint64_t receiversAt_ = ~0ull;  // component additions when the receivers were taken
  std::vector<ContactReceiver> receivers_;
  b2Body* ownBody_ = nullptr;   // the static body of a collider without a rigidbody
  b2Body* hostBody_ = nullptr;  // the body the fixtures are on
  Rigidbody2D* hostRb_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  Vector3 cachedPosition_;
  Quaternion cachedRotation_;
  Vector3 cachedScale_;
  Matrix4x4 cachedRelative_;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(const Vector2& size);
  void WorldShapes(std::vector<Shape>& out) const override;

 private:
  friend struct Physics2DAccess;
  Vector2 size_{1.f, 1.f};
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // The radius scales with the larger of the object's x and y scales.
  void WorldShapes(std::vector<Shape>& out) const override;

 private:
  friend struct Physics2DAccess;
  float radius_ = 0.5f;
};

// One closed outline, convex or not (concave outlines are split into triangles).
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  int pathCount() const { return 1; }
  const std::vector<Vector2>& GetPath(int index) const { return (void)index, points_; }
  void SetPath(int index, std::vector<Vector2> points);
  void WorldShapes(std::vector<Shape>& out) const override;

 private:
  friend struct Physics2DAccess;
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

struct ContactPoint2D {
  Vector2 point;
  // Points from the other collider towards the receiving one.
  Vector2 normal;
  float separation = 0.f;
};

// A contact as seen by one side: `collider` is the other one, `otherCollider` the receiver's own.
class Collision2D {
 public:
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;
  std::vector<ContactPoint2D> contacts;
  // Velocity of the other body relative to the receiver's.
  Vector2 relativeVelocity;

  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint2D GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;
  float distance = 0.f;
  // Of the ray's length (0 for point queries and rays starting inside a collider).
  float fraction = 0.f;

  Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

// The 2D simulation: one world per scene, stepped in the fixed phase, and queries over the colliders
// of every loaded scene. Queries that return one collider give the nearest along the ray, and among
// equals (point and area queries) the one with the lowest z, that is the nearest to a camera at -z.
class Physics2D {
 public:
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr int AllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vector2 gravity();
  static void SetGravity(const Vector2& gravity);
  // When off, the fixed phase does not step; Simulate steps by hand.
  static bool autoSimulation();
  static void SetAutoSimulation(bool on);
  // One step of the given length: sync transforms, step, write bodies back, raise contact callbacks.
  static void Simulate(float step);
  // Brings the simulation up to date with moved transforms (queries do this themselves).
  static void SyncTransforms();

  // A zero direction or a zero distance makes the cast a point query at the origin.
  static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = kInfinity,
                              int layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                              float distance = kInfinity,
                                              int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapPoint(const Vector2& point, int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(const Vector2& point, int layerMask = DefaultRaycastLayers);
  // The rectangle between two corners.
  static Collider2D* OverlapArea(const Vector2& pointA, const Vector2& pointB,
                                 int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapAreaAll(const Vector2& pointA, const Vector2& pointB,
                                                 int layerMask = DefaultRaycastLayers);
  // angle in degrees.
  static Collider2D* OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapCircle(const Vector2& point, float radius, int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                   int layerMask = DefaultRaycastLayers);
  static bool IsTouching(const Collider2D* a, const Collider2D* b);

  static void Reset();
};

}  // namespace engine

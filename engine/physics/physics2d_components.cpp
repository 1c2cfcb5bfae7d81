// The 2D physics components: Rigidbody2D and the collider base, their content registration, and
// the result types handed to game code.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics2d_world.h"
#include "engine/scene/game_object.h"

namespace engine {

using physics2d::B;
using physics2d::PlaneAngle;
using physics2d::S;
using physics2d::V;

// The names are bound to members, not to setters, so a value stored through them does not reach
// Box2D by itself. CreateBody and Build read these members when they make the body and the
// fixtures.
void Physics2DAccess::RegisterTypes() {
  TypeRegistry::Register<Rigidbody2D>()
      .Base<Behaviour>()
      .Field("bodyType", &Rigidbody2D::bodyType_)
      .Field("gravityScale", &Rigidbody2D::gravityScale_)
      .Field("mass", &Rigidbody2D::mass_)
      .Field("drag", &Rigidbody2D::drag_)
      .Field("angularDrag", &Rigidbody2D::angularDrag_)
      .Field("constraints", &Rigidbody2D::constraints_)
      .Field("simulated", &Rigidbody2D::simulated_);
  TypeRegistry::Register<Collider2D>()
      .Base<Behaviour>()
      .Field("isTrigger", &Collider2D::isTrigger_)
      .Field("offset", &Collider2D::offset_)
      .Field("friction", &Collider2D::friction_)
      .Field("bounciness", &Collider2D::bounciness_);
  TypeRegistry::Register<BoxCollider2D>().Base<Collider2D>().Field("size", &BoxCollider2D::size_);
  TypeRegistry::Register<CircleCollider2D>().Base<Collider2D>().Field("radius", &CircleCollider2D::radius_);
  TypeRegistry::Register<PolygonCollider2D>().Base<Collider2D>().Field("points", &PolygonCollider2D::points_);
}
// Runs the registration during static initialisation; the bool is there to give the lambda a place
// to run.
[[maybe_unused]] static const bool kRegistered = [] {
  Physics2DAccess::RegisterTypes();
  return true;
}();

// --- Rigidbody2D ---

Rigidbody2D::~Rigidbody2D() {
  // Without this, S().bodies would keep a pointer to a destroyed component. After a Reset body_ is
  // null while live_ can still be true, so either one is enough.
  if (live_ || body_) OnDisable();
}

void Rigidbody2D::OnEnable() {
  Physics2DAccess::EnsureHooks();
  Physics2DAccess::Register(this);
}

void Rigidbody2D::OnDisable() { Physics2DAccess::Unregister(this); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (!body_) return;
  // SetType makes Box2D recompute the mass from the fixtures. A 2 by 1 box at density 1 would
  // weigh 2 even with mass_ at 5, so ApplyMass has to follow.
  body_->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                 : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody);
  Physics2DAccess::ApplyMass(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  // A sleeping body is not integrated, so without the wake-up the new scale would show no effect
  // until something else disturbed it.
  if (body_) body_->SetGravityScale(scale), body_->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
  mass_ = mass;
  Physics2DAccess::ApplyMass(this);
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetConstraints(int constraints) {
  // Bits outside FreezeAll are dropped. Rotation is frozen by Box2D itself; the position axes are
  // held by Simulate around the step.
  constraints_ = constraints & RigidbodyConstraints2D::FreezeAll;
  if (body_) {
    // Changing the fixed rotation also resets the mass data, hence the ApplyMass after it.
    body_->SetFixedRotation(freezeRotation());
    Physics2DAccess::ApplyMass(this);
  }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                        : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  if (!body_) return;
  body_->SetEnabled(simulated);
  // Its overlaps begin or end at the next step.
  S().contacts.MovedAll(this);
}

// While there is no body the pending value stands in. CreateBody hands it over and DestroyBody
// saves it back, so a velocity survives disabling and enabling.
Vector2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(const Vector2& v) {
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity(B(v));
}

float Rigidbody2D::angularVelocity() const {
  // Degrees outside, radians in Box2D: 180 is passed on as about 3.14159.
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  return body_ ? V(body_->GetPosition()) : Vector2(transform()->position());
}

float Rigidbody2D::rotation() const {
  // Box2D does not wrap its angle, so a body can report 540 after one and a half turns; the
  // transform fallback stays within -180 to 180.
  return body_ ? body_->GetAngle() * Mathf::Rad2Deg : PlaneAngle(transform()->rotation()) * Mathf::Rad2Deg;
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  // Without a dynamic body the force is dropped, not queued. An impulse changes the velocity at
  // once (10 on mass 2 adds 5), while a force acts during the next step.
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(B(force), true);
  else
    body_->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : true; }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

bool Rigidbody2D::IsTouching(const Collider2D* collider) const {
  if (collider == nullptr) return false;
  // Covers child colliders too: attachedRigidbody climbs from each collider to its nearest live
  // body. The cost grows with the number of registered colliders.
  for (Collider2D* c : S().colliders)
    if (c->attachedRigidbody() == this && Physics2D::IsTouching(c, collider)) return true;
  return false;
}

// --- Collider2D ---

Collider2D::~Collider2D() {
  // Reset clears registered_, so a collider destroyed after it is not unregistered again.
  if (registered_) OnDisable();
}

void Collider2D::OnEnable() {
  Physics2DAccess::EnsureHooks();
  Physics2DAccess::Register(this);
}

void Collider2D::OnDisable() { Physics2DAccess::Unregister(this); }

void Collider2D::MarkDirty() {
  // dirty_ alone is not enough: Sync returns early while S().dirty is false and no pose changed.
  // The rebuild waits for a sync, so several setters in a row cost one.
  dirty_ = true;
  Physics2DAccess::ForceSync();
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger_ != trigger) isTrigger_ = trigger, MarkDirty();
}
void Collider2D::SetOffset(const Vector2& offset) {
  offset_ = offset;
  MarkDirty();
}
void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  MarkDirty();
}
void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  MarkDirty();
}

// Looked up afresh instead of read from hostRb_, which still names the old body until the next
// sync.
Rigidbody2D* Collider2D::attachedRigidbody() const { return Physics2DAccess::LiveRigidbody(this); }

Matrix4x4 Collider2D::LocalToWorld() const { return transform()->localToWorldMatrix(); }

bool Collider2D::IsTouching(const Collider2D* other) const { return Physics2D::IsTouching(this, other); }

// --- results ---

GameObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision2D::transform() const { return collider ? collider->transform() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

}  // namespace engine

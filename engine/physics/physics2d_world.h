#pragma once

// The internals of the 2D simulation, shared by its sources: one Box2D world per scene, the
// registered bodies and colliders, and the operations that keep Box2D in step with the scene.

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/work_flag.h"
#include "engine/physics/contact_tracking.h"
#include "engine/physics/physics2d.h"

namespace engine {

class Scene;

namespace physics2d {

struct WorldEntry {
  Scene* scene = nullptr;
  std::unique_ptr<b2World> world;
};

struct State {
  ContactTable contacts;  // first in, last out: the worlds report to it
  std::vector<std::unique_ptr<WorldEntry>> worlds;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<std::pair<Rigidbody2D*, b2Vec2>> frozen;  // scratch of a step
  Vector2 gravity{0.f, -9.81f};
  bool autoSimulation = true;
  // Something the transforms don't show changed (a collider or body came or went, a shape
  // setting changed); otherwise a sync is needed only when a transform changed since the last.
  bool dirty = true;
  uint64_t syncedPoses = ~0ull;
  // False once a step found no body, collider, world or contact left; set again by a body or
  // collider joining (nothing else can give a step work), read by the fixed step's hook.
  WorkFlag active;
};

State& S();

inline b2Vec2 B(const Vector2& v) { return {v.x, v.y}; }
inline Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
// The z angle of a rotation, in radians (the direction its x axis points to in the plane).
float PlaneAngle(const Quaternion& q);

}  // namespace physics2d

// The private parts the simulation works on.
struct Physics2DAccess {
  static void RegisterTypes();
  static void EnsureHooks();
  static b2World* WorldFor(GameObject* go);
  static Rigidbody2D* LiveRigidbody(const Collider2D* c);

  // Bodies and fixtures.
  static void CreateBody(Rigidbody2D* rb);
  static void DestroyBody(Rigidbody2D* rb);
  static void ApplyMass(Rigidbody2D* rb);
  static void DestroyFixtures(Collider2D* c);
  static void WakeTouching(Collider2D* c);
  static void Build(Collider2D* c, Rigidbody2D* rb);

  // Keeping Box2D in step with the scene.
  static void SyncCollider(Collider2D* c);
  static void Sync();
  static void ForceSync() { physics2d::S().dirty = true; }
  static void WriteBack();
  static void Simulate(float step);
  static void DropEmptyWorlds();
  static void Reset();

  static void Register(Collider2D* c);
  static void Unregister(Collider2D* c);
  static void Register(Rigidbody2D* rb);
  static void Unregister(Rigidbody2D* rb);

  static const std::vector<b2Fixture*>& Fixtures(const Collider2D* c) { return c->fixtures_; }
  static Rigidbody2D* HostRigidbody(const Collider2D* c) { return c->hostRb_; }
  static b2Body* HostBody(const Collider2D* c) { return c->hostBody_; }
  static b2Body* Body(const Rigidbody2D* rb) { return rb->body_; }
};

}  // namespace engine

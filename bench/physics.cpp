// The 2D physics wrapper side by side with raw Box2D on the same worlds: 500 boxes falling on a
// ground for 300 steps, 200 overlapping triggers, and 10,000 closest-hit ray casts into the
// settled boxes. Each pair runs in this one program; run with
//   --benchmark_repetitions=11 --benchmark_enable_random_interleaving=true
// to interleave them. The "allocs_per_step" counters come from a replaced global operator new:
// they count the wrapper's (and the standard library's) allocations; Box2D allocates through
// malloc inside its own block and stack allocators, which this counter does not see.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/physics/physics2d.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

// Builds the same pile, triggers and rays for the engine's static physics calls and for a Box2D
// world used directly, then times both. The position functions and the ray generator are
// deterministic and shared, so the two halves start from equal input. The counters for hits,
// distance sum and touching pairs show whether they also did comparable work. The wrapper half
// lives in shared engine state, which it resets before building and after measuring, while each
// raw benchmark owns its world. A change to one half's sizes, materials or step counts needs the
// same change in the other.
constexpr float kStep = 0.02f;
// Reduces the repetitions of a benchmark to the fastest one, the run least disturbed by the
// machine. The vector must not be empty, as the result is dereferenced.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
constexpr int kBoxes = 500;
constexpr int kBoxSteps = 300;
constexpr int kTriggers = 200;
constexpr int kTriggerSteps = 100;
constexpr int kRays = 10000;
constexpr int kSteadySteps = 20;

// Box i of the pile: 25 columns, 20 rows, a little apart so that they fall and settle.
Vector2 BoxPosition(int i) { return {-13.f + 1.1f * static_cast<float>(i % 25), 1.f + 1.2f * (i / 25)}; }

// Trigger i: scattered over a 6 x 6 square, so that each overlaps many others.
Vector2 TriggerPosition(int i) {
  // The unsigned product wraps, which scatters neighbouring indices the same way in each run.
  // Index 1 gives 2654435761: the remainder by 600 is 361, so x is 3.61, and the quotient's
  // remainder is 259, so y is 2.59.
  unsigned h = static_cast<unsigned>(i) * 2654435761u;
  return {static_cast<float>(h % 600u) / 100.f, static_cast<float>((h / 600u) % 600u) / 100.f};
}

struct RayCase {
  // The direction has unit length, so the distance is in world units and a hit fraction times it
  // gives the hit distance.
  Vector2 origin, direction;
  float distance;
};

// Downward rays over the pile and sideways rays through it, from a fixed generator.
std::vector<RayCase> Rays() {
  std::vector<RayCase> rays;
  unsigned s = 12345u;
  auto next = [&] {
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < kRays; ++i) {
    // Even rays start at y = 40, above the topmost row at 23.8, and are long enough to pass the
    // ground. Odd rays start left of the pile at heights from 0 to 12. Braced initialisation
    // evaluates left to right, which fixes the order in which the two random numbers are drawn.
    if (i % 2 == 0)
      rays.push_back({{-16.f + 32.f * next(), 40.f}, Vector2(next() - 0.5f, -1.f).normalized(), 60.f});
    else
      rays.push_back({{-30.f, 12.f * next()}, Vector2(1.f, next() - 0.5f).normalized(), 60.f});
  }
  return rays;
}

// --- the wrapper ---

void BuildWrapperPile() {
  engine::Runtime::ResetAll();
  GameObject* ground = GameObject::Create("ground");
  ground->transform()->SetPosition({0.f, -0.5f, 0.f});
  // Full extents, so the ground's top lies at y = 0. The raw pile gives the same box as half
  // extents, 50 by 0.5.
  ground->AddComponent<BoxCollider2D>()->SetSize({100.f, 1.f});
  for (int i = 0; i < kBoxes; ++i) {
    GameObject* go = GameObject::Create("box");
    go->transform()->SetPosition(Vector3(BoxPosition(i)));
    // Size, density, friction and damping stay at the component defaults here, while the raw pile
    // spells its values out. A changed default would make the pair compare different worlds.
    go->AddComponent<BoxCollider2D>();
    go->AddComponent<Rigidbody2D>();
  }
}

void BuildWrapperTriggers() {
  engine::Runtime::ResetAll();
  for (int i = 0; i < kTriggers; ++i) {
    GameObject* go = GameObject::Create("trigger");
    go->transform()->SetPosition(Vector3(TriggerPosition(i)));
    go->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    // Without gravity the triggers stay where they were scattered, so their overlaps last through
    // all the steps.
    go->AddComponent<Rigidbody2D>()->SetGravityScale(0.f);
  }
}

// Allocations per step over a few steps of an already running world.
template <typename StepFn>
double AllocationsPerStep(StepFn&& step) {
  // This advances the world by another 20 steps, so callers run it outside the timed part.
  long long before = bench::allocations.load();
  for (int i = 0; i < kSteadySteps; ++i) step();
  return static_cast<double>(bench::allocations.load() - before) / kSteadySteps;
}

void BM_Wrapper500Boxes(benchmark::State& state) {
  double allocs = 0.;
  for (auto _ : state) {
    // Each iteration needs a fresh pile, since a settled one would cost something else to step.
    // Building it is kept out of the time.
    state.PauseTiming();
    BuildWrapperPile();
    state.ResumeTiming();
    for (int i = 0; i < kBoxSteps; ++i) Physics2D::Simulate(kStep);
    state.PauseTiming();
    allocs = AllocationsPerStep([] { Physics2D::Simulate(kStep); });
    engine::Runtime::ResetAll();
    // The timer must be running again when the iteration ends, because the next one begins by
    // pausing it.
    state.ResumeTiming();
  }
  state.counters["allocs_per_step"] = allocs;
}
BENCHMARK(BM_Wrapper500Boxes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

void BM_Wrapper200Triggers(benchmark::State& state) {
  BuildWrapperTriggers();
  // The first step creates the contacts, so the loop times a world whose overlaps already exist.
  Physics2D::Simulate(kStep);
  for (auto _ : state)
    for (int i = 0; i < kTriggerSteps; ++i) Physics2D::Simulate(kStep);
  state.counters["allocs_per_step"] = AllocationsPerStep([] { Physics2D::Simulate(kStep); });
  int touching = 0;
  const auto all = GameObject::FindObjectsOfType<BoxCollider2D>();
  // Visits each pair in both orders, hence the halving below. These 40,000 queries run after the
  // timed loop.
  for (auto* a : all)
    for (auto* b : all) touching += a->IsTouching(b) ? 1 : 0;
  state.counters["pairs"] = touching / 2;
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Wrapper200Triggers)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

void BM_Wrapper10000Rays(benchmark::State& state) {
  BuildWrapperPile();
  // Lets the boxes fall and settle first, for as many steps as the raw version, so that the rays
  // meet a similar pile.
  for (int i = 0; i < kBoxSteps; ++i) Physics2D::Simulate(kStep);
  const std::vector<RayCase> rays = Rays();
  int hits = 0;
  double distance = 0.;
  long long allocs = 0;
  for (auto _ : state) {
    // Cleared for each pass, so the counters describe one pass of 10,000 rays however many
    // iterations run.
    hits = 0;
    distance = 0.;
    long long before = bench::allocations.load();
    for (const RayCase& r : rays) {
      engine::RaycastHit2D hit = Physics2D::Raycast(r.origin, r.direction, r.distance);
      if (hit) ++hits, distance += hit.distance;
    }
    allocs = bench::allocations.load() - before;
  }
  state.counters["hits"] = hits;
  state.counters["distance_sum"] = distance;
  state.counters["allocs_per_10000"] = static_cast<double>(allocs);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Wrapper10000Rays)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// --- raw Box2D, the same worlds ---

std::unique_ptr<b2World> RawPile() {
  // The caller owns the world, and destroying it frees its bodies and fixtures.
  auto world = std::make_unique<b2World>(b2Vec2(0.f, -9.81f));
  b2BodyDef gd;
  gd.position.Set(0.f, -0.5f);
  b2Body* ground = world->CreateBody(&gd);
  b2PolygonShape gs;
  gs.SetAsBox(50.f, 0.5f);
  b2FixtureDef gf;
  gf.shape = &gs;
  gf.density = 1.f;
  gf.friction = 0.4f;
  // Box2D clones the shape into the fixture, so local shapes may go out of scope and one box shape
  // can serve the whole pile.
  ground->CreateFixture(&gf);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  for (int i = 0; i < kBoxes; ++i) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    Vector2 p = BoxPosition(i);
    bd.position.Set(p.x, p.y);
    bd.angularDamping = 0.05f;
    b2Body* body = world->CreateBody(&bd);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1.f;
    fd.friction = 0.4f;
    body->CreateFixture(&fd);
  }
  return world;
}

void BM_Raw500Boxes(benchmark::State& state) {
  double allocs = 0.;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = RawPile();
    state.ResumeTiming();
    // Eight velocity and three position iterations per step. They affect both cost and settling,
    // so they are the same in all the raw benchmarks.
    for (int i = 0; i < kBoxSteps; ++i) world->Step(kStep, 8, 3);
    state.PauseTiming();
    allocs = AllocationsPerStep([&] { world->Step(kStep, 8, 3); });
    // Destroyed while the timer is paused; left to the end of the scope, the teardown would be
    // timed.
    world.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_per_step"] = allocs;
}
BENCHMARK(BM_Raw500Boxes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

void BM_Raw200Triggers(benchmark::State& state) {
  b2World world(b2Vec2(0.f, -9.81f));
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  for (int i = 0; i < kTriggers; ++i) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    Vector2 p = TriggerPosition(i);
    bd.position.Set(p.x, p.y);
    bd.gravityScale = 0.f;
    bd.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&bd);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1.f;
    // A sensor reports its overlaps without pushing bodies apart, so the scattered positions hold.
    fd.isSensor = true;
    body->CreateFixture(&fd);
  }
  world.Step(kStep, 8, 3);
  for (auto _ : state)
    for (int i = 0; i < kTriggerSteps; ++i) world.Step(kStep, 8, 3);
  state.counters["allocs_per_step"] = AllocationsPerStep([&] { world.Step(kStep, 8, 3); });
  int touching = 0;
  // The contact list also holds pairs whose bounding boxes merely overlap, so each contact is
  // asked whether it touches. A pair appears once here and needs no halving.
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
  state.counters["pairs"] = touching;
}
BENCHMARK(BM_Raw200Triggers)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// The nearest hit, as a game's closest-hit query would collect it.
struct Closest : b2RayCastCallback {
  // Null after the cast means that the ray hit nothing.
  b2Fixture* fixture = nullptr;
  b2Vec2 point, normal;
  float fraction = 1.f;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
    fixture = f, point = p, normal = n, fraction = fr;
    // Box2D reports fixtures in no particular order. Returning the fraction shortens the ray to
    // this hit, so later reports can only be nearer and the last one stored is the closest. After
    // a hit at 0.5, one at 0.3 can still replace it, but one at 0.7 is no longer reported.
    return fr;
  }
};

void BM_Raw10000Rays(benchmark::State& state) {
  auto world = RawPile();
  for (int i = 0; i < kBoxSteps; ++i) world->Step(kStep, 8, 3);
  const std::vector<RayCase> rays = Rays();
  int hits = 0;
  double distance = 0.;
  for (auto _ : state) {
    hits = 0;
    distance = 0.;
    for (const RayCase& r : rays) {
      // A new callback for each ray, since a reused one would carry the previous hit into a miss.
      Closest cb;
      Vector2 end = r.origin + r.direction * r.distance;
      world->RayCast(&cb, {r.origin.x, r.origin.y}, {end.x, end.y});
      // Turns the fraction back into a length: 0.3 of a 60-unit ray is 18 units, comparable with
      // the wrapper's hit distance.
      if (cb.fixture) ++hits, distance += cb.fraction * r.distance;
    }
  }
  state.counters["hits"] = hits;
  state.counters["distance_sum"] = distance;
}
BENCHMARK(BM_Raw10000Rays)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace

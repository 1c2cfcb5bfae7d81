/*
 * Checks object pooling from both of its entrances, the pool service and the manager's static
 * calls, together with the helpers that despawn, destroy or spawn objects over time. A prefab with
 * a preloaded pool hands out copies that are switched off on despawn and used again; without a
 * pool, objects are instantiated and destroyed. The fixture registers the service, creates the
 * manager with a root for idle copies and records the objects reported by the manager's events.
 * Tests compare those records, object identity and weak references to tell a reused copy from a
 * new or destroyed one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/pooling/pool_factory.h"
#include "framework/pooling/pool_helpers.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using framework::IPoolService;
using framework::PoolManager;

// Counts its Awake calls, which shows that a copy is woken once when it is made.
class Marker : public engine::Behaviour {
 public:
  int awakes = 0;
  void Awake() override { ++awakes; }
};

class PoolTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* host = GameObject::Create("Pools");
    GameObject* rootObject = GameObject::Create("PoolRoot");
    manager = host->AddComponent<PoolManager>();
    manager->root = rootObject->transform();
    service = std::make_shared<framework::InternalPoolService>();
    // Pool() fetches the service from the locator, so it has to be registered before a test body
    // runs.
    framework::ServiceLocator::Register<IPoolService>(service);
    prefab = GameObject::CreateTemplate("Bullet");
    prefab->AddComponent<Marker>();
    // These events belong to the class, not to the manager object, so they are reached without an
    // instance.
    PoolManager::OnSpawnEvent.Add([this](GameObject* go) { spawned.push_back(go); });
    PoolManager::OnDespawnEvent.Add([this](GameObject* go) { despawned.push_back(go); });
    PoolManager::OnWarmingEvent.Add([this](GameObject* go) { warmed.push_back(go); });
  }

  IPoolService& Pool() { return *framework::ServiceLocator::GetService<IPoolService>(); }

  PoolManager* manager = nullptr;
  std::shared_ptr<framework::InternalPoolService> service;
  std::shared_ptr<GameObject> prefab;
  std::vector<GameObject*> spawned, despawned, warmed;
};

TEST_F(PoolTest, ObjectsOfNoPoolAreInstantiatedOnSpawnAndDestroyedOnDespawn) {
  engine::Transform* parent = GameObject::Create("Parent")->transform();
  GameObject* a = PoolManager::SpawnObject(prefab.get(), parent, Vector3(1, 2, 0), Quaternion::identity());
  GameObject* b = Pool().Spawn(prefab.get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a, b);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform()->parent(), parent);
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 0));
  EXPECT_EQ(a->GetComponent<Marker>()->awakes, 1);
  EXPECT_EQ(spawned, (std::vector<GameObject*>{a, b}));

  // Destruction takes effect at the end of the frame, so the weak reference is checked after a
  // step.
  engine::Ref<GameObject> ra = a;
  Pool().Despawn(a);
  Step();
  EXPECT_FALSE(ra);
  EXPECT_TRUE(despawned.empty()) << "only pooled copies raise the despawn event";
  EXPECT_EQ(manager->GetPool(prefab.get()), nullptr);
}

TEST_F(PoolTest, PreloadedCopiesAreDeactivatedOnDespawnAndReused) {
  Pool().Preload(prefab.get(), 1);
  ASSERT_EQ(warmed.size(), 1u);
  // The warming event is how the test gets hold of the copy before it is spawned, to compare it
  // with later spawns.
  GameObject* copy = warmed[0];
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform()->parent(), manager->root.get());
  EXPECT_TRUE(prefab->activeSelf());
  EXPECT_EQ(copy->GetComponent<Marker>()->awakes, 1) << "the copy is made active, so it wakes at once";

  engine::Transform* parent = GameObject::Create("Parent")->transform();
  GameObject* first =
      PoolManager::SpawnObject(prefab.get(), parent, Vector3(3, 4, 0), Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(first, copy);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(first->transform()->position(), Vector3(3, 4, 0));
  EXPECT_NEAR(first->transform()->eulerAngles().z, 90.f, 1e-3f);
  EXPECT_EQ(first->transform()->parent(), manager->root.get())
      << "a pooled copy keeps its place under the root";
  EXPECT_TRUE(manager->IsPooled(first));

  Pool().Despawn(first);
  Step();
  EXPECT_FALSE(first->IsDestroyed());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(despawned, (std::vector<GameObject*>{first}));

  GameObject* again = Pool().Spawn(prefab.get());
  // Getting the same pointer back proves reuse; the marker component alone could not tell a new
  // copy from the old one.
  EXPECT_EQ(again, copy);
  EXPECT_EQ(spawned, (std::vector<GameObject*>{first, again}));
  EXPECT_EQ(warmed.size(), 1u) << "no copy is made while an idle one is left";
}

TEST_F(PoolTest, APoolGrowsByOneWhenEveryCopyIsInUseAndKeepsItsFirstSize) {
  Pool().Preload(prefab.get(), 2);
  Pool().Preload(prefab.get(), 7);  // an existing pool keeps its size
  const auto* pool = manager->GetPool(prefab.get());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Count(), 2);

  GameObject* a = Pool().Spawn(prefab.get());
  GameObject* b = Pool().Spawn(prefab.get());
  // Both preloaded copies are in use here, so this spawn has to add a third, giving counts of 2 +
  // 1 = 3.
  GameObject* c = Pool().Spawn(prefab.get());
  EXPECT_NE(a, b);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool->Count(), 3);
  EXPECT_EQ(pool->CountUsedItems(), 3);
}

TEST_F(PoolTest, DespawningTwiceOrAfterResetDestroys) {
  Pool().Preload(prefab.get(), 2);
  GameObject* a = Pool().Spawn(prefab.get());
  GameObject* b = Pool().Spawn(prefab.get());
  engine::Ref<GameObject> ra = a, rb = b;

  Pool().Despawn(a);
  Pool().Despawn(a);  // no longer handed out
  Pool().Reset();
  Pool().Despawn(b);  // handed out before the reset: an object of no pool now
  Step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  // Just the first despawn of a went through the pool. The second one, and that of b after the
  // reset, found no pool for the object and destroyed it without an event.
  EXPECT_EQ(despawned, (std::vector<GameObject*>{a}));
}

TEST_F(PoolTest, ASpawnAfterACopyWasDestroyedMakesAFreshPooledCopy) {
  Pool().Preload(prefab.get(), 1);
  GameObject* a = Pool().Spawn(prefab.get());
  PoolManager::AbandonObject(a);
  Step();
  GameObject* b = Pool().Spawn(prefab.get());
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->IsDestroyPending());
  EXPECT_TRUE(manager->IsPooled(b)) << "the dead slot is replaced, the pool keeps working";
  // A pool that grew instead of replacing the destroyed copy would count 2 here.
  EXPECT_EQ(manager->GetPool(prefab.get())->Count(), 1);
  EXPECT_EQ(despawned.size(), 0u) << "abandoning raises no despawn event";
}

TEST_F(PoolTest, SpawnOfTReturnsTheComponentOnTheSpawnedObject) {
  EXPECT_NE(Pool().Spawn<Marker>(prefab.get()), nullptr);
  // The prefab has no such component, so the typed spawn gives null.
  EXPECT_EQ(Pool().Spawn<PoolManager>(prefab.get()), nullptr);
}

TEST_F(PoolTest, AutoDestroyPoolDestroysACopyLeftIdleForItsLiveTime) {
  // Added to the prefab before the preload, so that each copy is made with its own timer.
  auto* timer = prefab->AddComponent<framework::AutoDestroyPool>();
  timer->liveTime = 1.f;
  Pool().Preload(prefab.get(), 2);
  GameObject* kept = Pool().Spawn(prefab.get());
  GameObject* idle = Pool().Spawn(prefab.get());
  engine::Ref<GameObject> rKept = kept, rIdle = idle;

  Pool().Despawn(kept);
  Pool().Despawn(idle);
  // Half a second: both copies are idle, but neither has reached its live time of 1 s.
  Step(30);
  EXPECT_EQ(Pool().Spawn(prefab.get()), kept) << "the circular search takes the first idle copy";
  // Brings the time since the despawn to 75 frames, or 1.25 s. The idle copy is past its limit,
  // and the other would be too if spawning it had not ended its count.
  Step(45);
  EXPECT_TRUE(rKept) << "spawned again within its live time";
  EXPECT_FALSE(rIdle);
}

struct CountCase {
  const char* name;
  bool unscaled;
  float frame;
  float duration;
  float timeScale;
};

TEST_F(PoolTest, ParticleAutoDestructDespawnsInTheFrameItsDurationIsReached) {
  // In each case four frames make up the duration: 4 * 0.25 = 1 and 4 * 0.5 = 2. These fractions
  // are exact in binary, so the sum meets the duration without rounding. With a time scale of 0 a
  // scaled count would stay at zero.
  const CountCase cases[] = {
      {"scaled", false, 0.25f, 1.f, 1.f},
      {"unscaled half-second frames", true, 0.5f, 2.f, 1.f},
      {"unscaled ignores the time scale", true, 0.5f, 2.f, 0.f},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.timeScale);
    GameObject* effect = GameObject::Create("Effect");
    // The effect belongs to no pool, so its despawn is a destruction and this reference shows the
    // frame in which it happens.
    engine::Ref<GameObject> alive = effect;
    auto* fx = effect->AddComponent<framework::ParticleAutoDestruct>();
    fx->_duration = c.duration;
    fx->_unscaledTime = c.unscaled;
    for (int frame = 1; frame <= 3; ++frame) {
      engine::Runtime::Step(c.frame);
      EXPECT_TRUE(alive) << "frame " << frame;
    }
    engine::Runtime::Step(c.frame);
    EXPECT_FALSE(alive);
    // Put back for the next case, which must not inherit a stopped clock.
    engine::Time::SetTimeScale(1.f);
  }
}

TEST_F(PoolTest, DisablingParticleAutoDestructStartsTheCountAgain) {
  GameObject* effect = GameObject::Create("Effect");
  engine::Ref<GameObject> alive = effect;
  auto* fx = effect->AddComponent<framework::ParticleAutoDestruct>();
  fx->_duration = 1.f;
  engine::Runtime::Step(0.25f);
  engine::Runtime::Step(0.25f);
  fx->SetEnabled(false);
  fx->SetEnabled(true);
  EXPECT_EQ(fx->Counter(), 0.f);
  // Three quarters of a second after the restart. Had the earlier half second been kept, the count
  // would stand at 1.25 and the object would be gone.
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(0.25f);
  EXPECT_TRUE(alive);
  engine::Runtime::Step(0.25f);
  EXPECT_FALSE(alive);
}

TEST_F(PoolTest, ContinuousSpawnSpawnsNowThenEveryPeriod) {
  std::vector<int> indices;
  bool ended = false;
  framework::PoolFactory::ContinuousSpawn(
      prefab.get(), Vector3(0, 1, 0), Quaternion::identity(), 3, 0.5f,
      [&](GameObject* go, int index) {
        EXPECT_EQ(go->transform()->position(), Vector3(0, 1, 0));
        indices.push_back(index);
      },
      [&] { ended = true; });
  // The first object is spawned within the call itself, before any frame is stepped.
  EXPECT_EQ(indices, (std::vector<int>{0}));
  // One frame short of the half-second period, which is 30 frames.
  Step(29);
  EXPECT_EQ(indices.size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return ended; }, 120));
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(PoolTest, WithoutAManagerSpawnsStillWorkAndTheGapIsReportedOnce) {
  // Removed at once instead of at the end of the frame, so the spawns on the next lines already
  // find no manager, while the service stays registered.
  engine::Object::DestroyImmediate(manager->gameObject());
  GameObject* a = Pool().Spawn(prefab.get());
  GameObject* b = Pool().Spawn(prefab.get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Two spawns and a single error: the second spawn stays silent about the same gap.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
  engine::Ref<GameObject> ra = a;
  Pool().Despawn(a);
  Step();
  EXPECT_FALSE(ra);
}

}  // namespace

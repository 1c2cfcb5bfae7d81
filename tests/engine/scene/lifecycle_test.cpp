#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Object;

std::vector<std::string> calls;

// Records every lifecycle call as "<object>.<hook>".
class Recorder : public Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { calls.push_back(name() + "." + hook); }
};

class LateRecorder : public Behaviour {
 public:
  void Awake() override { calls.push_back("late.Awake"); }
};
ENGINE_REGISTER(LateRecorder).Base<Behaviour>().ExecutionOrder(10);

class LifecycleTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    calls.clear();
  }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Step(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  // Awake runs once; OnEnable and OnDisable follow every change.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameChildrenFirst) {
  GameObject* parent = GameObject::Create("p");
  parent->AddComponent<Recorder>();
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>();
  Step();
  calls.clear();

  engine::Ref<GameObject> ref = child;
  Object::Destroy(parent);
  Object::Destroy(parent);  // a second call is harmless
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(ref);  // still there until the end of the frame
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "c.Update", "c.OnDisable", "p.OnDisable",
                                             "c.OnDestroy", "p.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DelayedDestroyEndsItsFrameInScaledTimeAndYieldsToAnEarlierDestroy) {
  // Half a second of 1/60 s frames is 30 frames; the time scale stretches it.
  struct Case {
    float timeScale;
    int frames;
  } cases[] = {{1.f, 30}, {0.5f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    engine::testing::ResetWorld();
    engine::Time::SetTimeScale(c.timeScale);
    Step();
    engine::Ref<GameObject> fruit = GameObject::Create("fruit");
    Object::Destroy(fruit.get(), 0.5f);
    Object::Destroy(fruit.get(), 0.75f);  // the first due wins; the later one is dropped
    Step(c.frames - 1);
    EXPECT_TRUE(fruit);
    Step();
    EXPECT_FALSE(fruit);
    Step(60);
  }

  // Destroyed first (or unloaded with its scene): the delayed destroy is dropped with it.
  engine::testing::ResetWorld();
  GameObject* early = GameObject::Create("early");
  early->AddComponent<Recorder>();
  GameObject* component = GameObject::Create("component");
  auto* recorder = component->AddComponent<Recorder>();
  Object::Destroy(early, 0.5f);
  Object::Destroy(recorder, 0.1f);
  Object::Destroy(early);
  Step();
  calls.clear();
  Step(60);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "component.OnDestroy"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "early.OnDestroy"), 0);
  EXPECT_NE(component->GetComponent<Recorder>(), recorder);
  EXPECT_FALSE(component->IsDestroyed());
  // Nothing is left to wait for.
  EXPECT_EQ(engine::World::PendingTimedDestroys(), 0);
}

// Reports, as it goes, how many siblings and roots are left: a destroy batch must not let a later
// callback see the objects destroyed before it.
int rootBase = 0;
class CountOnDestroy : public Behaviour {
 public:
  void OnDestroy() override {
    engine::Transform* parent = transform()->parent();
    int siblings = parent ? parent->childCount() : 0;
    int roots = gameObject()->scene() ? gameObject()->scene()->rootCount() - rootBase : -1;
    calls.push_back(name() + " " + std::to_string(siblings) + " " + std::to_string(roots));
  }
};

TEST_F(LifecycleTest, DestroyingManyInOneFrameKeepsTheListsExact) {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  const int rootsBefore = scene->rootCount();
  rootBase = rootsBefore;
  GameObject* parent = GameObject::Create("p");
  std::vector<GameObject*> children, roots;
  for (int i = 0; i < 4; ++i) {
    children.push_back(GameObject::Create("c" + std::to_string(i)));
    children.back()->transform()->SetParent(parent->transform());
    children.back()->AddComponent<CountOnDestroy>();
    roots.push_back(GameObject::Create("r" + std::to_string(i)));
    roots.back()->AddComponent<CountOnDestroy>();
  }
  Step();
  calls.clear();
  Object::Destroy(children[0]);
  Object::Destroy(children[2]);
  Object::Destroy(roots[1]);
  Object::Destroy(roots[3]);
  Step();
  // Each counts itself, not the ones destroyed before it.
  EXPECT_EQ(calls, (std::vector<std::string>{"c0 4 5", "c2 3 5", "r1 0 5", "r3 0 4"}));
  ASSERT_EQ(parent->transform()->childCount(), 2);
  EXPECT_EQ(parent->transform()->GetChild(0)->name(), "c1");
  EXPECT_EQ(parent->transform()->GetChild(1)->name(), "c3");
  EXPECT_EQ(children[3]->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(scene->rootCount(), rootsBefore + 3);
  EXPECT_EQ(roots[2]->transform()->GetSiblingIndex(), rootsBefore + 2);

  // A scene unloads the same way, in one batch.
  engine::Scene* level = engine::SceneManager::CreateScene("level", true);
  for (int i = 0; i < 3; ++i) GameObject::Create("u" + std::to_string(i))->AddComponent<CountOnDestroy>();
  calls.clear();
  rootBase = 0;
  engine::SceneManager::UnloadScene(level);
  EXPECT_EQ(calls, (std::vector<std::string>{"u0 0 3", "u1 0 2", "u2 0 1"}));
}

// In OnDestroy: notes which roots its scene shows (when asked to look), checks that the root
// destroyed before it in the batch is still readable, and may destroy or create another root.
class RootWatcher : public Behaviour {
 public:
  static inline bool look = false;
  static inline GameObject* previous = nullptr;
  GameObject* destroyNow = nullptr;
  bool spawn = false;
  void OnDestroy() override {
    std::string note = name() + ":";
    if (look)
      for (GameObject* r : gameObject()->scene()->GetRootGameObjects()) note += r->name();
    if (previous != nullptr && !previous->IsDestroyed()) note += " previous alive";
    calls.push_back(note);
    if (destroyNow != nullptr) Object::DestroyImmediate(destroyNow);
    if (spawn) GameObject::Create("n");
    previous = gameObject();
  }
};

// Roots destroyed in their own order leave their scene's list in a quicker way than roots
// destroyed in any other order; both must give the same lists, to every reader, at every step.
TEST_F(LifecycleTest, DestroyingRootsInAnyOrderLeavesTheSameLists) {
  struct Case {
    const char* what;
    std::vector<int> order;  // of the roots a..f, given to Destroy
    int destroyNowFrom = -1, destroyNowTarget = -1, spawnFrom = -1;
  };
  const std::vector<Case> cases = {
      {"in order", {0, 1, 2, 3, 4, 5}},
      {"reversed", {5, 4, 3, 2, 1, 0}},
      {"every other", {0, 2, 4}},
      {"the tail in order", {3, 4, 5}},
      {"shuffled", {2, 0, 5, 3}},
      {"one destroys a later one at once", {0, 1, 2, 3}, 1, 4},
      {"one destroys an earlier one at once", {2, 3, 4}, 3, 0},
      {"one creates a root", {0, 1, 2}, -1, -1, 1},
  };
  for (const Case& c : cases)
    for (bool look : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (look ? ", looking" : ""));
      engine::Scene* scene = engine::SceneManager::CreateScene("level", true);
      std::vector<GameObject*> roots;
      std::vector<RootWatcher*> watchers;  // each listed in the case is destroyed by it
      for (char n = 'a'; n <= 'f'; ++n) {
        roots.push_back(GameObject::Create(std::string(1, n)));
        watchers.push_back(roots.back()->AddComponent<RootWatcher>());
      }
      if (c.destroyNowFrom >= 0) watchers[c.destroyNowFrom]->destroyNow = roots[c.destroyNowTarget];
      if (c.spawnFrom >= 0) watchers[c.spawnFrom]->spawn = true;
      Step();
      calls.clear();
      RootWatcher::look = look;
      RootWatcher::previous = nullptr;
      for (int i : c.order) Object::Destroy(roots[i]);
      Step();

      // What each OnDestroy must have seen: the roots not destroyed yet, itself included.
      std::string alive = "abcdef";
      std::vector<std::string> expected;
      auto note = [&](int i) {
        const char name = static_cast<char>('a' + i);
        if (alive.find(name) == std::string::npos) return false;
        expected.push_back(std::string(1, name) + ":" + (look ? alive : ""));
        return true;
      };
      auto destroyed = [&](int i) {
        if (!note(i)) return;
        // A root destroyed at once from OnDestroy sees the one destroying it still there.
        if (i == c.destroyNowFrom && note(c.destroyNowTarget))
          alive.erase(alive.find(static_cast<char>('a' + c.destroyNowTarget)), 1);
        alive.erase(alive.find(static_cast<char>('a' + i)), 1);
        if (i == c.spawnFrom) alive += "n";
      };
      for (int i : c.order) destroyed(i);
      EXPECT_EQ(calls, expected);

      std::string left;
      for (GameObject* r : scene->GetRootGameObjects()) {
        left += r->name();
        EXPECT_EQ(r->transform()->GetSiblingIndex(), static_cast<int>(left.size()) - 1);
      }
      EXPECT_EQ(left, alive);
      calls.clear();
      RootWatcher::look = false;
      RootWatcher::previous = nullptr;
      engine::SceneManager::UnloadScene(scene);
    }
}

TEST_F(LifecycleTest, DestroyedComponentMemoryStaysValidForAHolder) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  std::shared_ptr<Object> holder = r->SharedFromThis();  // what a suspended task keeps
  engine::Ref<Recorder> ref = r;
  Object::Destroy(go);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(r->IsDestroyed());
  EXPECT_EQ(r->gameObject()->name(), "a");  // the object's memory is still valid
  EXPECT_TRUE(r->gameObject()->IsDestroyed());
  holder.reset();
}

// Destroys another object when its memory goes, which is when the destroy batch lets it go.
class DestroysOnFree : public Behaviour {
 public:
  ~DestroysOnFree() override { Object::Destroy(other); }
  GameObject* other = nullptr;
};

TEST_F(LifecycleTest, ADestroyAskedForWhileABatchIsFreedIsNotLost) {
  GameObject* other = GameObject::Create("other");
  other->AddComponent<Recorder>();
  GameObject* go = GameObject::Create("a");
  go->AddComponent<DestroysOnFree>()->other = other;
  engine::Ref<GameObject> watch = other;
  Step();
  calls.clear();
  Object::Destroy(go);
  Step();
  EXPECT_FALSE(watch);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "other.OnDestroy"), calls.end());
}

TEST_F(LifecycleTest, ExecutionOrderDelaysAwakeInABatch) {
  auto tmpl = GameObject::CreateTemplate("t");
  tmpl->AddComponent<LateRecorder>();
  tmpl->AddComponent<Recorder>();
  calls.clear();
  Object::Instantiate(tmpl.get());
  // The late type is first on the object but wakes after the ordinary one.
  EXPECT_EQ(calls, (std::vector<std::string>{"t(Clone).Awake", "t(Clone).OnEnable", "late.Awake"}));
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdateAndStartWaitsForEnable) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  calls.clear();
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, OnlyOverriddenPhasesAreWalked) {
  GameObject::Create("a")->AddComponent<Behaviour>();
  GameObject::Create("b")->AddComponent<Recorder>();
  Step(2);
  EXPECT_EQ(engine::World::PhaseCount(engine::Phase::Update), 1);
  EXPECT_EQ(engine::World::PhaseCount(engine::Phase::LateUpdate), 0);
}

}  // namespace

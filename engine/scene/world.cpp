#include "engine/scene/world.h"

#include <algorithm>

#include "engine/core/first_use.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scratch_list.h"
#include "engine/tasks/wait.h"

namespace engine {
namespace {

constexpr int kPhases = static_cast<int>(Phase::Count);

struct StartEntry {
  std::weak_ptr<Object> alive;
  Behaviour* behaviour;
};

// A destroy waiting for its time; held by a handle, so an object that goes first drops out.
struct TimedDestroy {
  Ref<Object> target;
  double due;
};

struct WorldState {
  WorldState() {
    for (int p = 0; p < kPhases; ++p) phases.push_back(std::make_unique<World::BehaviourList>(p));
  }
  std::vector<std::unique_ptr<World::BehaviourList>> phases;
  std::vector<StartEntry> starts;
  std::vector<std::shared_ptr<Object>> destroyQueue;
  std::vector<TimedDestroy> timedDestroys;
  // Work flags of the frame hooks: true while `starts` / `destroyQueue` (or `timedDestroys`)
  // hold anything.
  WorkFlag startsWaiting;
  WorkFlag destroyWaiting;
  // Inside a destroy batch, lists that still hold destroyed objects, compacted when it ends.
  int batchDepth = 0;
  std::vector<std::weak_ptr<Object>> staleParents;
  std::vector<Scene*> staleScenes;
};

// Never destroyed: components may still be freed by other statics' destructors at exit, and
// each of them leaves its lists on the way out. Made on first use, from other files' static
// initialisers too.
constinit FirstUse<WorldState> state;
inline WorldState& S() { return *state; }

World::BehaviourList& L(int p) { return *S().phases[static_cast<size_t>(p)]; }

// Compacts each list a destroy batch left holding destroyed objects, once however many went.
void SettleStaleLists(WorldState& s) {
  for (auto& weak : s.staleParents)
    if (auto parent = weak.lock()) static_cast<GameObject*>(parent.get())->transform()->Settle();
  for (Scene* scene : s.staleScenes) scene->Settle();
  s.staleParents.clear();
  s.staleScenes.clear();
}

// The world's part of each frame, and its resets: the lists, then the scenes.
const bool kWorldHooks = [] {
  // A phase's hook is skipped while its list is empty.
  auto members = [](Phase p) { return World::List(p).HasMembers(); };
  Runtime::AddFixedHook(
      FixedPhase::FixedUpdate, [] { World::RunPhase(Phase::FixedUpdate); }, members(Phase::FixedUpdate));
  Runtime::AddHook(
      FrameStep::WorldStarts, [] { World::RunStarts(); }, &S().startsWaiting);
  Runtime::AddHook(
      FrameStep::WorldUpdate, [] { World::RunPhase(Phase::Update); }, members(Phase::Update));
  Runtime::AddHook(
      FrameStep::WorldLateUpdate, [] { World::RunPhase(Phase::LateUpdate); }, members(Phase::LateUpdate));
  Runtime::AddHook(
      FrameStep::Destroy, [] { World::ProcessDestroyQueue(); }, &S().destroyWaiting);
  Runtime::AddPauseListener([](bool paused) { World::BroadcastPause(paused); }, AppEventStage::Behaviours);
  Runtime::AddFocusListener([](bool focused) { World::BroadcastFocus(focused); }, AppEventStage::Behaviours);
  Runtime::AddQuitListener([] { World::BroadcastQuit(); }, AppEventStage::Behaviours);
  Runtime::AddReset(ResetStage::World, [] { World::Reset(); });
  Runtime::AddReset(ResetStage::Scenes, [] { SceneManager::Reset(); });
  return true;
}();

template <typename F>
void Walk(Phase p, F&& call) {
  L(static_cast<int>(p)).ForEach(call);
}

// The subtree of an object, parents before children.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (auto& child : go->transform()->children()) Collect(child.get(), out);
}

bool ExpectedActivity(const GameObject* go) {
  if (!go->activeSelf() || go->IsDestroyed()) return false;
  if (GameObject* parent = go->Parent()) return parent->activeInHierarchy();
  Scene* scene = go->scene();
  return scene != nullptr && scene->isLoaded();
}

}  // namespace

World::BehaviourList& World::List(Phase phase) { return L(static_cast<int>(phase)); }

void World::RunPhase(Phase phase) {
  switch (phase) {
    case Phase::Update:
      Walk(phase, [](Behaviour* b) { b->Update(); });
      break;
    case Phase::LateUpdate:
      Walk(phase, [](Behaviour* b) { b->LateUpdate(); });
      break;
    case Phase::FixedUpdate:
      Walk(phase, [](Behaviour* b) { b->FixedUpdate(); });
      break;
    default:
      break;
  }
}

void World::BroadcastPause(bool paused) {
  Walk(Phase::AppPause, [paused](Behaviour* b) { b->OnApplicationPause(paused); });
}
void World::BroadcastFocus(bool focused) {
  Walk(Phase::AppFocus, [focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}
void World::BroadcastQuit() {
  Walk(Phase::AppQuit, [](Behaviour* b) { b->OnApplicationQuit(); });
}

void World::RunStarts() {
  auto& s = S();
  std::vector<StartEntry> batch;
  batch.swap(s.starts);
  for (auto& e : batch) {
    Behaviour* b = e.behaviour;
    if (e.alive.expired() || b->IsDestroyPending()) continue;
    b->startQueued_ = false;
    if (!b->enableCalled_ || b->startCalled_) continue;
    b->startCalled_ = true;
    b->Start();
    if (b->enableCalled_) JoinPhases(b);
  }
  // Keep the capacity for the next frame.
  if (s.starts.empty()) s.starts.swap(batch), s.starts.clear();
  s.startsWaiting = !s.starts.empty();
}

void World::JoinPhases(Behaviour* b) {
  for (int p = 0; p < kHookPhases; ++p)
    if (b->phasesLeft_ & (1u << p)) L(p).Insert(b);
}

void World::LeavePhases(Behaviour* b) {
  for (int p = 0; p < kPhases; ++p) L(p).Remove(b);
}

void World::LeavePhase(Behaviour* b, Phase phase) {
  b->phasesLeft_ &= ~(1u << static_cast<int>(phase));
  L(static_cast<int>(phase)).Remove(b);
}

void World::Forget(Behaviour* b) {
  for (int p = 0; p < kPhases; ++p)
    if (b->phaseIndex_[p] != -1) L(p).Remove(b);
}

int World::PendingTimedDestroys() { return static_cast<int>(S().timedDestroys.size()); }

int World::PhaseCount(Phase phase) { return static_cast<int>(List(phase).size()); }

void World::Enable(Behaviour* b) {
  if (b->enableCalled_) return;
  b->enableCalled_ = true;
  b->OnEnable();
  if (!b->enableCalled_) return;  // disabled from inside OnEnable
  // Facilities' lists take their members from OnEnable on, Start or not.
  for (int p = kHookPhases; p < kPhases; ++p)
    if (b->phasesLeft_ & (1u << p)) L(p).Insert(b);
  if (b->startCalled_) {
    JoinPhases(b);
  } else if (!b->startQueued_) {
    b->startQueued_ = true;
    S().starts.push_back({b->WeakFromThis(), b});
    S().startsWaiting = true;
  }
}

void World::Disable(Behaviour* b) {
  if (!b->enableCalled_) return;
  b->enableCalled_ = false;
  LeavePhases(b);
  b->OnDisable();
  b->EndScope(false);
}

void World::OnComponentAdded(Component* c) {
  Behaviour* b = c->AsBehaviour();
  if (b == nullptr) return;
  b->order_ = c->GetType().executionOrder();
  GameObject* go = c->gameObject();
  if (!go->activeInHierarchy()) return;
  b->awakeCalled_ = true;
  b->Awake();
  if (b->enabled_ && go->activeInHierarchy() && !b->IsDestroyPending()) Enable(b);
}

void World::OnEnabledChanged(Behaviour* b) {
  GameObject* go = b->gameObject();
  if (b->IsDestroyed()) return;
  if (b->enabled_) {
    if (go->activeInHierarchy() && b->awakeCalled_) Enable(b);
  } else {
    Disable(b);
  }
}

void World::RefreshActivity(GameObject* root) {
  ScratchList<GameObject*> nodeList, turnedOnList, turnedOffList;
  auto& nodes = nodeList.list;
  auto& turnedOn = turnedOnList.list;
  auto& turnedOff = turnedOffList.list;
  Collect(root, nodes);
  for (GameObject* go : nodes) {
    bool now = ExpectedActivity(go);
    if (now == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = now;
    (now ? turnedOn : turnedOff).push_back(go);
  }
  for (GameObject* go : turnedOff) {
    for (auto& c : go->components_) {
      Behaviour* b = c->AsBehaviour();
      if (b == nullptr) continue;
      b->StopAllCoroutines();
      Disable(b);
    }
  }
  if (turnedOn.empty()) return;
  // Awake and OnEnable run after the whole subtree is active, lower execution orders first.
  ScratchList<Behaviour*> wakingList;
  auto& waking = wakingList.list;
  for (GameObject* go : turnedOn)
    for (auto& c : go->components_)
      if (Behaviour* b = c->AsBehaviour()) waking.push_back(b);
  auto earlier = [](Behaviour* a, Behaviour* b) { return a->order_ < b->order_; };
  // Mostly in order already; the stable sort would still ask the heap for a buffer of the list's size.
  if (!std::is_sorted(waking.begin(), waking.end(), earlier))
    std::stable_sort(waking.begin(), waking.end(), earlier);
  ScratchList<std::weak_ptr<Object>> aliveList;
  auto& alive = aliveList.list;
  alive.reserve(waking.size());
  for (Behaviour* b : waking) alive.push_back(b->WeakFromThis());
  for (size_t i = 0; i < waking.size(); ++i) {
    if (alive[i].expired()) continue;
    Behaviour* b = waking[i];
    if (b->IsDestroyPending() || !b->gameObject()->activeInHierarchy()) continue;
    if (!b->awakeCalled_) {
      b->awakeCalled_ = true;
      b->Awake();
    }
    if (b->enabled_ && b->gameObject()->activeInHierarchy() && !b->IsDestroyPending()) Enable(b);
  }
}

void World::QueueDestroy(Object* object) {
  if (object == nullptr || object->IsDestroyPending()) return;
  auto strong = object->SharedFromThis();
  if (!strong) return;
  object->destroyPending_ = true;
  S().destroyQueue.push_back(std::move(strong));
  S().destroyWaiting = true;
}

void World::QueueDestroyAfter(Object* object, float seconds) {
  if (!(seconds > 0.f)) return QueueDestroy(object);
  if (object == nullptr || object->IsDestroyPending()) return;
  auto& s = S();
  s.timedDestroys.push_back({Ref<Object>(object), Time::timeAsDouble() + seconds});
  s.destroyWaiting = true;
}

// Moves the timed destroys that are due into the queue, and drops those whose object went first.
static void QueueDueDestroys(WorldState& s) {
  if (s.timedDestroys.empty()) return;
  // The rounding allowance of timed waits, so a delay of n frames' time ends on frame n.
  const double now = Time::timeAsDouble() + detail::WaitCondition::kTimeEpsilon;
  std::erase_if(s.timedDestroys, [now](const TimedDestroy& t) {
    Object* target = t.target.get();
    if (target == nullptr || target->IsDestroyPending()) return true;
    if (t.due > now) return false;
    World::QueueDestroy(target);
    return true;
  });
}

void World::ProcessDestroyQueue() {
  auto& s = S();
  QueueDueDestroys(s);
  while (!s.destroyQueue.empty()) {
    ScratchList<std::shared_ptr<Object>> batchList;
    auto& batch = batchList.list;
    batch.swap(s.destroyQueue);
    DestroyHeld(batch);
    // Most of the batch is freed here, in the order it was destroyed.
    Release(batch);
    // Keep the queue's capacity for the next frame.
    if (s.destroyQueue.empty()) batch.swap(s.destroyQueue);
  }
  s.destroyWaiting = !s.timedDestroys.empty();
}

void World::DestroyHeld(const std::vector<std::shared_ptr<Object>>& list) {
  BeginDestroyBatch();
  for (size_t i = 0; i < list.size(); ++i) {
    PrefetchAhead(list, i);
    DestroyNow(list[i].get(), true);
  }
  EndDestroyBatch();
}

void World::Release(std::vector<std::shared_ptr<Object>>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    PrefetchAhead(list, i);
    list[i].reset();
  }
  list.clear();
}

void World::BeginDestroyBatch() {
  auto& s = S();
  if (s.batchDepth++ > 0) return;
  for (auto& list : s.phases) list->HoldHoles();
}

void World::EndDestroyBatch() {
  auto& s = S();
  if (--s.batchDepth > 0) return;
  for (auto& list : s.phases) list->ReleaseHoles();
  SettleStaleLists(s);
}

// A big batch reaches objects the cache no longer holds: ask for those a few places ahead, in
// steps, each once the memory it reads has come in: the object, then its transform and its list
// of components, then the components and the list of children.
void World::PrefetchAhead(const std::vector<std::shared_ptr<Object>>& list, size_t i) {
  constexpr size_t kFar = 12, kMid = 8, kNear = 4;
  auto lines = [](const void* p, int n) {
    for (int k = 0; k < n; ++k) __builtin_prefetch(static_cast<const char*>(p) + 64 * k);
  };
  auto at = [&list](size_t k) -> const GameObject* {
    if (k >= list.size()) return nullptr;
    const Object* o = list[k].get();
    return o != nullptr && &o->GetType() == &TypeOf<GameObject>() ? static_cast<const GameObject*>(o) : nullptr;
  };
  // Any object's memory may be asked for: only the nearer steps need to know it is a game object.
  if (i + kFar < list.size()) lines(list[i + kFar].get(), 3);
  if (const GameObject* go = at(i + kMid)) {
    lines(go->transform_, 3);
    lines(go->components_.data(), 1);
  }
  if (const GameObject* go = at(i + kNear)) {
    if (const auto* children = go->transform_->children_.data()) lines(children, 1);
    for (const auto& c : go->components_)
      if (c.get() != go->transform_) lines(c.get(), 3);
  }
}

void World::ForgetScene(Scene* scene) {
  auto& list = S().staleScenes;
  list.erase(std::remove(list.begin(), list.end(), scene), list.end());
}

void World::DestroyNow(Object* object, bool held) {
  if (object == nullptr || object->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyGameObject(go, held && S().batchDepth > 0);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponent(c);
  }
}

// Every caller holds the root for the length of the call.
void World::DestroyGameObject(GameObject* root, bool held) {
  ScratchList<GameObject*> nodeList;
  auto& nodes = nodeList.list;
  Collect(root, nodes);
  for (GameObject* go : nodes) go->destroyPending_ = true;
  // Children first: OnDisable for the whole subtree, then OnDestroy.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto& c : (*it)->components_)
      if (Behaviour* b = c->AsBehaviour()) {
        b->StopAllCoroutines();
        Disable(b);
      }
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto& c : (*it)->components_)
      if (Behaviour* b = c->AsBehaviour()) {
        if (b->awakeCalled_) b->OnDestroy();
        b->EndScope(true);
      }

  // Cut the subtree loose: each object now lives only as long as somebody holds it.
  ScratchList<std::shared_ptr<GameObject>> ownedList;
  auto& owned = ownedList.list;
  // In a batch the root's entry stays in its list, emptied or marked destroyed, until the batch
  // ends; every reader of the list compacts it first.
  auto& s = S();
  if (Transform* parent = root->transform_->parent_) {
    auto& siblings = parent->children_;
    if (s.batchDepth > 0) {
      // A parent queued for destruction itself drops its whole list before the queue is done:
      // only a parent that stays needs a compaction when the batch ends, which would otherwise
      // visit every parent of a big tree once more.
      if (!parent->childrenStale_ && !parent->gameObject()->IsDestroyPending())
        s.staleParents.push_back(parent->gameObject()->WeakFromThis());
      parent->childrenStale_ = true;
    } else {
      std::erase_if(siblings, [root](const std::shared_ptr<GameObject>& c) { return c.get() == root; });
    }
  } else if (Scene* scene = root->scene_) {
    auto& roots = scene->roots_;
    if (s.batchDepth > 0) {
      if (!scene->rootsStale_) s.staleScenes.push_back(scene);
      scene->rootsStale_ = true;
      // The scene lets go of a held root now, while it is in cache, rather than in one more pass
      // over every root when the batch ends.
      std::shared_ptr<GameObject> taken;
      if (!held || !scene->TakeRoot(root, taken)) scene->rootsUnchecked_ = true;
      owned.push_back(std::move(taken));
    } else {
      std::erase_if(roots, [root](const std::shared_ptr<GameObject>& r) { return r.get() == root; });
    }
  }
  for (GameObject* go : nodes) {
    go->destroyed_ = true;
    go->activeInHierarchy_ = false;
    go->scene_ = nullptr;
    for (auto& c : go->components_) {
      c->destroyed_ = true;
      if (Behaviour* b = c->AsBehaviour()) Forget(b);
    }
    for (auto& child : go->transform_->children_) owned.push_back(child);
    go->transform_->children_.clear();
    go->transform_->parent_ = nullptr;
  }
}

void World::DestroyComponent(Component* c) {
  GameObject* go = c->gameObject();
  if (c == go->transform()) {
    Log::ErrorF("Can't destroy the Transform of '{}'; destroy the game object instead", go->name());
    c->destroyPending_ = false;
    return;
  }
  c->destroyPending_ = true;
  if (Behaviour* b = c->AsBehaviour()) {
    Disable(b);
    if (b->awakeCalled_) b->OnDestroy();
    b->EndScope(true);
    Forget(b);
  }
  c->destroyed_ = true;
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  // Freed here unless a task, routine or tween of its own still holds it; then when that ends.
  if (it != list.end()) list.erase(it);
}

void World::Reset() {
  auto& s = S();
  if (s.batchDepth > 0)
    for (auto& list : s.phases) list->ReleaseHoles();
  for (auto& list : s.phases) list->Clear();
  SettleStaleLists(s);
  s.batchDepth = 0;
  s.starts.clear();
  s.destroyQueue.clear();
  s.timedDestroys.clear();
  s.startsWaiting = false;
  s.destroyWaiting = false;
}

}  // namespace engine

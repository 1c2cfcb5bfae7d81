#include "engine/scene/world.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr int kPhases = static_cast<int>(Phase::Count);
constexpr int kPending = -2;

// Behaviours of one phase, sorted by execution order. Removal leaves a hole; additions made
// while the list is being walked wait until the walk ends, so a walk never sees them.
struct PhaseList {
  std::vector<Behaviour*> items;
  std::vector<Behaviour*> pending;
  int walking = 0;
  size_t holes = 0;
};

struct StartEntry {
  std::weak_ptr<Object> alive;
  Behaviour* behaviour;
};

struct WorldState {
  PhaseList phases[kPhases];
  std::vector<StartEntry> starts;
  std::vector<std::shared_ptr<Object>> destroyQueue;
};

WorldState& S() {
  static WorldState state;
  return state;
}

}  // namespace

// Access to the private index slots of a behaviour.
struct PhaseSlots {
  static int& Index(Behaviour* b, Phase p);
  static int Order(Behaviour* b);
};

namespace {

void Insert(PhaseList& list, Behaviour* b, Phase p) {
  int& slot = PhaseSlots::Index(b, p);
  if (slot != -1) return;
  if (list.walking > 0) {
    list.pending.push_back(b);
    slot = kPending;
    return;
  }
  int order = PhaseSlots::Order(b);
  // After the last behaviour of a lower or equal order; nearly always the end.
  size_t pos = list.items.size();
  for (size_t i = list.items.size(); i > 0; --i) {
    Behaviour* prev = list.items[i - 1];
    if (prev == nullptr) continue;
    if (PhaseSlots::Order(prev) <= order) break;
    pos = i - 1;
  }
  list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(pos), b);
  for (size_t i = pos; i < list.items.size(); ++i)
    if (list.items[i]) PhaseSlots::Index(list.items[i], p) = static_cast<int>(i);
}

void Remove(PhaseList& list, Behaviour* b, Phase p) {
  int& slot = PhaseSlots::Index(b, p);
  if (slot == -1) return;
  if (slot == kPending) {
    auto it = std::find(list.pending.begin(), list.pending.end(), b);
    if (it != list.pending.end()) list.pending.erase(it);
  } else {
    list.items[static_cast<size_t>(slot)] = nullptr;
    ++list.holes;
  }
  slot = -1;
}

void Settle(PhaseList& list, Phase p) {
  if (list.walking > 0) return;
  if (list.holes > 0) {
    size_t w = 0;
    for (size_t r = 0; r < list.items.size(); ++r) {
      if (Behaviour* b = list.items[r]) {
        list.items[w] = b;
        PhaseSlots::Index(b, p) = static_cast<int>(w);
        ++w;
      }
    }
    list.items.resize(w);
    list.holes = 0;
  }
  if (!list.pending.empty()) {
    std::vector<Behaviour*> pending;
    pending.swap(list.pending);
    for (Behaviour* b : pending) {
      PhaseSlots::Index(b, p) = -1;
      Insert(list, b, p);
    }
  }
}

template <typename F>
void Walk(Phase p, F&& call) {
  PhaseList& list = S().phases[static_cast<int>(p)];
  ++list.walking;
  // Index-based: the vector is not reallocated during a walk (additions are pending).
  for (size_t i = 0; i < list.items.size(); ++i)
    if (Behaviour* b = list.items[i]) call(b);
  --list.walking;
  Settle(list, p);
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

int& PhaseSlots::Index(Behaviour* b, Phase p) { return b->phaseIndex_[static_cast<int>(p)]; }
int PhaseSlots::Order(Behaviour* b) { return b->order_; }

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
}

void World::JoinPhases(Behaviour* b) {
  for (int p = 0; p < kPhases; ++p)
    if (b->phasesLeft_ & (1u << p)) Insert(S().phases[p], b, static_cast<Phase>(p));
}

void World::LeavePhases(Behaviour* b) {
  for (int p = 0; p < kPhases; ++p) Remove(S().phases[p], b, static_cast<Phase>(p));
}

void World::LeavePhase(Behaviour* b, Phase phase) {
  b->phasesLeft_ &= ~(1u << static_cast<int>(phase));
  Remove(S().phases[static_cast<int>(phase)], b, phase);
}

void World::Forget(Behaviour* b) {
  for (int p = 0; p < kPhases; ++p)
    if (b->phaseIndex_[p] != -1) Remove(S().phases[p], b, static_cast<Phase>(p));
}

int World::PhaseCount(Phase phase) {
  auto& list = S().phases[static_cast<int>(phase)];
  return static_cast<int>(list.items.size() - list.holes + list.pending.size());
}

void World::Enable(Behaviour* b) {
  if (b->enableCalled_) return;
  b->enableCalled_ = true;
  b->OnEnable();
  if (!b->enableCalled_) return;  // disabled from inside OnEnable
  if (b->startCalled_) {
    JoinPhases(b);
  } else if (!b->startQueued_) {
    b->startQueued_ = true;
    S().starts.push_back({b->WeakFromThis(), b});
  }
}

void World::Disable(Behaviour* b) {
  if (!b->enableCalled_) return;
  b->enableCalled_ = false;
  LeavePhases(b);
  b->OnDisable();
}

void World::OnComponentAdded(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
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
  std::vector<GameObject*> nodes;
  Collect(root, nodes);
  std::vector<GameObject*> turnedOn, turnedOff;
  for (GameObject* go : nodes) {
    bool now = ExpectedActivity(go);
    if (now == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = now;
    (now ? turnedOn : turnedOff).push_back(go);
  }
  for (GameObject* go : turnedOff) {
    for (auto& c : go->components_) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b == nullptr) continue;
      b->StopAllCoroutines();
      Disable(b);
    }
  }
  if (turnedOn.empty()) return;
  // Awake and OnEnable run after the whole subtree is active, lower execution orders first.
  std::vector<Behaviour*> waking;
  for (GameObject* go : turnedOn)
    for (auto& c : go->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) waking.push_back(b);
  std::stable_sort(waking.begin(), waking.end(),
                   [](Behaviour* a, Behaviour* b) { return a->order_ < b->order_; });
  std::vector<std::weak_ptr<Object>> alive;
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
}

void World::ProcessDestroyQueue() {
  auto& s = S();
  while (!s.destroyQueue.empty()) {
    std::vector<std::shared_ptr<Object>> batch;
    batch.swap(s.destroyQueue);
    for (auto& o : batch) DestroyNow(o.get());
  }
}

void World::DestroyNow(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyGameObject(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponent(c);
  }
}

void World::DestroyGameObject(GameObject* root) {
  auto keep = std::static_pointer_cast<GameObject>(root->SharedFromThis());
  std::vector<GameObject*> nodes;
  Collect(root, nodes);
  for (GameObject* go : nodes) go->destroyPending_ = true;
  // Children first: OnDisable for the whole subtree, then OnDestroy.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto& c : (*it)->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        b->StopAllCoroutines();
        Disable(b);
      }
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto& c : (*it)->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awakeCalled_) b->OnDestroy();

  // Cut the subtree loose: each object now lives only as long as somebody holds it.
  std::vector<std::shared_ptr<GameObject>> owned;
  owned.push_back(keep);
  if (Transform* parent = root->transform_->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  } else if (Scene* scene = root->scene_) {
    auto& roots = scene->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
  }
  for (GameObject* go : nodes) {
    go->destroyed_ = true;
    go->activeInHierarchy_ = false;
    go->scene_ = nullptr;
    for (auto& c : go->components_) {
      c->destroyed_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) Forget(b);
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
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    Disable(b);
    if (b->awakeCalled_) b->OnDestroy();
    Forget(b);
  }
  c->destroyed_ = true;
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    go->graveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::Reset() {
  auto& s = S();
  for (auto& list : s.phases) {
    for (Behaviour* b : list.items)
      if (b) std::fill(std::begin(b->phaseIndex_), std::end(b->phaseIndex_), -1);
    for (Behaviour* b : list.pending) std::fill(std::begin(b->phaseIndex_), std::end(b->phaseIndex_), -1);
    list = PhaseList{};
  }
  s.starts.clear();
  s.destroyQueue.clear();
}

}  // namespace engine

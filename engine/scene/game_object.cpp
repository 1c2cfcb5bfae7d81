#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/core/recycling_allocator.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// For allocate_shared of a class whose constructor only the class itself may call: the class
// hands in how to construct its object in the recycled block.
template <typename T>
struct PlacingAllocator : RecyclingAllocator<T> {
  using value_type = T;
  explicit PlacingAllocator(void (*place)(void*)) : place(place) {}
  template <typename U>
  PlacingAllocator(const PlacingAllocator<U>& other) : place(other.place) {}
  template <typename U>
  struct rebind {
    using other = PlacingAllocator<U>;
  };
  template <typename U>
  void construct(U* p) {
    place(p);
  }
  template <typename U>
  bool operator==(const PlacingAllocator<U>& other) const {
    return place == other.place;
  }
  void (*place)(void*);
};

template <typename T>
std::shared_ptr<Component> NewTransform() {
  return std::allocate_shared<T>(RecyclingAllocator<T>());
}
}  // namespace

ENGINE_REGISTER(Object);
ENGINE_REGISTER(GameObject).Base<Object>();
ENGINE_REGISTER(Component).Base<Object>();
ENGINE_REGISTER(Behaviour).Base<Component>();
ENGINE_REGISTER(Transform).Base<Component>();
ENGINE_REGISTER(RectTransform).Base<Transform>();

GameObject::GameObject() { type_ = &TypeOf<GameObject>(); }
GameObject::~GameObject() {
  // A component may outlive its object in a holder of its own: it must not point at freed memory.
  for (const auto& c : components_)
    if (c) c->gameObject_ = nullptr;
}

std::shared_ptr<GameObject> GameObject::NewShared(std::string name, bool rectTransform) {
  // The object shares one block with its count, as its transform does: a level's copy makes
  // hundreds of them. Room for the transform and one component, what most objects hold.
  auto go = std::allocate_shared<GameObject>(
      PlacingAllocator<GameObject>([](void* p) { ::new (p) GameObject(); }));
  go->name_ = std::move(name);
  go->SetSelf(go);
  go->components_.reserve(2);
  if (rectTransform) {
    go->AttachComponent(NewTransform<RectTransform>(), TypeOf<RectTransform>());
  } else {
    go->AttachComponent(NewTransform<Transform>(), TypeOf<Transform>());
  }
  go->transform_ = static_cast<Transform*>(go->components_.front().get());
  return go;
}

void GameObject::AddToScene(Scene* scene, std::shared_ptr<GameObject> go) {
  go->scene_ = scene;
  scene->roots_.push_back(std::move(go));
}

GameObject* GameObject::AddRoot(std::shared_ptr<GameObject> go) {
  GameObject* raw = go.get();
  AddToScene(SceneManager::GetActiveScene(), std::move(go));
  World::RefreshActivity(raw);
  return raw;
}

GameObject* GameObject::Create(std::string name) { return AddRoot(NewShared(std::move(name), false)); }
GameObject* GameObject::CreateUI(std::string name) {
  return AddRoot(NewShared(std::move(name), true));
}

std::shared_ptr<GameObject> GameObject::CreateTemplate(std::string name, bool rectTransform,
                                                       size_t childCount) {
  auto go = NewShared(std::move(name), rectTransform);
  go->transform_->children_.reserve(childCount);
  return go;
}

GameObject* GameObject::CreateTemplateChild(Transform* parent, std::string name, bool rectTransform,
                                            size_t childCount) {
  if (parent == nullptr || parent->IsDestroyed() || parent->gameObject()->scene() != nullptr) {
    Log::Error("CreateTemplateChild: the parent is not a template");
    return nullptr;
  }
  auto go = CreateTemplate(std::move(name), rectTransform, childCount);
  GameObject* raw = go.get();
  parent->Settle();
  raw->transform_->parent_ = parent;
  parent->children_.push_back(std::move(go));
  Transform::PoseChanged();
  return raw;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (GameObject* p = g->Parent()) g = p;
  return g->scene_;
}

GameObject* GameObject::Parent() const {
  Transform* p = transform_->parent();
  return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  World::RefreshActivity(this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::ErrorF("A layer must be in [0, 31]; '{}' was given {}", name_, layer);
    return;
  }
  layer_ = layer;
}

void GameObject::AttachComponent(std::shared_ptr<Component> own, const TypeInfo& type) {
  Component* raw = own.get();
  raw->gameObject_ = this;
  raw->SetTypeInfo(&type);
  raw->SetSelf(own);
  components_.push_back(std::move(own));
  ++componentAdditions_;
  World::OnComponentAdded(raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  auto c = std::dynamic_pointer_cast<Component>(type.CreateShared());
  if (c == nullptr) {
    Log::ErrorF("AddComponent: {} is not a component type that can be created", type.fullName());
    return nullptr;
  }
  Component* raw = c.get();
  AttachComponent(std::move(c), type);
  return raw;
}

GameObject* GameObject::Find(const std::string& name) {
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& root : s->roots()) {
      GameObject* found = nullptr;
      root->Walk(false, [&](const GameObject& g) {
        if (g.name() == name) found = const_cast<GameObject*>(&g);
        return found == nullptr;
      });
      if (found) return found;
    }
  return nullptr;
}

// Source object -> its copy, gathered in one flat list and sorted once the tree is copied: a level's
// copy makes hundreds of entries, and a hash map's buckets and nodes cost more than the searches.
// The lists are kept between copies (see Spare) so a copy doesn't grow them again.
struct GameObject::CloneState {
  // The lists of the last finished copy, emptied, their capacity kept. A copy takes them while it
  // builds and gives them back before anything of the copy runs: a nested copy (from Awake) finds
  // them free or, when taken, starts empty lists of its own.
  static CloneState& Spare() {
    thread_local CloneState spare;
    return spare;
  }
  static CloneState Take() { return std::move(Spare()); }
  void GiveBack() {
    map.clear();
    pairs.clear();
    Spare() = std::move(*this);
  }

  std::vector<std::pair<const Object*, Object*>> map;
  std::vector<std::pair<const Component*, Component*>> pairs;

  void Sort() {
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  Object* Find(const Object* o) const {
    auto it = std::lower_bound(map.begin(), map.end(), o,
                               [](const auto& e, const Object* key) { return e.first < key; });
    return it != map.end() && it->first == o ? it->second : nullptr;
  }
};

// Builds the copy detached from any scene, so nothing wakes up until the whole tree exists.
std::shared_ptr<GameObject> GameObject::CloneDetached(const GameObject& src, CloneState& state) {
  // An object's transform is made with it, a Transform or a RectTransform and nothing derived.
  bool rect = typeid(*src.transform_) == typeid(RectTransform);
  auto dst = NewShared(src.name(), rect);
  dst->components_.reserve(src.components_.size());
  dst->layer_ = src.layer_;
  dst->tag_ = src.tag_;
  dst->activeSelf_ = src.activeSelf_;
  state.map.emplace_back(&src, dst.get());
  dst->transform_->CopyPoseFrom(*src.transform_);
  state.map.emplace_back(src.transform_, dst->transform_);
  for (auto& c : src.components_) {
    if (c.get() == src.transform_ || c->IsDestroyPending()) continue;
    const TypeInfo& type = c->GetType();
    Component* made = dst->AddComponent(type);
    if (made == nullptr) {
      Log::ErrorF("Instantiate: component {} of '{}' can't be copied", type.fullName(), src.name());
      continue;
    }
    if (const Behaviour* b = c->AsBehaviour()) made->AsBehaviour()->SetEnabled(b->enabled());
    state.map.emplace_back(c.get(), made);
    state.pairs.emplace_back(c.get(), made);
  }
  dst->transform_->children_.reserve(src.transform_->children_.size());
  for (auto& child : src.transform_->children_) {
    auto cc = CloneDetached(*child, state);
    cc->transform_->parent_ = dst->transform_;
    dst->transform_->children_.push_back(std::move(cc));
  }
  return dst;
}

GameObject* GameObject::Place(std::shared_ptr<GameObject> copy, Transform* parent, bool worldPositionStays) {
  GameObject* go = copy.get();
  if (parent != nullptr && !parent->IsDestroyed()) {
    // A detached root keeps its local pose as if it were its world pose.
    go->transform_->parent_ = nullptr;
    AddToScene(SceneManager::GetActiveScene(), std::move(copy));
    go->transform_->SetParent(parent, worldPositionStays);
  } else {
    AddRoot(std::move(copy));
  }
  return go;
}

GameObject* GameObject::InstantiateImpl(const GameObject* original, Transform* parent,
                                        bool worldPositionStays, const Vector3* position,
                                        const Quaternion* rotation) {
  if (original == nullptr || original->IsDestroyed()) {
    Log::Error("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  CloneState state = CloneState::Take();
  auto copy = CloneDetached(*original, state);
  state.Sort();
  RefRemap remap = [&state](Object* o) -> Object* {
    Object* found = state.Find(o);
    return found != nullptr ? found : o;
  };
  for (auto& [from, to] : state.pairs) from->GetType().CopyFields(*to, *from, remap);
  state.GiveBack();
  copy->name_ = original->name() + "(Clone)";
  if (position != nullptr) {
    // The pose is in world space; set it before the copy wakes, so Awake sees it.
    copy->transform_->SetLocalPosition(*position);
    copy->transform_->SetLocalRotation(*rotation);
    return Place(std::move(copy), parent, true);
  }
  return Place(std::move(copy), parent, worldPositionStays);
}

}  // namespace engine

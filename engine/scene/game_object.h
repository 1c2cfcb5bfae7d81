#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/recycling_allocator.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

// An object's components; the list's memory is recycled as the components' own blocks are.
using ComponentList = std::vector<std::shared_ptr<Component>, RecyclingAllocator<std::shared_ptr<Component>>>;

// A node of a scene: a transform, an ordered list of components, a layer, a tag and an
// active flag. Created objects go into the active scene; templates belong to no scene.
class GameObject : public Object {
 public:
  ~GameObject() override;

  // A new empty object, a root of the active scene.
  static GameObject* Create(std::string name = "New Game Object");
  // A new interface object (its transform is a RectTransform).
  static GameObject* CreateUI(std::string name = "New Game Object");
  // An object in no scene: never active in the hierarchy, a source for Instantiate. `childCount`
  // is room for the children a builder is about to give it.
  static std::shared_ptr<GameObject> CreateTemplate(std::string name, bool rectTransform = false,
                                                    size_t childCount = 0);
  // For a content loader building a tree of templates: a template under `parent`, a node of a
  // template tree (null and an error otherwise), with room for `childCount` children. It ends as
  // CreateTemplate and SetParent(parent, false) end; parenting a new object under a template needs
  // neither the search of the lists it leaves nor a walk of activity (nothing there is active).
  static GameObject* CreateTemplateChild(Transform* parent, std::string name, bool rectTransform,
                                         size_t childCount = 0);

  const std::string& name() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }

  Transform* transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), TypeOf<T>());
    return raw;
  }
  // Adds a component created by a registered type's factory; null if the type can't be created.
  Component* AddComponent(const TypeInfo& type);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = Cast<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = Cast<T>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  // Own components first, then each child's subtree depth first, in child order.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject& g) {
      for (auto& c : g.components_)
        if (auto* t = Cast<T>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object first, then its parents.
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g != nullptr; g = g->Parent())
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  const ComponentList& components() const { return components_; }
  // Counts components added to any object, so that a cache of an object's components (the 2D
  // physics' contact receivers) can tell at once that none was added.
  static uint64_t componentAdditions() { return componentAdditions_; }
  GameObject* Parent() const;

  // Every live object of the loaded scenes whose component is a T (active ones only unless asked).
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // The first active root-or-descendant object with the name, in the loaded scenes.
  static GameObject* Find(const std::string& name);

  // Calls visit(object) for this object and its descendants in hierarchy order while it returns true.
  template <typename F>
  bool Walk(bool includeInactive, F&& visit) const {
    // An inactive object hides its subtree unless inactive ones are asked for.
    if (!includeInactive && !activeSelf_) return true;
    if (!visit(*this)) return false;
    for (auto& child : transform_->children())
      if (!child->Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class World;
  friend class Object;
  friend class Transform;
  friend class Scene;
  GameObject();

  template <typename T>
  static T* Cast(Component* c) {
    if (c == nullptr || c->IsDestroyPending()) return nullptr;
    if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  void AttachComponent(std::shared_ptr<Component> c, const TypeInfo& type);
  static void AddToScene(Scene* scene, std::shared_ptr<GameObject> go);
  static GameObject* AddRoot(std::shared_ptr<GameObject> go);
  struct CloneState;
  static std::shared_ptr<GameObject> CloneDetached(const GameObject& src, CloneState& state);
  static GameObject* Place(std::shared_ptr<GameObject> copy, Transform* parent, bool worldPositionStays);
  static GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                                     const Vector3* position, const Quaternion* rotation);
  // Objects are made and destroyed by the hundred (a level's load, its copies, what a scene makes
  // and unloads), so their blocks, their transforms' and their components' are recycled
  // (RecyclingAllocator): the blocks of objects made one after another lie side by side, which a
  // big destroy or unload, visiting them in the same order, reads much faster than blocks spread
  // over the heap.
  static std::shared_ptr<GameObject> NewShared(std::string name, bool rectTransform);

  std::string name_;
  Transform* transform_ = nullptr;
  ComponentList components_;
  static inline uint64_t componentAdditions_ = 0;
  Scene* scene_ = nullptr;  // set on roots only
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
};

// Component lookups, forwarded to the game object.
template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine

#include "engine/scene/scene.h"

namespace engine {
template <typename T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& root : s->roots()) {
      auto part = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
  return out;
}
}  // namespace engine

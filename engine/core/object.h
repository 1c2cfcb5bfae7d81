#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;
class GameObject;
class Transform;
struct Vector3;
struct Quaternion;

// Base of everything that lives in a scene: a name, an instance id and a destroyed flag. The
// name is kept by the kinds that have one of their own (game objects, assets): a component's is
// its game object's, and a scene holds thousands of components.
// Objects are owned through shared pointers. A component has a block of its own (a component
// destroyed on its own is freed once nothing holds it), and a strong pointer to a component
// (SharedFromThis) also holds its game object, so a holder keeps the whole object valid.
class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  int GetInstanceID() const { return instanceId_; }
  virtual const std::string& name() const;
  virtual void SetName(std::string name);

  // True once the object has been destroyed (at the end of the frame of its Destroy call).
  bool IsDestroyed() const { return destroyed_; }
  // True from the Destroy call on.
  bool IsDestroyPending() const { return destroyPending_ || destroyed_; }

  // The registered type of this object (its most derived registered type).
  const TypeInfo& GetType() const { return *type_; }

  // A strong pointer to this object (null if it is not owned by a shared pointer yet).
  virtual std::shared_ptr<Object> SharedFromThis() const { return self_.lock(); }
  std::weak_ptr<Object> WeakFromThis() const { return self_; }

  // Destroys at the end of the current frame; a second call is harmless.
  static void Destroy(Object* object);
  // Destroys at the end of the first frame at least `seconds` of scaled time later (0 or less:
  // this frame). An object destroyed meanwhile drops it; several delays: the first due wins.
  static void Destroy(Object* object, float seconds);
  // Destroys now. Meant for teardown and editor-like tools, not for gameplay code.
  static void DestroyImmediate(Object* object);
  // Keeps a root object (or the root of the given object) across scene loads.
  static void DontDestroyOnLoad(Object* object);

  // Copies a live object or a template with its whole tree.
  static GameObject* Instantiate(const GameObject* original);
  static GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
  static GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

 protected:
  friend class GameObject;
  friend class World;
  friend class TypeInfo;
  template <typename T>
  friend class TypeBuilder;
  template <typename T>
  friend struct TypeInitializer;

  void SetSelf(std::weak_ptr<Object> self) { self_ = std::move(self); }
  void SetTypeInfo(const TypeInfo* type) { type_ = type; }

  const TypeInfo* type_;
  std::weak_ptr<Object> self_;
  int instanceId_;
  bool destroyPending_ = false;
  bool destroyed_ = false;
};

// True if the pointer is null or its object has been destroyed (the engine's "null" rule).
inline bool IsNull(const Object* o) { return o == nullptr || o->IsDestroyed(); }

}  // namespace engine

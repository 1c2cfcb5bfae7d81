#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace framework {

// Marker of the objects a scene hands to the next one through the ShortTermMemory.
class ISceneMemory {
 public:
  virtual ~ISceneMemory() = default;
};

// At most one object per type, kept across scene changes until forgotten.
class ShortTermMemory {
 public:
  template <typename T>
  void Remember(std::shared_ptr<T> memory) {
    static_assert(std::is_base_of_v<ISceneMemory, T>);
    _memoryLookup[typeid(T)] = std::move(memory);
  }

  template <typename T>
  bool HasMemory() const {
    return _memoryLookup.count(typeid(T)) != 0;
  }

  // The stored object, or null.
  template <typename T>
  std::shared_ptr<T> RetrieveMemory() const {
    static_assert(std::is_base_of_v<ISceneMemory, T>);
    auto it = _memoryLookup.find(typeid(T));
    return it == _memoryLookup.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  template <typename T>
  bool RetrieveMemory(std::shared_ptr<T>& memory) const {
    memory = RetrieveMemory<T>();
    return HasMemory<T>();
  }

  // Removes the entry of T; true when there was one.
  template <typename T>
  bool Forget() {
    return _memoryLookup.erase(typeid(T)) != 0;
  }

  template <typename T>
  bool CheckAndForget() {
    return Forget<T>();
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<ISceneMemory>> _memoryLookup;
};

}  // namespace framework

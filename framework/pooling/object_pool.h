/*
 * Keeps reusable items in containers and lends them out; after the initial fill, a new item is
 * made only when none is free. list_ owns the containers, and lookup_ maps an item in use to its
 * container. GetItem marks a container used and enters it in lookup_, ReleaseItem undoes both, and
 * Discard removes the container for good. The two must agree, since lookup_ holds plain pointers
 * to what list_ owns. Nothing here locks, so calls from several threads need outside ordering.
 */
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "engine/core/object.h"
#include "framework/events/exceptions.h"

namespace framework {

template <typename T>
class ObjectPoolContainer {
 public:
  const T& Item() const { return item_; }
  void SetItem(T item) { item_ = std::move(item); }
  bool Used() const { return used_; }
  void Consume() { used_ = true; }
  void Release() { used_ = false; }

 private:
  T item_{};
  bool used_ = false;
};

namespace detail {
// Text for the warning in ReleaseItem: the item's name if it has one, else what a stream prints,
// else a fixed word.
template <typename T>
std::string PoolItemText(const T& item) {
  if constexpr (requires { item->name(); }) {
    return item ? item->name() : std::string("null");
  } else if constexpr (requires(std::ostream & os) { os << item; }) {
    std::ostringstream os;
    os << item;
    return os.str();
  } else {
    return "item";
  }
}
template <typename T>
struct IsSharedObject : std::false_type {};
template <typename U>
struct IsSharedObject<std::shared_ptr<U>> : std::is_base_of<engine::Object, U> {};
}  // namespace detail

// A growing pool of items made by a factory. Items are handed out by a circular search that
// starts after the last container taken; when every container is in use the pool grows by one.
template <typename T>
class ObjectPool {
 public:
  using Container = ObjectPoolContainer<T>;

  ObjectPool(std::function<T()> factoryFunc, int initialSize) : factoryFunc_(std::move(factoryFunc)) {
    // A negative size counts as zero; the first item is then made in GetItem.
    const int size = initialSize > 0 ? initialSize : 0;
    list_.reserve(static_cast<size_t>(size));
    lookup_.reserve(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) CreateContainer();
  }

  // With three free containers and lastIndex_ at 0, calls take indexes 1, 2 and 0. A fourth call
  // checks all three, ends back at 0 and appends index 3, leaving lastIndex_ at 0.
  T GetItem() {
    Container* container = nullptr;
    for (int i = 0; i < Count(); ++i) {
      lastIndex_ += 1;
      if (lastIndex_ > Count() - 1) lastIndex_ = 0;
      if (!list_[static_cast<size_t>(lastIndex_)]->Used()) {
        container = list_[static_cast<size_t>(lastIndex_)].get();
        break;
      }
    }
    if (container == nullptr) container = CreateContainer();
    container->Consume();
    // Items are the keys, so the factory must make distinct ones for each to be released on its
    // own.
    lookup_[container->Item()] = container;
    return container->Item();
  }

  // Releasing an item twice only logs a warning, because the first release took it out of lookup_.
  void ReleaseItem(const T& item) {
    auto it = lookup_.find(item);
    if (it == lookup_.end()) {
      engine::Log::Warning("This object pool does not contain the item provided: " +
                           detail::PoolItemText(item));
      return;
    }
    it->second->Release();
    lookup_.erase(it);
  }

  // An item given as a plain object: it must be of the pool's item type.
  void ReleaseItem(engine::Object* item) requires detail::IsSharedObject<T>::value {
    using Item = typename T::element_type;
    auto* typed = dynamic_cast<Item*>(item);
    if (item != nullptr && typed == nullptr)
      throw InvalidCastException("Unable to cast object of type '" + item->GetType().fullName() +
                                 "' to type '" + engine::TypeOf<Item>().fullName() + "'.");
    T shared = typed == nullptr ? T() : std::static_pointer_cast<Item>(typed->SharedFromThis());
    ReleaseItem(shared);
  }

  // Drops the container of an item that can no longer be handed out (its object is gone).
  void Discard(const T& item) {
    lookup_.erase(item);
    for (size_t i = 0; i < list_.size(); ++i)
      if (list_[i]->Item() == item) {
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
        // Containers behind the gap move down by one. With lastIndex_ at 2, removing index 1 makes
        // it 1, still the same container.
        if (lastIndex_ >= static_cast<int>(i) && lastIndex_ > 0) lastIndex_ -= 1;
        return;
      }
  }

  int Capacity() const { return static_cast<int>(list_.capacity()); }
  int Count() const { return static_cast<int>(list_.size()); }
  int CountUsedItems() const { return static_cast<int>(lookup_.size()); }

 private:
  Container* CreateContainer() {
    auto container = std::make_unique<Container>();
    container->SetItem(factoryFunc_());
    list_.push_back(std::move(container));
    return list_.back().get();
  }

  // Held by unique_ptr so that the pointers in lookup_ survive growth of the vector.
  std::vector<std::unique_ptr<Container>> list_;
  std::unordered_map<T, Container*> lookup_;
  std::function<T()> factoryFunc_;
  int lastIndex_ = 0;
};

}  // namespace framework

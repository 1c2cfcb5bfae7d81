#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/events/exceptions.h"

namespace framework {

namespace detail {

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A reference passes when its object is, derives from or implements the target; null stays null;
// anything else throws InvalidCastException. Values convert only to their own type.
template <typename To, typename From>
To CastElement(const From& from) {
  if constexpr (std::is_same_v<To, From>) {
    return from;
  } else if constexpr (std::is_pointer_v<To> && std::is_pointer_v<From>) {
    if (from == nullptr) return nullptr;
    To to = dynamic_cast<To>(from);
    if (to == nullptr) throw InvalidCastException("the element is not of the type it is read as");
    return to;
  } else if constexpr (IsSharedPtr<To>::value && IsSharedPtr<From>::value) {
    if (from == nullptr) return nullptr;
    To to = std::dynamic_pointer_cast<typename To::element_type>(from);
    if (to == nullptr) throw InvalidCastException("the element is not of the type it is read as");
    return to;
  } else {
    static_assert(std::is_same_v<To, From>, "only references convert to another element type");
  }
}

}  // namespace detail

// Walks a list the way the engine's enumerators do: MoveNext before the first Current.
template <typename T>
class ListEnumerator {
 public:
  explicit ListEnumerator(const std::vector<T>& list) : list_(&list) {}
  bool MoveNext() { return ++position_ < static_cast<std::ptrdiff_t>(list_->size()); }
  // Throws std::out_of_range before the first MoveNext and after the end.
  const T& Current() const { return list_->at(static_cast<size_t>(position_)); }
  void Reset() { position_ = -1; }
  void Dispose() {}

 private:
  const std::vector<T>* list_;
  std::ptrdiff_t position_ = -1;
};

template <typename TTo, typename TFrom>
class CastedEnumerator {
 public:
  explicit CastedEnumerator(ListEnumerator<TFrom> baseEnumerator) : BaseEnumerator(baseEnumerator) {}
  TTo Current() const { return detail::CastElement<TTo>(BaseEnumerator.Current()); }
  void Dispose() { BaseEnumerator.Dispose(); }
  bool MoveNext() { return BaseEnumerator.MoveNext(); }
  const TFrom& UntypedCurrent() const { return BaseEnumerator.Current(); }
  void Reset() { BaseEnumerator.Reset(); }

  ListEnumerator<TFrom> BaseEnumerator;
};

// A typed view over a list of another element type (pointers or shared pointers of related classes).
// The view owns nothing and copies nothing: every call goes to BaseList.
template <typename TTo, typename TFrom>
class CastedList {
 public:
  explicit CastedList(std::vector<TFrom>& baseList) : BaseList(baseList) {}

  // Index errors are std::out_of_range; elements of another class throw InvalidCastException.
  TTo operator[](int index) const { return detail::CastElement<TTo>(BaseList.at(Index(index))); }
  void Set(int index, const TTo& item) { BaseList.at(Index(index)) = detail::CastElement<TFrom>(item); }
  int IndexOf(const TTo& item) const {
    const auto it = std::find(BaseList.begin(), BaseList.end(), detail::CastElement<TFrom>(item));
    return it == BaseList.end() ? -1 : static_cast<int>(it - BaseList.begin());
  }
  void Insert(int index, const TTo& item) {
    if (index < 0 || static_cast<size_t>(index) > BaseList.size())
      throw std::out_of_range("CastedList::Insert: index " + std::to_string(index) + " is outside the list");
    BaseList.insert(BaseList.begin() + index, detail::CastElement<TFrom>(item));
  }
  void RemoveAt(int index) { BaseList.erase(BaseList.begin() + static_cast<std::ptrdiff_t>(Index(index))); }
  int Count() const { return static_cast<int>(BaseList.size()); }
  bool IsReadOnly() const { return false; }
  void Add(const TTo& item) { BaseList.push_back(detail::CastElement<TFrom>(item)); }
  void Clear() { BaseList.clear(); }
  bool Contains(const TTo& item) const { return IndexOf(item) >= 0; }
  // Throws std::out_of_range when the elements do not fit from arrayIndex on.
  void CopyTo(std::span<TFrom> array, int arrayIndex) const {
    if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + BaseList.size() > array.size())
      throw std::out_of_range("CastedList::CopyTo: the array is too small");
    std::copy(BaseList.begin(), BaseList.end(), array.begin() + arrayIndex);
  }
  bool Remove(const TTo& item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  CastedEnumerator<TTo, TFrom> GetEnumerator() const {
    return CastedEnumerator<TTo, TFrom>(ListEnumerator<TFrom>(BaseList));
  }

  class Iterator {
   public:
    using value_type = TTo;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(typename std::vector<TFrom>::const_iterator it) : it_(it) {}
    TTo operator*() const { return detail::CastElement<TTo>(*it_); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++it_;
      return old;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    typename std::vector<TFrom>::const_iterator it_;
  };
  Iterator begin() const { return Iterator(BaseList.cbegin()); }
  Iterator end() const { return Iterator(BaseList.cend()); }

  std::vector<TFrom>& BaseList;

 private:
  size_t Index(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= BaseList.size())
      throw std::out_of_range("CastedList: index " + std::to_string(index) + " is outside the list");
    return static_cast<size_t>(index);
  }
};

}  // namespace framework

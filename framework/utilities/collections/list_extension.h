#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/random.h"

namespace framework {

// List operations shared across the game. Random picks use the global generator's integer draw
// (minimum included, maximum excluded), so a seeded run repeats them.
class IListExtension {
 public:
  // The first element the predicate accepts, else a default value.
  template <std::ranges::input_range R, typename P>
  static auto Find(R&& list, P&& predicate) {
    using T = std::ranges::range_value_t<R>;
    for (auto&& item : list)
      if (predicate(item)) return T(item);
    return T{};
  }

  // Every position back to a default value; the count stays.
  template <typename T>
  static void CleanUp(std::vector<T>& list) {
    for (T& item : list) item = T{};
  }

  // Throws std::out_of_range on an empty list.
  template <typename L>
  static decltype(auto) Last(L&& list) {
    if (std::ranges::empty(list)) throw std::out_of_range("IListExtension::Last: the list is empty");
    return *std::ranges::prev(std::ranges::end(list));
  }

  // Removes and returns the last element; a default value for an empty list.
  template <typename T>
  static T Pop(std::vector<T>& items) {
    if (items.empty()) return T{};
    T last = std::move(items.back());
    items.pop_back();
    return last;
  }

  // Forward Fisher-Yates: n - 1 draws, none for fewer than two elements.
  template <typename T>
  static void Shuffle(std::vector<T>& ts) {
    const int n = static_cast<int>(ts.size());
    for (int i = 0; i < n - 1; ++i) SwapAt(ts, i, engine::Random::Range(i, n));
  }

  // Shuffles positions startIndex..endIndex (both included). A range outside the list throws
  // std::invalid_argument and changes nothing.
  template <typename T>
  static void ShuffleRange(std::vector<T>& ts, int startIndex, int endIndex) {
    const int n = static_cast<int>(ts.size());
    if (startIndex < 0 || endIndex < 0 || startIndex >= n || endIndex < startIndex || endIndex >= n)
      throw std::invalid_argument("IListExtension::ShuffleRange: positions " + std::to_string(startIndex) +
                                  " to " + std::to_string(endIndex) + " are not a range of a list of " +
                                  std::to_string(n));
    for (int i = startIndex; i < endIndex; ++i) SwapAt(ts, i, engine::Random::Range(i, endIndex + 1));
  }

  // A list with a count and indexed access: a default value and no draw when empty.
  template <std::ranges::random_access_range R>
  requires std::ranges::sized_range<R>
  static auto RandomElement(R&& list) {
    using T = std::ranges::range_value_t<R>;
    const auto n = static_cast<int>(std::ranges::size(list));
    if (n == 0) return T{};
    return T(std::ranges::begin(list)[engine::Random::Range(0, n)]);
  }

  // Any other sequence: counted (walked once when it cannot tell its size), then one draw, made also
  // when it is empty, then walked up to the drawn position.
  template <std::ranges::input_range R>
  requires(
      !(std::ranges::random_access_range<R> &&
        std::ranges::sized_range<R>)&&std::ranges::forward_range<R>) static auto RandomElement(R&& sequence) {
    using T = std::ranges::range_value_t<R>;
    int n = 0;
    if constexpr (std::ranges::sized_range<R>)
      n = static_cast<int>(std::ranges::size(sequence));
    else
      for (auto it = std::ranges::begin(sequence); it != std::ranges::end(sequence); ++it) ++n;
    const int index = engine::Random::Range(0, n);
    if (n == 0) return T{};
    return T(*std::ranges::next(std::ranges::begin(sequence), index));
  }

  // A new list of elementCount elements in an order given by one drawn key per element (keys from
  // -99999 to 99998; equal keys keep the list's order). The input is not changed.
  template <typename T>
  static std::vector<T> GetRandomElements(const std::vector<T>& list, int elementCount) {
    std::vector<std::pair<int, size_t>> keyed;
    keyed.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) keyed.emplace_back(engine::Random::Range(-99999, 99999), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> result;
    const size_t take = elementCount <= 0 ? 0 : std::min(list.size(), static_cast<size_t>(elementCount));
    result.reserve(take);
    for (size_t i = 0; i < take; ++i) result.push_back(list[keyed[i].second]);
    return result;
  }

  // The element at index modulo count. A negative index or an empty list throws std::out_of_range.
  template <typename T>
  static const T& NextItemClosedLoop(const std::vector<T>& list, int index) {
    if (list.empty()) throw std::out_of_range("IListExtension::NextItemClosedLoop: the list is empty");
    if (index < 0)
      throw std::out_of_range("IListExtension::NextItemClosedLoop: index " + std::to_string(index) +
                              " is negative");
    return list[static_cast<size_t>(index) % list.size()];
  }

  // No element of a is missing from b (repeats do not matter).
  template <typename A, typename B>
  static bool IsSubsetOf(const A& a, const B& b) {
    for (const auto& item : a)
      if (std::find(std::begin(b), std::end(b), item) == std::end(b)) return false;
    return true;
  }

  // Each element's own copy through its Clone(); a null element throws std::invalid_argument.
  template <typename T>
  static std::vector<T> Clone(const std::vector<T>& listToClone) {
    std::vector<T> copy;
    copy.reserve(listToClone.size());
    for (const T& item : listToClone) {
      if constexpr (requires { item->Clone(); }) {
        if (item == nullptr)
          throw std::invalid_argument("IListExtension::Clone: the list holds a null element");
        copy.push_back(T(item->Clone()));
      } else {
        copy.push_back(T(item.Clone()));
      }
    }
    return copy;
  }

  // Every combination taking one item of each sequence, the first varying slowest. No sequence gives
  // one empty combination; an empty sequence anywhere gives none. Built at once, not lazily.
  template <typename Outer>
  static auto CartesianProduct(const Outer& sequences) {
    using Inner = std::ranges::range_value_t<Outer>;
    using T = std::ranges::range_value_t<Inner>;
    std::vector<std::vector<T>> accumulator(1);
    for (const auto& sequence : sequences) {
      std::vector<std::vector<T>> next;
      for (const std::vector<T>& combination : accumulator)
        for (const auto& item : sequence) {
          next.push_back(combination);
          next.back().push_back(item);
        }
      accumulator = std::move(next);
    }
    return accumulator;
  }

 private:
  template <typename T>
  static void SwapAt(std::vector<T>& ts, int i, int j) {
    T first = ts[static_cast<size_t>(i)];
    T second = ts[static_cast<size_t>(j)];
    ts[static_cast<size_t>(i)] = std::move(second);
    ts[static_cast<size_t>(j)] = std::move(first);
  }
};

// A serialisable holder of one list, so content can keep lists of lists.
template <typename T>
struct ListWrapper {
  std::vector<T> items;
};

}  // namespace framework

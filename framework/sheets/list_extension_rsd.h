#pragma once

#include <memory>
#include <vector>

namespace framework {

struct IListExtensionRSD {
  // The first row the predicate holds for; null when none does.
  template <typename T, typename P>
  static std::shared_ptr<T> Find(const std::vector<std::shared_ptr<T>>& list, P&& predicate) {
    for (const auto& item : list)
      if (item && predicate(*item)) return item;
    return nullptr;
  }
};

}  // namespace framework

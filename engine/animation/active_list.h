#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// The enabled components of one kind that a frame phase walks. Components join on enable and
// leave on disable or destruction; leaving during a walk only blanks the slot, and the list is
// compacted after the walk, so a walk never skips or repeats a member and steady frames do not
// allocate.
template <typename T>
class ActiveList {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    if (walking_ > 0) {
      *it = nullptr;
      dirty_ = true;
    } else {
      items_.erase(it);
    }
  }
  // Calls f on every member present when the walk started and still present when reached.
  template <typename F>
  void ForEach(F&& f) {
    ++walking_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n && i < items_.size(); ++i)
      if (T* item = items_[i]) f(item);
    if (--walking_ == 0 && dirty_) {
      std::erase(items_, nullptr);
      dirty_ = false;
    }
  }
  size_t size() const { return items_.size(); }
  void Clear() {
    items_.clear();
    dirty_ = false;
  }

 private:
  std::vector<T*> items_;
  int walking_ = 0;
  bool dirty_ = false;
};

}  // namespace engine

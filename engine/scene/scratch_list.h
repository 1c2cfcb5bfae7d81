#pragma once

#include <vector>

namespace engine {

// A list borrowed for one call and given back emptied, its capacity kept. Activity changes,
// destroys and loads walk whole trees many times a frame: a fresh list per call costs an
// allocation and, for a level-sized tree, a block large enough to make the heap sort every small
// block freed before it. Callbacks may come back in (a refresh from OnEnable, a load from a load);
// such a nested call borrows another list. Main thread only, like the scenes.
template <typename T>
class ScratchList {
 public:
  ScratchList() {
    auto& spare = Spare();
    if (!spare.empty()) {
      list = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~ScratchList() {
    list.clear();
    Spare().push_back(std::move(list));
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;

  std::vector<T> list;

 private:
  // Never destroyed: objects may still be freed by other statics' destructors at exit.
  static std::vector<std::vector<T>>& Spare() {
    static auto& spare = *new std::vector<std::vector<T>>;
    return spare;
  }
};

}  // namespace engine

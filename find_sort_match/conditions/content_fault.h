#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace find_sort_match {

// The content error of a polled test: written once per test object (a test polled every frame
// would otherwise repeat it each frame), and the test answers false.
class ContentFault {
 public:
  // Writes "<type> on \"<object>\": <what>" the first time; false.
  bool Report(const engine::Object& owner, const std::string& what);
  bool Reported() const { return reported_; }

 private:
  bool reported_ = false;
};

// "All": `test` over the entries in order, stopping at the first that fails; an empty list passes.
// An empty entry is a content error of `owner`'s field `field` and fails.
template <typename T, typename Test>
bool AllOf(const std::vector<engine::Ref<T>>& entries, const char* field, const engine::Object& owner,
           ContentFault& fault, Test test) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    T* entry = entries[i].get();
    if (entry == nullptr)
      return fault.Report(owner, "entry " + std::to_string(i) + " of " + field + " is empty");
    if (!test(*entry)) return false;
  }
  return true;
}

}  // namespace find_sort_match

#pragma once

#include <cstddef>
#include <new>

#include "engine/core/frame_allocator.h"

namespace engine {

// An allocator for the shared blocks that content loads and copies make by the hundred (templates,
// their copies' game objects, transforms and components made by type), recycling them by size
// through the same per-thread free lists as task frames. A level's load frees its parsed document
// between building the template and placing its copy; taking those blocks from the general heap
// right then makes it merge every small block just freed, which the next parse must split again.
template <typename T>
struct RecyclingAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;
  RecyclingAllocator() = default;
  template <typename U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(detail::AllocateFrame(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { detail::FreeFrame(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const RecyclingAllocator<U>&) const {
    return true;
  }
};

}  // namespace engine

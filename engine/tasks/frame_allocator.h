#pragma once

#include <cstddef>
#include <memory>

namespace engine::detail {

// Memory for coroutine frames and task states, recycled by size. A task that never waits would
// otherwise cost two trips to the heap; a frame of a given coroutine is always the same size, so
// a freed block serves the next call at once. Each thread keeps its own free lists (no lock):
// a block freed on another thread than the one that made it simply joins that thread's lists.
// Large blocks, and whatever is freed once a thread's lists are gone, use the heap directly.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* block, std::size_t size) noexcept;
// Blocks waiting for reuse on this thread.
int FreeFrameCount();

// An allocator over the same free lists, for std::allocate_shared of task states.
template <typename T>
struct FrameAllocator {
  using value_type = T;
  FrameAllocator() = default;
  template <typename U>
  FrameAllocator(const FrameAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateFrame(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeFrame(p, n * sizeof(T)); }
  template <typename U>
  friend bool operator==(const FrameAllocator&, const FrameAllocator<U>&) {
    return true;
  }
};

}  // namespace engine::detail

#pragma once

#include <cstddef>

namespace engine::detail {

// Memory for coroutine frames and task states, recycled by size (and for the blocks that content
// loads make by the hundred: RecyclingAllocator). A task that never waits would otherwise cost
// two trips to the heap; a frame of a given coroutine is always the same size, so a freed block
// serves the next call at once. Each thread keeps its own free lists (no lock):
// a block freed on another thread than the one that made it simply joins that thread's lists.
// New blocks are cut from slabs of their own rather than asked of the heap one by one: idle blocks
// kept for reuse would otherwise sit between the heap's other blocks, and a game that once ran
// thousands of tasks would leave the heap in small pieces for every object made after. Blocks are
// therefore never given back to the heap; a thread that ends hands its idle ones to the others.
// Large blocks use the heap directly. The fast paths are inline: they are most of what a task
// that never waits costs.
inline constexpr std::size_t kFrameGrain = 16;
inline constexpr std::size_t kFrameClasses = 64;  // blocks up to 1 KiB are recycled
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block takes the slow path, which keeps freed blocks poisoned
// behind others before reuse, so a late access to a finished frame is still reported, and leaves a
// poisoned gap after each block, so a write past its end is too.
inline constexpr bool kFramesSanitized = true;
#else
inline constexpr bool kFramesSanitized = false;
#endif

struct FrameBlock {
  FrameBlock* next;
};

// Plain data, usable at any time in the thread's life, before and after its lists are given back.
struct FrameLists {
  FrameBlock* head[kFrameClasses];
  FrameBlock* tail[kFrameClasses];  // for the sanitizer's first-in, first-out order
  int count[kFrameClasses];
  bool open;    // lists in use: given back when the thread ends
  bool closed;  // the thread is ending: no more recycling
};
inline thread_local FrameLists frameLists;

void* AllocateFrameSlow(std::size_t size);
void FreeFrameSlow(void* block, std::size_t size) noexcept;

inline void* AllocateFrame(std::size_t size) {
  const std::size_t c = (size - 1) / kFrameGrain;  // 0 wraps round to the slow path
  if (!kFramesSanitized && c < kFrameClasses) {
    FrameLists& l = frameLists;
    if (FrameBlock* b = l.head[c]) {
      l.head[c] = b->next;
      --l.count[c];
      return b;
    }
  }
  return AllocateFrameSlow(size);
}

inline void FreeFrame(void* block, std::size_t size) noexcept {
  const std::size_t c = (size - 1) / kFrameGrain;
  if (!kFramesSanitized && c < kFrameClasses && block != nullptr) {
    FrameLists& l = frameLists;
    if (l.open) {
      // Last in, first out: the block just freed is still in the cache.
      auto* b = static_cast<FrameBlock*>(block);
      b->next = l.head[c];
      l.head[c] = b;
      ++l.count[c];
      return;
    }
  }
  FreeFrameSlow(block, size);
}

}  // namespace engine::detail

#include "engine/core/frame_allocator.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace engine::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kQuarantine = 64;
void Poison(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr int kQuarantine = 0;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

std::size_t BlockSize(std::size_t c) { return (c + 1) * kFrameGrain; }

// Gives a thread's idle blocks back to the heap when the thread ends.
struct Closer {
  ~Closer() {
    FrameLists& l = frameLists;
    for (std::size_t c = 0; c < kFrameClasses; ++c) {
      for (FrameBlock* b = l.head[c]; b != nullptr;) {
        Unpoison(b, BlockSize(c));
        FrameBlock* next = b->next;
        ::operator delete(b);
        b = next;
      }
      l.head[c] = l.tail[c] = nullptr;
      l.count[c] = 0;
    }
    l.open = false;
    l.closed = true;
  }
};

}  // namespace

void* AllocateFrameSlow(std::size_t size) {
  const std::size_t c = (size - 1) / kFrameGrain;
  if (size == 0 || c >= kFrameClasses) return ::operator new(size == 0 ? 1 : size);
  FrameLists& l = frameLists;
  if (l.count[c] > kQuarantine) {
    FrameBlock* b = l.head[c];
    Unpoison(b, BlockSize(c));
    l.head[c] = b->next;
    if (l.head[c] == nullptr) l.tail[c] = nullptr;
    --l.count[c];
    return b;
  }
  return ::operator new(BlockSize(c));
}

void FreeFrameSlow(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t c = (size - 1) / kFrameGrain;
  FrameLists& l = frameLists;
  if (size == 0 || c >= kFrameClasses || l.closed || l.count[c] >= kFramesKeptPerClass) {
    ::operator delete(block);
    return;
  }
  if (!l.open) {
    thread_local Closer closer;
    (void)closer;
    l.open = true;
  }
  auto* b = static_cast<FrameBlock*>(block);
  if constexpr (kFramesSanitized) {
    // First in, first out: the longest-freed block is reused first.
    b->next = nullptr;
    if (l.tail[c] != nullptr) {
      Unpoison(l.tail[c], sizeof(FrameBlock));
      l.tail[c]->next = b;
      Poison(l.tail[c], BlockSize(c));
    } else {
      l.head[c] = b;
    }
    l.tail[c] = b;
  } else {
    b->next = l.head[c];
    l.head[c] = b;
  }
  ++l.count[c];
  Poison(b, BlockSize(c));
}

}  // namespace engine::detail

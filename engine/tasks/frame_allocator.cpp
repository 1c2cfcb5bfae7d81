#include "engine/tasks/frame_allocator.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace engine::detail {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64;  // blocks up to 1 KiB are recycled
constexpr int kKeepPerClass = 4096;   // beyond this many idle blocks of a size, give them back

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer a freed block waits (poisoned) behind others before it is reused,
// so a late access to a finished frame is still reported rather than landing in a new frame.
constexpr bool kSanitized = true;
constexpr int kQuarantine = 64;
void Poison(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr bool kSanitized = false;
constexpr int kQuarantine = 0;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

struct Block {
  Block* next;
};

// Plain data, so it is usable at any time in the thread's life, before and after its lists are
// handed back.
struct FreeLists {
  Block* head[kClasses];
  Block* tail[kClasses];
  int count[kClasses];
  bool watched;  // the closer below is armed
  bool closed;   // the thread is exiting: no more recycling
};
thread_local FreeLists lists;

void Drain(FreeLists& l) {
  for (std::size_t c = 0; c < kClasses; ++c) {
    for (Block* b = l.head[c]; b != nullptr;) {
      Unpoison(b, (c + 1) * kGrain);
      Block* next = b->next;
      ::operator delete(b);
      b = next;
    }
    l.head[c] = l.tail[c] = nullptr;
    l.count[c] = 0;
  }
}

// Gives a thread's idle blocks back to the heap when the thread ends.
struct Closer {
  ~Closer() {
    Drain(lists);
    lists.closed = true;
  }
};

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* AllocateFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  FreeLists& l = lists;
  if (l.count[c] > kQuarantine) {
    Block* b = l.head[c];
    Unpoison(b, (c + 1) * kGrain);
    l.head[c] = b->next;
    if (l.head[c] == nullptr) l.tail[c] = nullptr;
    --l.count[c];
    return b;
  }
  return ::operator new((c + 1) * kGrain);
}

void FreeFrame(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t c = ClassOf(size);
  FreeLists& l = lists;
  if (c >= kClasses || l.closed || l.count[c] >= kKeepPerClass) {
    ::operator delete(block);
    return;
  }
  if (!l.watched) {
    thread_local Closer closer;
    (void)closer;
    l.watched = true;
  }
  auto* b = static_cast<Block*>(block);
  if constexpr (kSanitized) {
    // First in, first out: the longest-freed block is reused first.
    b->next = nullptr;
    if (l.tail[c] != nullptr) {
      Unpoison(l.tail[c], sizeof(Block));
      l.tail[c]->next = b;
      Poison(l.tail[c], (c + 1) * kGrain);
    } else {
      l.head[c] = b;
    }
    l.tail[c] = b;
  } else {
    // Last in, first out: the block just freed is still in the cache.
    b->next = l.head[c];
    l.head[c] = b;
    if (l.tail[c] == nullptr) l.tail[c] = b;
  }
  ++l.count[c];
  Poison(b, (c + 1) * kGrain);
}

int FreeFrameCount() {
  int n = 0;
  for (int count : lists.count) n += count;
  return n;
}

}  // namespace engine::detail

#include "engine/core/frame_allocator.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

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

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kGap = kFramesSanitized ? kFrameGrain : 0;  // poisoned, after each block

std::size_t BlockSize(std::size_t c) { return (c + 1) * kFrameGrain; }

// What the threads share: every slab (kept reachable, as no block goes back to the heap) and the
// idle blocks of threads that ended. Never destroyed: blocks may be freed by other statics'
// destructors at exit.
struct Shared {
  std::mutex lock;
  std::vector<char*> slabs;
  FrameBlock* idle[kFrameClasses] = {};
  std::atomic<bool> anyIdle{false};
};
Shared& Common() {
  static Shared& shared = *new Shared;
  return shared;
}

// The rest of the slab this thread cuts its new blocks from.
struct Cutter {
  char* next;
  char* end;
};
thread_local Cutter cutter;

void* Cut(std::size_t size) {
  Cutter& k = cutter;
  if (static_cast<std::size_t>(k.end - k.next) < size + kGap) {
    auto* slab = static_cast<char*>(::operator new(kSlabBytes));
    Poison(slab, kSlabBytes);  // the gaps and the unused rest stay poisoned
    {
      Shared& s = Common();
      std::lock_guard guard(s.lock);
      s.slabs.push_back(slab);
    }
    k.next = slab;
    k.end = slab + kSlabBytes;
  }
  void* block = k.next;
  k.next += size + kGap;
  Unpoison(block, size);
  return block;
}

// Idle blocks are poisoned: each one is opened only for its link.
FrameBlock* Next(FrameBlock* b) {
  Unpoison(b, sizeof(FrameBlock));
  FrameBlock* next = b->next;
  Poison(b, sizeof(FrameBlock));
  return next;
}
void Link(FrameBlock* b, FrameBlock* next) {
  Unpoison(b, sizeof(FrameBlock));
  b->next = next;
  Poison(b, sizeof(FrameBlock));
}

// The shared lists take a block the thread that freed it can no longer keep.
void GiveToAll(FrameBlock* b, std::size_t c) {
  Shared& s = Common();
  std::lock_guard guard(s.lock);
  Link(b, s.idle[c]);
  s.idle[c] = b;
  s.anyIdle.store(true, std::memory_order_relaxed);
}

void* TakeFromAll(std::size_t c) {
  Shared& s = Common();
  if (!s.anyIdle.load(std::memory_order_relaxed)) return nullptr;
  std::lock_guard guard(s.lock);
  FrameBlock* b = s.idle[c];
  if (b == nullptr) return nullptr;
  s.idle[c] = Next(b);
  Unpoison(b, BlockSize(c));
  return b;
}

// Hands a thread's idle blocks to the other threads when it ends.
struct Closer {
  ~Closer() {
    FrameLists& l = frameLists;
    for (std::size_t c = 0; c < kFrameClasses; ++c) {
      for (FrameBlock* b = l.head[c]; b != nullptr;) {
        FrameBlock* next = Next(b);
        GiveToAll(b, c);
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
    l.head[c] = Next(b);
    if (l.head[c] == nullptr) l.tail[c] = nullptr;
    --l.count[c];
    Unpoison(b, BlockSize(c));
    return b;
  }
  if (void* b = TakeFromAll(c)) return b;
  return Cut(BlockSize(c));
}

void FreeFrameSlow(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t c = (size - 1) / kFrameGrain;
  if (size == 0 || c >= kFrameClasses) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FrameBlock*>(block);
  Poison(b, BlockSize(c));
  FrameLists& l = frameLists;
  if (l.closed) {
    GiveToAll(b, c);
    return;
  }
  if (!l.open) {
    thread_local Closer closer;
    (void)closer;
    l.open = true;
  }
  if constexpr (kFramesSanitized) {
    // First in, first out: the longest-freed block is reused first.
    Link(b, nullptr);
    if (l.tail[c] != nullptr) {
      Link(l.tail[c], b);
    } else {
      l.head[c] = b;
    }
    l.tail[c] = b;
  } else {
    b->next = l.head[c];
    l.head[c] = b;
  }
  ++l.count[c];
}

}  // namespace engine::detail

/*
 * Checks that live blocks from the frame allocator are aligned and do not share bytes, and that
 * blocks freed on a thread that has ended are handed out again. Each block is freed with the size
 * it was asked for.
 */
#include "engine/core/frame_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using engine::detail::AllocateFrame;
using engine::detail::FreeFrame;

TEST(FrameAllocatorTest, LiveBlocksAreAlignedAndApartAcrossManySlabs) {
  // Sizes whose blocks are cut many times over from several slabs, a slab's end included.
  for (std::size_t size : {16u, 48u, 200u, 1024u}) {
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 3000; ++i) {
      auto* b = static_cast<unsigned char*>(AllocateFrame(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u) << size;
      // Neighbouring blocks get different fill bytes, so if two of them overlap, the check after
      // all 3000 writes finds a wrong first or last byte.
      std::memset(b, i & 0xff, size);
      blocks.push_back(b);
    }
    for (int i = 0; i < 3000; ++i) {
      const unsigned char* b = blocks[static_cast<std::size_t>(i)];
      ASSERT_EQ(b[0], i & 0xff) << "size " << size << ", block " << i;
      ASSERT_EQ(b[size - 1], i & 0xff) << "size " << size << ", block " << i;
    }
    for (auto* b : blocks) FreeFrame(b, size);
  }
}

TEST(FrameAllocatorTest, TheIdleBlocksOfAThreadThatEndedServeTheOthers) {
  constexpr std::size_t kSize = 1000;  // a size nothing else here uses
  std::vector<void*> made;
  std::thread worker([&made] {
    for (int i = 0; i < 8; ++i) made.push_back(AllocateFrame(kSize));
    for (void* b : made) FreeFrame(b, kSize);
  });
  // The worker has to be over before the next allocation, and the join also orders its writes to
  // made before the reads below.
  worker.join();
  void* next = AllocateFrame(kSize);
  EXPECT_NE(std::find(made.begin(), made.end(), next), made.end());
  FreeFrame(next, kSize);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(FrameAllocatorDeathTest, AWritePastABlockIsReported) {
  // Bytes 0 to 47 belong to the block, so b[48] is the first one past it; volatile keeps the store
  // from being optimised away.
  EXPECT_DEATH(
      {
        auto* b = static_cast<volatile char*>(AllocateFrame(48));
        b[48] = 1;
      },
      "use-after-poison");
}
#endif

}  // namespace

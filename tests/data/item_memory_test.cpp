// Tests of the row memory: blocks that do not overlap, their reuse by size, chunks
// filled in turn, several threads at once, and rows that live in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "data/block_pool.h"
#include "data/item_memory.h"
#include "data/uMXData.h"

namespace morvex {
namespace {

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % TBlockPool::kStep == 0; }

TEST(BlockPool, BlocksOfMixedSizesAreAlignedAndKeepTheirBytesAcrossSeveralChunks) {
  TBlockPool pool;
  const std::size_t sizes[] = {1, 63, 64, 65, 704, 864, 5656, TBlockPool::kLargest};
  struct Block {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  std::size_t total = 0;
  for (int i = 0; total < 3 * TBlockPool::kChunkSize; ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    auto* p = static_cast<unsigned char*>(pool.Allocate(size));
    ASSERT_TRUE(Aligned(p)) << size;
    const auto fill = static_cast<unsigned char>(i);
    std::memset(p, fill, size);
    blocks.push_back({p, size, fill});
    total += size;
  }
  for (const Block& b : blocks)
    ASSERT_TRUE(std::all_of(b.p, b.p + b.size, [&](unsigned char c) { return c == b.fill; }));
  for (const Block& b : blocks) pool.Free(b.p, b.size);
}

TEST(BlockPool, AFreedBlockServesTheNextOfItsRoundedSizeOnly) {
  TBlockPool pool;
  void* a = pool.Allocate(700);
  void* b = pool.Allocate(700);
  pool.Free(a, 700);
  EXPECT_NE(pool.Allocate(100), a);  // another size: a new block
  EXPECT_EQ(pool.Allocate(704), a);  // 700 and 704 round to the same 704
  pool.Free(b, 700);
  pool.Free(a, 704);
  EXPECT_EQ(pool.Allocate(690), a);  // the one freed last first
  EXPECT_EQ(pool.Allocate(700), b);
}

TEST(BlockPool, ThreadsAllocatingAndFreeingAtOnceNeverShareABlock) {
  TBlockPool pool;
  std::vector<std::vector<void*>> kept(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5000; ++i) {
        void* p = pool.Allocate(864);
        std::memset(p, t, 864);
        if (i % 2 == 0) pool.Free(p, 864); else kept[t].push_back(p);
      }
    });
  for (std::thread& th : threads) th.join();
  std::set<void*> distinct;
  for (int t = 0; t < 4; ++t)
    for (void* p : kept[t]) {
      EXPECT_TRUE(distinct.insert(p).second);
      const auto* bytes = static_cast<const unsigned char*>(p);
      EXPECT_TRUE(std::all_of(bytes, bytes + 864, [&](unsigned char c) { return c == t; }));
    }
  EXPECT_EQ(distinct.size(), 4u * 2500u);
}

TEST(ItemMemory, LargeBlocksAndRowsAreAlignedAndFreedWithTheirOwnSize) {
  void* large = AllocateItemMemory(TBlockPool::kLargest + 1);
  EXPECT_TRUE(Aligned(large));
  FreeItemMemory(large, TBlockPool::kLargest + 1);
  FreeItemMemory(nullptr, 10);

  // Rows of several sizes made and freed through the lists keep their values.
  TFBFXDataList bills;
  for (int i = 0; i < 200; ++i) {
    TFBFXDataItem& bill = *bills.Items(bills.Add());
    bill.Data()->Quantity = i;
    bill.DEQF().Add();
    bill.DEQF().Items(0)->Data()->Rate = i + 0.5;
  }
  for (int i = 0; i < 100; ++i) bills.Delete(i);  // every other row
  for (int i = 0; i < bills.Count(); ++i) {
    EXPECT_TRUE(Aligned(bills.Items(i)));
    EXPECT_EQ(bills.Items(i)->DEQF().Items(0)->Data()->Rate, bills.Items(i)->Data()->Quantity + 0.5);
  }
}

}  // namespace
}  // namespace morvex

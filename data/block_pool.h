// The pool of fixed-size blocks behind the row memory (data/item_memory.h).
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace morvex {

// The pool behind AllocateItemMemory: blocks cut in turn from the current chunk, and one
// free list per block size in steps of 64 bytes, under one lock. Safe to use from several
// threads.
class TBlockPool {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{2} << 20;
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kLargest = 64 * 1024;

  TBlockPool() = default;
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;
  // The chunks stay mapped: a pool outlives every block it gave.

  // A block of `size` bytes (1 to kLargest) rounded up to kStep: the block of that
  // rounded size freed last, else a new one. Throws std::bad_alloc.
  void* Allocate(std::size_t size);
  // Takes back `block` from Allocate(size) for the next block of its rounded size.
  void Free(void* block, std::size_t size) noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  void NewChunk();

  std::mutex mutex_;
  std::array<FreeBlock*, kLargest / kStep + 1> free_{};
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace morvex

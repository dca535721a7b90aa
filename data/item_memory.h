// Memory for the rows of the project's tables: blocks carved from 2 MiB chunks that the
// kernel is asked to back with transparent huge pages.
//
// A check run walks the rows of a large project some twenty times, and every load and
// save copies all of them; spread over the general heap in 4 KiB pages, those walks wait
// mostly on address translation. Blocks of one size are kept for reuse when freed; the
// chunks are never given back to the system, so the memory held is the most the process's
// rows ever took at once. Builds with AddressSanitizer take rows from the general heap, so
// that the sanitizer still sees every row's lifetime.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace morvex {

// A block of at least `size` bytes, aligned to 64 bytes (a cache line), from the pool
// that serves all rows (blocks above TBlockPool::kLargest come from the general heap).
// Throws std::bad_alloc when the system has no memory left.
void* AllocateItemMemory(std::size_t size);

// Takes back `block`, which AllocateItemMemory(size) gave. A null `block` is ignored.
void FreeItemMemory(void* block, std::size_t size) noexcept;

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

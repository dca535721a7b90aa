// The row memory: 2 MiB chunks aligned to their size and advised for huge pages, cut into
// blocks; freed blocks kept per size.
#include "data/item_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "data/block_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#define MORVEX_ROWS_ON_GENERAL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEX_ROWS_ON_GENERAL_HEAP 1
#endif
#endif

namespace morvex {
namespace {

std::size_t Rounded(std::size_t size) {
  return (size + TBlockPool::kStep - 1) / TBlockPool::kStep * TBlockPool::kStep;
}

}  // namespace

void* TBlockPool::Allocate(std::size_t size) {
  const std::size_t rounded = Rounded(size == 0 ? 1 : size);
  const std::lock_guard<std::mutex> lock(mutex_);
  FreeBlock*& head = free_[rounded / kStep];
  if (head != nullptr) {
    FreeBlock* block = head;
    head = block->next;
    return block;
  }
  // What is left of the current chunk is smaller than this block and stays unused.
  if (static_cast<std::size_t>(end_ - next_) < rounded) NewChunk();
  void* block = next_;
  next_ += rounded;
  return block;
}

void TBlockPool::Free(void* block, std::size_t size) noexcept {
  const std::lock_guard<std::mutex> lock(mutex_);
  FreeBlock*& head = free_[Rounded(size == 0 ? 1 : size) / kStep];
  head = new (block) FreeBlock{head};
}

void TBlockPool::NewChunk() {
  // Twice the size mapped, then cut to one chunk aligned to its size, which the kernel
  // can back with huge pages; without them the chunk serves in ordinary pages.
  void* area = ::mmap(nullptr, 2 * kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                      -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kChunkSize - 1) & ~(kChunkSize - 1);
  const std::uintptr_t tail = aligned + kChunkSize;
  if (aligned > start) ::munmap(area, aligned - start);
  if (start + 2 * kChunkSize > tail) ::munmap(reinterpret_cast<void*>(tail), start + 2 * kChunkSize - tail);
  ::madvise(reinterpret_cast<void*>(aligned), kChunkSize, MADV_HUGEPAGE);
  next_ = reinterpret_cast<char*>(aligned);
  end_ = next_ + kChunkSize;
}

namespace {

// Never destroyed: rows may be freed by static destructors that run after any other.
TBlockPool& RowPool() {
  static TBlockPool* pool = new TBlockPool;
  return *pool;
}

}  // namespace

void* AllocateItemMemory(std::size_t size) {
#if defined(MORVEX_ROWS_ON_GENERAL_HEAP)
  return ::operator new(size, std::align_val_t{TBlockPool::kStep});
#else
  if (size > TBlockPool::kLargest) return ::operator new(size, std::align_val_t{TBlockPool::kStep});
  return RowPool().Allocate(size);
#endif
}

void FreeItemMemory(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
#if defined(MORVEX_ROWS_ON_GENERAL_HEAP)
  ::operator delete(block, std::align_val_t{TBlockPool::kStep});
#else
  if (size > TBlockPool::kLargest) return ::operator delete(block, std::align_val_t{TBlockPool::kStep});
  RowPool().Free(block, size);
#endif
}

}  // namespace morvex

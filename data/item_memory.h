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

#include <cstddef>

namespace morvex {

// A block of at least `size` bytes, aligned to 64 bytes (a cache line), from the pool
// that serves all rows (data/block_pool.h); blocks above 64 KiB come from the general
// heap. Throws std::bad_alloc when the system has no memory left.
void* AllocateItemMemory(std::size_t size);

// Takes back `block`, which AllocateItemMemory(size) gave. A null `block` is ignored.
void FreeItemMemory(void* block, std::size_t size) noexcept;

}  // namespace morvex

// Heap allocations made by this program so far (every operator new counts), for per-frame figures.
#pragma once

#include <cstdint>

namespace heap_count {
std::uint64_t Allocations();
std::uint64_t Bytes();
} // namespace heap_count

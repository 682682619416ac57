// Heap allocations made by this program so far (every operator new counts), for per-frame figures.
#pragma once

#include <cstdint>

namespace heap_count {
std::uint64_t Allocations();
std::uint64_t Bytes();
// With BOWKEEP_HEAP_SITES set in the environment: note where allocations come from while on, and
// print the most frequent call chains.
void CountSites(bool on);
void PrintSites();
} // namespace heap_count

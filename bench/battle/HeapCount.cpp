// Counts every allocation through the global operator new of the program it is linked into.
#include "HeapCount.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>

namespace {
// Routes the replaced forms of operator new through one function, which adds to two running totals
// and then asks malloc or aligned_alloc for memory. While site counting is on, that same path also
// files the caller's stack in a fixed hash table, kept in static storage so that the table itself
// needs no allocation. CountSites turns the recording on and off, and PrintSites ranks the table,
// using up the entries as it prints them.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_bytes{0};

// With BOWKEEP_HEAP_SITES set, where the counted allocations come from: call chains while counting
// is switched on, the most frequent printed at exit.
struct Site {
    void* frames[6];
    int depth;
    // Zero marks a free slot.
    std::uint64_t count;
};
constexpr std::size_t kSites = 4096;
Site g_sites[kSites];
std::atomic<bool> g_siteCounting{false};
thread_local bool t_inSite = false;

void NoteSite() {
    // An operator new reached from inside this function on the same thread returns here instead of
    // recursing.
    if (t_inSite) return;
    t_inSite = true;
    void* frames[8];
    // The two innermost entries are dropped: 8 captured frames leave 6, and 2 or fewer leave
    // nothing to note.
    const int depth = backtrace(frames, 8) - 2;
    if (depth > 0) {
        std::size_t h = 0;
        for (int i = 0; i < depth && i < 6; ++i)
            h = h * 31 + reinterpret_cast<std::uintptr_t>(frames[i + 2]);
        // Linear probing: h only picks the first slot, and a different chain there moves the
        // search on, wrapping after slot 4095. If other chains hold every slot, the allocation is
        // missing from the table but still in the totals.
        for (std::size_t probe = 0; probe < kSites; ++probe) {
            Site& s = g_sites[(h + probe) % kSites];
            if (s.count == 0) {
                s.depth = std::min(depth, 6);
                std::memcpy(s.frames, frames + 2, sizeof(void*) * static_cast<std::size_t>(s.depth));
            } else if (s.depth != std::min(depth, 6) ||
                       std::memcmp(s.frames, frames + 2, sizeof(void*) * static_cast<std::size_t>(s.depth)) !=
                           0) {
                continue;
            }
            ++s.count;
            break;
        }
    }
    t_inSite = false;
}

void* Allocate(std::size_t size, std::size_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_siteCounting.load(std::memory_order_relaxed)) NoteSite();
    // Adds the size as requested, before the adjustments below.
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (size == 0) size = 1;
    // Plain new passes align 0 and takes malloc. aligned_alloc gets a multiple of the alignment:
    // 100 bytes at 64 become 163 / 64 * 64 = 128.
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

namespace heap_count {
std::uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t Bytes() { return g_bytes.load(std::memory_order_relaxed); }
void CountSites(bool on) {
    // Read once, at the first call; later changes to the environment have no effect here.
    static const bool wanted = std::getenv("BOWKEEP_HEAP_SITES") != nullptr;
    if (wanted) g_siteCounting.store(on, std::memory_order_relaxed);
}
void PrintSites() {
    if (!std::getenv("BOWKEEP_HEAP_SITES")) return;
    // Keeps this thread's own allocations from altering the counts being ranked.
    t_inSite = true;
    for (int top = 0; top < 25; ++top) {
        Site* best = nullptr;
        for (Site& s : g_sites)
            if (s.count && (!best || s.count > best->count)) best = &s;
        if (!best) break;
        std::fprintf(stderr, "---- %llu allocations\n", static_cast<unsigned long long>(best->count));
        for (int i = 0; i < best->depth; ++i) {
            Dl_info info{};
            // Offsets into their files: `addr2line -f -C -e FILE OFFSET` names them.
            if (dladdr(best->frames[i], &info) && info.dli_fname)
                std::fprintf(stderr, "  %s 0x%zx\n", info.dli_fname,
                             static_cast<std::size_t>(static_cast<char*>(best->frames[i]) -
                                                      static_cast<char*>(info.dli_fbase)));
        }
        // Takes the entry out of the ranking, so the next pass finds the runner-up.
        best->count = 0;
    }
}
} // namespace heap_count

void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
// free accepts memory from both malloc and aligned_alloc, so every delete form can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

/*
 * Replaces the process's global operator new and delete with versions built on malloc and free,
 * and counts the allocations made while counting is on. Every form of new passes through Count,
 * which adds to two atomic totals and, while tracing is also on, hands the size to Record, which
 * files the call stack in a fixed hash table. Start resets the totals but leaves the table, which
 * ClearSites empties. PrintSites sorts the table and has addr2line turn its addresses into source
 * lines. Deletes are not counted.
 */
#include "CountingAllocator.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_count{0};
std::atomic<uint64_t> g_bytes{0};

// Sites live in a fixed table so recording one never allocates.
constexpr int DEPTH = 16;
constexpr int SKIP = 2;  // Allocate and operator new
// Must stay a power of two: SITES - 1 is the mask that wraps hashes and probes into the table.
constexpr size_t SITES = 1 << 13;
// A count of 0 marks a free slot; otherwise only the first `depth` frames are valid.
struct Site {
    void* frames[DEPTH];
    int depth;
    uint64_t count, bytes;
};
Site g_sites[SITES];
std::atomic<bool> g_tracing{false};
// Taking a backtrace may itself allocate and come back here through operator new; this flag ends
// that recursion, separately for each thread.
thread_local bool t_inTrace = false;

size_t Hash(void* const* frames, int n) {
    size_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    return h;
}

// Finds the stack's slot by linear probing from its hash: a free slot is claimed, an equal stack
// is added to, a different one moves the search on. Slot 8191 wraps to 0.
void Record(std::size_t n) {
    if (t_inTrace) return;
    t_inTrace = true;
    void* raw[DEPTH + SKIP];
    int got = backtrace(raw, DEPTH + SKIP) - SKIP;
    if (got > 0) {
        void* const* frames = raw + SKIP;
        // The probe limit ends the search when the table is full: a new stack is then dropped,
        // though Count has already added it to the totals.
        for (size_t i = Hash(frames, got) & (SITES - 1), probes = 0; probes < SITES;
             i = (i + 1) & (SITES - 1), ++probes) {
            Site& s = g_sites[i];
            if (s.count == 0) {
                std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(got));
                s.depth = got;
            } else if (s.depth != got || std::memcmp(s.frames, frames, sizeof(void*) * got) != 0) {
                continue;
            }
            ++s.count;
            s.bytes += n;
            break;
        }
    }
    t_inTrace = false;
}

// Runs before the memory is requested, so failed requests count too, with the size asked for and
// not the rounded one.
void Count(std::size_t n) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(n, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed)) Record(n);
}

void* Allocate(std::size_t n) {
    Count(n);
    // malloc(0) may return null, which would pass for a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    Count(n);
    std::size_t al = static_cast<std::size_t>(a);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // (163 / 64) * 64 = 128. Zero stays 0 and takes one full alignment unit below.
    std::size_t size = (n + al - 1) / al * al;
    if (void* p = std::aligned_alloc(al, size ? size : al)) return p;
    throw std::bad_alloc();
}

// A site's frames as "function (file:line)", innermost first, with inlined calls
// indented. Frames in the executable go through one addr2line run; the
// standard library's own headers are left out, so the first line shown is the
// game's or the engine's call that allocated.
void PrintFrames(std::FILE* out, const Site& s) {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&PrintFrames), &self) || !self.dli_fname) self = {};
    std::string cmd = "addr2line -a -C -f -i -e '";
    cmd += self.dli_fname ? self.dli_fname : "/proc/self/exe";
    cmd += "'";
    int inExe = 0;
    char buf[64];
    for (int f = 0; f < s.depth; ++f) {
        Dl_info info{};
        // Offsets from another module mean nothing in this executable's debug information, so
        // those frames are left out.
        if (!dladdr(s.frames[f], &info) || info.dli_fbase != self.dli_fbase) continue;
        // A return address: the call is the instruction before it.
        std::snprintf(buf, sizeof buf, " 0x%lx",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s.frames[f]) -
                                                 reinterpret_cast<uintptr_t>(info.dli_fbase) - 1));
        cmd += buf;
        ++inExe;
    }
    cmd += " 2>/dev/null";
    std::FILE* p = inExe ? popen(cmd.c_str(), "r") : nullptr;
    if (!p) {
        for (int f = 0; f < s.depth; ++f) std::fprintf(out, "      %p\n", s.frames[f]);
        return;
    }
    char fn[4096], where[1024];
    bool first = true;  // the first function line after an address line
    // With these flags addr2line prints each address on a line of its own, then pairs of lines,
    // function and location, the innermost inlined call first.
    while (std::fgets(fn, sizeof fn, p)) {
        fn[std::strcspn(fn, "\n")] = 0;
        if (std::strncmp(fn, "0x", 2) == 0) {
            first = true;
            continue;
        }
        if (!std::fgets(where, sizeof where, p)) break;
        where[std::strcspn(where, "\n")] = 0;
        bool system = std::strncmp(where, "/usr/", 5) == 0 || std::strncmp(where, "??", 2) == 0;
        if (!system) {
            const char* base = std::strrchr(where, '/');
            std::fprintf(out, "      %s%.100s (%s)\n", first ? "" : "  ", fn, base ? base + 1 : where);
        }
        // Cleared even when the line was hidden, so a caller that inlined a library function still
        // prints indented.
        first = false;
    }
    pclose(p);
}
}  // namespace

namespace ll::bench {
// The totals are zeroed before the flag goes up, so nothing counted in the new window is wiped.
void AllocationCounter::Start() {
    g_count = 0;
    g_bytes = 0;
    g_counting = true;
}
void AllocationCounter::Stop() {
    g_counting = false;
}
uint64_t AllocationCounter::Count() {
    return g_count.load();
}
uint64_t AllocationCounter::Bytes() {
    return g_bytes.load();
}

void AllocationCounter::TraceSites(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it outside the count.
        void* warm[2];
        backtrace(warm, 2);
    }
    g_tracing = on;
}

void AllocationCounter::ClearSites() {
    // Old frames may stay: a slot with count 0 is overwritten when next claimed.
    for (Site& s : g_sites) s.count = s.bytes = 0, s.depth = 0;
}

void AllocationCounter::PrintSites(std::FILE* out, int top) {
    // Formatting and popen may allocate; with tracing off they cannot alter the table while it is
    // being read. The previous state returns at the end.
    bool was = g_tracing.exchange(false);
    Site* order[SITES];
    size_t n = 0;
    uint64_t total = 0;
    for (Site& s : g_sites)
        if (s.count) order[n++] = &s, total += s.count;
    std::sort(order, order + n, [](const Site* a, const Site* b) { return a->count > b->count; });
    std::fprintf(out, "%llu traced allocations at %zu call sites\n", static_cast<unsigned long long>(total),
                 n);
    // A negative `top` becomes a huge size_t, so every site is printed.
    for (size_t i = 0; i < n && i < static_cast<size_t>(top); ++i) {
        const Site& s = *order[i];
        std::fprintf(out, "  #%zu: %llu allocations, %llu bytes\n", i + 1,
                     static_cast<unsigned long long>(s.count), static_cast<unsigned long long>(s.bytes));
        PrintFrames(out, s);
    }
    g_tracing = was;
}
}  // namespace ll::bench

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
// The nothrow forms too: left to the runtime (or a sanitizer's own), they would
// allocate memory that our delete then frees as another allocator's.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    Count(n);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so failure becomes the null
    // this form promises.
    try {
        return AllocateAligned(n, a);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(n, a);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
// free takes memory from both malloc and aligned_alloc, and ignores null, so the delete forms need
// neither size nor alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

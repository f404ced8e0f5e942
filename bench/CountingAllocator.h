#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ll::bench {

// Counts every global operator new of the process while counting is on, so a
// bench can report heap allocations per frame or per step after warm-up.
struct AllocationCounter {
    static void Start();
    static void Stop();
    static uint64_t Count();
    static uint64_t Bytes();

    // Call-site sampling: while on (and counting), every counted allocation
    // records its backtrace, so a bench can name where a warm frame still
    // allocates. Sites add up over every counting window until ClearSites.
    static void TraceSites(bool on);
    static void ClearSites();
    // The `top` sites by count, each with its frames resolved to function and
    // line (through addr2line when it is installed, else as module offsets).
    static void PrintSites(std::FILE* out, int top = 10);
};

// Counts allocations over its lifetime.
class ScopedAllocationCount {
  public:
    ScopedAllocationCount() { AllocationCounter::Start(); }
    ~ScopedAllocationCount() { AllocationCounter::Stop(); }
    uint64_t Count() const { return AllocationCounter::Count(); }
};

}  // namespace ll::bench

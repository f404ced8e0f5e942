#pragma once
#include <cstddef>
#include <cstdint>

namespace ll::bench {

// Counts every global operator new of the process while counting is on, so a
// bench can report heap allocations per frame or per step after warm-up.
struct AllocationCounter {
    static void Start();
    static void Stop();
    static uint64_t Count();
    static uint64_t Bytes();
};

// Counts allocations over its lifetime.
class ScopedAllocationCount {
  public:
    ScopedAllocationCount() { AllocationCounter::Start(); }
    ~ScopedAllocationCount() { AllocationCounter::Stop(); }
    uint64_t Count() const { return AllocationCounter::Count(); }
};

}  // namespace ll::bench

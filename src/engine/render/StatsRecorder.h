#pragma once
#include <cstdint>
#include <memory>

namespace ll {

// The per-frame figures the engine can report to debug read-outs.
enum class StatCounter {
    SetPassCalls,         // render-state changes (texture, blend mode or clip) between batches
    DrawCalls,            // batches submitted
    Vertices,             // vertices submitted
    Triangles,            // triangles submitted
    SystemUsedMemory,     // resident size of the process, bytes
    GcReservedMemory,     // no managed heap here: never available
    MainThreadFrameTime,  // wall time of one whole frame, nanoseconds
    TextureSwitches,      // batches whose texture differs from the batch before
    Rasters,              // sprites and labels drawn into the atlas (cache misses)
    AtlasPages,           // atlas pages in use
    AtlasFillPercent,     // share of the atlas pages' area in use, 0..100
};

// A handle on one counter: from its start it keeps the counter's latest
// samples (up to its capacity) each time the engine publishes a value. A
// disposed or default handle is invalid and reads 0.
class StatsRecorder {
  public:
    StatsRecorder() = default;
    // Invalid when the engine cannot give that counter.
    static StatsRecorder StartNew(StatCounter counter, int capacity = 1);
    static bool Available(StatCounter counter);

    bool Valid() const { return state_ != nullptr; }
    int64_t LastValue() const;
    int Count() const;  // samples held, up to the capacity
    int64_t GetSample(int i) const;
    void Dispose();

    // The engine's side: hands a value to every live recorder of the counter.
    static void Publish(StatCounter counter, int64_t value);
    // Live recorders of a counter (for tests and leak checks).
    static int LiveCount(StatCounter counter);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace ll

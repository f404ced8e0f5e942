#pragma once
// The records behind tween handles, shared by the tween system's sources only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/tween/TweenSystem.h"

namespace ll {

enum class TweenKind : uint8_t { Value, Position, Rotation, Scale, Jump, Path, Punch, Call, Sequence };
enum class TweenState : uint8_t { Free, Alive, Dead };

struct TweenRecord {
    uint32_t generation = 1;
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Value;
    Ease ease = DEFAULT_EASE;
    LoopType loopType = LoopType::Restart;
    UpdateType update = UpdateType::Game;
    PathType pathType = PathType::Linear;
    PunchProperty punch = PunchProperty::Scale;
    uint8_t components = 1;
    uint8_t axes = 3;
    bool local = false;
    bool relative = false;
    bool speedBased = false;
    bool started = false;
    bool paused = false;
    bool completing = false;
    bool queued = false;    // the slot sits in pending_ or a list (kept across reuse)
    bool touched = false;   // inside a sequence: rendered at least once
    bool finished = false;  // inside a sequence: reached its end on this pass
    int loops = 1;          // -1: endless
    int loopBase = 0;       // whole loop pairs folded out of position (endless tweens)
    int lastLoop = -1;      // sequences: the loop last rendered
    int jumps = 1;
    int vibrato = 10;
    float duration = 0;
    float delay = 0;
    // Doubles: a long delay or many loops add up a frame delta at a time, and a float
    // sum stops taking 1/60 s steps once it passes about 34 minutes.
    double delayElapsed = 0;
    double position = 0;  // seconds after the delay, across loops
    float seqTime = -1;   // sequences: timeline time last rendered (-1 before the start)
    float at = 0;         // inside a sequence: start time on the parent's timeline
    float lastStart = 0;  // sequences: where the last added tween starts (for Join)
    float power = 0;
    float elasticity = 1;
    float from[4] = {};
    float to[4] = {};
    const void* target = nullptr;
    Node* node = nullptr;
    uint32_t parent = 0xFFFFFFFFu;
    std::vector<Vec2> points;      // path: start, then the waypoints
    std::vector<float> distances;  // path: distance along the path at each point
    std::vector<uint32_t> children;
    TweenGetter get;
    TweenSetter set;
    TweenCallback onStart, onUpdate, onComplete;

    float FullDuration() const { return delay + duration * static_cast<float>(std::max(loops, 1)); }

    // Back to a fresh record, keeping the vectors' capacity for the next user.
    void Clear() {
        std::vector<Vec2> p = std::move(points);
        std::vector<float> d = std::move(distances);
        std::vector<uint32_t> c = std::move(children);
        uint32_t g = generation;
        bool q = queued;
        *this = TweenRecord{};
        queued = q;
        p.clear();
        d.clear();
        c.clear();
        points = std::move(p);
        distances = std::move(d);
        children = std::move(c);
        generation = g;
    }
};

// Records live in fixed chunks so a handle's slot stays put while the pool grows.
struct TweenChunk {
    static constexpr uint32_t SHIFT = 7;
    static constexpr uint32_t SIZE = 1u << SHIFT;
    std::array<TweenRecord, SIZE> records;
};

// Top level: not inside a sequence.
inline bool Listed(const TweenRecord& r) {
    return r.parent == 0xFFFFFFFFu;
}

}  // namespace ll

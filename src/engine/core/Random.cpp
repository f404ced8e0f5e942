#include "engine/core/Random.h"

namespace ll {
namespace {
std::mt19937_64 g_engine{Random::DEFAULT_SEED};
}

void Random::Seed(uint64_t seed) {
    g_engine.seed(seed);
    seeded_ = true;
    seed_ = seed;
}
std::mt19937_64& Random::Engine() {
    return g_engine;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 gives both 0 and 1 exactly.
    uint64_t bits = g_engine() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(g_engine);
}

}  // namespace ll

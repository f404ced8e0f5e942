#pragma once
#include <cstdint>
#include <random>

namespace ll {

// One process-wide generator so a --seed makes a whole run repeatable.
class Random {
  public:
    // What the generator starts from when nothing seeds it.
    static constexpr uint64_t DEFAULT_SEED = 0x1a57'1a2eULL;
    static void Seed(uint64_t seed);
    // Whether this run seeded the generator, and with what: side streams that must not
    // disturb the game's (reminder texts) follow a seeded run too.
    static bool seeded() { return seeded_; }
    static uint64_t seed() { return seed_; }
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max), the upper end excluded; min when the range is empty.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();
    static std::mt19937_64& Engine();

  private:
    static inline bool seeded_ = false;
    static inline uint64_t seed_ = DEFAULT_SEED;
};

}  // namespace ll

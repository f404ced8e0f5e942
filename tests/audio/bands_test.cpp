// Each family of effects keeps to its own part of the spectrum, so a hit, a groan
// or a step still reads through a burst of gunfire and the music.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/core/SourcePaths.h"

using namespace ll;

namespace {

// Two passes of an RBJ biquad: a steep enough edge to tell bands apart.
void Pass(std::vector<double>& x, bool highpass, double hz) {
    const double w0 = 2 * 3.14159265358979 * hz / AUDIO_SAMPLE_RATE;
    const double cs = std::cos(w0), alpha = std::sin(w0) / (2 * 0.7071);
    const double a0 = 1 + alpha;
    const double b0 = (highpass ? (1 + cs) : (1 - cs)) / 2 / a0;
    const double b1 = (highpass ? -(1 + cs) : (1 - cs)) / a0;
    const double b2 = b0, a1 = -2 * cs / a0, a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
}

// The share of a clip's energy between lo and hi Hz.
double BandShare(const AudioClip& clip, double lo, double hi) {
    std::vector<double> x(clip.samples().begin(), clip.samples().end());
    double total = 0;
    for (double v : x) total += v * v;
    if (lo > 0) Pass(x, true, lo);
    if (hi > 0) Pass(x, false, hi);
    double band = 0;
    for (double v : x) band += v * v;
    return total > 0 ? band / total : 0;
}

}  // namespace

TEST(SoundBandsTest, EachFamilyKeepsToItsBand) {
    ClipLibrary lib;
    lib.LoadDirectory(std::string(SourceContentDir()) + "/sounds");
    struct Case {
        const char* clip;
        double lo, hi;  // Hz; 0: open
        double atLeast, atMost;
    } cases[] = {
        // Hits: a body thud between the guns' sub thump and their crack.
        {"melee_hit", 120, 800, 0.6, 1},
        // Head hits: a tick above the gun crack.
        {"crit", 4000, 0, 0.5, 1},
        // Groans: the formant band.
        {"zombie_groan", 250, 1500, 0.6, 1},
        {"zombie_tank_groan", 150, 1000, 0.6, 1},
        // Footsteps: low.
        {"player_step_front", 0, 300, 0.7, 1},
        {"player_step_back", 0, 300, 0.7, 1},
        {"boss_footstep", 0, 300, 0.7, 1},
        // Gunshots leave the top to the ticks and the music's hat.
        {"gun_pistol", 7000, 0, 0, 0.1},
        {"gun_rifle", 7000, 0, 0, 0.1},
        {"gun_shotgun", 7000, 0, 0, 0.1},
        {"gun_machine", 7000, 0, 0, 0.1},
        {"gun_akm_shot", 7000, 0, 0, 0.1},
        {"gun_desert_shot", 7000, 0, 0, 0.1},
        {"gun_p90_shot", 7000, 0, 0, 0.1},
        {"gun_glock_shot", 7000, 0, 0, 0.1},
        {"gun_sniper_shot", 7000, 0, 0, 0.1},
        {"gun_remington_shot", 7000, 0, 0, 0.1},
        {"gun_minigun_shot", 7000, 0, 0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        ClipPtr clip = lib.Find(c.clip);
        ASSERT_NE(clip, nullptr);
        const double share = BandShare(*clip, c.lo, c.hi);
        EXPECT_GE(share, c.atLeast);
        EXPECT_LE(share, c.atMost);
    }
}

// Sounds of a fight: once the mixer has held as many voices before, playing
// one-shots over a source's main clip takes nothing from the heap.
#include <gtest/gtest.h>

#include <vector>

#include "CountingAllocator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace ll;

namespace {

ClipPtr Shot(float seconds) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE), 1000);
    return std::make_shared<AudioClip>("shot", std::move(pcm));
}

TEST(AudioAllocTest, OneShotsLayeredOnAFreshSourceDoNotGrowIt) {
    Time::Reset();
    Scene scene;
    AudioSystem* system = scene.AddSystem<AudioSystem>(AudioBackendKind::Null);
    const ClipPtr shot = Shot(0.5f);
    // The mixer's own list, warmed by another source: what is left is the source's.
    auto* warm = scene.CreateNode("warm")->AddComponent<AudioSource>();
    for (int i = 0; i < 8; ++i) warm->PlayOneShot(shot);
    warm->Stop();

    auto* gun = scene.CreateNode("gun")->AddComponent<AudioSource>();
    gun->clip = shot;
    gun->loop = true;
    uint64_t allocations = 0;
    {
        bench::ScopedAllocationCount count;
        gun->Play();
        for (int i = 0; i < 7; ++i) gun->PlayOneShot(shot, 0.5f);
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(system->backend().Voices().size(), 8u);
    EXPECT_TRUE(gun->isPlaying());

    // Once those end, the next burst reuses their places.
    scene.Frame(0.6f);
    {
        bench::ScopedAllocationCount count;
        for (int i = 0; i < 7; ++i) gun->PlayOneShot(shot);
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace

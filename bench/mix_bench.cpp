// The sound of a fight, measured: the bot plays a level of the real game scene
// headless while every sound the game starts goes through the game's mixer into a
// buffer instead of a device; then the mix's figures (peak, RMS, samples at full
// scale, DC, clicks, stereo) for the whole run and for its loudest second.
//
//   mix_bench [--level N] [--seconds S] [--seed N] [--plain] [--wav FILE] [--trace] [--data-dir DIR]
//   (default level 8, 60 s, seed 1; --plain: a bare sum clamped to full scale, mono,
//   with no ramps, ducking, headroom or limiter, for comparison; --wav: write the mix;
//   --trace: each sound as it starts, and where the mix jumps; --data-dir: keep the data
//   folder, so a second run reads the sound cache the first one wrote)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/MixStats.h"
#include "engine/audio/MixingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/App.h"
#include "game/bot/AutoPlayer.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"

using namespace ll;

namespace {

constexpr float DT = 1.0f / 60;

bool WriteWav(const std::string& path, const std::vector<float>& stereo, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(stereo.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float x : stereo)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(x, -1.0f, 1.0f) * 32767.0f)));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    int level = 8;
    float seconds = 60;
    uint64_t seed = 1;
    bool plain = false;
    bool trace = false;
    std::string wav, keptDataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
            level = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(1.0f, static_cast<float>(std::atof(argv[++i])));
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--plain") == 0) {
            plain = true;
        } else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            keptDataDir = argv[++i];
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            trace = true;
        } else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wav = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: mix_bench [--level N] [--seconds S] [--seed N] [--plain] [--wav FILE] [--trace] "
                "[--data-dir DIR]\n");
            return 2;
        }
    }
    Log::SetMinLevel(LogLevel::Error);
    const std::filesystem::path dataDir =
        !keptDataDir.empty()
            ? std::filesystem::path(keptDataDir)
            : std::filesystem::temp_directory_path() / ("ll_mix_bench_" + std::to_string(getpid()));
    const bool cached = std::filesystem::exists(dataDir / "sound-cache");
    if (keptDataDir.empty()) std::filesystem::remove_all(dataDir);

    LaunchSettings options;
    options.headless = true;
    options.level = level;
    options.dataDir = dataDir.string();
    const std::string content = SourceContentDir();
    App::LoadSprites(content);
    GameBootstrap boot;
    if (!boot.Prepare(options, content)) {
        std::fprintf(stderr, "mix_bench: broken content\n%s", FormatContentErrors(boot.errors).c_str());
        return 1;
    }

    MixerSettings settings;
    settings.process = !plain;
    Time::Reset();
    Random::Seed(seed);
    std::vector<float> mix;
    size_t sounds = 0;
    int rate = AUDIO_SAMPLE_RATE;
    bool finished = false;
    double synthMs = 0;
    {
        Scene scene;
        auto* audio = scene.AddSystem<AudioSystem>(std::make_unique<RenderAudioBackend>(settings));
        auto& backend = static_cast<RenderAudioBackend&>(audio->backend());
        rate = backend.mixer().outputRate();
        // Every clip ready before the first frame, so each sound starts when the game starts it.
        const auto t0 = std::chrono::steady_clock::now();
        ClipLibrary::Shared().FinishRendering();
        synthMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        BuildGameScene(scene, boot, options);
        auto* bot = scene.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
        bot->settings.firstLevel = level;
        bot->settings.lastLevel = level;
        bot->onFinished = [&] { finished = true; };
        std::vector<VoiceId> seen;
        const int frames = static_cast<int>(seconds / DT);
        for (int f = 0; f < frames && !finished; ++f) {
            scene.Frame(DT);
            for (const VoiceInfo& v : backend.Voices())
                if (std::find(seen.begin(), seen.end(), v.id) == seen.end()) {
                    seen.push_back(v.id);
                    if (trace)
                        std::printf("%8.3f s  %-22s volume %.2f pan %+.2f\n", static_cast<double>(f) * DT,
                                    v.clip.c_str(), static_cast<double>(v.volume),
                                    static_cast<double>(v.pan));
                }
        }
        sounds = seen.size();
        mix = backend.captured();
        scene.ApplicationQuit();
    }

    const MixStats all = MixStats::Of(mix);
    if (trace)
        for (size_t i = 2; i < mix.size(); ++i)
            if (std::fabs(mix[i] - mix[i - 2]) > 0.5f)
                std::printf("jump at %.4f s (%s): %+.3f to %+.3f\n", static_cast<double>(i / 2) / rate,
                            i % 2 ? "right" : "left", static_cast<double>(mix[i - 2]),
                            static_cast<double>(mix[i]));
    // The loudest second: where a clean mix is hardest to keep.
    MixStats loudest;
    const size_t second = static_cast<size_t>(rate) * 2;
    for (size_t at = 0; at + second <= mix.size(); at += second / 4) {
        std::vector<float> window(mix.begin() + static_cast<long>(at),
                                  mix.begin() + static_cast<long>(at + second));
        MixStats w = MixStats::Of(window);
        if (w.rms > loudest.rms) loudest = w;
    }
    std::printf("level %d, seed %llu, %.1f s mixed (%s), %zu sounds started\n", level,
                static_cast<unsigned long long>(seed), static_cast<double>(all.frames) / rate,
                plain ? "plain sum" : "game mix", sounds);
    std::printf("every clip ready on the worker in %.0f ms (%s)\n", synthMs,
                cached ? "read from the sound cache" : "synthesised: nothing cached yet");
    std::printf("whole run:      %s\n", all.Line().c_str());
    std::printf("loudest second: %s\n", loudest.Line().c_str());
    if (!wav.empty() && !WriteWav(wav, mix, rate)) {
        std::fprintf(stderr, "mix_bench: cannot write %s\n", wav.c_str());
        return 1;
    }
    std::error_code ec;
    if (keptDataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    return 0;
}

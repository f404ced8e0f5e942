/*
 * Checks how sound patches written as JSON become clips, from parsing to the cache on disk. Text
 * goes into a ClipLibrary, a clip is looked up by name, and its samples are made at the first
 * request or by the background worker. Faults are reported through return counts and the log, so
 * the tests capture the log, and a capture has to start after any loading whose lines should not
 * count. The cache tests run libraries one after another on the same folder, so that what one
 * wrote is what the next one finds.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundCache.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"

using namespace ll;

namespace {

// One sine with a 0.1 s decay. It comes out 0.105 s long, a figure several tests below compare
// against, so a change to this patch has to change them too.
const char* GOOD = R"({"good": {"layers": [{"wave": "sine", "freq": 440, "env": {"decay": 0.1}}]}})";

// Ties the capture to a scope, so a failed ASSERT, which returns from the test early, still stops
// it.
struct Captured {
    Captured() { Log::StartCapture(); }
    ~Captured() { Log::StopCapture(); }
};

// Joins the captured lines with line breaks, so a failing check can print them all and a search
// can cover them in one go.
std::string AllLines() {
    std::string all;
    for (const std::string& l : Log::Captured()) all += l + "\n";
    return all;
}

}  // namespace

// Each faulty patch is loaded beside a good one. The fault may cost only its own entry: one clip
// is still loaded, and the log gets exactly one line.
TEST(ClipLibraryTest, BadPatchIsSkippedWithFileSoundAndFieldInTheLog) {
    struct Case {
        const char* patch;
        // Expected straight after the sound's name in the log line. It is matched as a prefix, so
        // "layers" also fits a message that goes on with an index, while "tempo: " with its colon
        // pins the whole field name.
        const char* field;
    };
    // Two cases are faulty as a combination: an attack and a decay that are both 0, and a 59 s
    // hold that starts at 5 s and so runs to 64 s. They are expected against the layers, not
    // against one number.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sinus"}]})", "layers[0].wave"},
        {R"({"layers": [{"env": {"attack": -1}}]})", "layers[0].env.attack"},
        {R"({"layers": [{}, {"freq": "high"}]})", "layers[1].freq"},
        {R"({"layers": [{"freq": {"start": 100, "curve": "wobbly"}}]})", "layers[0].freq.curve"},
        {R"({"layers": [{"filter": {"cutoff": 300}}]})", "layers[0].filter.type"},
        {R"({"layers": [{"filter": {"type": "lowpass", "q": 0}}]})", "layers[0].filter.q"},
        {R"({"layers": [{"bits": 1}]})", "layers[0].bits"},
        {R"({"layers": [{"bits": 4.5}]})", "layers[0].bits"},
        {R"({"layers": [{"env": {"attack": 0, "decay": 0}}]})", "layers"},
        {R"({"layers": [{"env": {"hold": 59}, "start": 5}]})", "layers"},
        {R"({"layers": []})", "layers"},
        {R"({"gain": 1})", "layers"},
        {R"([1, 2])", "expected an object"},
        {R"({"layers": [{}], "loop": "yes"})", "loop"},
        {R"({"instruments": {"b": {"layers": [{}]}}, "patterns": {"a": {"bass": "A2"}}, "sequence": ["a"]})",
         "patterns.a.bass"},
        {R"({"instruments": {"b": {"layers": [{}]}}, "patterns": {"a": {"b": "A2 . H2"}}, "sequence": ["a"]})",
         "patterns.a.b"},
        {R"({"instruments": {"b": {"layers": [{}]}}, "patterns": {"a": {"b": "- A2"}}, "sequence": ["a"]})",
         "patterns.a.b"},
        {R"({"instruments": {"b": {"layers": [{}]}}, "patterns": {"a": {"b": "A2"}}, "sequence": ["a", "c"]})",
         "sequence[1]"},
        {R"({"instruments": {"b": {"layers": [{"wave": 3}]}}, "patterns": {"a": {"b": "A2"}}, "sequence": ["a"]})",
         "instruments.b.layers[0].wave"},
        {R"({"instruments": {"b": {"root": "Q", "layers": [{}]}}, "patterns": {"a": {"b": "x"}}, "sequence": ["a"]})",
         "instruments.b.root"},
        {R"({"tempo": 0, "instruments": {"b": {"layers": [{}]}}, "patterns": {"a": {"b": "x"}}, "sequence": ["a"]})",
         "tempo: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        ClipLibrary lib;
        // The patch is pasted in as the value of "broken", so each case has to be a complete JSON
        // value. Otherwise the whole text would fail to parse and "fine" would be lost with it.
        const std::string text = std::string(R"({"broken": )") + c.patch + R"(, "fine": {"layers": [{}]}})";
        Captured capture;
        EXPECT_EQ(lib.LoadText("sounds/bad.json", text), 1u);
        EXPECT_FALSE(lib.Has("broken"));
        EXPECT_TRUE(lib.Has("fine"));
        // An ASSERT, because the next line indexes the first entry.
        ASSERT_EQ(Log::Captured().size(), 1u) << AllLines();
        const std::string& line = Log::Captured()[0];
        EXPECT_NE(line.find("sounds/bad.json"), std::string::npos) << line;
        EXPECT_NE(line.find("sounds/bad.json: broken: " + std::string(c.field)), std::string::npos) << line;
    }
}

// Covers text cut off midway, a top level that is an array, a missing file and a missing folder.
// Each load returns 0 and leaves the library empty.
TEST(ClipLibraryTest, UnreadableFilesAreSkippedWithTheirName) {
    ClipLibrary lib;
    Captured capture;
    EXPECT_EQ(lib.LoadText("sounds/cut.json", R"({"a": {"layers": [)"), 0u);
    EXPECT_TRUE(Log::CapturedContains("sounds/cut.json"));
    EXPECT_EQ(lib.LoadText("sounds/list.json", "[1]"), 0u);
    EXPECT_TRUE(Log::CapturedContains("sounds/list.json"));
    EXPECT_EQ(lib.LoadFile("/nonexistent/sounds.json"), 0u);
    EXPECT_TRUE(Log::CapturedContains("/nonexistent/sounds.json"));
    EXPECT_EQ(lib.LoadDirectory("/nonexistent/sounds"), 0u);
    EXPECT_TRUE(Log::CapturedContains("/nonexistent/sounds"));
    EXPECT_EQ(lib.size(), 0u);
}

// A misspelt field would otherwise fall back to its default unnoticed; keys
// starting with '_' are comments.
TEST(ClipLibraryTest, UnknownFieldIsAFaultButCommentsAreNot) {
    ClipLibrary lib;
    Captured capture;
    // Two keys are misspelt in one patch and both must be reported, so the check cannot stop at
    // the first fault.
    EXPECT_EQ(lib.LoadText("typo.json", R"({"blip": {"_note": "comments are fine",
        "layers": [{"frq": 300, "env": {"decya": 1}}]},
        "fine": {"_why": "a comment", "layers": [{"_also": 1}]}})"),
              1u);
    EXPECT_FALSE(lib.Has("blip"));
    EXPECT_TRUE(lib.Has("fine"));
    const std::string all = AllLines();
    EXPECT_NE(all.find("typo.json: blip: layers[0].frq: unknown field"), std::string::npos) << all;
    EXPECT_NE(all.find("typo.json: blip: layers[0].env.decya: unknown field"), std::string::npos) << all;
    // The file name, sound names and misspelt keys here have no underscore, so one in the log
    // would point to a comment key being reported. Keep it that way when editing the text.
    EXPECT_EQ(all.find("_"), std::string::npos) << all;
}

TEST(ClipLibraryTest, UnknownClipNameReturnsNothingAndNamesIt) {
    ClipLibrary lib;
    lib.LoadText("one.json", GOOD);
    // Started after the load, so the counts below hold only what the lookups log.
    Captured capture;
    EXPECT_EQ(lib.Get("gun_laser"), nullptr);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].find("gun_laser"), std::string::npos);
    EXPECT_EQ(lib.Find("gun_laser"), nullptr);  // the quiet lookup
    EXPECT_EQ(Log::Captured().size(), 1u);
    ClipPtr good = lib.Get("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good, lib.Get("good"));  // cached, not rendered again
    EXPECT_NEAR(good->length(), 0.105f, 1e-3);
}

TEST(ClipLibraryTest, FirstDefinitionOfANameWins) {
    ClipLibrary lib;
    lib.LoadText("a.json", GOOD);
    Captured capture;
    // Returns 0 because the name is taken. Had the second patch won, its 2 s decay would fail the
    // length check below.
    EXPECT_EQ(lib.LoadText("b.json", R"({"good": {"layers": [{"env": {"decay": 2}}]}})"), 0u);
    EXPECT_NEAR(lib.Get("good")->length(), 0.105f, 1e-3);
    EXPECT_TRUE(Log::CapturedContains("a.json"));
    EXPECT_TRUE(Log::CapturedContains("b.json"));
}

TEST(ClipLibraryTest, ShippedSoundsLoadCleanly) {
    ClipLibrary lib;
    Captured capture;
    const size_t loaded = lib.LoadDirectory(std::string(ll::SourceContentDir()) + "/sounds");
    EXPECT_EQ(loaded, lib.size());
    EXPECT_TRUE(Log::Captured().empty()) << AllLines();
    // One of each family the game needs for now.
    for (const char* name : {"gun_pistol", "shell_tick", "melee_swish", "zombie_groan", "explosion",
                             "ui_click", "ui_win", "music_level"})
        EXPECT_TRUE(lib.Has(name)) << name;
    for (const std::string& name : lib.Names()) {
        SCOPED_TRACE(name);
        ClipPtr clip = lib.Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.02f);
        // rfind from position 0 is a prefix test: clips named music_ may run to just under 30 s,
        // the others to just under 4 s.
        EXPECT_LT(clip->length(), name.rfind("music_", 0) == 0 ? 30.0f : 4.0f);
        const auto [lo, hi] = std::minmax_element(clip->samples().begin(), clip->samples().end());
        // The larger swing in either direction must pass 3276, a tenth of full scale. As an int,
        // -32768 can be negated to 32768, which int16_t cannot hold.
        EXPECT_GT(std::max(-int(*lo), int(*hi)), 32767 / 10) << "nearly silent";
    }
    ASSERT_TRUE(lib.Has("music_level"));
    EXPECT_TRUE(lib.Find("music_level")->authoredLoop());
    EXPECT_FALSE(lib.Find("gun_pistol")->authoredLoop());
}

namespace {

// A fresh folder of its own for each test's sound cache.
struct CacheDir {
    std::filesystem::path path;
    // The process id keeps test runs going on at the same time out of each other's folders. Only
    // leftovers are removed here; the folder itself is not created.
    explicit CacheDir(const char* tag) {
        path = std::filesystem::temp_directory_path() /
               ("ll_sound_cache_" + std::string(tag) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
    }
    ~CacheDir() {
        // With an error code remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Builds the key from the name, the patch and the sample rate. Parsing and dumping again evens out
// spacing and key order, so only the content counts. The name must be present in the text, since
// the lookup would otherwise insert a null.
uint64_t KeyOf(const char* text, const char* name) {
    return SoundCache::Key(name, nlohmann::json::parse(text)[name].dump(), AUDIO_SAMPLE_RATE);
}

}  // namespace

// Loading reads and checks the patches; nothing is synthesised until a sample is asked for.
TEST(ClipLibraryTest, ClipsAreSynthesisedOnlyWhenTheirSamplesAreAskedFor) {
    ClipLibrary lib;
    lib.LoadText("a.json", GOOD);
    ClipPtr clip = lib.Find("good");
    ASSERT_NE(clip, nullptr);
    // Has to come before samples() below, which renders the clip.
    EXPECT_FALSE(clip->rendered());
    // The frame count is known before any rendering: 0.105 s times the sample rate, rounded.
    EXPECT_EQ(clip->frames(), static_cast<size_t>(std::lround(0.105 * AUDIO_SAMPLE_RATE)));
    EXPECT_EQ(clip->samples().size(), clip->frames());
    EXPECT_TRUE(clip->rendered());

    // The worker renders everything that is still to do.
    lib.LoadText("b.json", R"({"other": {"layers": [{"freq": 220, "env": {"decay": 0.3}}]}})");
    lib.RenderInBackground();
    lib.FinishRendering();
    EXPECT_TRUE(lib.Find("other")->rendered());
}

// A headless run's null backend keeps time only: playing clips does not synthesise them.
TEST(ClipLibraryTest, TheNullBackendNeverSynthesises) {
    // The shared library outlives this test, so it is emptied at the start and again at the end.
    ClipLibrary& lib = ClipLibrary::Shared();
    lib.Clear();
    lib.LoadText("a.json", GOOD);
    {
        // The inner scope ends the scene, with its audio system and source, before the library is
        // looked at and cleared.
        Scene scene;
        auto* system = scene.AddSystem<AudioSystem>(AudioBackendKind::Null);
        auto* source = scene.CreateNode("speaker")->AddComponent<AudioSource>();
        source->PlayOneShot(lib.Find("good"));
        scene.Frame(0.05f);
        EXPECT_EQ(system->backend().Voices().size(), 1u) << "it still plays, in time";
        // 0.05 s and 0.1 s make 0.15 s, past the clip's 0.105 s.
        scene.Frame(0.1f);
        EXPECT_TRUE(system->backend().Voices().empty()) << "and ends on time";
    }
    EXPECT_FALSE(lib.Find("good")->rendered());
    lib.Clear();
}

TEST(ClipLibraryTest, TheCacheIsWrittenOnceAndReadAfterwards) {
    CacheDir dir("reuse");
    std::vector<int16_t> fresh;
    {
        // This library is gone before the file is looked at, so the rest of the test depends on
        // the disk alone.
        ClipLibrary lib;
        lib.SetCacheDir(dir.path.string());
        lib.LoadText("a.json", GOOD);
        fresh = lib.Find("good")->samples();
    }
    const SoundCache cache(dir.path.string());
    ASSERT_TRUE(std::filesystem::exists(cache.PathOf("good")));

    // A valid file with other samples for the same key: a library that reads it, not synthesises.
    std::vector<int16_t> marked(fresh.size(), 1234);
    std::string problem;
    // The key and length match, so the file counts as valid. A constant 1234 cannot be the sine,
    // so getting it back proves the samples came from the file.
    ASSERT_TRUE(cache.Store("good", KeyOf(GOOD, "good"), marked, problem)) << problem;
    ClipLibrary lib;
    lib.SetCacheDir(dir.path.string());
    lib.LoadText("a.json", GOOD);
    Captured capture;
    EXPECT_EQ(lib.Find("good")->samples(), marked);
    // Flushed first, so that a line the library still holds back would show up in the check for an
    // empty log.
    lib.FlushLog();
    EXPECT_TRUE(Log::Captured().empty()) << AllLines();
}

// Whatever is wrong with a cache file, the clip is what the patch makes; a damaged
// file is named in the log and written again, a stale one (the patch changed) quietly.
TEST(ClipLibraryTest, ABadCacheFileIsSynthesisedAgain) {
    // Only the frequency differs from GOOD. The clip keeps its length, so a stale file cannot be
    // told by its size.
    const char* CHANGED = R"({"good": {"layers": [{"wave": "sine", "freq": 880, "env": {"decay": 0.1}}]}})";
    std::vector<int16_t> truth;
    {
        ClipLibrary plain;
        plain.LoadText("a.json", GOOD);
        // Made with no cache folder set, so the reference owes nothing to a file.
        truth = plain.Find("good")->samples();
    }
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
        bool logged;
    } cases[] = {
        {"garbage",
         [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "not a clip"; },
         true},
        {"cut short",
         [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); },
         true},
        {"a flipped sample",
         [](const std::string& p) {
             // Opening for both reading and writing keeps the contents, and one byte is replaced
             // in place. The file keeps its size, so only a check of its contents can notice.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(p) - 100));
             f.put('\x55');
         },
         true},
        {"made from another patch",
         [CHANGED](const std::string& p) {
             // Another library writes its own "good" into the same folder. The path depends on the
             // name alone, so the file ends up intact but made for a different patch.
             ClipLibrary other;
             other.SetCacheDir(std::filesystem::path(p).parent_path().string());
             other.LoadText("a.json", CHANGED);
             other.Find("good")->samples();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round and removed at its end, so no case sees a file from the one
        // before.
        CacheDir dir("bad");
        const std::string path = SoundCache(dir.path.string()).PathOf("good");
        {
            // Writes the good file that the case then damages; samples() is called only for that
            // effect.
            ClipLibrary first;
            first.SetCacheDir(dir.path.string());
            first.LoadText("a.json", GOOD);
            first.Find("good")->samples();
        }
        c.damage(path);
        // Started after the damage, so lines from the libraries used to prepare the file stay out
        // of the check.
        Captured capture;
        ClipLibrary lib;
        lib.SetCacheDir(dir.path.string());
        lib.LoadText("a.json", GOOD);
        lib.RenderInBackground();
        lib.FinishRendering();  // the worker's lines reach the log here
        EXPECT_EQ(lib.Find("good")->samples(), truth);
        // Comparing with the flag tests both ways: a damaged file must be named by its path, and a
        // stale one must not be.
        EXPECT_EQ(Log::CapturedContains(path), c.logged) << AllLines();
        // Written again: the next start reads it without a word.
        std::vector<int16_t> again;
        std::string problem;
        EXPECT_EQ(
            SoundCache(dir.path.string()).Load("good", KeyOf(GOOD, "good"), truth.size(), again, problem),
            SoundCache::Found::Loaded)
            << problem;
    }
}

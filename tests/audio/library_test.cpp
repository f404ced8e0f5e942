#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"

using namespace ll;

namespace {

const char* GOOD = R"({"good": {"layers": [{"wave": "sine", "freq": 440, "env": {"decay": 0.1}}]}})";

struct Captured {
    Captured() { Log::StartCapture(); }
    ~Captured() { Log::StopCapture(); }
};

std::string AllLines() {
    std::string all;
    for (const std::string& l : Log::Captured()) all += l + "\n";
    return all;
}

}  // namespace

TEST(ClipLibraryTest, BadPatchIsSkippedWithFileSoundAndFieldInTheLog) {
    struct Case {
        const char* patch;
        const char* field;
    };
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
        const std::string text = std::string(R"({"broken": )") + c.patch + R"(, "fine": {"layers": [{}]}})";
        Captured capture;
        EXPECT_EQ(lib.LoadText("sounds/bad.json", text), 1u);
        EXPECT_FALSE(lib.Has("broken"));
        EXPECT_TRUE(lib.Has("fine"));
        ASSERT_EQ(Log::Captured().size(), 1u) << AllLines();
        const std::string& line = Log::Captured()[0];
        EXPECT_NE(line.find("sounds/bad.json"), std::string::npos) << line;
        EXPECT_NE(line.find("sounds/bad.json: broken: " + std::string(c.field)), std::string::npos) << line;
    }
}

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
    EXPECT_EQ(lib.LoadText("typo.json", R"({"blip": {"_note": "comments are fine",
        "layers": [{"frq": 300, "env": {"decya": 1}}]},
        "fine": {"_why": "a comment", "layers": [{"_also": 1}]}})"),
              1u);
    EXPECT_FALSE(lib.Has("blip"));
    EXPECT_TRUE(lib.Has("fine"));
    const std::string all = AllLines();
    EXPECT_NE(all.find("typo.json: blip: layers[0].frq: unknown field"), std::string::npos) << all;
    EXPECT_NE(all.find("typo.json: blip: layers[0].env.decya: unknown field"), std::string::npos) << all;
    EXPECT_EQ(all.find("_"), std::string::npos) << all;
}

TEST(ClipLibraryTest, UnknownClipNameReturnsNothingAndNamesIt) {
    ClipLibrary lib;
    lib.LoadText("one.json", GOOD);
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
        EXPECT_LT(clip->length(), name.rfind("music_", 0) == 0 ? 30.0f : 4.0f);
        const auto [lo, hi] = std::minmax_element(clip->samples().begin(), clip->samples().end());
        EXPECT_GT(std::max(-int(*lo), int(*hi)), 32767 / 10) << "nearly silent";
    }
    ASSERT_TRUE(lib.Has("music_level"));
    EXPECT_TRUE(lib.Find("music_level")->authoredLoop());
    EXPECT_FALSE(lib.Find("gun_pistol")->authoredLoop());
}

// The one content reader: what each typed read refuses and how the line reads,
// and where the lines go.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"

using namespace ll;
using nlohmann::json;

namespace {

// Runs small JSON texts through ContentReader and compares the resulting lines, or expects none. A
// reader is built from the file name that opens its lines and a ContentSink that receives them;
// the sink passes them to the vector it was given, to a ContentFaultScope open on the thread, or
// to the log. Typed reads return false after a refusal, so the table test checks the return value,
// the number of lines and the unchanged targets together.
enum class Kind { A, B };
constexpr EnumName<Kind> KIND_NAMES[] = {{Kind::A, "a"}, {Kind::B, "b"}};

TEST(ContentReaderTest, EachReadRefusesWithOneLineAndKeepsTheDefault) {
    struct Case {
        const char* name;
        const char* object;  // the entry's JSON
        std::function<bool(ContentReader&, const json&)> read;
        const char* line;  // nullptr: read cleanly
    };
    // Static, so the lambdas in the table can use them without a capture. No case reads a 7, so
    // that value shows whether a refused read stored something.
    static float f = 7;
    static int i = 7;
    static Vec2 v{7, 7};
    static Color c;
    static Kind k = Kind::A;
    static std::string str;
    // The two missing cases differ only in the fifth argument, true for a required field; a
    // missing optional one returns true and adds no line. 4294967396 is 2^32 + 100, so plain
    // narrowing to 32 bits would let 100 through. An empty entry drops its part, leaving "f.json:
    // s: ...".
    const Case cases[] = {
        {"number in range", R"({"x": 0.5})",
         [](auto& r, auto& j) { return r.Float(j, "x", f, "e", true, FRACTION); }, nullptr},
        {"number past the range", R"({"x": 1.5})",
         [](auto& r, auto& j) { return r.Float(j, "x", f, "e", true, FRACTION); },
         "f.json: e: x: must be from 0 to 1, got 1.5"},
        {"number above zero", R"({"x": 0})",
         [](auto& r, auto& j) { return r.Float(j, "x", f, "e", true, POSITIVE); },
         "f.json: e: x: must be above 0, got 0"},
        {"number past float", R"({"x": 1e39})", [](auto& r, auto& j) { return r.Float(j, "x", f, "e"); },
         "f.json: e: x: out of range, got 1e+39"},
        {"missing required", R"({})", [](auto& r, auto& j) { return r.Float(j, "x", f, "e", true); },
         "f.json: e: x: missing"},
        {"missing optional", R"({})", [](auto& r, auto& j) { return r.Float(j, "x", f, "e"); }, nullptr},
        {"int past int", R"({"n": 4294967396})", [](auto& r, auto& j) { return r.Int(j, "n", i, "e"); },
         "f.json: e: n: out of range, got 4294967396"},
        {"int as a fraction", R"({"n": 2.5})", [](auto& r, auto& j) { return r.Int(j, "n", i, "e"); },
         "f.json: e: n: expected an integer, got 2.5"},
        {"vector", R"({"p": [1]})", [](auto& r, auto& j) { return r.Vector(j, "p", v, "e"); },
         "f.json: e: p: expected [x, y], got [1]"},
        {"uniform vector", R"({"p": 2})",
         [](auto& r, auto& j) { return r.Vector(j, "p", v, "e", true, true); }, nullptr},
        {"colour", R"({"c": "red"})", [](auto& r, auto& j) { return r.Colour(j, "c", c, "e"); },
         "f.json: e: c: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"red\""},
        {"enum", R"({"k": "c"})", [](auto& r, auto& j) { return r.Enum(j, "k", k, "e", KIND_NAMES, "kind"); },
         "f.json: e: k: unknown kind \"c\" (one of a, b)"},
        {"list", R"({"l": {}})", [](auto& r, auto& j) { return r.Array(j, "l", "e") != nullptr; },
         "f.json: e: l: expected a list, got {}"},
        {"no entry", R"({"s": 1})", [](auto& r, auto& j) { return r.String(j, "s", str, ""); },
         "f.json: s: expected a string, got 1"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // A clean read stores its value, so f is 0.5 after the first case and would fail the
        // default check in the second.
        f = 7, i = 7, v = {7, 7}, k = Kind::A;
        std::vector<std::string> lines;
        ContentSink sink(lines);
        ContentReader r("f.json", sink);
        const bool ok = cs.read(r, json::parse(cs.object));
        EXPECT_EQ(ok, cs.line == nullptr);
        if (!cs.line) {
            // lines[0] is evaluated only when the check fails, which is when there is a line to
            // show.
            EXPECT_TRUE(lines.empty()) << lines[0];
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], cs.line);
        EXPECT_TRUE(f == 7 && i == 7 && v.x == 7 && k == Kind::A) << "a refused read keeps the default";
    }
}

// A value may have more than one name to read; the first is the one written.
TEST(ContentReaderTest, EnumTablesReadEveryNameAndWriteTheFirst) {
    enum class Wave { Sine, White, Pink };
    constexpr EnumName<Wave> WAVES[] = {{Wave::Sine, "sine"}, {Wave::White, "noise"}, {Wave::White, "white"}};
    EXPECT_EQ(EnumFromName(WAVES, "noise"), Wave::White);
    EXPECT_EQ(EnumFromName(WAVES, "white"), Wave::White);
    EXPECT_FALSE(EnumFromName(WAVES, "Sine"));  // names are exact
    EXPECT_STREQ(ToName(WAVES, Wave::White), "noise");
    // Pink is not in the table, so the fallback given by the caller is returned.
    EXPECT_STREQ(ToName(WAVES, Wave::Pink, "none"), "none");
    EXPECT_EQ(EnumNameList(WAVES), "sine, noise, white");
}

TEST(ContentReaderTest, UnknownKeysAreFaultsAndUnderscoreKeysAreComments) {
    std::vector<std::string> lines;
    ContentSink sink(lines);
    ContentReader r("f.json", sink);
    // hp is on the allowed list and _note is skipped for its underscore, which leaves hpp as the
    // one fault.
    r.CheckKeys(json::parse(R"({"hp": 1, "_note": "why", "hpp": 2})"), {"hp"}, "enemy 1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "f.json: enemy 1: unknown field \"hpp\"");
}

TEST(ContentReaderTest, LinesAreKeptLoggedOrTakenByTheScopeOpenOnTheThread) {
    Log::StartCapture();
    {
        std::vector<std::string> kept;
        ContentSink keep(kept);
        ContentReader("a.json", keep).Fault("", "kept");
        EXPECT_EQ(kept, std::vector<std::string>{"a.json: kept"});
    }
    {
        std::vector<std::string> scoped;
        ContentFaultScope scope(scoped);
        // This sink has no vector of its own, so its lines go to the open scope and not to the
        // log. The closing brace ends the scope, and the same kind of sink after it logs.
        ContentSink logs;
        ContentReader("b.json", logs).Fault("e", "scoped");
        EXPECT_EQ(scoped, std::vector<std::string>{"b.json: e: scoped"});
    }
    ContentSink logs;
    ContentReader("c.json", logs).Fault("", "logged");
    Log::StopCapture();
    EXPECT_FALSE(Log::CapturedContains("a.json"));
    EXPECT_FALSE(Log::CapturedContains("b.json"));
    EXPECT_TRUE(Log::CapturedContains("c.json: logged"));
    EXPECT_EQ(logs.count(), 1u);
}

TEST(ContentReaderTest, FilesThatCannotBeHadAreOneLine) {
    std::vector<std::string> lines;
    ContentSink sink(lines);
    json j;
    EXPECT_FALSE(ContentReader("/nonexistent/x.json", sink).ReadFile(j));
    // An existing folder, so the answer must differ from the missing path above.
    EXPECT_FALSE(ContentReader("/tmp", sink).ReadFile(j));
    // Valid JSON, but a content file needs an object at the top.
    EXPECT_FALSE(ContentReader("t.json", sink).Parse("[1]", j));
    EXPECT_FALSE(ContentReader("t.json", sink).Parse("{", j));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "/nonexistent/x.json: missing");
    EXPECT_EQ(lines[1], "/tmp: is a folder, not a file");
    EXPECT_EQ(lines[2], "t.json: expected an object at the top, got array");
    // rfind at position 0 tests for a prefix; what follows is the parser's own wording, which is
    // not pinned.
    EXPECT_EQ(lines[3].rfind("t.json: malformed JSON: ", 0), 0u) << lines[3];
}

}  // namespace

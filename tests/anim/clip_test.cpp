/*
 * Feeds clip and controller JSON to the loaders and checks the outcome in two ways: by playing a
 * clip on the fixture's figure and reading the nodes, and by looking at what was loaded and
 * logged. The playback tests add a clip to the fixture, wrap it in a one-state controller and then
 * pose or advance the animator. The loading tests use a library of their own, so a failed load
 * cannot be hidden by something the fixture already holds. Log checks depend on capture running
 * before the loader is called.
 */
#include <filesystem>
#include <fstream>

#include "anim_test_util.h"
#include "support/TempDir.h"

using namespace ll;
using namespace animtest;

namespace {

class ClipTest : public AnimFixture {};

// Linear keys blend, step keys hold until the next key, values hold before the
// first and after the last key, active and sprite switch only on their keys.
TEST_F(ClipTest, StepAndLinearKeysSampleAsAuthored) {
    std::vector<std::pair<Node*, std::string>> spriteCalls;
    // The hook refers to the local vector above, so it must not be called once this test body has
    // ended. It records the node as well as the name because an empty path has to resolve to the
    // figure itself.
    AnimationBindings::setSprite = [&](Node& n, const std::string& s) { spriteCalls.push_back({&n, s}); };
    AddClip("keys", Json::parse(R"({
      "length": 3, "loop": false,
      "tracks": [
        {"path": "Arm", "property": "localRotation", "keys": [
          {"time": 0, "value": 0}, {"time": 1, "value": 100, "interpolation": "step"}, {"time": 2, "value": 50}]},
        {"path": "Arm/Forearm", "property": "localPosition", "keys": [
          {"time": 1, "value": [2, 4]}, {"time": 3, "value": {"x": 4, "y": 0}}]},
        {"path": "", "property": "localScale", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": [3, 2]}]},
        {"path": "Arm/Forearm", "property": "active", "keys": [
          {"time": 0, "value": true}, {"time": 1.5, "value": false}]},
        {"path": "", "property": "sprite", "keys": [{"time": 0, "value": "open"}, {"time": 2.5, "value": "shut"}]}
      ]})"));
    Use({{"states", {{{"name", "s"}, {"clip", "keys"}}}}});

    struct Case {
        float t;
        float rot;
        Vec2 forearmPos;
        Vec2 scale;
        bool forearmActive;
    };
    // The 1.75 s row mixes several rules. Rotation still holds the step key's 100. The forearm is
    // (1.75 - 1) / 2 = 0.375 of the way from (2, 4) to (4, 0), giving (2.75, 2.5). The scale is
    // 0.875 of the way from (1, 1), written as a single number, to (3, 2), giving (2.75, 1.875).
    // The active key at 1.5 has passed, so the forearm is off.
    const Case cases[] = {
        {0.0f, 0, {2, 4}, {1, 1}, true},      {0.5f, 50, {2, 4}, {1.5f, 1.25f}, true},
        {1.0f, 100, {2, 4}, {2, 1.5f}, true}, {1.75f, 100, {2.75f, 2.5f}, {2.75f, 1.875f}, false},
        {2.0f, 50, {3, 2}, {3, 2}, false},    {3.0f, 50, {4, 0}, {3, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Play takes its start as a fraction of the clip, so seconds are divided by the length of
        // 3. No frame runs before the checks: Play itself must apply the pose. At 3 s the fraction
        // is 1, which must give the last keys and not wrap to the first.
        animator->Play("s", c.t / 3);
        EXPECT_NEAR(arm->localRotation(), c.rot, 1e-4f);
        EXPECT_NEAR(forearm->localPosition().x, c.forearmPos.x, 1e-4f);
        EXPECT_NEAR(forearm->localPosition().y, c.forearmPos.y, 1e-4f);
        EXPECT_NEAR(figure->localScale().x, c.scale.x, 1e-4f);
        EXPECT_NEAR(figure->localScale().y, c.scale.y, 1e-4f);
        EXPECT_EQ(forearm->activeSelf(), c.forearmActive);
    }

    // Played through frame by frame, the sprite hook hears each key once.
    spriteCalls.clear();
    animator->Play("s");
    // 200 frames of 1/60 s are about 3.33 s, past the last sprite key at 2.5 and the end at 3. The
    // clip does not loop, so a second "open" would mean it had wrapped.
    Frames(200);
    ASSERT_EQ(spriteCalls.size(), 2u);
    EXPECT_EQ(spriteCalls[0].first, figure);
    EXPECT_EQ(spriteCalls[0].second, "open");
    EXPECT_EQ(spriteCalls[1].second, "shut");
}

// No setSprite hook is assigned here, so the sprite keys have nothing to call. The rotation track
// in the same clip shows that the other tracks still play.
TEST_F(ClipTest, SpriteKeysWithoutAHookAreIgnored) {
    AddClip("spr", Json::parse(R"({"length": 1, "loop": true, "tracks": [
        {"path": "", "property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.5, "value": "b"}]},
        {"path": "Arm", "property": "localRotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}]})"));
    Use({{"states", {{{"name", "s"}, {"clip", "spr"}}}}});
    Frames(60);
    EXPECT_GT(arm->localRotation(), 0.0f);
}

// Each bad field is reported with the file and the field; what is usable still loads.
TEST_F(ClipTest, BadContentIsLoggedWithFileAndField) {
    struct Case {
        const char* json;
        // False when the fault rejects the whole clip, as with length, loop or the syntax. A fault
        // inside one track, key or event costs only that part, and the load still succeeds.
        bool loads;
        const char* field;
    };
    const Case cases[] = {
        {R"({"loop": true})", false, "length: missing"},
        {R"({"length": -1})", false, "length: must not be negative"},
        {R"({"length": 1, "loop": "yes"})", false, "loop: expected true or false"},
        {R"({"length": 1, "tracks": [{"path": "", "property": "colour", "keys": [{"time": 0, "value": 1}]}]})",
         true, "tracks[0]: property"},
        {R"({"length": 1, "tracks": [{"property": "localRotation", "keys": [{"time": 0, "value": 1},
            {"time": 1, "value": [1, 2]}]}]})",
         true, "tracks[0].keys[1]: value"},
        {R"({"length": 1, "tracks": [{"property": "localPosition", "keys": [{"value": [1, 2]}]}]})", true,
         "tracks[0].keys[0]: time: missing"},
        {R"({"length": 1, "tracks": [{"property": "localScale", "keys": [{"time": 0, "value": 1,
            "interpolation": "cubic"}]}]})",
         true, "tracks[0].keys[0]: interpolation"},
        {R"({"length": 1, "tracks": [{"property": "active"}]})", true, "tracks[0]: keys: missing"},
        {R"({"length": 1, "events": [{"time": 2, "name": "Late"}]})", true,
         "events[0]: time: outside the clip"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", true, "events[0]: name: missing"},
        {R"({"length": 1, "events": [{"time": 0.5, "name": "E", "int": "two"}]})", true, "events[0]: int"},
        {R"({"length": 1, )", false, "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Log::StartCapture();
        // A new library for each case, since they all load under the name "bad" and an earlier
        // success would otherwise satisfy Find.
        AnimationClipLibrary lib;
        EXPECT_EQ(lib.LoadString(c.json, "bad", "clips/bad.json"), c.loads);
        EXPECT_EQ(lib.Find("bad") != nullptr, c.loads);
        // Path and field are looked for in the first captured line, so the test has to stop here
        // when nothing was logged.
        ASSERT_FALSE(Log::Captured().empty());
        EXPECT_NE(Log::Captured()[0].find("clips/bad.json"), std::string::npos) << Log::Captured()[0];
        EXPECT_NE(Log::Captured()[0].find(c.field), std::string::npos) << Log::Captured()[0];
    }

    // The good parts of a half-bad clip survive.
    AnimationClipLibrary lib;
    // Track A loses its key at 0, whose value is text, and keeps the one at 1. Track B goes
    // altogether because its property is unknown, and the event at 9 lies beyond the length of 2.
    ASSERT_TRUE(lib.LoadString(R"({"length": 2, "tracks": [
        {"path": "A", "property": "localRotation", "keys": [{"time": 0, "value": "x"}, {"time": 1, "value": 5}]},
        {"path": "B", "property": "bogus", "keys": [{"time": 0, "value": 1}]}],
        "events": [{"time": 1, "name": "Ok"}, {"time": 9, "name": "Late"}]})",
                               "half", "half.json"));
    auto clip = lib.Find("half");
    ASSERT_EQ(clip->tracks.size(), 1u);
    EXPECT_EQ(clip->tracks[0].keys.size(), 1u);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].args.name, "Ok");
}

TEST_F(ClipTest, FolderLoadSkipsBadFilesAndNamesClipsAfterFiles) {
    namespace fs = std::filesystem;
    const test::TempDir tempDir;
    const fs::path& dir = tempDir.path();
    fs::create_directories(dir / "sub");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before LoadFolder reads them.
    std::ofstream(dir / "walk.json") << R"({"length": 1, "loop": true})";
    std::ofstream(dir / "sub" / "named.json") << R"({"name": "attack", "length": 0.5})";
    std::ofstream(dir / "broken.json") << R"({"length": )";
    std::ofstream(dir / "notes.txt") << "not a clip";
    AnimationClipLibrary lib;
    // Two of the three .json files load, one of them from a subfolder. A name field wins over the
    // file name, so sub/named.json is found as "attack".
    EXPECT_EQ(lib.LoadFolder(dir.string()), 2);
    EXPECT_TRUE(lib.Find("walk") && lib.Find("walk")->loop);
    EXPECT_TRUE(lib.Find("attack"));
    EXPECT_FALSE(lib.Find("broken"));
    EXPECT_EQ(CapturedWith("broken.json"), 1);
    EXPECT_FALSE(lib.LoadFile((dir / "missing.json").string()));
    EXPECT_EQ(CapturedWith("missing.json"), 1);
}

TEST_F(ClipTest, ControllerContentErrorsAreLoggedAndTheRestLoads) {
    // The controller's clip names are looked up among the fixture's clips, so this one must be
    // added before the controller loads.
    AddClip("idle", ClipJson(1, true));
    ControllerLibrary lib(clips);
    ASSERT_TRUE(lib.LoadString(R"({
      "parameters": [{"name": "go", "type": "bool"}, {"name": "speed", "type": "float"},
                     {"name": "bad", "type": "colour"}],
      "entry": "nowhere",
      "states": [{"name": "idle", "clip": "idle"}, {"name": "ghost", "clip": "nope"}],
      "transitions": [
        {"from": "idle", "to": "ghost", "conditions": [{"parameter": "go", "mode": "If"}]},
        {"from": "idle", "to": "ghost", "conditions": [{"parameter": "missing", "mode": "If"}]},
        {"from": "idle", "to": "ghost", "conditions": [{"parameter": "speed", "mode": "If"}]},
        {"from": "idle", "to": "ghost"},
        {"from": "moon", "to": "idle", "hasExitTime": true}
      ]})",
                               "c", "controllers/c.json"));
    // Indices in the messages are positions in the file, counting entries that are dropped.
    // Transition 1 names an unknown parameter, 2 uses If on a float, 3 has neither a condition nor
    // an exit time, and 4 starts from an unknown state.
    for (const char* field :
         {"parameters[2]: type", "entry", "states[1]: clip", "transitions[1].conditions[0]: parameter",
          "transitions[2].conditions[0]: mode", "transitions[3]: conditions", "transitions[4]: from"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(CapturedWith(std::string("controllers/c.json: ") + field), 1);
    }
    auto c = lib.Find("c");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parameters.size(), 2u);
    EXPECT_EQ(c->states.size(), 2u);
    // A state with an unknown clip stays, with a null clip, so transition 0 still has its target.
    EXPECT_EQ(c->states[1].clip, nullptr);
    EXPECT_EQ(c->transitions.size(), 1u);
    // An unknown entry name falls back to the first state, here idle.
    EXPECT_EQ(c->entryState, 0);
}

}  // namespace

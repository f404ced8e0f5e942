// Recording a run's input and playing it back: what the game sees each frame is the same,
// live events are dropped during a replay, and a broken recording names its file and line.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "support/TempDir.h"

using namespace ll;

namespace {

// What a frame's scripts can read.
struct Seen {
    // Down is the one-frame edge and held the lasting state; both are kept so a replay that merges
    // or shifts them shows up.
    bool fDown, fHeld, navDown;
    int pointers;
    float wheel;
    Vec2 mouse;
    float dt;
    std::string text;
    InputDevice device;
    // Memberwise and exact, floats included: a replayed position, wheel or frame time that is off
    // by a rounding error counts as a difference.
    bool operator==(const Seen&) const = default;
};

// Runs one frame in the order both passes share: the tape is told the frame number, then the frame
// time goes through it, then Input takes the frame's events. The fields are read only after that,
// so events injected before the call belong to this frame.
Seen Frame(int frame, float liveDt) {
    InputTape::BeginFrame(frame);
    const float dt = InputTape::Delta(liveDt);
    Input::BeginFrame();
    return {Input::GetKeyDown(Key::F),
            Input::GetKey(Key::F),
            Input::NavPressed(NavAction::Down),
            Input::PointerDownCount(),
            Input::wheelDelta(),
            Input::mousePosition(),
            dt,
            Input::frameText(),
            Input::lastDevice()};
}

// The events a player makes on frame i of the script.
void Play(int i) {
    // F goes down on frame 1 and up on frame 3, so frame 2 covers a key that is held with no edge.
    if (i == 1) Input::InjectKey(Key::F, true);
    if (i == 3) Input::InjectKey(Key::F, false);
    if (i == 2) Input::InjectPointerDown(7, {100, 200});
    // The fractions are exact in binary, so the coordinates themselves bring in no rounding before
    // they reach the tape.
    if (i == 4) Input::InjectPointerMove(7, {150.5f, 210.25f});
    if (i == 5) Input::InjectPointerUp(7, {150.5f, 210.25f});
    if (i == 6) Input::InjectWheel(-2);
    if (i == 7) Input::InjectNav(NavAction::Down);
    if (i == 8) {
        // E is never released by the script, so it is still held when the recording ends. The text
        // has a non-ASCII letter, which takes more than one byte in UTF-8.
        Input::InjectKey(Key::E, true);
        Input::InjectText("é!");
    }
    if (i == 9) {
        // The mouse moved, no button down: the ring gives way to hover.
        SDL_Event e{};
        // The event is zeroed, so motion.state says that no button is held.
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 40;
        e.motion.y = 30;
        Input::HandleSdlEvent(e, Input::viewport());
    }
}

class InputTapeTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::Reset(); }
    // A failed ASSERT leaves the test body early, so the tape is stopped here as well; otherwise
    // its static state would reach the next test.
    void TearDown() override {
        InputTape::Stop();
        Input::Reset();
    }
    // As a fixture member it is destroyed after TearDown, when the tape has already been stopped.
    test::TempDir dir;
};

TEST_F(InputTapeTest, AReplayShowsTheGameWhatTheRecordingSawAndNothingLive) {
    const std::string path = (dir.path() / "run.tape").string();
    TapeHeader h;
    h.version = "1";
    h.content = "c";
    h.seed = 9;
    h.args = {"--level", "2"};
    h.now = "2026-01-02 03:04:05";
    h.width = 800;
    h.height = 450;
    // The file's content holds quotes of its own, which must survive being stored inside the
    // recording's JSON.
    h.files = {{"prefs.json", "{\"a\": 1}"}};
    std::string error;
    ASSERT_TRUE(InputTape::StartRecording(path, h, error)) << error;
    // Frame times vary as in a window.
    const float dts[] = {0.016f, 0.017f, 0.017f, 0.031f, 0.016f, 0.016f, 0.02f, 0.016f, 0.016f, 0.016f};
    std::vector<Seen> recorded;
    Input::SetTextInput(true);  // a text field is being typed into
    for (int i = 0; i < 10; ++i) {
        Play(i);
        recorded.push_back(Frame(i, dts[i]));
    }
    InputTape::Stop();
    // Drops what the recording left held, such as E, so the replay starts from the same state as
    // frame 0 did.
    Input::Reset();

    TapeHeader back;
    ASSERT_TRUE(InputTape::LoadReplay(path, back, error)) << error;
    EXPECT_EQ(back.args, h.args);
    EXPECT_EQ(back.seed, 9u);
    EXPECT_EQ(back.now, h.now);
    EXPECT_EQ(back.files, h.files);
    // A recording ended by Stop knows its length; compare the cut one in the next test.
    EXPECT_EQ(InputTape::recordedFrames(), 10);
    EXPECT_EQ(recorded[8].text, "é!");
    EXPECT_EQ(recorded[8].device, InputDevice::Keyboard);
    EXPECT_EQ(recorded[9].device, InputDevice::Pointer);
    Input::SetTextInput(true);
    for (int i = 0; i < 10; ++i) {
        // A device or a bot acting during the replay changes nothing.
        Input::InjectKey(Key::G, true);
        Input::InjectPointerDown(99, {1, 1});
        // No entry of dts is 0.5, so a matching frame time can only have come from the tape.
        const Seen seen = Frame(i, 0.5f);
        EXPECT_EQ(seen, recorded[i]) << "frame " << i;
        EXPECT_FALSE(Input::GetKey(Key::G));
    }
}

TEST_F(InputTapeTest, ABrokenRecordingNamesItsFileAndLine) {
    // A valid first line. Cases that build on it break one thing each: the size case turns width
    // 1280 into 10, and the others add a bad second line.
    const std::string header =
        R"({"lastlaneTape":1,"version":"1","content":"c","seed":1,"args":[],"now":"2026-01-02 03:04",)"
        R"("width":1280,"height":720,"files":{}})";
    struct Case {
        const char* name;
        std::string text;
        // Only a part of the message; the file name is checked separately.
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "empty, not a recording"},
        {"not a recording",
         R"({"x":1})"
         "\n",
         "line 1: lastlaneTape"},
        {"header field missing",
         R"({"lastlaneTape":1,"version":"1"})"
         "\n",
         "line 1: header"},
        {"size out of range", std::string(header).replace(header.find("1280"), 4, "10"), "width, height"},
        {"frame without a number",
         header + "\n" +
             R"({"dt":0.1})"
             "\n",
         "line 2: f"},
        {"time out of range",
         header + "\n" +
             R"({"f":0,"dt":5})"
             "\n",
         "line 2: dt"},
        {"garbage in the middle",
         header + "\nnope\n" +
             R"({"f":1})"
             "\n",
         "line 2: not a JSON object"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir.path() / "bad.tape").string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadReplay opens it. Truncating lets all cases share one path.
        std::ofstream(path, std::ios::trunc) << c.text;
        TapeHeader h;
        std::string error;
        EXPECT_FALSE(InputTape::LoadReplay(path, h, error)) << c.name;
        EXPECT_NE(error.find("bad.tape"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(InputTape::replaying()) << c.name;
    }
    // A crash cuts the last line short: what came before still plays.
    const std::string path = (dir.path() / "cut.tape").string();
    // Frame 0 is whole and frame 1 stops inside its key list. Unlike the garbage case above, no
    // line follows the broken one, which is what makes it acceptable.
    std::ofstream(path) << header << "\n"
                        << R"({"f":0,"dt":0.02})"
                        << "\n"
                        << R"({"f":1,"k":[[9)";
    TapeHeader h;
    std::string error;
    EXPECT_TRUE(InputTape::LoadReplay(path, h, error)) << error;
    // Not 1, although one frame is whole: a tape without a proper end reports no length.
    EXPECT_EQ(InputTape::recordedFrames(), -1);
}

}  // namespace

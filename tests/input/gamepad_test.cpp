// The engine's pad: dead zones, triggers and stick directions as buttons,
// hot-plug, menu navigation, and a controller SDL itself reports.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"

namespace ll::test {
namespace {

class GamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        InputSystem::Of(scene);
    }
    void TearDown() override {
        Gamepad::SetRumbleSink(nullptr);
        Input::Reset();
        Time::Reset();
    }
    void Frame() { scene.Frame(1 / 60.0f); }
    void Connect() {
        Gamepad::InjectConnected(true);
        Frame();
    }
    Scene scene;
};

struct RecordingRumble : PadRumble {
    void Rumble(float l, float h, int m) override {
        low = l;
        high = h;
        ms = m;
        ++calls;
    }
    float low = 0, high = 0;
    int ms = 0, calls = 0;
};

// A resting stick or trigger moves nothing; past the dead zone the value is
// rescaled to the full range; past half way it is also a held button.
TEST_F(GamepadTest, DeadZonesRescaleAndAnalogInputsActAsButtons) {
    struct Case {
        PadAxis axis;
        float raw;
        float value;   // GetAxis
        PadButton as;  // the derived button
        bool held;
    };
    const Case cases[] = {
        {PadAxis::LeftX, 0.2f, 0, PadButton::LeftStickRight, false},
        {PadAxis::LeftX, -0.2f, 0, PadButton::LeftStickLeft, false},
        {PadAxis::LeftX, 0.7f, 0.6f, PadButton::LeftStickRight, true},
        {PadAxis::LeftX, -1, -1, PadButton::LeftStickLeft, true},
        {PadAxis::LeftY, -1, -1, PadButton::LeftStickUp, true},  // devices report up as negative
        {PadAxis::LeftY, 1, 1, PadButton::LeftStickDown, true},
        {PadAxis::TriggerRight, 0.05f, 0, PadButton::RightTrigger, false},
        {PadAxis::TriggerRight, 1, 1, PadButton::RightTrigger, true},
        {PadAxis::TriggerLeft, 0.82f, 0.8f, PadButton::LeftTrigger, true},
        {PadAxis::TriggerLeft, 5, 1, PadButton::LeftTrigger, true},  // out of range clamps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << static_cast<int>(c.axis) << " at " << c.raw);
        Input::Reset();
        Connect();
        Gamepad::InjectAxis(c.axis, c.raw);
        Frame();
        EXPECT_NEAR(Gamepad::GetAxis(c.axis), c.value, 1e-4f);
        EXPECT_EQ(Gamepad::GetButton(c.as), c.held);
        EXPECT_EQ(Gamepad::GetButtonDown(c.as), c.held);
    }
}

// A diagonal push keeps its direction (a dead zone per axis would snap it to
// an axis or drop it), and a trigger near the threshold does not chatter.
TEST_F(GamepadTest, SticksKeepTheirDirectionAndTriggersHaveHysteresis) {
    Connect();
    Gamepad::InjectAxis(PadAxis::RightX, 0.2f);
    Gamepad::InjectAxis(PadAxis::RightY, -0.2f);
    Frame();
    const Vec2 s = Gamepad::RightStick();
    EXPECT_GT(s.Length(), 0) << "each axis alone lies in the dead zone, the push does not";
    EXPECT_NEAR(std::atan2(s.y, s.x), std::atan2(1.0f, 1.0f), 1e-4f) << "up and right";
    Gamepad::InjectAxis(PadAxis::RightX, 3);
    Gamepad::InjectAxis(PadAxis::RightY, 3);
    Frame();
    EXPECT_LE(Gamepad::RightStick().Length(), 1.0001f);

    const float raw[] = {0.8f, 0.45f, 0.6f, 0.3f, 0.52f};
    const bool held[] = {true, true, true, false, false};
    int downs = 0;
    for (int i = 0; i < 5; ++i) {
        Gamepad::InjectAxis(PadAxis::TriggerRight, raw[i]);
        Frame();
        EXPECT_EQ(Gamepad::GetButton(PadButton::RightTrigger), held[i]) << "at " << raw[i];
        downs += Gamepad::GetButtonDown(PadButton::RightTrigger);
    }
    EXPECT_EQ(downs, 1) << "one pull, however it wavers";
}

// Nothing counts from a pad that is not plugged in; unplugging lets go of
// every button, trigger and stick at once.
TEST_F(GamepadTest, EventsNeedAPadAndUnpluggingLetsGoOfEverything) {
    Gamepad::InjectButton(PadButton::A, true);
    Frame();
    EXPECT_FALSE(Gamepad::IsConnected());
    EXPECT_FALSE(Gamepad::GetButton(PadButton::A));

    Gamepad::InjectConnected(true);
    Frame();
    EXPECT_TRUE(Gamepad::IsConnected());
    EXPECT_TRUE(Gamepad::ConnectedThisFrame());
    Gamepad::InjectButton(PadButton::A, true);
    Gamepad::InjectAxis(PadAxis::TriggerRight, 1);
    Gamepad::InjectAxis(PadAxis::LeftX, -1);
    Frame();
    EXPECT_FALSE(Gamepad::ConnectedThisFrame());
    ASSERT_TRUE(Gamepad::GetButton(PadButton::A) && Gamepad::GetButton(PadButton::RightTrigger) &&
                Gamepad::GetButton(PadButton::LeftStickLeft));

    Gamepad::InjectConnected(false);
    Frame();
    EXPECT_FALSE(Gamepad::IsConnected());
    EXPECT_TRUE(Gamepad::DisconnectedThisFrame());
    for (PadButton b : {PadButton::A, PadButton::RightTrigger, PadButton::LeftStickLeft}) {
        EXPECT_FALSE(Gamepad::GetButton(b)) << static_cast<int>(b);
        EXPECT_TRUE(Gamepad::GetButtonUp(b)) << static_cast<int>(b);
    }
    EXPECT_EQ(Gamepad::LeftStick().Length(), 0);
    EXPECT_EQ(Gamepad::GetAxis(PadAxis::TriggerRight), 0);

    // A physical button index only: derived ones follow the axes.
    Connect();
    Gamepad::InjectButton(PadButton::RightTrigger, true);
    Frame();
    EXPECT_FALSE(Gamepad::GetButton(PadButton::RightTrigger));
}

// Menus hear the pad as navigation steps: one per press, repeating after a
// hold; A and Start accept, B is back (the views' back key).
TEST_F(GamepadTest, PadsStepMenusWithRepeatWhileHeld) {
    Connect();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer) << "plugging in is no use of the pad";
    Gamepad::InjectButton(PadButton::DpadDown, true);
    int steps = 0;
    double firstRepeat = -1;
    const double start = Time::unscaledTime;
    for (int i = 0; i < 60; ++i) {  // one second held
        Frame();
        if (!Input::NavPressed(NavAction::Down)) continue;
        ++steps;
        if (steps == 2) firstRepeat = Time::unscaledTime - start;
    }
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pad);
    // The press, then repeats from 0.4 s every 0.12 s: 0.4, 0.52, 0.64, 0.76, 0.88, (1.0).
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 7);
    EXPECT_NEAR(firstRepeat, Gamepad::NAV_REPEAT_DELAY, 1.5 / 60);
    Gamepad::InjectButton(PadButton::DpadDown, false);
    Frame();
    Frame();
    EXPECT_FALSE(Input::NavPressed(NavAction::Down));

    // The stick steps too; the d-pad pressed while it is held adds no step.
    Gamepad::InjectAxis(PadAxis::LeftX, -0.9f);
    Frame();
    EXPECT_TRUE(Input::NavPressed(NavAction::Left));
    Gamepad::InjectButton(PadButton::DpadLeft, true);
    Frame();
    EXPECT_FALSE(Input::NavPressed(NavAction::Left));
    Gamepad::InjectAxis(PadAxis::LeftX, 0);
    Gamepad::InjectButton(PadButton::DpadLeft, false);
    Frame();

    struct Case {
        PadButton button;
        NavAction step;
    };
    for (Case c : {Case{PadButton::A, NavAction::Accept}, Case{PadButton::Start, NavAction::Accept},
                   Case{PadButton::B, NavAction::Back}}) {
        SCOPED_TRACE(static_cast<int>(c.button));
        Gamepad::InjectButton(c.button, true);
        Frame();
        EXPECT_TRUE(Input::NavPressed(c.step));
        EXPECT_EQ(Input::BackPressed(), c.step == NavAction::Back);
        Frame();
        EXPECT_FALSE(Input::NavPressed(c.step)) << "once per press";
        Gamepad::InjectButton(c.button, false);
        Frame();
    }

    // A key after the pad hands the prompts back to the keyboard; a stick
    // resting inside its dead zone does not take them.
    Input::InjectKey(Key::R, true);
    Frame();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
    Gamepad::InjectAxis(PadAxis::RightX, 0.1f);
    Frame();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
}

// A recording keeps the pad's events: the replay shows the game the same pad
// frame by frame, its menu steps once (made again from the events, not
// doubled), and no live pad or bot gets in.
TEST_F(GamepadTest, ARecordingReplaysThePadExactly) {
    struct Seen {
        bool connected, aDown, aHeld, rt;
        Vec2 stick;
        bool navDown, accept;
        InputDevice device;
        bool operator==(const Seen&) const = default;
    };
    auto play = [](int i) {
        if (i == 1) Gamepad::InjectConnected(true);
        if (i == 2) Gamepad::InjectButton(PadButton::A, true);
        if (i == 3) Gamepad::InjectAxis(PadAxis::LeftY, 0.9f);
        if (i == 4) Gamepad::InjectButton(PadButton::A, false);
        if (i == 5) Gamepad::InjectAxis(PadAxis::TriggerRight, 1);
        if (i == 6) Gamepad::InjectAxis(PadAxis::LeftY, 0);
        if (i == 7) Gamepad::InjectConnected(false);
    };
    int navSteps = 0;
    auto frame = [&](int i) {
        InputTape::BeginFrame(i);
        Input::BeginFrame();
        navSteps += Input::NavPressed(NavAction::Down);
        return Seen{Gamepad::IsConnected(),
                    Gamepad::GetButtonDown(PadButton::A),
                    Gamepad::GetButton(PadButton::A),
                    Gamepad::GetButton(PadButton::RightTrigger),
                    Gamepad::LeftStick(),
                    Input::NavPressed(NavAction::Down),
                    Input::NavPressed(NavAction::Accept),
                    Input::lastDevice()};
    };
    TempDir dir;
    const std::string path = (dir.path() / "pad.tape").string();
    TapeHeader h;
    h.width = 800;
    h.height = 450;
    std::string error;
    ASSERT_TRUE(InputTape::StartRecording(path, h, error)) << error;
    std::vector<Seen> recorded;
    for (int i = 0; i < 10; ++i) {
        play(i);
        recorded.push_back(frame(i));
    }
    InputTape::Stop();
    EXPECT_EQ(navSteps, 1);
    Input::Reset();

    TapeHeader back;
    ASSERT_TRUE(InputTape::LoadReplay(path, back, error)) << error;
    navSteps = 0;
    for (int i = 0; i < 10; ++i) {
        Gamepad::InjectConnected(true);  // a pad or a bot acting during the replay
        Gamepad::InjectButton(PadButton::X, true);
        EXPECT_TRUE(frame(i) == recorded[i]) << "frame " << i;
        EXPECT_FALSE(Gamepad::GetButton(PadButton::X));
    }
    EXPECT_EQ(navSteps, 1) << "the replayed stick steps the menu once";
    InputTape::Stop();
}

// SDL's own controller: hot-plug, a button, a trigger and a stick arrive as
// its events, rumble goes out to the device, and unplugging releases what it held.
TEST_F(GamepadTest, ARealControllerPlugsInPlaysRumblesAndUnplugs) {
    if (!VirtualPad::Available()) GTEST_SKIP() << "no SDL controller support here";
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    VirtualPad::Pump();
    Frame();
    ASSERT_TRUE(Gamepad::IsConnected());
    EXPECT_TRUE(Gamepad::ConnectedThisFrame());

    pad.Button(PadButton::X, true);
    pad.Trigger(PadAxis::TriggerRight, 1);
    pad.Axis(PadAxis::LeftY, -1);
    VirtualPad::Pump();
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::X));
    EXPECT_TRUE(Gamepad::GetButton(PadButton::RightTrigger));
    EXPECT_NEAR(Gamepad::LeftStick().y, 1, 1e-3f) << "pushed up";
    EXPECT_TRUE(Input::NavPressed(NavAction::Up));
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pad);

    pad.Trigger(PadAxis::TriggerRight, 0);
    VirtualPad::Pump();
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::RightTrigger)) << "a trigger at rest is released";

    Gamepad::Rumble(0.5f, 1, 100);
    ASSERT_EQ(pad.rumbles.size(), 1u);
    EXPECT_NEAR(pad.rumbles[0].low, 0x7FFF, 2);
    EXPECT_EQ(pad.rumbles[0].high, 0xFFFF);
    // A test's own sink takes the rumble instead.
    RecordingRumble sink;
    Gamepad::SetRumbleSink(&sink);
    Gamepad::Rumble(2, -1, 50);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(sink.low, 1);
    EXPECT_EQ(sink.high, 0);
    EXPECT_EQ(pad.rumbles.size(), 1u);
    Gamepad::SetRumbleSink(nullptr);

    pad.Unplug();
    VirtualPad::Pump();
    Frame();
    EXPECT_FALSE(Gamepad::IsConnected());
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::X));
    EXPECT_EQ(Gamepad::LeftStick().Length(), 0);
    Gamepad::Rumble(1, 1, 100);
    EXPECT_EQ(pad.rumbles.size(), 1u) << "no pad, no rumble";
}

}  // namespace
}  // namespace ll::test

#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

union SDL_Event;

namespace ll {

// A game controller's buttons in the usual layout: A at the bottom of the
// face buttons, B right, X left, Y top. The first fifteen match the platform's
// numbering; the rest are read from the analog inputs (a trigger pulled, a
// stick pushed well into one direction), so a control can be bound to them
// like to any button.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    None,
};
constexpr int PAD_BUTTON_COUNT = static_cast<int>(PadButton::None);
// Buttons a device reports itself; the others are derived.
constexpr int PAD_PHYSICAL_BUTTON_COUNT = static_cast<int>(PadButton::LeftTrigger);

// Sticks run -1..1 (y positive down, as devices report it); triggers 0..1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
constexpr int PAD_AXIS_COUNT = 6;

// Where a rumble goes: the platform's controllers unless a test installs its own.
class PadRumble {
  public:
    virtual ~PadRumble() = default;
    // Motor strengths 0..1 (low and high frequency) for `ms` milliseconds.
    virtual void Rumble(float low, float high, int ms) = 0;
};

// The game controller as the game sees it: every plugged-in controller acts
// as one pad. Platform events and injected ones (bots, tests) are queued and
// applied at the start of the next frame, like keys and pointers, so a bot's
// pad goes through exactly the path of a real one. Each frame the pad also
// hands menu navigation to Input: d-pad or left stick (repeating while held),
// A and Start accept, B goes back.
class Gamepad {
  public:
    // Sticks move nothing inside this share of their travel (worn sticks rest off-centre).
    static constexpr float STICK_DEAD_ZONE = 0.25f;
    static constexpr float TRIGGER_DEAD_ZONE = 0.1f;
    // A trigger or stick direction counts as a held button past PRESS_AT, and
    // lets go only under RELEASE_AT, so a value resting at the edge does not chatter.
    static constexpr float PRESS_AT = 0.5f;
    static constexpr float RELEASE_AT = 0.35f;
    // A held navigation direction steps again after this delay, then at this interval (real seconds).
    static constexpr double NAV_REPEAT_DELAY = 0.4;
    static constexpr double NAV_REPEAT_INTERVAL = 0.12;

    // Starts the platform's controller support and opens the controllers
    // already plugged in (they arrive as connect events). False when the
    // platform has none; the pad then only takes injected events.
    static bool InitPlatform();
    static void ShutdownPlatform();
    // Controller events of the platform: hot-plug, buttons, axes. Others are ignored.
    static void HandleSdlEvent(const SDL_Event& e);

    static void InjectConnected(bool connected);
    // Physical buttons only; the derived ones follow the axes.
    static void InjectButton(PadButton button, bool down);
    static void InjectAxis(PadAxis axis, float value);

    // Applies the queued events; Input::BeginFrame calls this once per frame,
    // and the navigation steps it derives join that frame's.
    static void BeginFrame();
    // Forgets all state and queued events (tests, scene reloads). Open
    // platform controllers stay open.
    static void Reset();

    static bool IsConnected() { return connected_ > 0; }
    static bool ConnectedThisFrame() { return connectedNow_; }
    static bool DisconnectedThisFrame() { return disconnectedNow_; }
    // Any button went down or an axis left its dead zone this frame.
    static bool UsedThisFrame() { return used_; }

    static bool GetButton(PadButton b);
    static bool GetButtonDown(PadButton b);
    static bool GetButtonUp(PadButton b);
    // The axis with its dead zone taken out and the rest rescaled to the full range.
    static float GetAxis(PadAxis axis);
    // A stick as a vector with y up, its dead zone taken out radially (a stick
    // pushed diagonally keeps its direction); length at most 1.
    static Vec2 LeftStick();
    static Vec2 RightStick();

    // The menu step a button makes (the d-pad and the left stick's directions,
    // A and Start accept, B back); false for the others.
    static bool NavStepOf(PadButton b, NavAction& out);

    // Rumble on the pad, if one is plugged in (or into the installed sink).
    static void Rumble(float low, float high, int ms);
    // A test's own rumble; nullptr returns to the platform's controllers.
    static void SetRumbleSink(PadRumble* sink) { rumbleSink_ = sink; }

  private:
    enum class EventKind : uint8_t { Connect, Disconnect, Button, Axis };
    struct Event {
        EventKind kind;
        uint8_t index;
        float value;
    };
    static void Queue(EventKind kind, int index, float value) {
        queue_.push_back({kind, static_cast<uint8_t>(index), value});
    }
    // A recording takes this frame's queued events, or a replay puts its own in their place.
    static void ExchangeWithTape();
    static void ReleaseEverything();
    static void UpdateDerived();
    static void StepNavigation();
    static Vec2 Stick(PadAxis x, PadAxis y);

    static inline std::vector<Event> queue_;
    static inline std::array<float, PAD_AXIS_COUNT> axes_{};
    static inline std::array<uint8_t, PAD_BUTTON_COUNT> held_{};
    static inline std::array<uint8_t, PAD_BUTTON_COUNT> pressed_{};
    static inline std::array<uint8_t, PAD_BUTTON_COUNT> released_{};
    static inline int connected_ = 0;
    static inline bool connectedNow_ = false;
    static inline bool disconnectedNow_ = false;
    static inline bool used_ = false;
    // Per navigation direction: real time of the next repeat while held.
    static inline std::array<double, 4> navRepeatAt_{};
    static inline std::array<uint8_t, 4> navHeld_{};
    static inline PadRumble* rumbleSink_ = nullptr;
};

}  // namespace ll

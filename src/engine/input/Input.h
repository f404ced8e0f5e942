#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/Key.h"
#include "engine/render/Viewport.h"

union SDL_Event;

namespace ll {

// The mouse is one pointer among the fingers; fingers keep SDL's ids.
constexpr int64_t MOUSE_POINTER_ID = -1;

enum class PointerPhase { Down, Move, Up };

// Menu navigation, whatever device asked for it: arrow keys, Enter/Space and
// Esc, a pad's d-pad (or left stick), A and B, or a bot.
enum class NavAction : uint8_t { Up, Down, Left, Right, Accept, Back };
constexpr int NAV_ACTION_COUNT = 6;

// The device the player touched last; prompts and the focus ring follow it.
enum class InputDevice : uint8_t { Pointer, Keyboard, Pad };

// One step of a pointer: window pixels (origin top-left) and the same point
// on the 1920 x 1080 UI canvas (origin bottom-left, y up).
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int64_t id = MOUSE_POINTER_ID;
    MouseButton button = MouseButton::None;  // Left for the mouse pointer, None for a finger
    Vec2 window{};
    Vec2 canvas{};
};

// A pointer that is down this frame or went up during it.
struct PointerState {
    int64_t id = MOUSE_POINTER_ID;
    Vec2 window{};
    Vec2 canvas{};
    Vec2 pressWindow{};
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;  // listed for this one frame after it went up
};

// Mouse, touch and keyboard as the game sees them. SDL events and injected
// ones (bots, tests) are queued and applied at the start of the next frame,
// so every script in a frame sees the same state. The pointers are the fingers
// and the left mouse button; every mouse button is also kept like a key.
class Input {
  public:
    // Called for every SDL event. Mouse events that SDL synthesises from touch
    // are dropped (the finger events already reported them).
    static void HandleSdlEvent(const SDL_Event& e, const Viewport& viewport);
    // Where the 16:9 picture sits; canvas positions are computed through it.
    static void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
    static const Viewport& viewport() { return viewport_; }

    static void InjectPointerDown(int64_t id, Vec2 windowPos);
    static void InjectPointerMove(int64_t id, Vec2 windowPos);
    static void InjectPointerUp(int64_t id, Vec2 windowPos);
    static void InjectKey(Key key, bool down);
    // A mouse button at the mouse position; the left one is also the mouse pointer.
    static void InjectMouseButton(MouseButton button, bool down);
    // Mouse wheel notches, positive away from the user (scroll up).
    static void InjectWheel(float notches) { queuedWheel_ += notches; }
    // Lifts every held key and pointer (focus loss), as up events.
    static void ReleaseAll();

    // Applies the queued events; the input system calls this once per frame.
    static void BeginFrame();
    // Forgets all state and queued events (tests, scene reloads).
    static void Reset();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetMouseButton(MouseButton button);
    static bool GetMouseButtonDown(MouseButton button);
    static bool GetMouseButtonUp(MouseButton button);
    // Back from any device went down this frame: Escape, the Android back key, a pad's B.
    static bool BackPressed();

    // A navigation step from any device, applied with the next frame like keys.
    // Keys queue their own steps (arrows, Enter/Space/keypad Enter, Esc/back).
    static void InjectNav(NavAction action);
    // The step went down this frame (once per press).
    static bool NavPressed(NavAction action);
    static InputDevice lastDevice() { return lastDevice_; }
    static void SetLastDevice(InputDevice d) { lastDevice_ = d; }
    // Takes a step of this frame so later readers do not see it (a text
    // field that is typed into keeps Esc, Enter and the arrows to itself).
    static void ConsumeNav(NavAction action);

    // Text typed this frame (UTF-8), while text input is on; a text field
    // being edited turns it on, so the platform may show its input method.
    static void SetTextInput(bool on);
    static bool textInput() { return textInput_; }
    static void InjectText(std::string_view utf8);
    static const std::string& frameText() { return text_; }

    static const std::vector<PointerState>& pointers() { return pointers_; }
    static const PointerState* GetPointer(int64_t id);
    // Pointers held down now (those released this frame excluded).
    static int PointerDownCount();
    static bool AnyPointerDown() { return PointerDownCount() > 0; }
    // Last known mouse position in window pixels, pressed or not.
    static Vec2 mousePosition() { return mousePosition_; }
    // Wheel notches turned during the last frame.
    static float wheelDelta() { return wheel_; }

    // The pointer events of this frame, in order (for the input system's dispatch).
    static const std::vector<PointerEvent>& frameEvents() { return frameEvents_; }

  private:
    // A recording takes this frame's queued events, or a replay puts its own in their place.
    static void ExchangeWithTape();
    // Keys and mouse buttons share the queue and the state tables: mouse
    // buttons sit after the last key.
    struct KeyEvent {
        int code;
        bool down;
    };
    static constexpr int STATE_COUNT = KEY_COUNT + MOUSE_BUTTON_COUNT;
    static void QueueState(int code, bool down);
    static void QueuePointer(PointerPhase phase, int64_t id, Vec2 windowPos);

    static inline Viewport viewport_{};
    static inline std::vector<PointerEvent> queuedPointers_;
    static inline std::vector<KeyEvent> queuedKeys_;
    static inline std::vector<PointerEvent> frameEvents_;
    static inline std::vector<PointerState> pointers_;
    static inline std::array<uint8_t, STATE_COUNT> held_{};
    static inline std::array<uint8_t, STATE_COUNT> pressed_{};
    static inline std::array<uint8_t, STATE_COUNT> released_{};
    static inline Vec2 mousePosition_{};
    static inline std::vector<NavAction> queuedNav_;
    static inline std::array<uint8_t, NAV_ACTION_COUNT> navPressed_{};
    static inline InputDevice lastDevice_ = InputDevice::Pointer;
    static inline float queuedWheel_ = 0;
    static inline float wheel_ = 0;
    static inline bool textInput_ = false;
    static inline std::string queuedText_;
    static inline std::string text_;
    static inline Vec2 movedFrom_{};  // the mouse where the last frame left it
};

// Takes pointer events before the world does (the UI). Returning true from
// PointerDown claims the pointer: its moves and its up go here too.
class PointerInterceptor {
  public:
    virtual ~PointerInterceptor() = default;
    virtual bool PointerDown(const PointerEvent& e) = 0;
    virtual void PointerMove(const PointerEvent& e) = 0;
    virtual void PointerUp(const PointerEvent& e) = 0;
};

// Receives the pointers the UI did not take.
class IWorldPointerListener {
  public:
    virtual ~IWorldPointerListener() = default;
    virtual void OnWorldPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnWorldPointerDrag(const PointerEvent& /*e*/) {}
    virtual void OnWorldPointerUp(const PointerEvent& /*e*/) {}
};

// Runs first in the frame: applies the queued input and routes each pointer
// event to the UI first, then to world listeners.
class InputSystem : public SceneSystem {
  public:
    static InputSystem& Of(Scene& scene);
    int order() const override { return -1000; }
    void PreUpdate() override;

    void SetInterceptor(PointerInterceptor* ui) { interceptor_ = ui; }
    PointerInterceptor* interceptor() const { return interceptor_; }
    void AddWorldListener(IWorldPointerListener* l);
    void RemoveWorldListener(IWorldPointerListener* l);

    // Routes one event; PreUpdate calls this for each event of the frame.
    void Dispatch(const PointerEvent& e);

  private:
    enum class Owner : uint8_t { Ui, World };
    struct Capture {
        int64_t id;
        Owner owner;
    };
    Capture* FindCapture(int64_t id);

    PointerInterceptor* interceptor_ = nullptr;
    std::vector<IWorldPointerListener*> world_;
    std::vector<Capture> captures_;
};

}  // namespace ll

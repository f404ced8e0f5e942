#include "engine/input/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace ll {

// The physical buttons are SDL's, in SDL's order.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A &&
              static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              static_cast<int>(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              PAD_PHYSICAL_BUTTON_COUNT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);
static_assert(static_cast<int>(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX &&
              static_cast<int>(PadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              PAD_AXIS_COUNT == SDL_CONTROLLER_AXIS_MAX);

namespace {

struct OpenController {
    SDL_GameController* controller;
    SDL_JoystickID id;
};
std::vector<OpenController> g_openPads;
bool g_padPlatform = false;

constexpr int PadIndex(PadButton b) {
    return static_cast<int>(b);
}

float PadClamp(float v, float lo, float hi) {
    return std::clamp(std::isfinite(v) ? v : 0.0f, lo, hi);
}

float PadDeadZone(float v, float dead) {
    const float a = std::fabs(v);
    if (a <= dead) return 0;
    return std::copysign((a - dead) / (1 - dead), v);
}

void OpenPadDevice(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const OpenController& p : g_openPads)
        if (p.id == id) return;  // reported twice (at start-up and as an event)
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("Gamepad: cannot open controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    g_openPads.push_back({c, id});
    const char* name = SDL_GameControllerName(c);
    Log::Info("Gamepad: {} connected", name ? name : "a controller");
}

bool ClosePadDevice(SDL_JoystickID id) {
    auto it = std::find_if(g_openPads.begin(), g_openPads.end(),
                           [id](const OpenController& p) { return p.id == id; });
    if (it == g_openPads.end()) return false;
    SDL_GameControllerClose(it->controller);
    g_openPads.erase(it);
    Log::Info("Gamepad: a controller was disconnected");
    return true;
}

bool IsPadOpen(SDL_JoystickID id) {
    return std::any_of(g_openPads.begin(), g_openPads.end(),
                       [id](const OpenController& p) { return p.id == id; });
}

}  // namespace

bool Gamepad::InitPlatform() {
    if (g_padPlatform) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("Gamepad: no controller support: {}", SDL_GetError());
        return false;
    }
    g_padPlatform = true;
    return true;
}

void Gamepad::ShutdownPlatform() {
    if (!g_padPlatform) return;
    for (const OpenController& p : g_openPads) SDL_GameControllerClose(p.controller);
    g_openPads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_padPlatform = false;
}

void Gamepad::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            const size_t before = g_openPads.size();
            OpenPadDevice(e.cdevice.which);
            if (g_openPads.size() > before) Queue(EventKind::Connect, 0, 0);
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (ClosePadDevice(e.cdevice.which)) Queue(EventKind::Disconnect, 0, 0);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!IsPadOpen(e.cbutton.which) || e.cbutton.button >= PAD_PHYSICAL_BUTTON_COUNT) return;
            Queue(EventKind::Button, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            if (!IsPadOpen(e.caxis.which) || e.caxis.axis >= PAD_AXIS_COUNT) return;
            // -32768..32767: the negative side is one step longer.
            const float v = static_cast<float>(e.caxis.value) / (e.caxis.value < 0 ? 32768.0f : 32767.0f);
            Queue(EventKind::Axis, e.caxis.axis, v);
            return;
        }
        default:
            return;
    }
}

void Gamepad::InjectConnected(bool connected) {
    Queue(connected ? EventKind::Connect : EventKind::Disconnect, 0, 0);
}

void Gamepad::InjectButton(PadButton button, bool down) {
    if (PadIndex(button) >= PAD_PHYSICAL_BUTTON_COUNT) return;
    Queue(EventKind::Button, PadIndex(button), down ? 1.0f : 0.0f);
}

void Gamepad::InjectAxis(PadAxis axis, float value) {
    if (static_cast<int>(axis) >= PAD_AXIS_COUNT) return;
    Queue(EventKind::Axis, static_cast<int>(axis), value);
}

void Gamepad::ReleaseEverything() {
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        if (held_[b]) {
            held_[b] = 0;
            released_[b] = 1;
        }
    axes_.fill(0);
}

void Gamepad::BeginFrame() {
    ExchangeWithTape();
    pressed_.fill(0);
    released_.fill(0);
    connectedNow_ = disconnectedNow_ = used_ = false;
    for (const Event& ev : queue_) {
        switch (ev.kind) {
            case EventKind::Connect:
                ++connected_;
                connectedNow_ = true;
                break;
            case EventKind::Disconnect:
                if (connected_ == 0) break;
                // Whatever was held lets go (the pads act as one, and the one
                // unplugged may be the one holding): nothing walks or fires on by itself.
                --connected_;
                ReleaseEverything();
                disconnectedNow_ = true;
                break;
            case EventKind::Button: {
                if (connected_ == 0) break;
                const bool down = ev.value > 0.5f;
                if (down && !held_[ev.index]) {
                    pressed_[ev.index] = 1;
                    used_ = true;
                }
                if (!down && held_[ev.index]) released_[ev.index] = 1;
                held_[ev.index] = down;
                break;
            }
            case EventKind::Axis: {
                if (connected_ == 0) break;
                const bool trigger = ev.index >= static_cast<int>(PadAxis::TriggerLeft);
                const float v = PadClamp(ev.value, trigger ? 0.0f : -1.0f, 1.0f);
                const float dead = trigger ? TRIGGER_DEAD_ZONE : STICK_DEAD_ZONE;
                if (std::fabs(v) > dead && std::fabs(axes_[ev.index]) <= dead) used_ = true;
                axes_[ev.index] = v;
                break;
            }
        }
    }
    queue_.clear();
    UpdateDerived();
    if (used_) Input::SetLastDevice(InputDevice::Pad);
    StepNavigation();
}

void Gamepad::UpdateDerived() {
    auto derive = [](PadButton b, float amount) {
        const int i = PadIndex(b);
        const bool was = held_[i] != 0;
        const bool now = was ? amount >= RELEASE_AT : amount > PRESS_AT;
        if (now && !was) {
            pressed_[i] = 1;
            used_ = true;
        }
        if (!now && was) released_[i] = 1;
        held_[i] = now;
    };
    derive(PadButton::LeftTrigger, GetAxis(PadAxis::TriggerLeft));
    derive(PadButton::RightTrigger, GetAxis(PadAxis::TriggerRight));
    const Vec2 left = LeftStick();
    derive(PadButton::LeftStickLeft, -left.x);
    derive(PadButton::LeftStickRight, left.x);
    derive(PadButton::LeftStickUp, left.y);
    derive(PadButton::LeftStickDown, -left.y);
}

bool Gamepad::NavStepOf(PadButton b, NavAction& out) {
    switch (b) {
        case PadButton::DpadUp:
        case PadButton::LeftStickUp:
            out = NavAction::Up;
            return true;
        case PadButton::DpadDown:
        case PadButton::LeftStickDown:
            out = NavAction::Down;
            return true;
        case PadButton::DpadLeft:
        case PadButton::LeftStickLeft:
            out = NavAction::Left;
            return true;
        case PadButton::DpadRight:
        case PadButton::LeftStickRight:
            out = NavAction::Right;
            return true;
        case PadButton::A:
        case PadButton::Start:
            out = NavAction::Accept;
            return true;
        case PadButton::B:
            out = NavAction::Back;
            return true;
        default:
            return false;
    }
}

void Gamepad::StepNavigation() {
    struct Dir {
        NavAction action;
        PadButton dpad, stick;
    };
    static constexpr Dir DIRS[4] = {{NavAction::Up, PadButton::DpadUp, PadButton::LeftStickUp},
                                    {NavAction::Down, PadButton::DpadDown, PadButton::LeftStickDown},
                                    {NavAction::Left, PadButton::DpadLeft, PadButton::LeftStickLeft},
                                    {NavAction::Right, PadButton::DpadRight, PadButton::LeftStickRight}};
    const double now = Time::unscaledTime;
    for (int i = 0; i < 4; ++i) {
        const Dir& d = DIRS[i];
        const bool held = GetButton(d.dpad) || GetButton(d.stick);
        const bool was = navHeld_[i] != 0;
        navHeld_[i] = held;
        if (!held) continue;
        if (!was) {
            Input::InjectNav(d.action);
            navRepeatAt_[i] = now + NAV_REPEAT_DELAY;
        } else if (now >= navRepeatAt_[i]) {
            Input::InjectNav(d.action);
            navRepeatAt_[i] = now + NAV_REPEAT_INTERVAL;
        }
    }
    if (GetButtonDown(PadButton::A) || GetButtonDown(PadButton::Start)) Input::InjectNav(NavAction::Accept);
    if (GetButtonDown(PadButton::B)) Input::InjectNav(NavAction::Back);
}

void Gamepad::Reset() {
    queue_.clear();
    axes_.fill(0);
    held_.fill(0);
    pressed_.fill(0);
    released_.fill(0);
    navRepeatAt_.fill(0);
    navHeld_.fill(0);
    connected_ = static_cast<int>(g_openPads.size());
    connectedNow_ = disconnectedNow_ = used_ = false;
}

bool Gamepad::GetButton(PadButton b) {
    return PadIndex(b) < PAD_BUTTON_COUNT && held_[PadIndex(b)];
}
bool Gamepad::GetButtonDown(PadButton b) {
    return PadIndex(b) < PAD_BUTTON_COUNT && pressed_[PadIndex(b)];
}
bool Gamepad::GetButtonUp(PadButton b) {
    return PadIndex(b) < PAD_BUTTON_COUNT && released_[PadIndex(b)];
}

float Gamepad::GetAxis(PadAxis axis) {
    const int i = static_cast<int>(axis);
    if (i >= PAD_AXIS_COUNT) return 0;
    const bool trigger = axis >= PadAxis::TriggerLeft;
    return PadDeadZone(axes_[i], trigger ? TRIGGER_DEAD_ZONE : STICK_DEAD_ZONE);
}

Vec2 Gamepad::Stick(PadAxis x, PadAxis y) {
    Vec2 raw{axes_[static_cast<int>(x)], -axes_[static_cast<int>(y)]};
    const float len = raw.Length();
    if (len <= STICK_DEAD_ZONE) return {};
    const float scaled = std::min((len - STICK_DEAD_ZONE) / (1 - STICK_DEAD_ZONE), 1.0f);
    return raw * (scaled / len);
}

Vec2 Gamepad::LeftStick() {
    return Stick(PadAxis::LeftX, PadAxis::LeftY);
}

Vec2 Gamepad::RightStick() {
    return Stick(PadAxis::RightX, PadAxis::RightY);
}

void Gamepad::Rumble(float low, float high, int ms) {
    low = PadClamp(low, 0.0f, 1.0f);
    high = PadClamp(high, 0.0f, 1.0f);
    ms = std::max(ms, 0);
    if (rumbleSink_) {
        rumbleSink_->Rumble(low, high, ms);
        return;
    }
    for (const OpenController& p : g_openPads)
        SDL_GameControllerRumble(p.controller, static_cast<Uint16>(low * 0xFFFF),
                                 static_cast<Uint16>(high * 0xFFFF), static_cast<Uint32>(ms));
}

}  // namespace ll

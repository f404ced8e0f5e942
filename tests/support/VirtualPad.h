#pragma once
// A game controller made by SDL itself (a virtual joystick with the standard
// controller layout): plugging it in, its buttons, sticks and triggers and
// its rumble all travel SDL's real event path into the game's input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace ll::test {

class VirtualPad {
  public:
    struct RumbleCall {
        Uint16 low, high;
    };

    // Starts SDL's controller support once for the process (as the app does).
    static bool Available() {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        return Gamepad::InitPlatform();
    }

    ~VirtualPad() { Unplug(); }

    // Plugs the pad in; its connect event reaches the input with the next Pump.
    bool Plug() {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = PAD_PHYSICAL_BUTTON_COUNT;
        d.button_mask = (1u << PAD_PHYSICAL_BUTTON_COUNT) - 1;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.name = "Test pad";
        d.userdata = this;
        d.Rumble = [](void* self, Uint16 low, Uint16 high) -> int {
            static_cast<VirtualPad*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&d);
        if (index_ < 0) return false;
        id_ = SDL_JoystickGetDeviceInstanceID(index_);
        return true;
    }
    void Unplug() {
        if (index_ < 0) return;
        // Device indices shift as pads come and go: find ours by its id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        index_ = -1;
    }

    void Button(PadButton b, bool down) {
        SDL_JoystickSetVirtualButton(Joystick(), static_cast<int>(b), down ? 1 : 0);
    }
    // -1..1, y down as devices report it.
    void Axis(PadAxis a, float v) {
        SDL_JoystickSetVirtualAxis(Joystick(), static_cast<int>(a), static_cast<Sint16>(v * 32767));
    }
    // 0..1: a trigger at rest sits at the bottom of the raw range.
    void Trigger(PadAxis a, float amount) {
        SDL_JoystickSetVirtualAxis(Joystick(), static_cast<int>(a),
                                   static_cast<Sint16>(-32768 + amount * 65535));
    }

    // Hands every pending SDL event to the input, as the app's loop does.
    static void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleSdlEvent(e, Input::viewport());
    }

    std::vector<RumbleCall> rumbles;

  private:
    SDL_Joystick* Joystick() const { return SDL_JoystickFromInstanceID(id_); }
    int index_ = -1;
    SDL_JoystickID id_ = -1;
};

}  // namespace ll::test

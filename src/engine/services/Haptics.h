#pragma once

namespace ll {

enum class HapticImpact { Light, Medium, Heavy };

// Short vibration pulses on hits. The desktop build rumbles the gamepad (when
// one is plugged in) and counts them; tests install their own to see each pulse.
class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void Pulse(HapticImpact impact) = 0;

    // The installed service (a desktop one by default). Never null.
    static Haptics& Get();
    // Installs a service for the lifetime of the program or a test; nullptr
    // returns to the default.
    static void Install(Haptics* service);
};

// The desktop service: the pad's rumble.
class LocalHaptics : public Haptics {
  public:
    void Pulse(HapticImpact impact) override;
    int pulses = 0;
};

}  // namespace ll

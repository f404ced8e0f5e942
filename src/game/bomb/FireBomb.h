#pragma once
#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

// The fire bottle: breaks on its first solid contact and, 0.6 s of real time
// later, leaves a fire wall where it broke.
class FireBomb : public Component {
  public:
    static constexpr float WALL_DELAY = 0.6f;   // real time
    static constexpr float SPLASH_LIFE = 1.0f;  // real time

    float damage = 0;        // per tick of the wall it leaves
    std::string fireWallPf;  // fire wall template
    std::string dropFx;      // splash effect template
    ClipPtr breakClip;

    void OnEnable() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    // Splash, the delayed wall, the bottle back to its pool at once, the break sound.
    virtual void Explosion();

  private:
    bool broken_ = false;
    // Walls still to light: a bottle may be thrown again before its last wall is up.
    std::array<TweenHandle, 4> wallCalls_;
    size_t nextWallCall_ = 0;
};

}  // namespace ll

#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "game/enemy/boss/BossAttack.h"

namespace ll {

class LineRenderer;

// Draws the beam: a two-point line whose two textures repeat with its length,
// a glow at the source while it is on and an impact where it ends on a hit.
class LazerLineRender : public Component {
  public:
    static constexpr const char* _MainTex = "_MainTex";
    static constexpr const char* _Noise = "_Noise";

    LineRenderer* Laser = nullptr;
    float MainTextureLength = 1;
    float NoiseTextureLength = 1;
    float scrollSpeed = 4;  // texture offset per second, so the beam seems to flow
    // Texture scales: main x, main y, noise x, noise y.
    struct Scales {
        float x = 1, y = 1, z = 1, w = 1;
    } Length;
    Node* hitEffect = nullptr;
    Node* lazerEffect = nullptr;

    void ShowLazer();
    void UpdateLazer2D(Vec2 start, Vec2 end, bool isHit);
    void HideLazer();
    bool IsShown() const;

  private:
    void FindLine();
    float scroll_ = 0;
};

// The laser boss's special attack: on its action event a beam grows from the
// emitter towards a target point, stops at the first obstacle and hurts the
// player once per attack.
class SkidibiLazer : public BossSpecialAttack {
  public:
    float damage = 5;
    float speed = 20;
    Node* startPos = nullptr;
    Node* targetPos = nullptr;
    uint32_t checkLayer = 0;
    float lazerAnimSpeed = 1;
    LazerLineRender* laser = nullptr;
    ClipPtr changeClip;
    ClipPtr lazerClip;
    bool isHit = false;

    void OnInits(Enemy* control) override;
    void OnUpdate(float dt) override;
    void OnAttack() override;
    void OnDead() override;
    void OnClear() override;
    void ClearLazer();
    Vec2 currentPos() const { return currentPos_; }
    bool IsBeamRunning() const;

  protected:
    void OnSkeletonEvent(const TrackEntry& entry, const SkeletonEvent& e) override;

  private:
    void StartBeam();
    void StepBeam(float dt);
    bool beamOn_ = false;
    int beamFrame_ = -1;
    Vec2 currentPos_{};
};

}  // namespace ll

#include "game/enemy/boss/SkidibiLazer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/LineRenderer.h"
#include "game/data/SaveKey.h"
#include "game/enemy/boss/BossBase.h"

namespace ll {

// ---- LazerLineRender ----

void LazerLineRender::FindLine() {
    if (!Laser) Laser = node().GetComponent<LineRenderer>();
}

void LazerLineRender::ShowLazer() {
    if (lazerEffect) lazerEffect->SetActive(true);
}

void LazerLineRender::UpdateLazer2D(Vec2 start, Vec2 end, bool isHit) {
    FindLine();
    if (!Laser) return;
    Laser->SetPositionCount(2);
    // The scales measured last time: the texture keeps its size along the beam.
    // Kept within ten texture lengths (a whole number of both textures' repeats), so a
    // beam held for hours scrolls as smoothly as a new one.
    scroll_ = std::fmod(scroll_ - scrollSpeed * Time::deltaTime, 10.0f);
    Laser->material.SetTextureScale(_MainTex, {Length.x, Length.y});
    Laser->material.SetTextureScale(_Noise, {Length.z, Length.w});
    Laser->material.SetTextureOffset(_MainTex, {scroll_, 0});
    Laser->material.SetTextureOffset(_Noise, {scroll_ * 1.7f, 0});
    Laser->SetPosition(0, start);
    Laser->SetPosition(1, end);
    if (hitEffect) {
        hitEffect->SetActive(isHit);
        if (isHit) hitEffect->SetPosition(end);
    }
    if (lazerEffect) lazerEffect->SetPosition(start);
    float len = Vec2::Distance(start, end);
    Length.x = len * MainTextureLength;
    Length.z = len * NoiseTextureLength;
}

void LazerLineRender::HideLazer() {
    FindLine();
    if (Laser) Laser->SetPositionCount(0);
    if (hitEffect) hitEffect->SetActive(false);
    if (lazerEffect) lazerEffect->SetActive(false);
}

bool LazerLineRender::IsShown() const {
    return Laser && Laser->positionCount() >= 2;
}

// ---- SkidibiLazer ----

void SkidibiLazer::OnInits(Enemy* control) {
    BossSpecialAttack::OnInits(control);
    isHit = false;
    if (bControl) {
        damage = bControl->config.GetValue(SkillDataType::Damage, 5);
        speed = bControl->config.GetValue(SkillDataType::LazerSpeed, 20);
    }
    beamOn_ = false;
    if (laser) laser->HideLazer();
}

void SkidibiLazer::OnAttack() {
    BossSpecialAttack::OnAttack();
    BossLinks::Play(changeClip, 1, node().position().x);
}

void SkidibiLazer::OnSkeletonEvent(const TrackEntry& /*entry*/, const SkeletonEvent& e) {
    if (!bControl || bControl->isDead) return;
    if (e.name == action) {
        StartBeam();
    } else if (e.name == actionDone) {
        ClearLazer();
        EndSpecialAttack();
    }
}

bool SkidibiLazer::IsBeamRunning() const {
    return beamOn_;
}

// The beam's routine, run by the boss's frame tick: it starts here (the
// beam shown at the source) and grows from the next frame on. Kept as a flag
// rather than a coroutine so a fight allocates nothing per beam.
void SkidibiLazer::StartBeam() {
    Vec2 s = startPos ? startPos->position() : node().position();
    currentPos_ = s;
    beamOn_ = true;
    beamFrame_ = Time::frameCount;
    if (laser) {
        laser->ShowLazer();
        laser->UpdateLazer2D(s, s, false);
    }
    BossLinks::Play(lazerClip, 1, node().position().x);
}

void SkidibiLazer::OnUpdate(float dt) {
    if (beamOn_ && Time::frameCount != beamFrame_) StepBeam(dt);
}

void SkidibiLazer::StepBeam(float dt) {
    Vec2 s = startPos ? startPos->position() : node().position();
    Vec2 t = targetPos ? targetPos->position() : s;
    float d = Vec2::Distance(s, t);
    Vec2 u = d > 1e-5f ? (t - s) / d : Vec2{};
    const float k = std::clamp(dt * speed, 0.0f, 1.0f);
    RaycastHit2D hit = d > 1e-5f ? Physics2D::Raycast(s, u, d, checkLayer, true) : RaycastHit2D{};
    if (hit.collider) {
        if (!isHit && !hit.collider->node().CompareTag(SaveKey::ground)) {
            isHit = true;
            BossLinks::HurtPlayer(BossLinks::Target(), damage);
        }
        Vec2 p = hit.point;
        if (Vec2::Distance(currentPos_, s) >= Vec2::Distance(p, s))
            currentPos_ = p;
        else
            currentPos_ = currentPos_ + (p - currentPos_) * k;
    } else {
        currentPos_ = currentPos_ + (t - currentPos_) * k;
    }
    if (laser) laser->UpdateLazer2D(s, currentPos_, hit.collider != nullptr);
}

void SkidibiLazer::ClearLazer() {
    isHit = false;
    beamOn_ = false;
    if (laser) laser->HideLazer();
}

void SkidibiLazer::OnDead() {
    ClearLazer();
}

void SkidibiLazer::OnClear() {
    BossSpecialAttack::OnClear();
    ClearLazer();
}

}  // namespace ll

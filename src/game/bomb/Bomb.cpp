#include "game/bomb/Bomb.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/bomb/BombContext.h"
#include "game/framework/AudioManager.h"
#include "game/player/Player.h"
#include "game/player/Vibration.h"

namespace ll {
namespace {

// The blast area is live this long (game time) before the bomb goes back.
constexpr float BLAST_TIME = 0.1f;

Vec2 RandomInCircle(float radius) {
    if (radius <= 0) return {};
    // sqrt keeps the points even over the disc instead of crowding the centre.
    float r = radius * std::sqrt(Random::Value());
    float a = Random::Range(0.0f, 360.0f);
    return Vec2::Right().Rotated(a) * r;
}

}  // namespace

void Bomb::OnEnable() {
    exploded_ = false;
    fuseLit_ = false;
    if (sprite) sprite->SetEnabled(true);
    if (hitbox) hitbox->SetEnabled(false);
}

void Bomb::OnDisable() {
    dropTween_.Kill();
    fuseTween_.Kill();
    despawnTween_.Kill();
}

void Bomb::OnDespawned() {
    if (!fuseLit_ || exploded_) return;
    fuseLit_ = false;
    if (Player* player = bomb::CurrentPlayer()) player->SetThrow(false);
}

void Bomb::Explosion() {
    // A fuse or a drop may outlive the bomb's trip back to the pool.
    if (exploded_ || !GetNode()->activeInHierarchy()) return;
    exploded_ = true;
    dropTween_.Kill();
    fuseTween_.Kill();
    if (hitbox) hitbox->SetEnabled(true);

    const Vec2 at = node().position();
    Node* container = bomb::ProjectileContainer();
    bomb::DespawnAfterGameTime(bomb::Spawn(explosionPf, at, container), explosionTime);
    bomb::DespawnAfterGameTime(bomb::Spawn(holePf, at, container), 2 * explosionTime);

    if (sprite) sprite->SetEnabled(false);
    despawnTween_ = Tween::DelayedCall(
                        BLAST_TIME, [this] { bomb::Despawn(GetNode()); }, &scene())
                        .SetLink(GetNode());

    // Always, even when the marker now belongs to a newer throw.
    if (Player* player = bomb::CurrentPlayer()) player->SetThrow(false);
    if (AudioManager::HasInstance())
        AudioManager::Instance()->PlayOnceShot(AudioType::Explosion, 1, node().position().x);
    Vibrate(HapticImpact::Heavy);
}

void Bomb::Drop(Node* target, float time, float range) {
    if (!target) return;
    Vec2 to = target->position() + RandomInCircle(range);
    dropTween_.Kill();
    dropTween_ = Tween::Move(GetNode(), to, time).SetEase(Ease::InCubic).OnComplete([this] { Explosion(); });
}

void Bomb::StopDrop() {
    dropTween_.Kill();
    if (r2d) {
        r2d->SetVelocity({});
        r2d->SetAngularVelocity(0);
    }
}

void Bomb::StartFuse(float seconds) {
    fuseTween_.Kill();
    fuseLit_ = true;
    fuseTween_ = Tween::DelayedCall(
                     seconds, [this] { Explosion(); }, &scene())
                     .SetUpdate(UpdateType::Real)
                     .SetLink(GetNode());
}

// ---- Explosion ------------------------------------------------------------

namespace {

constexpr float FLASH_TIME = 0.12f;
constexpr float BALL_TIME = 0.5f;

void SetAlpha(SpriteRenderer* r, float a) {
    if (r) r->color.a = std::clamp(a, 0.0f, 1.0f);
}

void SetScale(SpriteRenderer* r, float s) {
    if (r) r->GetNode()->SetLocalScale({s, s});
}

}  // namespace

void Explosion::OnEnable() {
    age_ = 0;
    if (mlight) mlight->SetEnabled(true);
    lightTween_.Kill();
    lightTween_ = Tween::DelayedCall(
                      LIGHT_TIME,
                      [this] {
                          if (mlight) mlight->SetEnabled(false);
                      },
                      &scene())
                      .SetLink(GetNode());
    Update();
}

void Explosion::OnDisable() {
    lightTween_.Kill();
    if (mlight) mlight->SetEnabled(false);
}

void Explosion::Update() {
    age_ += Time::deltaTime;
    const float t = age_;
    // White flash at once, then the orange ball swells and fades under grey smoke.
    float f = t / FLASH_TIME;
    SetAlpha(flash, 1 - f);
    SetScale(flash, 0.6f + 0.8f * std::min(f, 1.0f));
    float b = t / BALL_TIME;
    SetAlpha(ball, b < 0.4f ? 1.0f : 1 - (b - 0.4f) / 0.6f);
    SetScale(ball, 0.5f + 0.7f * std::min(b, 1.0f));
    float s = smokeTime > 0 ? t / smokeTime : 1;
    SetAlpha(smoke, s < 0.15f ? s / 0.15f * 0.85f : 0.85f * (1 - (s - 0.15f) / 0.85f));
    SetScale(smoke, 0.7f + 0.8f * std::min(s, 1.0f));
    if (smoke) smoke->GetNode()->SetLocalPosition({0, 0.6f * std::min(s, 1.0f)});
}

}  // namespace ll

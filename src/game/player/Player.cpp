#include "game/player/Player.h"

#include "engine/anim/Animator.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/framework/AudioManager.h"
#include "game/player/PlayerParts.h"

namespace ll {

const PlayerConfig& Player::GetConfig() const {
    static const PlayerConfig empty{};
    return asset ? asset->data : empty;
}

void Player::EnableAnim(bool enabled) {
    if (anim) anim->SetEnabled(enabled);
}

void Player::OnInit() {
    for (PlayerComponent* c : componentList) c->OnInits(this);
    isDead = false;
    EnableAnim(true);
    isActive = false;
    node().SetPosition(startPos);
}

void Player::StartLevel() {
    winPose_.Kill();
    isActive = true;
    isDead = false;
    EnableAnim(true);
    isThorw = false;
    isRevive = false;
    isImmortal = false;
    for (PlayerComponent* c : componentList) c->OnStartLevel();
    if (anim && normalController) anim->SetController(normalController);
    node().SetPosition(startPos);
}

void Player::Update() {
    if (!isActive || isDead) return;
    float dt = Time::deltaTime;
    for (size_t i = 0; i < componentList.size() && isActive && !isDead; ++i) componentList[i]->OnUpdate(dt);
}

void Player::LateUpdate() {
    if (!isActive || isDead) return;
    float dt = Time::deltaTime;
    for (size_t i = 0; i < componentList.size() && isActive && !isDead; ++i)
        componentList[i]->OnLateUpdate(dt);
}

void Player::OnDead() {
    isDead = true;
    EnableAnim(false);
    isThorw = false;
    ShowRangeBomb(false);
    if (auto* w = GetCom<PlayerWeapon>()) w->OnDead();
}

void Player::Dead() {
    if (auto* h = GetCom<PlayerHealth>()) h->OnDead();
}

void Player::Revive() {
    // Only a player who is down can get up: a late answer to the offer finds
    // the death already taken.
    if (isDead) return;
    isImmortal = true;
    // Linked to the node: the timers reach into this player and must not outlive it.
    Tween::DelayedCall(4.0f, [this] { isImmortal = false; }).SetUpdate(UpdateType::Real).SetLink(GetNode());
    if (auto* h = GetCom<PlayerHealth>()) h->OnRevive();
    if (auto* w = GetCom<PlayerWeapon>()) w->FastReloadWp();
}

void Player::OnWin() {
    ShowRangeBomb(false);
    if (auto* w = GetCom<PlayerWeapon>()) w->OnWin();
    if (auto* a = GetCom<PlayerAbility>()) a->OnWin();
    winPose_.Kill();
    winPose_ = Tween::DelayedCall(0.5f,
                                  [this] {
                                      isActive = false;
                                      if (auto* k = GetCom<PlayerKill>()) k->OnWin();
                                      if (auto* f = GetCom<PlayerFireLine>()) f->OnWin();
                                      if (anim && winController) anim->SetController(winController);
                                  })
                   .SetUpdate(UpdateType::Real)
                   .SetLink(GetNode());
    if (auto* am = AudioManager::Instance()) am->PlayOnceShot(AudioType::PlayerWin, 1);
}

void Player::ShowRangeBomb(bool isShow) {
    if (objRange) objRange->SetActive(isShow || isThorw);
}

void Player::SetThrow(bool value) {
    if (objRange) {
        if (value) {
            objRange->SetParent(nullptr, true);
        } else {
            objRange->SetParent(GetNode(), false);
            objRange->SetLocalPosition({0, 0});
        }
    }
    isThorw = value;
    ShowRangeBomb(value);
}

void PlayerWinEvent::PlayWinClip() {
    if (auto* am = AudioManager::Instance()) am->PlaySound(ClipLibrary::Shared().Get(clip), 1);
}

}  // namespace ll

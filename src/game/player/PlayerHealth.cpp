#include "game/player/PlayerHealth.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/data/DataManager.h"
#include "game/data/DataUser.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/item/HealEffect.h"
#include "game/player/Player.h"
#include "game/player/Vibration.h"
#include "game/tutorial/TutorialManager.h"

namespace ll {
namespace {

// The revive offer is a popup a later screen set provides; it is reached by
// its registered name so that until then it simply is not found.
PopupBase* RevivePopup() {
    if (!UIManager::HasInstance()) return nullptr;
    auto& popups = UIManager::Instance()->dicPopups;
    for (const char* name : {"ll::PopupRevive", "PopupRevive"})
        if (auto it = popups.find(name); it != popups.end()) return it->second;
    return nullptr;
}

// The first-run lesson cannot be lost: its scripted zombies bite, but never
// to the death (a loss there would leave the lesson half run).
constexpr float TUTORIAL_MIN_HP = 1;
bool InTutorial() {
    if (!GameManager::HasInstance()) return false;
    const TutorialManager* tm = GameManager::Instance()->tutorialManager;
    return tm && tm->isPlaying;
}

}  // namespace

void PlayerHealth::CachePose() {
    posListCached.clear();
    rotationListCached.clear();
    for (Rigidbody2D* part : bodyList) {
        posListCached.push_back(part ? part->node().localPosition() : Vec2{});
        rotationListCached.push_back(part ? part->node().localRotation() : 0);
    }
}

void PlayerHealth::Awake() {
    if (posListCached.size() != bodyList.size()) CachePose();
}

void PlayerHealth::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    if (audioSource && AudioManager::HasInstance()) AudioManager::Instance()->AddAudioSound(audioSource);
}

void PlayerHealth::OnStartLevel() {
    SetCurrentHp(maxHp);
    isWarning = false;
    isDown = false;
    for (size_t i = 0; i < bodyList.size(); ++i) {
        Rigidbody2D* part = bodyList[i];
        if (!part) continue;
        part->SetVelocity({});
        part->SetAngularVelocity(0);
        part->SetBodyType(RigidbodyType2D::Kinematic);
        if (i < posListCached.size())
            part->node().SetLocalPositionAndRotation(posListCached[i], rotationListCached[i]);
    }
}

int PlayerHealth::BandOf(float p) const {
    for (size_t i = 0; i < healthColorList.size(); ++i)
        if (healthColorList[i].rate >= p) return static_cast<int>(i);
    return -1;
}

float PlayerHealth::fillAmount() const {
    return imgHeath ? imgHeath->fillAmount : currentHp / maxHp;
}

void PlayerHealth::ApplyBand(float p, float time) {
    const int band = BandOf(p);
    if (audioSource) {
        if (band <= 0) {
            audioSource->Play();
        } else {
            audioSource->Stop();
        }
    }
    if (band < 0) {
        // No band reaches this fraction: the colour table is authored wrong.
        Log::Error("PlayerHealth: no health colour band reaches {}", p);
        UpdateHealth(p, imgHeath ? imgHeath->color : Color::White(), time);
        return;
    }
    UpdateHealth(p, healthColorList[band].color, time);
}

void PlayerHealth::SetCurrentHp(float hp) {
    currentHp = hp;
    ApplyBand(hp / maxHp, 0.1f);
}

void PlayerHealth::Regen(float rate, float time) {
    currentHp = std::min(currentHp + maxHp * rate, maxHp);
    ApplyBand(currentHp / maxHp, time);
    if (healEffect) healEffect->ShowFx(time > 0.1f ? 7 : 2);
    if (AudioManager::HasInstance()) AudioManager::Instance()->PlayOnceShot(AudioType::Health, 1);
}

void PlayerHealth::UpdateHealth(float percen, Color color, float time) {
    if (!imgHeath) return;
    Image* img = imgHeath;
    img->color = color;
    Tween::Kill(img);
    Tween::Fill(
        img, [img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, percen, time,
        &scene());
}

void PlayerHealth::TakeDame(float damage) {
    if (!control || control->isDead || control->isImmortal || isDown) return;
    if (GameManager::HasInstance() && GameManager::Instance()->isEndGame) return;
    if (biteClip && AudioManager::HasInstance())
        AudioManager::Instance()->PlaySound(biteClip, 1, node().position().x);
    Vibrate(HapticImpact::Medium);
    // Hit points stop at zero, so a revive always starts from an empty bar.
    float hp = std::max(currentHp - damage, 0.0f);
    if (InTutorial()) hp = std::max(hp, TUTORIAL_MIN_HP);
    SetCurrentHp(hp);
    if (currentHp <= 0) {
        if (control->isRevive) {
            OnDead();
            return;
        }
        control->isRevive = true;
        isDown = true;
        if (PopupBase* popup = RevivePopup()) {
            popup->OnShow();
        } else {
            // Nobody can offer the revive: standing on at zero hit points until
            // the next bite would only delay the death.
            OnDead();
        }
        return;
    }
    Warning();
}

void PlayerHealth::Warning() {
    if (isWarning || !warning) return;
    isWarning = true;
    SpriteRenderer* sprite = warning;
    auto get = [sprite] { return sprite->color.a; };
    auto set = [sprite](float a) { sprite->color.a = a; };
    Tween::Fade(sprite, get, set, 0.3f, 0.1f, &scene())
        .SetLink(GetNode())
        .OnComplete([this, sprite, get, set] {
            Tween::Fade(sprite, get, set, 0, 0.1f, &scene()).SetLink(GetNode()).OnComplete([this] {
                isWarning = false;
            });
        });
}

void PlayerHealth::OnRevive() {
    if (!control || control->isDead) return;
    isDown = false;
    currentHp = std::max(currentHp, 0.0f);
    Regen(1, 0.1f);
}

void PlayerHealth::OnDead() {
    isDown = false;
    if (!control || control->isDead) return;
    control->OnDead();
    Vibrate(HapticImpact::Heavy);
    for (Rigidbody2D* part : bodyList)
        if (part) part->SetBodyType(RigidbodyType2D::Dynamic);
    // One push for all: the body falls back as one, away from the zombies.
    const float f = Random::Range(minForce, maxForce);
    for (Rigidbody2D* part : forceBodyList)
        if (part) part->AddForce({-f, 0});
    if (GameManager::HasInstance()) GameManager::Instance()->OnPlayerDead();
}

}  // namespace ll

/*
 * Keeps the boss's hit points and sets off what follows from them. Both forms of TakeDame end in
 * the one that takes a number, which lowers currentHp, animates the bar and calls BossDead at
 * zero. Special attacks wait for OnLateUpdate, which compares currentHp with the threshold
 * activeHp. The bar is separate: tweens change its fillAmount, and its own LateUpdate draws it.
 * maxHp is kept above zero because the fractions divide by it.
 */
#include "game/enemy/boss/BossHealth.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossBody.h"

namespace ll {

// ---- BossHpBar ----

void BossHpBar::LateUpdate() {
    Apply();
}

void BossHpBar::Apply() {
    if (!fill) return;
    Node& n = fill->node();
    // Measured on the first call only, before this method moves the node; afterwards the position
    // would already include the shrinking.
    if (width_ < 0) {
        // The fill shrinks towards the frame's left edge, wherever its pivot is.
        width_ = fill->sprite ? fill->sprite->size.x : 1;
        left_ = n.localPosition().x + (fill->sprite ? fill->sprite->Min().x : -0.5f);
    }
    const float f = Clamp01(fillAmount);
    const float pivotShare = fill->sprite ? fill->sprite->pivot.x : 0.5f;
    Vec2 s = n.localScale();
    if (s.x != f) n.SetLocalScale({f, s.y});
    // For a fill 2 wide with its pivot at 0.5 and its left edge at -1, half health puts the pivot
    // at -1 + 0.5 * 2 * 0.5 = -0.5, so the fill spans -1 to 0.
    n.SetLocalPosition({left_ + pivotShare * width_ * f, n.localPosition().y});
    fill->color = color;
}

// ---- BossHealth ----

void BossHealth::OnInits(Enemy* control) {
    BossComponent::OnInits(control);
    maxHp = bControl && bControl->config.hp > 0 ? bControl->config.hp : 1;
    currentHp = maxHp;
    bombDamgeList.clear();
    UpdateHpActiveSkill();
    for (BossBody* b : bodyList) b->SetBox(true);
    if (Node* bar = BarContainer()) bar->SetActive(true);
}

Node* BossHealth::BarContainer() const {
    return imgHeath ? imgHeath->node().parent() : nullptr;
}

void BossHealth::SetHp(float value) {
    currentHp = maxHp = value > 0 ? value : 1;
    if (imgHeath) {
        // A fill tween still running would pull the bar away from full again.
        Tween::Kill(imgHeath);
        imgHeath->fillAmount = 1;
        if (!healthColorList.empty()) imgHeath->color = healthColorList.back().color;
        imgHeath->Apply();
    }
    UpdateHpActiveSkill();
}

// Returns the first band whose rate reaches the fraction, so the bands must be sorted by rising
// rate. With rates 0.3, 0.6 and 1, a fraction of 0.5 gives index 1. A fraction above the last rate
// gives -1, and ShowFraction then keeps the colour.
int BossHealth::GetHealthIndex(float fraction) const {
    for (size_t i = 0; i < healthColorList.size(); ++i)
        if (healthColorList[i].rate >= fraction) return static_cast<int>(i);
    return -1;
}

void BossHealth::ShowFraction(float fraction, float time) {
    if (!imgHeath) return;
    const int band = GetHealthIndex(fraction);
    if (band >= 0) imgHeath->color = healthColorList[static_cast<size_t>(band)].color;
    BossHpBar* bar = imgHeath;
    Tween::Kill(bar);
    Tween::Fill(
        bar, [bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; },
        std::max(fraction, 0.0f), time, &scene());
}

void BossHealth::TakeDame(const WeaponConfig& weaponConfig, BossBody* body, Vec2 dir) {
    TakeDame(weaponConfig.damage, body, dir);
}

void BossHealth::TakeDame(float damage, BossBody* body, Vec2 dir) {
    if (!bControl || bControl->isDead) return;
    currentHp -= damage * (body ? body->dameRate : 1.0f);
    ShowFraction(currentHp / maxHp, 0.1f);
    if (currentHp <= 0) BossDead(body, dir);
    if (!clipList.empty())
        BossLinks::Play(clipList[static_cast<size_t>(Random::Range(0, static_cast<int>(clipList.size())))],
                        0.75f, node().position().x);
}

// Picks the first listed rate that is not above the current fraction, so the list must run from
// high to low. With rates 0.7 and 0.4 and a maxHp of 100, full health waits for less than 70, and
// 65 waits for less than 40. A single hit from 100 down to 30 passes both but sets off one attack.
void BossHealth::UpdateHpActiveSkill() {
    // Lies below any hit points, so the test in OnLateUpdate fails when no threshold is left.
    activeHp = NO_THRESHOLD;
    if (!bControl) return;
    const float f = currentHp / maxHp;
    for (float rate : bControl->config.hpActiveSkillList)
        if (rate <= f) {
            activeHp = rate * maxHp;
            return;
        }
}

void BossHealth::OnLateUpdate(float /*dt*/) {
    bombDamgeList.clear();
    if (bControl && currentHp < activeHp) {
        bControl->SetState(BossState::SpecialAttack);
        // Moves the threshold on, so one crossing asks for one attack. A crossing during a special
        // attack is used up too, as SetState drops a repeated state.
        UpdateHpActiveSkill();
    }
}

void BossHealth::BossDead(BossBody* /*body*/, Vec2 /*dir*/) {
    if (!bControl || bControl->isDead) return;
    bControl->OnDead();
    for (BossBody* b : bodyList) b->SetBox(false);
    if (Node* bar = BarContainer()) bar->SetActive(false);
}

void BossHealth::OnClear() {
    if (imgHeath) Tween::Kill(imgHeath);
    bombDamgeList.clear();
}

void BossHealth::AddBombDamge(Bomb* bomb) {
    bombDamgeList.push_back(bomb);
}

bool BossHealth::CheckBombDamge(Bomb* bomb) const {
    return std::find(bombDamgeList.begin(), bombDamgeList.end(), bomb) != bombDamgeList.end();
}

}  // namespace ll

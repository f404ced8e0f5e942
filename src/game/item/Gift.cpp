/*
 * Listens for taps while enabled; a tap inside its collider runs TakeItem, which releases the
 * holder and then opens one of two popups. The weapon offer needs a lucky roll,
 * PopupTestWp::AllowShow and a registered popup, and the gift popup covers the other cases.
 */
#include "game/item/Gift.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/item/ItemHolder.h"
#include "game/ui/EndPopups.h"
#include "game/ui/MiscPopups.h"
#include "game/weapon/WeaponLinks.h"

namespace ll {

void Gift::OnInis() {
    if (!PopupTestWp::AllowShow()) ReleaseHolder();
}

void Gift::ReleaseHolder() {
    if (!itemHolder) return;
    // The holder is the root that was spawned and listed, so it goes back to the pool and not this
    // node alone.
    if (PoolManager::HasInstance()) PoolManager::Instance()->DespawnObject(itemHolder->GetNode());
    WeaponLinks::RemoveItem(itemHolder);
}

void Gift::TakeItem(Player* /*player*/) {
    // Once the level is won or lost the box stays shut: an offer taken now
    // would freeze the ending or lend its gun to the next level.
    if (GameManager::HasInstance() && GameManager::Instance()->isEndGame) return;
    if (audioClip && AudioManager::HasInstance())
        AudioManager::Instance()->PlaySound(audioClip, 1, node().position().x);
    ReleaseHolder();
    UIManager* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
    if (!ui) return;
    const float r = Random::Value();
    // With gunPercen at 0.6, a roll of 0.45 tries the weapon offer and 0.8 goes straight to the
    // gift popup.
    if (r <= gunPercen && PopupTestWp::AllowShow()) {
        if (auto* offer = ui->GetPopup<PopupTestWp>()) {
            // Set before ShowPopup so it is in place when OnShow runs.
            offer->isInLevel = true;
            ui->ShowPopup<PopupTestWp>();
            return;
        }
    }
    ui->ShowPopup<PopupGift>();
}

void Gift::OnTriggerEnter2D(Collider2D& /*other*/) {}

void Gift::OnTap() {
    Player* player = GameManager::HasInstance() ? GameManager::Instance()->GetPlayer() : nullptr;
    TakeItem(player);
}

void Gift::OnEnable() {
    TapTargets::Add(this);
}

void Gift::OnDisable() {
    TapTargets::Remove(this);
}

bool Gift::TryTap(Vec2 world) {
    auto* box = node().GetComponent<Collider2D>();
    if (!box || !box->OverlapPoint(world)) return false;
    OnTap();
    return true;
}

}  // namespace ll

/*
 * Turns a trigger contact into a pick-up: a Player found through the touching collider's parents
 * is handed to the virtual TakeItem, so each kind of item decides what being taken means.
 */
#include "game/item/Item.h"

#include "engine/physics/Collider2D.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/player/Player.h"
#include "game/weapon/WeaponLinks.h"

namespace ll {

void Item::TakeItem(Player* /*player*/) {
    if (audioClip) AudioManager::Instance()->PlaySound(audioClip, 1, node().position().x);
    WeaponLinks::RemoveItem(this);
    PoolManager::Instance()->DespawnObject(GetNode());
}

void Item::OnTriggerEnter2D(Collider2D& other) {
    if (Player* player = other.node().GetComponentInParent<Player>()) TakeItem(player);
}

}  // namespace ll

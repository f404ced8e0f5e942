#pragma once
// The weapons' calls into the player, the HUD, the camera and the level, kept
// in one place so the weapons stay testable without a full game scene: every
// call does nothing when its receiver is missing.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class Player;
class Node;
struct Recoil;
class Item;

namespace WeaponLinks {

void AimRecoil(Player* player, const Recoil& recoil);
void AimSetLimitAngle(Player* player, float minAngle, float maxAngle);
void ShowLine(Player* player, int index, Vec2 start, Vec2 end);
void HideLine(Player* player, int index);
// The HUD's magazine read-out (spent fraction, bullets left); the game scene
// points it at the in-game screen.
std::function<void(float, int)>& BulletDisplay();
void UpdateBullet(float percen, int bulletCount);
void CameraShake(float duration, float magnitude);
// Every shot any gun fires, counted since the program started (run summaries
// take differences).
void ShotFired();
uint64_t ShotCount();
// Arms or disarms the player's hand watchdog.
void SetHandWatch(Player* player, bool allow);
// The hand's trip to the belt; returns the path tween (empty when there is no slot component).
TweenHandle MoveManagerHolder(Player* player, Node* trans, Node* objMagazine, float time,
                              std::function<void()> callback);
// Where pooled shells live while they fly: the spawner's effect container.
Node* EffectContainer();
void AddItem(Item* item);
void RemoveItem(Item* item);

}  // namespace WeaponLinks
}  // namespace ll

#include "game/weapon/WeaponLinks.h"

#include <utility>

#include "engine/render/Camera.h"
#include "game/framework/CameraShake.h"
#include "game/framework/GameManager.h"
#include "game/item/ItemManager.h"
#include "game/level/Spawner.h"
#include "game/player/FixBreakHand.h"
#include "game/player/Player.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerFireLine.h"
#include "game/player/PlayerWeapon.h"
#include "game/weapon/Recoil.h"

namespace ll::WeaponLinks {

std::function<void(float, int)>& BulletDisplay() {
    static std::function<void(float, int)> display;
    return display;
}

void AimRecoil(Player* player, const Recoil& recoil) {
    if (auto* aim = player ? player->GetCom<PlayerAim>() : nullptr) aim->Recoil(recoil);
}

void AimSetLimitAngle(Player* player, float minAngle, float maxAngle) {
    if (auto* aim = player ? player->GetCom<PlayerAim>() : nullptr) aim->SetLimitAngle(minAngle, maxAngle);
}

void ShowLine(Player* player, int index, Vec2 start, Vec2 end) {
    auto* line = player ? player->GetCom<PlayerFireLine>() : nullptr;
    if (!line) return;
    // The main line has its own entry (written end first).
    if (index == 0)
        line->ShowLine(start, end);
    else
        line->ShowLine(index, start, end);
}

void HideLine(Player* player, int index) {
    auto* line = player ? player->GetCom<PlayerFireLine>() : nullptr;
    if (!line) return;
    if (index == 0)
        line->HideLine();
    else
        line->HideLine(index);
}

void UpdateBullet(float percen, int bulletCount) {
    if (auto& display = BulletDisplay()) display(percen, bulletCount);
}

namespace {
uint64_t shotCount = 0;
}  // namespace

void ShotFired() {
    ++shotCount;
}

uint64_t ShotCount() {
    return shotCount;
}

void CameraShake(float duration, float magnitude) {
    Camera* cam = Camera::Main();
    if (auto* shake = cam ? cam->node().GetComponent<ll::CameraShake>() : nullptr)
        shake->Shake(duration, magnitude);
}

void SetHandWatch(Player* player, bool allow) {
    auto* slots = player ? player->GetCom<PlayerWeapon>() : nullptr;
    if (slots && slots->fixBreakHand) slots->fixBreakHand->SetAllow(allow);
}

TweenHandle MoveManagerHolder(Player* player, Node* trans, Node* objMagazine, float time,
                              std::function<void()> callback) {
    auto* slots = player ? player->GetCom<PlayerWeapon>() : nullptr;
    if (!slots || !trans || !slots->magazineHolder) return {};
    slots->MoveManagerHolder(trans, objMagazine, time, std::move(callback));
    return slots->managerTween;
}

Node* EffectContainer() {
    if (!GameManager::HasInstance()) return nullptr;
    Spawner* spawner = GameManager::Instance()->spawner;
    return spawner ? spawner->effectTf : nullptr;
}

void AddItem(Item* item) {
    if (!GameManager::HasInstance() || !item) return;
    if (ItemManager* items = GameManager::Instance()->itemManager) items->AddItem(item);
}

void RemoveItem(Item* item) {
    if (!GameManager::HasInstance() || !item) return;
    if (ItemManager* items = GameManager::Instance()->itemManager) items->RemoveItem(item);
}

}  // namespace ll::WeaponLinks

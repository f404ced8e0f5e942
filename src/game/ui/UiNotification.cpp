#include "game/ui/UiNotification.h"

#include <algorithm>

#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {

namespace {

void SetAll(const std::vector<Node*>& badges, bool active) {
    for (Node* n : badges)
        if (n) n->SetActive(active);
}

void AddOnce(std::vector<Node*>& list, Node* n) {
    if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

}  // namespace

void UiNotification::CollectBadges() {
    if (collected_ || !GetNode()) return;
    collected_ = true;
    std::vector<NotiBadge*> found;
    scene().FindObjectsOfType(found, true);
    for (NotiBadge* b : found) AddOnce(b->isMelee ? notiMeleeList : notiGunList, b->GetNode());
}

void UiNotification::OnInits() {
    CollectBadges();
    const Prefs& prefs = Prefs::Instance();
    SetAll(notiGunList, prefs.GetInt(SaveKey::unlockGunKey, 0) == 1);
    SetAll(notiMeleeList, prefs.GetInt(SaveKey::unlockMeleeKey, 0) == 1);
}

void UiNotification::ShowNotiGun(bool isShow) {
    CollectBadges();
    SetAll(notiGunList, isShow);
    Prefs::Instance().SetInt(SaveKey::unlockGunKey, isShow ? 1 : 0);
}

void UiNotification::ShowNotiMelee(bool isShow) {
    CollectBadges();
    SetAll(notiMeleeList, isShow);
    Prefs::Instance().SetInt(SaveKey::unlockMeleeKey, isShow ? 1 : 0);
}

}  // namespace ll

#include "game/player/PlayerAbility.h"

#include "engine/storage/Prefs.h"
#include "game/bomb/RocketController.h"
#include "game/framework/UIManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/ScreenInGame.h"

namespace ll {

void PlayerAbility::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    if (!playerHealth) playerHealth = player->GetCom<PlayerHealth>();
    if (UIManager::HasInstance()) screen = UIManager::Instance()->GetScreen<ScreenInGame>();
    type = static_cast<AbilityType>(Prefs::Instance().GetInt(PREF_KEY, 0));
}

void PlayerAbility::SetAbility(AbilityType value) {
    type = value;
    Prefs::Instance().SetInt(PREF_KEY, static_cast<int>(value));
}

void PlayerAbility::ActiveAbility(AbilityType value) {
    switch (value) {
        case AbilityType::Health:
            if (playerHealth) playerHealth->Regen(hpRegen, 0.5f);
            break;
        case AbilityType::Rocket: {
            RocketController* rocket =
                rocketController ? rocketController : scene().FindObjectOfType<RocketController>();
            if (rocket) {
                rocket->Drop();
            } else {
                Log::Warning("PlayerAbility: no rocket controller in the scene");
            }
            break;
        }
        case AbilityType::None:
            break;
    }
}

void PlayerAbility::ActiveAbility() {
    ActiveAbility(type);
    SetAbility(AbilityType::None);
}

}  // namespace ll

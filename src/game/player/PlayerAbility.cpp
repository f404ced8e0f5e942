#include "game/player/PlayerAbility.h"

#include "engine/core/Log.h"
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
    const int stored = Prefs::Instance().GetInt(PREF_KEY, 0);
    if (stored < static_cast<int>(AbilityType::None) || stored > static_cast<int>(AbilityType::Health)) {
        // An edited or damaged store must not hand the player an ability that does not exist.
        Log::Warning("prefs.json: {}: {} is no ability; using none", PREF_KEY, stored);
        SetAbility(AbilityType::None);
        return;
    }
    type = static_cast<AbilityType>(stored);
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

#pragma once
#include "game/data/GameTypes.h"
#include "game/data/SaveKey.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class PlayerHealth;
class RocketController;
class ScreenInGame;

// The timed abilities: the rocket strike and the heal.
class PlayerAbility : public PlayerComponent {
  public:
    static constexpr const char* PREF_KEY = SaveKey::abilityKey;

    float hpRegen = 0.4f;
    AbilityType type = AbilityType::None;  // the stored one-shot ability
    RocketController* rocketController = nullptr;
    PlayerHealth* playerHealth = nullptr;
    ScreenInGame* screen = nullptr;

    void OnInits(Player* player) override;
    void SetAbility(AbilityType value);
    // Fires the stored ability and uses it up.
    void ActiveAbility();
    // The HUD's rocket and heal buttons: nothing stored or consumed.
    void ActiveAbility(AbilityType value);
};

}  // namespace ll

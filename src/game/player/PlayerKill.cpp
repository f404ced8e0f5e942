#include "game/player/PlayerKill.h"

#include "engine/core/Time.h"
#include "game/framework/AudioManager.h"
#include "game/framework/UIManager.h"
#include "game/helper/ComboUi.h"
#include "game/player/Player.h"
#include "game/ui/ScreenInGame.h"

namespace ll {

void PlayerKill::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    if (!combo && UIManager::HasInstance())
        if (auto* screen = UIManager::Instance()->GetScreen<ScreenInGame>()) combo = screen->comboUi;
}

void PlayerKill::OnEnable() {
    // The clock runs whenever the player object is alive in the scene.
    StartRoutine(ResetClock());
}

const KillData* PlayerKill::StepFor(int n) const {
    if (killDataList.empty()) return nullptr;
    if (n >= killDataList.back().numberKill) return &killDataList.back();
    for (const KillData& step : killDataList)
        if (step.numberKill == n) return &step;
    return nullptr;
}

void PlayerKill::OnKillEnemy() {
    ++totalKill;
    killTime = Time::time;
    if (const KillData* step = StepFor(totalKill); step && step->clip && AudioManager::HasInstance())
        AudioManager::Instance()->PlaySound(step->clip, 1);
    if (combo) {
        combo->Show();
        combo->SetKill(totalKill);
    }
}

void PlayerKill::ClearCombo() {
    if (combo) combo->Hide();
}

void PlayerKill::CheckReset() {
    if (Time::time - killTime > timeCached) {
        totalKill = 0;
        ClearCombo();
    }
}

Routine PlayerKill::ResetClock() {
    for (;;) {
        co_await WaitForSeconds{delay};
        CheckReset();
    }
}

}  // namespace ll

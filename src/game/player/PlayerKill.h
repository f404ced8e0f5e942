#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class ComboUi;

// One step of the kill-streak table.
struct KillData {
    int numberKill = 0;
    ClipPtr clip;
};

// Counts the kill streak, plays the announcer clips and shows the counter.
class PlayerKill : public PlayerComponent {
  public:
    float timeCached = 10;               // seconds without a kill that end the streak
    std::vector<KillData> killDataList;  // ascending numberKill
    ComboUi* combo = nullptr;
    float delay = 1;
    int totalKill = 0;
    double killTime = 0;  // game time of the last kill

    void OnEnable() override;
    void OnInits(Player* player) override;
    void OnStartLevel() override { ClearCombo(); }
    void OnWin() override { ClearCombo(); }
    virtual void OnKillEnemy();
    void ClearCombo();
    // The step announced at a streak of n: the last one from its length on,
    // otherwise an exact match; nullptr when silent.
    const KillData* StepFor(int n) const;
    // One pass of the reset clock (the routine runs it every `delay` seconds).
    void CheckReset();

  private:
    Routine ResetClock();
};

}  // namespace ll

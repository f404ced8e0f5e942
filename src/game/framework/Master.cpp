/*
 * Boots the game as one routine that waits for each manager in a fixed order, initialises it, and
 * opens the home screen last, when sound, UI and game manager are ready.
 */
#include "game/framework/Master.h"

#include "engine/storage/Prefs.h"
#include "game/framework/AudioManager.h"
#include "game/framework/Cheat.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/ui/Views.h"

namespace ll {

void Master::Initiate() {
    IsCheat = Cheat::isOn;
    StartRoutine(Boot());
}

Routine Master::Boot() {
    isMasterLoaded = false;
    isMasterReady = false;
    // The pool manager needs no OnInit here: the first Instance() call has run its Initiate, so
    // its pools exist before the later managers start.
    co_await WaitUntil{[] { return PoolManager::Instance() != nullptr; }};
    co_await WaitUntil{[] { return AudioManager::Instance() != nullptr; }};
    AudioManager::Instance()->OnInit();
    co_await WaitUntil{[] { return UIManager::Instance() != nullptr; }};
    UIManager::Instance()->OnInit();
    co_await WaitUntil{[] { return GameManager::Instance() != nullptr; }};
    GameManager::Instance()->OnInit();
    Log::SetEnabled(true);
    isMasterReady = true;
    UIManager::Instance()->ShowScreen<ScreenHome>();
}

bool ServiceManager::IsNoAds() const {
    return Prefs::Instance().GetInt(NoAdsKey, 0) != 0;
}

}  // namespace ll

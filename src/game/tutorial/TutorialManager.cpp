#include "game/tutorial/TutorialManager.h"

#include "engine/tween/Tween.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/framework/UIManager.h"
#include "game/tutorial/Select2rdWpTut.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/Views.h"

namespace ll {

void TutorialManager::CheckStoredFlags() {
    Prefs& prefs = Prefs::Instance();
    for (const char* key : {PASS_KEY, PASS_2RD_WP_KEY}) {
        const int v = prefs.GetIntInRange(key, 0, 1, 0);
        // The repaired value is stored, so the next start reads it cleanly.
        if (prefs.HasKey(key) && prefs.GetInt(key, -1) != v) prefs.SetInt(key, v);
    }
}

void TutorialManager::OnInits() {
    for (Tutorial* t : tutorialList)
        if (t) t->OnInits(this);
}

void TutorialManager::StartTutorial() {
    tutorialIndex = 0;
    isPlaying = true;
    // A scene without authored steps has nothing to teach: pass at once
    // rather than start a step that is not there.
    if (tutorialList.empty() || !tutorialList[0]) {
        Complete();
        return;
    }
    tutorialList[0]->OnStart();
}

void TutorialManager::OnTutorialComplete() {
    ++tutorialIndex;
    if (tutorialIndex < static_cast<int>(tutorialList.size())) {
        if (Tutorial* next = tutorialList[static_cast<size_t>(tutorialIndex)]) next->OnStart();
    } else {
        Complete();
    }
}

Tutorial* TutorialManager::CurrentTutorial() const {
    if (!isPlaying || tutorialIndex < 0 || tutorialIndex >= static_cast<int>(tutorialList.size()))
        return nullptr;
    return tutorialList[static_cast<size_t>(tutorialIndex)];
}

void TutorialManager::StartSelect2rdWpTut() {
    if (select2rdWpTut) select2rdWpTut->SetUp();
}

void TutorialManager::Clear() {
    if (enemyContainer) scene().Destroy(enemyContainer);
    enemyContainer = nullptr;
    for (Tutorial* t : tutorialList)
        if (t) scene().Destroy(t->GetNode());
    tutorialList.clear();
}

void TutorialManager::Complete() {
    isPlaying = false;
    Prefs::Instance().SetInt(PASS_KEY, 1);
    if (auto* dm = DataManager::Instance())
        if (auto* dp = dm->GetData<DataPlayer>()) dp->OnPassTutorial();
    Tween::DelayedCall(
        UNLOCK_POPUP_DELAY,
        [] {
            if (!UIManager::HasInstance()) return;
            if (auto* p = UIManager::Instance()->ShowPopup<PopupUnlockWp>())
                p->SetWeapon(WeaponType::BASE_BALL_BAT);
        },
        &scene())
        .SetUpdate(UpdateType::Real)
        .SetLink(GetNode());
    Tween::DelayedCall(
        WIN_POPUP_DELAY,
        [this] {
            for (Node* n : uiShowList)
                if (n) n->SetActive(true);
            if (!UIManager::HasInstance()) return;
            if (auto* p = UIManager::Instance()->ShowPopup<PopupWin>()) p->SetPassTutorial();
        },
        &scene())
        .SetUpdate(UpdateType::Real)
        .SetLink(GetNode());
    AnalyticsManager::instance().LogLevelPassTutorial();
}

}  // namespace ll

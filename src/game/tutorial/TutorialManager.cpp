#include "game/tutorial/TutorialManager.h"

#include "engine/tween/Tween.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/framework/UIManager.h"
#include "game/tutorial/Select2rdWpTut.h"
#include "game/ui/Views.h"

namespace ll {

void TutorialManager::StartTutorial() {
    tutorialIndex = 0;
    // With no lesson steps there is nothing to play through.
    OnTutorialComplete();
}

void TutorialManager::OnTutorialComplete() {
    Complete();
}

void TutorialManager::StartSelect2rdWpTut() {
    if (select2rdWpTut) select2rdWpTut->SetUp();
}

void TutorialManager::Complete() {
    Prefs::Instance().SetInt(PASS_KEY, 1);
    if (auto* dm = DataManager::Instance())
        if (auto* dp = dm->GetData<DataPlayer>()) dp->OnPassTutorial();
    Tween::DelayedCall(1.0f,
                       [] {
                           if (!UIManager::HasInstance()) return;
                           if (auto* p = UIManager::Instance()->ShowPopup<PopupUnlockWp>())
                               p->SetWeapon(WeaponType::BASE_BALL_BAT);
                       })
        .SetUpdate(UpdateType::Real)
        .SetLink(GetNode());
    Tween::DelayedCall(2.0f,
                       [] {
                           if (!UIManager::HasInstance()) return;
                           if (auto* p = UIManager::Instance()->ShowPopup<PopupWin>()) p->SetPassTutorial();
                       })
        .SetUpdate(UpdateType::Real)
        .SetLink(GetNode());
    AnalyticsManager::instance().LogLevelPassTutorial();
}

}  // namespace ll

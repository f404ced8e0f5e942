#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/bot/AutoPlayerShared.h"
#include "game/framework/UIManager.h"
#include "game/ui/RateUs.h"
#include "game/ui/Views.h"

namespace ll {

using autoplay::IsShown;
using autoplay::Popup;
using autoplay::POPUP_PATIENCE;

namespace {

Button* ButtonNamed(Node* root, const char* name) {
    Node* n = root ? root->FindDeep(name) : nullptr;
    return n ? n->GetComponent<Button>() : nullptr;
}

// A popup's close control found by name, for popups the bot has no rule for.
Button* CloseButtonIn(PopupBase* popup) {
    // Kept between calls: the bot looks at the popups every frame and should
    // not show up in the game's allocation counts.
    static std::vector<Button*> buttons;
    buttons.clear();
    popup->node().GetComponentsInChildren<Button>(buttons);
    for (Button* b : buttons) {
        std::string name = b->node().name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name.find("close") != std::string::npos && BotScreen::CanPress(b)) return b;
    }
    return nullptr;
}

// A popup without anything that takes a touch covers nothing and cannot be answered.
bool TakesTouches(PopupBase* popup) {
    static std::vector<Graphic*> graphics;
    graphics.clear();
    popup->node().GetComponentsInChildren<Graphic>(graphics);
    for (Graphic* g : graphics)
        if (g->raycastTarget && g->enabled()) return true;
    return false;
}

}  // namespace

Button* AutoPlayer::AnswerTo(PopupBase* popup) const {
    // The rating request after the first win: five stars (it closes itself).
    if (auto* rate = dynamic_cast<RateUs*>(popup)) return ButtonNamed(rate->GetNode(), "BtnStar5");
    // The revive offer: give up (the bot takes no rewarded second chance).
    if (auto* revive = dynamic_cast<PopupRevive*>(popup)) return revive->btnGiveUp;
    // The gift box and the ability offer: take them.
    if (auto* gift = dynamic_cast<PopupGift*>(popup)) return gift->btnClaim ? gift->btnClaim : gift->btnClose;
    if (auto* ability = dynamic_cast<PopupAbility*>(popup))
        return ability->btnClaim ? ability->btnClaim : ability->btnClose;
    return CloseButtonIn(popup);
}

bool AutoPlayer::HandleSidePopups() {
    if (!UIManager::HasInstance()) return false;
    const std::vector<PopupBase*>& popups = UIManager::Instance()->arrPopups;
    if (closing_ && !(closing_->canvasGroup && closing_->canvasGroup->blocksRaycasts)) closing_ = nullptr;
    const PopupBase* top = nullptr;
    // Later popups draw over earlier ones: answer the top one first.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        PopupBase* popup = *it;
        if (!popup || !popup->canvasGroup || !popup->canvasGroup->blocksRaycasts) continue;
        // The end of a level is the harness's to answer.
        if (dynamic_cast<PopupWin*>(popup) || dynamic_cast<PopupLose*>(popup)) break;
        // So is the armory, on the way from the home screen.
        if (dynamic_cast<PopupArmory*>(popup)) continue;
        if (!TakesTouches(popup)) continue;
        if (!top) {
            top = popup;
            if (popup != stuckOn_) {
                stuckOn_ = popup;
                stuckFor_ = 0;
            }
            // A popup may hold its way out back for a while (a give-up button
            // that grows in); one that never lets the bot press anything would
            // hold the run for good.
            stuckFor_ += Time::unscaledDeltaTime;
            if (stuckFor_ > POPUP_PATIENCE * 3) {
                Log::Error("Autoplay: {} offers no button the bot can press; closing it directly",
                           popup->GetName());
                popup->OnHide();
                stuckOn_ = nullptr;
                return true;
            }
        }
        if (!IsShown(popup)) return true;  // still fading in
        // Answered already and closing itself: another press would start it over.
        if (popup == closing_) return true;
        Button* answer = AnswerTo(popup);
        if (!answer) continue;  // none the bot knows: left alone
        if (click_.Step(answer)) {
            if (popup == stuckOn_) stuckOn_ = nullptr;
            if (dynamic_cast<RateUs*>(popup)) closing_ = popup;
        }
        return true;
    }
    if (!top) stuckOn_ = nullptr;
    return false;
}

ScreenInGame* AutoPlayer::Hud() const {
    return UIManager::HasInstance() ? UIManager::Instance()->GetScreen<ScreenInGame>() : nullptr;
}

void AutoPlayer::FindHudControls(ScreenInGame* hud) {
    if (hud == hudSeen_) return;
    hudSeen_ = hud;
    Node* root = hud ? hud->GetNode() : nullptr;
    touchArea_ = nullptr;
    if (root) {
        std::vector<TouchHandle*> touch;
        root->GetComponentsInChildren<TouchHandle>(touch, true);
        if (!touch.empty()) touchArea_ = touch.front()->GetNode();
    }
    btnReload_ = ButtonNamed(root, "BtnReload");
    btnChangeGun_ = ButtonNamed(root, "BtnChangeGun");
    btnResume_ = ButtonNamed(root, "BtnResume");
    Node* left = root ? root->FindDeep("BtnLeft") : nullptr;
    Node* right = root ? root->FindDeep("BtnRight") : nullptr;
    btnLeft_ = left && left->GetComponent<BtnMoveHandle>() ? left : nullptr;
    btnRight_ = right && right->GetComponent<BtnMoveHandle>() ? right : nullptr;
}

}  // namespace ll

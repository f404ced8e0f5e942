/*
 * Drives the way from the home screen to a level. The home screen picks its buttons by tutorial
 * state each time it shows, and passes most moves to AdGated as callbacks. The level list turns
 * its page index and the stored progress into a number and a look for each ButtonLevel. Pressing
 * one loads that level into the map and level managers, then opens the armory, which is told which
 * screen to come back to.
 */
#include "game/ui/ScreenHome.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsManager.h"
#include "game/data/DataLevel.h"
#include "game/data/DataManager.h"
#include "game/data/GameLevelAsset.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/map/MapManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/ViewSupport.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace view;

void SetShown(Button* btn, bool shown) {
    if (btn) btn->node().SetActive(shown);
}

// A missing game manager or tutorial manager counts as not passed, so the home screen then offers
// play instead of continue and the level list.
bool IsPassTutorial() {
    auto* gm = Existing<GameManager>();
    return gm && gm->tutorialManager && gm->tutorialManager->IsPassTutorial();
}

// Opens the armory for the level about to be played; it comes back to `from`.
// Without an armory there is no way on, so the caller stays where it is.
bool OpenArmory(ScreenBase* from) {
    auto* ui = Existing<UIManager>();
    PopupArmory* armory = ui ? ui->GetPopup<PopupArmory>() : nullptr;
    if (!armory) {
        Log::Warning("The armory is not available");
        return false;
    }
    // Nothing is hidden until the armory is known to exist. The way back is set before the popup
    // shows, so it is already in place when the popup opens.
    from->OnHide();
    armory->backScreen = from;
    ui->ShowPopup<PopupArmory>();
    return true;
}

}  // namespace

// --- ScreenHome ---

void ScreenHome::OnInit() {
    ScreenBase::OnInit();
    if (btnPlay) btnPlay->onClick.AddListener([this] { OnBtnPlayClick(); });
    if (btnCotinute) btnCotinute->onClick.AddListener([this] { OnBtnContinuteClick(); });
    if (btnLevel) btnLevel->onClick.AddListener([this] { OnBtnLevelClick(); });
    if (btnSetting) btnSetting->onClick.AddListener([this] { OnBtnSettingClick(); });
}

void ScreenHome::OnShow() {
    ScreenBase::OnShow();
    // Read again on every show, so coming home after the tutorial swaps play for the other two
    // buttons.
    const bool passed = IsPassTutorial();
    SetShown(btnPlay, !passed);
    SetShown(btnCotinute, passed);
    SetShown(btnLevel, passed);
}

void ScreenHome::OnBtnPlayClick() {
    AdGated("hm_play_click", [this] {
        OnHide();
        if (auto* ui = Existing<UIManager>()) ui->ShowScreen<ScreenInGame>();
        if (auto* gm = Existing<GameManager>()) gm->StartTutorial();
    });
}

void ScreenHome::OnBtnContinuteClick() {
    AdGated("hm_continute_click", [this] { OpenArmory(this); });
}

void ScreenHome::OnBtnLevelClick() {
    AdGated("hm_level_click", [this] {
        OnHide();
        if (auto* ui = Existing<UIManager>()) ui->ShowScreen<ScreenLevel>();
    });
}

void ScreenHome::OnBtnSettingClick() {
    Click();
    if (auto* ui = Existing<UIManager>()) ui->ShowPopup<PopupSetting>();
}

void ScreenHome::OnStartTest() {
    OnHide();
    if (auto* gm = Existing<GameManager>()) gm->StartTest();
}

// --- ButtonLevel ---

void ButtonLevel::Bind() {
    // Both the builder and Awake call this. Remembering the bound button keeps a second call from
    // adding the listener again, which would handle each press twice.
    if (!btnClick || bound_ == btnClick) return;
    bound_ = btnClick;
    btnClick->onClick.AddListener([this] { OnBtnClick(); });
}

// With maxLevel 4 and currentLevel 3, level 3 gets the current look, 1, 2 and 4 the won look, 5
// the open look, and 6 onwards are locked. The current level is tested first, so it stays
// pressable whatever maxLevel says.
void ButtonLevel::SetLevel(int lv, int maxLevel, int currentLevel) {
    level = lv;
    if (tmpLevel) tmpLevel->SetText(std::to_string(lv));
    const std::string* look = &spriteUnLock;
    bool pressable = true;
    if (lv == currentLevel) {
        look = &spriteCurrent;
    } else if (lv > maxLevel + 1) {
        look = &spriteLock;
        pressable = false;
    } else if (lv > maxLevel && !spriteOpen.empty()) {
        // The next level to win, left for a replay: open, but no mark of a win.
        look = &spriteOpen;
    }
    if (imgFace) imgFace->SetSprite(*look);
    if (btnClick) btnClick->SetEnabled(pressable);
    // The number of a locked level reads as out of reach.
    if (tmpLevel) tmpLevel->color.a = pressable ? 1.0f : 0.45f;
}

void ButtonLevel::OnBtnClick() {
    AdGated("level_select", [this] {
        auto* ui = Existing<UIManager>();
        ScreenLevel* list = ui ? ui->GetScreen<ScreenLevel>() : nullptr;
        // Both the list and the armory are checked before any loading, so a press that cannot go
        // on leaves the map and level managers as they were.
        if (!list || !ui->GetPopup<PopupArmory>()) {
            Log::Warning("The armory is not available");
            return;
        }
        if (auto* gm = Existing<GameManager>()) {
            if (gm->mapManager) gm->mapManager->LoadLevel(level);
            if (gm->levelManager) gm->levelManager->SetLevel(level);
        }
        OpenArmory(list);
    });
}

// --- ScreenLevel ---

int ScreenLevel::LevelCount() {
    auto* data = Existing<DataManager>();
    const auto* levels = data ? data->GetAsset<GameLevelAsset>() : nullptr;
    return levels ? static_cast<int>(levels->levelList.size()) : 0;
}

void ScreenLevel::OnInit() {
    ScreenBase::OnInit();
    if (btnLeft) btnLeft->onClick.AddListener([this] { OnBtnLeftClick(); });
    if (btnRight) btnRight->onClick.AddListener([this] { OnBtnRightClick(); });
    if (btnBack) btnBack->onClick.AddListener([this] { OnBtnBackClick(); });
    for (ButtonLevel* b : buttonLevelList)
        if (b) b->Bind();
    pageIndex = 0;
    const int perPage = static_cast<int>(buttonLevelList.size());
    // The index of the last page, not the number of pages: 20 levels at 9 per page give 19 / 9 =
    // 2, so pages 0 to 2, while 18 levels give 17 / 9 = 1.
    maxPageIndex = perPage > 0 ? (LevelCount() - 1) / perPage : 0;
    // No levels with one button per page gives -1 / 1 = -1; with more buttons the division already
    // rounds to 0.
    if (maxPageIndex < 0) maxPageIndex = 0;
    UpdateLevelPage();
}

void ScreenLevel::OnShow() {
    ScreenBase::OnShow();
    // Progress may have changed since the last show, so the looks are worked out again; the page
    // stays where the player left it.
    UpdateLevelPage();
}

void ScreenLevel::UpdateLevelPage() {
    // The click handlers step pageIndex without checking it. Switching the buttons off at both
    // ends is what keeps it between 0 and maxPageIndex.
    if (btnLeft) btnLeft->SetInteractable(pageIndex > 0);
    if (btnRight) btnRight->SetInteractable(pageIndex < maxPageIndex);
    // These stand when there is no level data: level 1 is the current one and all later levels are
    // locked.
    int highest = 0, current = 1;
    if (auto* data = Existing<DataManager>())
        if (auto* levels = data->GetData<DataLevel>()) {
            highest = levels->HighestLevelId();
            current = levels->CurrentLevelId();
        }
    const int count = LevelCount();
    const int perPage = static_cast<int>(buttonLevelList.size());
    for (int i = 0; i < perPage; ++i) {
        ButtonLevel* b = buttonLevelList[static_cast<size_t>(i)];
        if (!b) continue;
        // Levels count from 1 and pages from 0: with 9 per page, the first button of page 2 is 9 *
        // 2 + 0 + 1 = 19. With 20 levels, the buttons from 21 on are hidden.
        const int lv = perPage * pageIndex + i + 1;
        b->node().SetActive(lv <= count);
        b->SetLevel(lv, highest, current);
    }
}

void ScreenLevel::Update() {
    const float wheel = Input::wheelDelta();
    // Tested first so that the raycast below runs only on frames where the wheel moved and the
    // list is showing.
    if (wheel == 0 || !isShowing) return;
    // Only over this screen, and not through anything drawn over it.
    Graphic* over = UISystem::Of(scene()).Raycast(Input::viewport().WindowToCanvas(Input::mousePosition()));
    if (!over || !over->node().IsChildOf(GetNode())) return;
    UI::Tap(wheel < 0 ? btnRight : btnLeft);
}

void ScreenLevel::OnBtnLeftClick() {
    pageIndex -= 1;
    UpdateLevelPage();
    Click();
}

void ScreenLevel::OnBtnRightClick() {
    pageIndex += 1;
    UpdateLevelPage();
    Click();
}

void ScreenLevel::OnBtnBackClick() {
    AdGated("close_list_lv_pop", [this] {
        OnHide();
        if (auto* ui = Existing<UIManager>()) ui->ShowScreen<ScreenHome>();
    });
}

}  // namespace ll

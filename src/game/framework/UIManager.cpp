#include "game/framework/UIManager.h"

#include "engine/input/Input.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsManager.h"

namespace ll {

void FrameWorkUtility::SetActive(CanvasGroup* group, bool active, float duration) {
    if (group) UI::SetActive(*group, active, duration);
}

void FrameWorkUtility::Log(const std::exception& e) {
    ll::Log::Exception(e);
}

// Every view fades in over 0.3 s and out almost at once, in real time (the
// fade itself lives in FrameWorkUtility::SetActive).
void ViewBase::OnShow() {
    FrameWorkUtility::SetActive(ViewGroup(), true, 0.3f);
}
void ViewBase::OnHide() {
    FrameWorkUtility::SetActive(ViewGroup(), false, 0.05f);
}

bool ViewBase::PressBackButton(Button* button) {
    return UI::Tap(button);
}

void ScreenBase::OnShow() {
    ViewBase::OnShow();
    isShowing = true;
}
void ScreenBase::OnHide() {
    ViewBase::OnHide();
    isShowing = false;
}

void TabBase::OnShowTab() {
    FrameWorkUtility::SetActive(groupTab, true, 0);
}
void TabBase::OnHideTab() {
    FrameWorkUtility::SetActive(groupTab, false, 0);
}

void TabToggle::OnInit() {
    // A second OnInit must not subscribe twice (each change would fire twice).
    if (subscribed_) subscribed_->onValueChanged.RemoveListener(listener_);
    subscribed_ = togTab;
    if (!togTab) return;
    listener_ = togTab->onValueChanged.AddListener([this](bool on) {
        if (on)
            OnShowToggleTab();
        else
            OnHideToggleTab();
    });
}

void TabToggle::OnShowToggleTab() {
    if (tab) tab->OnShowTab();
}
void TabToggle::OnHideToggleTab() {
    if (tab) tab->OnHideTab();
}

void TabToggle::SetToggle(bool isOn) {
    if (togTab) togTab->SetIsOn(isOn);
}

void TabToggle::OnDestroy() {
    // The toggle may outlive this component (another node): leave no dangling listener.
    if (subscribed_) subscribed_->onValueChanged.RemoveListener(listener_);
    subscribed_ = nullptr;
}

void UIManager::OnInit() {
    for (ScreenBase* s : arrScreens) {
        std::string name = s->GetName();
        if (dicScreens.count(name)) {
            Log::Error("Invalid screen name {} of gameObject {}", name, s->node().name());
            continue;
        }
        dicScreens[name] = s;
    }
    for (ScreenBase* s : arrScreens) s->OnInit();
    for (PopupBase* p : arrPopups) dicPopups.try_emplace(p->GetName(), p);
    for (PopupBase* p : arrPopups) p->OnInit();
    if (!arrScreens.empty()) arrScreens[0]->OnShow();
}

void UIManager::OnRelease() {
    for (ScreenBase* s : arrScreens) s->OnRelease();
}

void UIManager::Update() {
    // Esc, the Android back key and a pad's B alike; a text field being typed
    // into keeps Esc to itself, and a full-screen ad takes it (closing the ad
    // when it may).
    if (!Input::NavPressed(NavAction::Back) || AdsManager::instance().CoveredThisFrame()) return;
    for (auto it = arrPopups.rbegin(); it != arrPopups.rend(); ++it)
        if ((*it)->OnBack()) return;
    for (auto it = arrScreens.rbegin(); it != arrScreens.rend(); ++it)
        if ((*it)->OnBack()) return;
}

}  // namespace ll

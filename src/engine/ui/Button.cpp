/*
 * Gates pointer events on the component being active and its canvas groups interactable, then
 * passes them on as clicks, toggle changes or listener calls. A click enters through
 * Selectable::OnPointerClick and ends in the subclass's Clicked(). A toggle and its group hold
 * pointers to each other, so joining, leaving and destroying either one must update both sides.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Graphic.h"

namespace ll {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::ChainInteractable(GetNode());
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    // With the press dropped here, a later pointer-up finds pressed_ false and does not reach
    // onPointerUp.
    if (!on) pressed_ = false;
    RefreshTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = node().GetComponent<Graphic>();
    RefreshTint();
}

void Selectable::OnEnable() {
    focus_ = &FocusSystem::Of(scene());
    focus_->Add(this);
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (focus_) focus_->Remove(this);
    RefreshTint();
}

bool Selectable::IsHovered() const {
    return focus_ && GetNode() && focus_->hovered() == GetNode() && IsInteractable();
}

bool Selectable::IsFocused() const {
    return focus_ && focus_->focused() == this;
}

void Selectable::RefreshTint() {
    if (!targetGraphic || !colorFeedback) return;
    // Tests enabled() rather than IsActiveAndEnabled(), so an inactive node alone does not give
    // the disabled colour.
    bool usable = interactable && enabled() && CanvasGroup::ChainInteractable(GetNode());
    targetGraphic->stateTint = !usable       ? disabledColor
                               : pressed_    ? pressedColor
                               : IsHovered() ? hoverColor
                                             : normalColor;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pressed_ = true;
    RefreshTint();
    onPointerDown.Invoke(e);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // The press and its tint are cleared even if the control was switched off while held; only the
    // event is withheld then.
    bool was = pressed_;
    pressed_ = false;
    RefreshTint();
    if (was && IsInteractable()) onPointerUp.Invoke(e);
}

void Selectable::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) Clicked();
}

void Button::Press() {
    // Same reach as a pointer: a group that lets raycasts through hides the button.
    if (IsInteractable() && CanvasGroup::ChainBlocksRaycasts(GetNode())) Clicked();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    // Set before anything is notified, so a handler that sets the same value again returns at the
    // check above.
    isOn_ = on;
    RefreshGraphic();
    // The group goes first: the other toggles are off, and have reported it, before this one
    // reports true.
    if (on && group_) group_->TurnedOn(this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::Clicked() {
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::RefreshGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group_ == g) return;
    if (group_) group_->Unregister(this);
    group_ = g;
    if (g) {
        g->Register(this);
        // A toggle that joins while on wins over the one already on, whose listeners are told.
        if (isOn_) g->TurnedOn(this, true);
    }
}

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
    group_ = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::OnDestroy() {
    // Clears the back pointers, so a toggle that outlives the group does not call Unregister on
    // it.
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::TurnedOn(Toggle* on, bool notify) {
    // Walks a copy because an onValueChanged handler may join or leave the group, which changes
    // toggles_ during the loop.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (t == on || !t->isOn_) continue;
        t->isOn_ = false;
        t->RefreshGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool PointerListener::Live() const {
    return IsActiveAndEnabled() && CanvasGroup::ChainInteractable(GetNode());
}

void PointerListener::OnPointerDown(PointerEventData& e) {
    if (Live()) onDown.Invoke(e);
}
void PointerListener::OnPointerUp(PointerEventData& e) {
    if (Live()) onUp.Invoke(e);
}
void PointerListener::OnPointerClick(PointerEventData& e) {
    if (Live()) onClick.Invoke(e);
}
void PointerListener::OnBeginDrag(PointerEventData& e) {
    if (Live()) onBeginDrag.Invoke(e);
}
void PointerListener::OnDrag(PointerEventData& e) {
    if (Live()) onDrag.Invoke(e);
}
void PointerListener::OnEndDrag(PointerEventData& e) {
    if (Live()) onEndDrag.Invoke(e);
}

}  // namespace ll

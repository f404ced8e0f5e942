#include "game/tutorial/Select2rdWpTut.h"

#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/ScrollList.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/PopupArmory.h"

namespace ll {

void Select2rdWpTut::SetUp() {
    // A lesson left half-way (the armory closed under it) is undone first, or
    // each button would call NextStep twice.
    next_.Kill();
    DropHighlight();
    Unbind();

    btnList.clear();
    if (selectItem && selectItem->btnClick) btnList.push_back(selectItem->btnClick);
    if (Button* gun = FirstFreeGun()) btnList.push_back(gun);
    if (btnList.empty()) return;
    for (Button* btn : btnList) listeners_.push_back(btn->onClick.AddListener([this] { NextStep(); }));

    index = 0;
    if (scrollRect) scrollRect->SetEnabled(false);
    highlight = btnList.front()->GetNode();
    ShowHighLight();
}

void Select2rdWpTut::ShowHighLight() {
    if (objCover) objCover->SetActive(true);
    if (!highlight) return;
    // A node that already draws by itself is left as it is.
    if (!highlight->GetComponent<Canvas>()) {
        canvas = highlight->AddComponent<Canvas>();
        canvas->overrideSorting = true;
        canvas->sortOrder = HIGHLIGHT_ORDER;
    }
    if (!highlight->GetComponent<GraphicRaycaster>()) raycaster = highlight->AddComponent<GraphicRaycaster>();
}

void Select2rdWpTut::NextStep() {
    ++index;
    DropHighlight();
    if (index >= static_cast<int>(btnList.size())) {
        Complete();
        return;
    }
    highlight = btnList[static_cast<size_t>(index)]->GetNode();
    next_.Kill();
    next_ = Tween::DelayedCall(
                NEXT_DELAY,
                [this] {
                    KeepGunInSight();
                    ShowHighLight();
                },
                &scene())
                .SetUpdate(UpdateType::Real)
                .SetLink(GetNode());
}

void Select2rdWpTut::Complete() {
    next_.Kill();
    if (objCover) objCover->SetActive(false);
    if (scrollRect) scrollRect->SetEnabled(true);
    Unbind();
    Prefs::Instance().SetInt(TutorialManager::PASS_2RD_WP_KEY, 1);
}

void Select2rdWpTut::OnDestroy() {
    // The buttons may go first when the scene is torn down: only the timer is ours to stop.
    next_.Kill();
}

Button* Select2rdWpTut::FirstFreeGun() const {
    if (!content) return nullptr;
    for (size_t i = 0; i < content->childCount(); ++i) {
        Node* n = content->child(i);
        // A cell waiting for reuse shows no row, and keeps the marks of the last one it showed.
        if (!n->activeSelf()) continue;
        auto* cell = n->GetComponent<ItemSelectGun>();
        if (cell && !cell->isUse && cell->btnSelect) return cell->btnSelect;
    }
    return nullptr;
}

void Select2rdWpTut::KeepGunInSight() {
    if (!highlight || index <= 0) return;
    // The list glides back to its top on every switch and recycles its cells
    // on the way: the gun's cell may have left for the spares or show another
    // row now. The first free gun on show takes its place.
    Node* cellNode = highlight->parent();
    auto* cell = cellNode ? cellNode->GetComponent<ItemSelectGun>() : nullptr;
    if (cell && cellNode->activeSelf() && !cell->isUse) return;
    Button* gun = FirstFreeGun();
    auto at = static_cast<size_t>(index);
    if (!gun || at >= btnList.size() || at >= listeners_.size()) return;
    btnList[at]->onClick.RemoveListener(listeners_[at]);
    btnList[at] = gun;
    listeners_[at] = gun->onClick.AddListener([this] { NextStep(); });
    highlight = gun->GetNode();
}

void Select2rdWpTut::DropHighlight() {
    if (canvas) scene().Destroy(canvas);
    if (raycaster) scene().Destroy(raycaster);
    canvas = nullptr;
    raycaster = nullptr;
}

void Select2rdWpTut::Unbind() {
    for (size_t i = 0; i < listeners_.size() && i < btnList.size(); ++i)
        if (btnList[i]) btnList[i]->onClick.RemoveListener(listeners_[i]);
    listeners_.clear();
}

}  // namespace ll

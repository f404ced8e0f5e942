/*
 * Fills the armory's gun and melee rows from the configured weapon data and turns presses on them
 * into loadout changes. OnInit copies the configured entries and registers the list with its
 * scroll list, which calls back through CreateCell and FillCell, and FillCell hands the entry to
 * the cell's SetWp. A select press travels from the cell to its list's OnSelect, which writes the
 * player data and then has the cells reread it. The loadout itself lives in the player data, and a
 * cell keeps just a copy of its entry, its index and its last in-use state.
 */
#include "game/ui/ArmoryLists.h"

#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/data/GameLevelAsset.h"
#include "game/framework/GameManager.h"
#include "game/ui/ArmoryShared.h"
#include "game/ui/PopupArmory.h"
#include "game/ui/UiNotification.h"

namespace ll {

using namespace armory;

namespace {

UiNotification* Badges() {
    auto* gm = Existing<GameManager>();
    return gm ? gm->uiNotification : nullptr;
}

// Full scales of the stat bars: the game controller's, or its defaults.
struct BarScales {
    float damage = 100, speed = 3, reload = 1, bullet = 100, knockBack = 100;
};
BarScales Scales() {
    BarScales s;
    if (auto* gm = Existing<GameManager>()) {
        s.damage = gm->maxDamage;
        s.speed = gm->maxSpeed;
        s.reload = gm->maxReload;
        s.bullet = gm->maxBullet;
        s.knockBack = gm->maxKnockBackPower;
    }
    return s;
}

// Switches the whole node, so whatever hangs below the component, such as a badge's label, goes
// with it.
void ShowNode(Component* c, bool show) {
    if (c) c->node().SetActive(show);
}

}  // namespace

// ---------------------------------------------------------------- cells

void ArmoryCell::Bind() {
    if (btnInfo) btnInfo->onClick.AddListener([this] { OnBtnInfoClick(); });
    if (btnSelect) btnSelect->onClick.AddListener([this] { OnBtnSelectClick(); });
}

void ArmoryCell::UpdateMarks(WeaponType type, const char* useText, bool canEquip) {
    DataPlayer* data = PlayerData();
    isUse = data && data->IsUse(type);
    ShowNode(imgUse, isUse);
    // The text is set even while the mark is hidden, so callers may pass any wording for a weapon
    // that is not in use.
    if (tmpUse) tmpUse->SetText(useText);
    ShowNode(btnSelect, canEquip);
    if (imgFrame) imgFrame->SetSprite(isUse ? spriteSelect : spriteNormal);
    ShowNode(imgNew, data && data->IsNew(type));
}

void ArmoryCell::ShowIcon(WeaponType type, float size) {
    if (!imgIcon) return;
    // A reused cell may come here with its icon disabled by ShowNothing.
    imgIcon->SetEnabled(true);
    if (const WeaponConfig* w = WeaponRecord(type)) imgIcon->SetSprite(w->icon);
    if (auto* r = imgIcon->node().GetComponent<UIRect>()) r->sizeDelta = {size, size};
}

void ArmoryCell::ShowNothing() {
    // A recycled cell must not keep the marks of the weapon it showed before.
    if (imgIcon) imgIcon->SetEnabled(false);
    isUse = false;
    ShowNode(imgUse, false);
    ShowNode(imgNew, false);
    ShowNode(btnSelect, false);
    if (imgFrame) imgFrame->SetSprite(spriteNormal);
}

void ArmoryCell::ShowLock(WeaponType type) {
    DataPlayer* data = PlayerData();
    // Without player data the weapon counts as locked.
    if (objLock) objLock->SetActive(!(data && data->IsUnlock(type)));
    const auto* levels = GetAsset<GameLevelAsset>();
    if (tmpUnlock) tmpUnlock->SetText(ArmoryText::UnlockAt(levels ? levels->GetLevelUnLock(type) : 0));
}

void ArmoryCell::SetFill(Image* bar, float value, float max) {
    if (!bar) return;
    // A full scale of 0 gives an empty bar instead of a division by zero. With a scale of 3, a
    // rate of 1.5 fills half, and 4.5 gives 1.5, which is cut to 1.
    float f = max != 0 ? value / max : 0;
    bar->fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f);
}

void ItemSelectGun::SetWp(const GunInfoConfig& c, int i) {
    // Stored before anything else because UpdateSelectUi takes the weapon from config, and
    // SortAsset later refills the cell by index.
    config = c;
    index = i;
    if (tmpName) tmpName->SetText(c.wpName);
    if (c.type != WeaponType::None) {
        ShowIcon(c.type, c.size);
        UpdateSelectUi();
    } else {
        ShowNothing();
    }
    BarScales s = Scales();
    SetFill(sliderDamage, static_cast<float>(c.damage), s.damage);
    SetFill(sliderSpeed, c.rate, s.speed);
    SetFill(sliderReload, c.reloadRate, s.reload);
    SetFill(sliderBullet, static_cast<float>(c.magazineSize), s.bullet);
    ShowLock(c.type);
}

void ItemSelectGun::UpdateSelectUi() {
    DataPlayer* data = PlayerData();
    const WeaponType t = config.type;
    const bool inSlot1 = data && data->GetWP1() == t, inSlot2 = data && data->GetWP2() == t;
    // The list fills the slot chosen above it; the gun already there has nothing to equip.
    const bool forPrimary = !list || list->isPrimary;
    // A gun held in the other slot keeps its select button: with the list filling slot 2, the gun
    // in slot 1 is marked in use but can still be chosen.
    const bool inTarget = forPrimary ? inSlot1 : inSlot2;
    // IN_SLOT_2 is also passed for a gun in neither slot, where the mark is hidden. A gun in both
    // slots reads as slot 1.
    UpdateMarks(t, inSlot1 ? IN_SLOT_1 : IN_SLOT_2, data && data->IsUnlock(t) && !inTarget);
}

void ItemSelectGun::OnBtnSelectClick() {
    if (list) list->OnSelect(config.type);
    DataPlayer* data = PlayerData();
    ShowNode(imgNew, data && data->IsNew(config.type));
    Click();
}

void ItemSelectGun::OnBtnInfoClick() {
    Click();
    // The callback gets its own copy and no pointer to the cell, so it shows the pressed gun even
    // if the cell has been refilled or destroyed by the time it runs.
    GunInfoConfig shown = config;
    AdsManager::instance().ShowAdUnit(
        [shown] {
            auto* ui = Existing<UIManager>();
            if (!ui) return;
            ui->HidePopup<PopupArmory>();
            if (auto* info = ui->ShowPopup<PopupGunInfo>()) info->SetInfo(shown);
        },
        "infor_click");
}

void ItemSelectMelee::SetWp(const MeleeInfoConfig& c, int i) {
    config = c;
    index = i;
    if (tmpName) tmpName->SetText(c.wpName);
    if (c.type != WeaponType::None) {
        const WeaponConfig* w = WeaponRecord(c.type);
        // Melee entries take their icon size from the weapon record, while guns carry it in their
        // own entry.
        ShowIcon(c.type, w ? static_cast<float>(w->uiSize) : 0);
        UpdateSelectUi();
    } else {
        ShowNothing();
    }
    BarScales s = Scales();
    SetFill(sliderDamage, c.damage, s.damage);
    SetFill(sliderSpeed, c.rate, s.speed);
    SetFill(sliderKnockBack, c.knockBackPower, s.knockBack);
    ShowLock(c.type);
}

void ItemSelectMelee::UpdateSelectUi() {
    DataPlayer* data = PlayerData();
    const WeaponType t = config.type;
    UpdateMarks(t, EQUIPPED, data && data->IsUnlock(t) && data->GetWpMelee() != t);
}

void ItemSelectMelee::OnBtnSelectClick() {
    if (list) list->OnSelect(config.type);
    DataPlayer* data = PlayerData();
    ShowNode(imgNew, data && data->IsNew(config.type));
    Click();
}

void ItemSelectMelee::OnBtnInfoClick() {
    auto* ui = Existing<UIManager>();
    if (ui) {
        ui->HidePopup<PopupArmory>();
        if (auto* info = ui->ShowPopup<PopupMeleeInfo>()) info->SetInfo(config);
    }
    Click();
}

// ---------------------------------------------------------------- lists

template <typename Config, typename Cell>
void ArmoryList<Config, Cell>::InitFrom(const std::vector<Config>& configured) {
    // Clearing first lets this run again without doubling entries. Sorting then reorders this copy
    // and leaves the configured list as it was.
    asset.clear();
    for (const Config& c : configured) asset.push_back(c);
    if (scrollRect) {
        if (!content) content = scrollRect->GetNode();
        scrollRect->SetSource(this);
    }
}

template <typename Config, typename Cell>
Node* ArmoryList<Config, Cell>::CreateCell(ScrollList& list, Node* parent) {
    Node* n = cellTemplate ? cellTemplate(list.scene(), parent) : nullptr;
    if (!n) n = list.scene().CreateNode("Cell", parent);
    // A template may already have put the cell component on its node; adding another would leave
    // the wired widgets on the first.
    Cell* cell = n->GetComponent<Cell>();
    if (!cell) cell = n->AddComponent<Cell>();
    Adopt(*cell);
    // Listeners are added here and not in FillCell, which runs again for reused cells and would
    // stack up repeated clicks.
    cell->Bind();
    return n;
}

template <typename Config, typename Cell>
void ArmoryList<Config, Cell>::FillCell(Node* n, int i) {
    Cell* cell = n ? n->GetComponent<Cell>() : nullptr;
    if (cell && i >= 0 && i < static_cast<int>(asset.size())) cell->SetWp(asset[static_cast<size_t>(i)], i);
}

template <typename Config, typename Cell>
std::vector<Cell*> ArmoryList<Config, Cell>::Cells() const {
    std::vector<Cell*> cells;
    if (!content) return cells;
    for (size_t i = 0; i < content->childCount(); ++i)
        if (Cell* c = content->child(i)->GetComponent<Cell>()) cells.push_back(c);
    return cells;
}

template <typename Config, typename Cell>
void ArmoryList<Config, Cell>::SortAsset() {
    // The ll:: is needed because the member of the same name hides the free function. Entries A,
    // B, C, D with unlocks C then A become C, A, B, D and then A, C, B, D; sorting that again
    // changes nothing.
    if (DataPlayer* data = PlayerData()) ll::SortAsset(asset, data->DataSave().unlockWPList);
    // Cells keep their positions and take whichever entry now stands there. Cells not yet filled
    // have index -1 and are skipped.
    for (Cell* c : Cells())
        if (c->index >= 0 && c->index < static_cast<int>(asset.size()))
            c->SetWp(asset[static_cast<size_t>(c->index)], c->index);
}

template <typename Config, typename Cell>
void ArmoryList<Config, Cell>::UpdateCells() {
    // Refreshes marks without sorting, so rows stay put under the player's finger after a
    // selection.
    for (Cell* c : Cells()) c->UpdateSelectUi();
}

template <typename Config, typename Cell>
void ArmoryList<Config, Cell>::ScrollIn(float duration) {
    if (!scrollRect) return;
    ScrollList* list = scrollRect;
    // Ends a glide still running from an earlier showing, or two tweens would drive the same
    // position.
    Tween::Kill(list, false, &scene());
    list->SetVerticalNormalizedPosition(0);
    Tween::To([list] { return list->verticalNormalizedPosition(); },
              [list](float v) { list->SetVerticalNormalizedPosition(v); }, 1.0f, duration, list, &scene())
        .SetUpdate(UpdateType::Real);
}

// The template bodies are in this source file, so other files can link only to the instantiations
// listed here. A new kind of list needs its own line.
template class ArmoryList<GunInfoConfig, ItemSelectGun>;
template class ArmoryList<MeleeInfoConfig, ItemSelectMelee>;

void SelectGun::OnInit() {
    const auto* infos = GetAsset<GunInfoAsset>();
    InitFrom(infos ? infos->dataList : std::vector<GunInfoConfig>{});
}

void SelectGun::OnShow() {
    // Sorted on each showing, so weapons unlocked since the last one move to the top.
    SortAsset();
    ScrollIn(SCROLL_TIME);
    if (auto* badges = Badges()) badges->ShowNotiGun(false);
}

void SelectGun::OnSelect(WeaponType weaponType) {
    // The choice is stored before the refreshes below, since the cells read their marks back from
    // the player data.
    if (DataPlayer* data = PlayerData()) {
        if (isPrimary)
            data->SetWp1(weaponType);
        else
            data->SetWp2(weaponType);
    }
    if (armory) armory->OnSelectGun();
    UpdateCells();
}

void SelectMelee::OnInit() {
    const auto* infos = GetAsset<MeleeInfoAsset>();
    InitFrom(infos ? infos->dataList : std::vector<MeleeInfoConfig>{});
}

void SelectMelee::OnShow() {
    SortAsset();
    if (scrollRect) scrollRect->ReloadData();
    if (auto* badges = Badges()) badges->ShowNotiMelee(false);
    ScrollIn(SCROLL_TIME);
}

void SelectMelee::OnSelect(WeaponType weaponType) {
    if (DataPlayer* data = PlayerData()) data->SetWpMelee(weaponType);
    if (selectItem) selectItem->SetWp(weaponType);
    UpdateCells();
}

}  // namespace ll

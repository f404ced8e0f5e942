#pragma once
// The armory's two weapon lists and their cells. Each list keeps its own copy
// of the configured information list, sorted so that owned weapons come first,
// and feeds a recycling scroll list from it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/data/WeaponAsset.h"

namespace ll {

class PopupArmory;
class WpSelectItem;
class SelectGun;
class SelectMelee;

// Moves, for each unlocked weapon in unlock order, its first entry to the
// front: owned weapons first with the latest unlock on top, the locked ones
// after them in configuration order.
template <typename Config>
void SortAsset(std::vector<Config>& list, const std::vector<WeaponType>& unlockWPList) {
    for (WeaponType type : unlockWPList) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].type != type) continue;
            Config entry = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            list.insert(list.begin(), entry);
            break;
        }
    }
}

// What gun and melee cells share: the icon, the name, the marks, the lock and
// the two buttons.
class ArmoryCell : public Component {
  public:
    Image* imgIcon = nullptr;
    Text* tmpName = nullptr;
    Button* btnInfo = nullptr;
    Button* btnSelect = nullptr;
    Image* imgUse = nullptr;  // in-use mark
    Text* tmpUse = nullptr;   // what it says: the gun's slot, or that the melee weapon is held
    Image* imgNew = nullptr;  // new mark
    Image* imgFrame = nullptr;
    std::string spriteSelect;
    std::string spriteNormal;
    Node* objLock = nullptr;  // lock overlay
    Text* tmpUnlock = nullptr;
    bool isUse = false;
    int index = -1;  // list position the cell shows

    // Binds the info and select buttons; called once when the cell is made.
    void Bind();
    virtual void OnBtnSelectClick() = 0;
    virtual void OnBtnInfoClick() = 0;

  protected:
    // In-use and new marks and the frame for `type`; the select button shows
    // only where pressing it would change the loadout.
    void UpdateMarks(WeaponType type, const char* useText, bool canEquip);
    // Icon sprite from the weapon record, a square of `size`.
    void ShowIcon(WeaponType type, float size);
    // Marks and icon of an entry that names no weapon.
    void ShowNothing();
    void ShowLock(WeaponType type);
    static void SetFill(Image* bar, float value, float max);
};

class ItemSelectGun : public ArmoryCell {
  public:
    static constexpr const char* IN_SLOT_1 = "IN SLOT 1";
    static constexpr const char* IN_SLOT_2 = "IN SLOT 2";
    Image* sliderDamage = nullptr;
    Image* sliderSpeed = nullptr;
    Image* sliderReload = nullptr;
    Image* sliderBullet = nullptr;
    GunInfoConfig config;
    SelectGun* list = nullptr;  // the list that made this cell

    void SetWp(const GunInfoConfig& config, int index);
    void UpdateSelectUi();
    void OnBtnSelectClick() override;
    void OnBtnInfoClick() override;
};

class ItemSelectMelee : public ArmoryCell {
  public:
    static constexpr const char* EQUIPPED = "EQUIPPED";
    Image* sliderDamage = nullptr;
    Image* sliderSpeed = nullptr;
    Image* sliderKnockBack = nullptr;
    MeleeInfoConfig config;
    SelectMelee* list = nullptr;

    void SetWp(const MeleeInfoConfig& config, int index);
    void UpdateSelectUi();
    void OnBtnSelectClick() override;
    void OnBtnInfoClick() override;
};

// The data source both lists share: the private information list, the cells
// the scroll list asks for, the sort and the scroll-in on showing.
template <typename Config, typename Cell>
class ArmoryList : public Component, public IScrollListSource {
  public:
    ScrollList* scrollRect = nullptr;
    Node* content = nullptr;  // holds the cells (the scroll list's node)
    // Builds one cell under `parent`; without it cells are bare (no widgets).
    std::function<Node*(Scene& scene, Node* parent)> cellTemplate;

    const std::vector<Config>& Asset() const { return asset; }
    // Sorts the private list and refreshes every cell in place.
    void SortAsset();
    // Every cell made so far, shown or waiting for reuse.
    std::vector<Cell*> Cells() const;

    int GetCellCount() override { return static_cast<int>(asset.size()); }
    Node* CreateCell(ScrollList& list, Node* parent) override;
    void FillCell(Node* cell, int index) override;

  protected:
    // Copies the configured list and hands it to the scroll list.
    void InitFrom(const std::vector<Config>& configured);
    void UpdateCells();
    // The scroll list starts at its bottom and glides to the top.
    void ScrollIn(float duration);
    virtual void Adopt(Cell& cell) = 0;

    std::vector<Config> asset;
};

class SelectGun : public ArmoryList<GunInfoConfig, ItemSelectGun> {
  public:
    static constexpr float SCROLL_TIME = 1;
    bool isPrimary = true;  // selections go to the primary slot, else the secondary
    PopupArmory* armory = nullptr;

    void OnInit();
    void OnShow();
    void OnSelect(WeaponType weaponType);

  protected:
    void Adopt(ItemSelectGun& cell) override { cell.list = this; }
};

class SelectMelee : public ArmoryList<MeleeInfoConfig, ItemSelectMelee> {
  public:
    static constexpr float SCROLL_TIME = 0.5f;
    WpSelectItem* selectItem = nullptr;  // the melee slot to refresh

    void OnInit();
    void OnShow();
    void OnSelect(WeaponType weaponType);

  protected:
    void Adopt(ItemSelectMelee& cell) override { cell.list = this; }
};

}  // namespace ll

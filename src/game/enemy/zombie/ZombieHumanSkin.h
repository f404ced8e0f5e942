#pragma once
#include <vector>

#include "game/enemy/zombie/ZombieSkin.h"

namespace ll {

// The look of a human zombie: on top of skin and blood, random clothes for a
// man or a woman (hair, top, trousers or skirt, sleeves, trouser legs, shoes)
// in random colours.
//
// The authored lists are ordered to match: index 1 of armList leaves the
// forearms bare, indices 1 and 3 of thighList leave the calves bare, and
// indices 0 and 2 of womanHipList are worn with bare arms.
class ZombieHumanSkin : public ZombieSkin {
  public:
    std::vector<Color> colorChestList;
    std::vector<Color> colorHipList;
    std::vector<Color> colorHairList;
    std::vector<Color> colorFootList;
    std::vector<const Sprite*> manHairList, womanHairList;
    std::vector<const Sprite*> manChestList, womanChestList;
    std::vector<const Sprite*> armList;
    std::vector<const Sprite*> manHipList, womanHipList;
    std::vector<const Sprite*> thighList;
    SpriteRenderer* wearHair = nullptr;
    SpriteRenderer* wearChest = nullptr;
    SpriteRenderer* wearHip = nullptr;
    std::vector<SpriteRenderer*> wearArmList, wearForeArmList, wearThighList, wearCalfList, wearFootList;
    std::vector<const Sprite*> spriteList;  // every blood overlay sprite, for SetupBlood2

    void OnInits(Enemy* control) override;

    // Authoring steps.
    // Human parts: as SetupBody with the human classes; also skips hands, feet,
    // eyes and mouths, and first removes the parts listed in bodyList.
    void SetupHumanBody();
    // The clothing slots, from the node names below the zombie.
    void SetupWear();
    // Blood overlay sprites from spriteList.
    void SetupBlood2();

    // The steps of a spawn's dressing, in the order OnInits runs them.
    void SetBodyWear();
    void SetThighWear();
    void SetHairColor();
    void SetChestColor();
    void SetHipColor();
    void SetFootColor();

  protected:
    void SetSleeves(int armIndex);
};

}  // namespace ll

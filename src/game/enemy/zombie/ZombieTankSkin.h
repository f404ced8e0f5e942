#pragma once
#include <vector>

#include "game/enemy/zombie/ZombieSkin.h"

namespace ll {

// The tank's look: limbs in the skin colour, a random hair style and colour,
// and a hat and armour each worn half of the time.
class ZombieTankSkin : public ZombieSkin {
  public:
    std::vector<SpriteRenderer*> limbList;
    std::vector<Color> colorHairList;
    SpriteRenderer* wearHair = nullptr;
    std::vector<const Sprite*> manHairList;
    Node* objhat = nullptr;
    Node* objArmor = nullptr;

    void OnInits(Enemy* control) override;
    void SetHair();
};

}  // namespace ll

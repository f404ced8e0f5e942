#include "game/enemy/zombie/ZombieTankSkin.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemy/body/ZombieBody.h"

namespace ll {

void ZombieTankSkin::OnInits(Enemy* control) {
    ZombieSkin::OnInits(control);
    RandomBloodSprites();
    // The limbs match the skin colour just chosen for the parts.
    if (!bodyList.empty() && bodyList[0] && bodyList[0]->bodyRender) {
        Color skin = bodyList[0]->bodyRender->color;
        for (SpriteRenderer* sr : limbList)
            if (sr) sr->color = skin;
    }
    SetHair();
    if (objhat) objhat->SetActive(Random::Range(0, 100) % 2 == 0);
    if (objArmor) objArmor->SetActive(Random::Range(150, 200) % 2 == 0);
}

void ZombieTankSkin::SetHair() {
    if (!wearHair) return;
    if (!colorHairList.empty())
        wearHair->color = colorHairList[Random::Range(0, static_cast<int>(colorHairList.size()))];
    if (!manHairList.empty())
        wearHair->SetSprite(manHairList[Random::Range(0, static_cast<int>(manHairList.size()))]);
}

}  // namespace ll

#include "game/enemy/zombie/ZombieSkin.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemy/body/DogHead.h"
#include "game/enemy/body/PartSearch.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/helper/RandomSprite.h"

namespace ll {

namespace {
float RateOf(BodyType t) {
    return t == BodyType::Head ? 2.0f : t == BodyType::Chest ? 1.0f : 0.5f;
}
}  // namespace

Zombie* ZombieSkin::Owner() const {
    return zControl ? zControl : node().GetComponent<Zombie>();
}

void ZombieSkin::OnInits(Enemy* control) {
    ZombieComponent::OnInits(control);
    if (allowChangeColor && !colorList.empty()) {
        Color c = colorList[Random::Range(0, static_cast<int>(colorList.size()))];
        for (ZombieBody* part : bodyList)
            if (part) part->SetBodyColor(c);
    }
    RandomBloodVisibility();
}

void ZombieSkin::RandomBloodVisibility() {
    for (SpriteRenderer* sr : bloodList)
        if (sr) sr->SetEnabled(Random::Range(-1.0f, 1.0f) > 0);
}

void ZombieSkin::RandomBloodSprites() {
    for (SpriteRenderer* sr : bloodList)
        if (sr)
            if (auto* rs = sr->node().GetComponent<RandomSprite>()) rs->SetUpSprite();
}

void ZombieSkin::OnClear() {
    ResetBody();
}

void ZombieSkin::ResetBody() {
    for (ZombieBody* part : bodyList)
        if (part) part->ResetBody();
}

std::vector<ZombieBody*> ZombieSkin::GetBodyList() const {
    return bodyList;
}

void ZombieSkin::IgnoreCollision(Collider2D* collider, bool ignore) {
    for (ZombieBody* part : bodyList)
        if (part) part->IgnoreCollision(collider, ignore);
}

void ZombieSkin::SetupBody() {
    Zombie* owner = Owner();
    bodyList.clear();
    WalkBelow(node(), [&](Node& n) {
        // A part needs a sprite and a body; overlays and clothes are not parts.
        if (!n.GetComponent<SpriteRenderer>() || !n.GetComponent<Rigidbody2D>()) return;
        const std::string& name = n.name();
        if (NameHas(name, "Blood") || NameHas(name, "Wear")) return;
        auto* part = n.GetComponent<ZombieBody>();
        bool head = NameHas(name, "HeadRb");
        if (!part) part = head ? n.AddComponent<DogHead>() : n.AddComponent<ZombieBody>();
        if (head || NameHas(name, "NeckRb"))
            part->bodyType = BodyType::Head;
        else if (NameHas(name, "ChestRb") || NameHas(name, "HipRb"))
            part->bodyType = BodyType::Chest;
        else if (NameHas(name, "ArmRb"))
            part->bodyType = BodyType::Arm;
        else if (NameHas(name, "ForearmRb"))
            part->bodyType = BodyType::Forearm;
        else if (NameHas(name, "ThighRb"))
            part->bodyType = BodyType::Thigh;
        else if (NameHas(name, "CalfRb"))
            part->bodyType = BodyType::Calf;
        part->dameRate = RateOf(part->bodyType);
        part->SetUp(owner);
        bodyList.push_back(part);
    });
}

void ZombieSkin::ClearBlood() {
    std::erase_if(bloodList, [](SpriteRenderer* sr) { return !sr || !NameHas(sr->node().name(), "Blood"); });
}

const char* ZombieSkin::BloodStem(const Node& part) {
    struct Entry {
        const char* name;
        const char* stem;
    };
    static const Entry TABLE[] = {
        {"HeadRb", "ZombieBloodHead"},
        {"ChestRb", "ZombieBloodChest"},
        {"HipRb", "ZombieBloodHip"},
        {"LeftArmRb", "ZombieBloodArmLeft"},
        {"RightArmRb", "ZombieBloodArmRight"},
        {"LeftThighRb", "ZombieBloodThighLeft"},
        {"RightThighRb", "ZombieBloodThighRight"},
        {"ForearmRbLeft", "ZombieBloodForearmLeft"},
        {"ForearmRbRight", "ZombieBloodForearmRight"},
        {"CalfRbLeft", "ZombieBloodCalfLeft"},
        {"CalfRbRight", "ZombieBloodCalfRight"},
    };
    std::string name = part.name();
    // Calves and forearms take their side from the thigh or upper arm above them.
    if (NameHas(name, "CalfRb") || NameHas(name, "ForearmRb")) {
        const Node* above = part.parent();
        name += above && NameHas(above->name(), "Left") ? "Left" : "Right";
    }
    for (const Entry& e : TABLE)
        if (name == e.name) return e.stem;
    return "";
}

void ZombieSkin::SetupBloodSprites(const std::vector<const Sprite*>& sprites) {
    for (SpriteRenderer* sr : bloodList) {
        if (!sr) continue;
        Node& overlay = sr->node();
        auto* rs = overlay.GetComponent<RandomSprite>();
        if (!rs) rs = overlay.AddComponent<RandomSprite>();
        rs->spriteRenderer = sr;
        rs->spriteList.clear();
        const char* stem = overlay.parent() ? BloodStem(*overlay.parent()) : "";
        for (const Sprite* s : sprites)
            if (s && s->name.find(stem) != std::string::npos) rs->spriteList.push_back(s);
    }
}

}  // namespace ll

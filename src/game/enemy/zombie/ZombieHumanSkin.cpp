/*
 * Dresses a human zombie at random when it is initialised, and holds the authoring steps that find
 * its parts and clothing slots by node name. SetupWear fills the slots that the dressing steps
 * later write to, and SetupHumanBody fills bodyList, which ZombieHealth walks at death. Matching
 * pieces share a single draw, so left and right agree. An empty list or a null slot is skipped,
 * which leaves that piece as it was.
 */
#include "game/enemy/zombie/ZombieHumanSkin.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemy/body/DogHead.h"
#include "game/enemy/body/HumanCalf.h"
#include "game/enemy/body/PartSearch.h"
#include "game/enemy/body/ZombieBodyHuman.h"
#include "game/enemy/zombie/Zombie.h"

namespace ll {

namespace {
// A uniform index into a list of `size`, or -1 for an empty list.
template <typename T>
int PickIndex(const std::vector<T>& list) {
    return list.empty() ? -1 : Random::Range(0, static_cast<int>(list.size()));
}
// Points into the list itself, so the result holds only while the list is unchanged; null when the
// list is empty.
template <typename T>
const T* Pick(const std::vector<T>& list) {
    int i = PickIndex(list);
    return i < 0 ? nullptr : &list[i];
}
void ShowSprite(SpriteRenderer* slot, const std::vector<const Sprite*>& list) {
    if (!slot) return;
    // Pick returns the address of a list entry, hence the double pointer; null here means an empty
    // list, not an empty entry.
    if (const Sprite* const* s = Pick(list)) slot->SetSprite(*s);
}
void Tint(SpriteRenderer* slot, Color c) {
    if (slot) slot->color = c;
}
void Tint(const std::vector<SpriteRenderer*>& slots, Color c) {
    for (SpriteRenderer* s : slots) Tint(s, c);
}
// Switches the whole node, so anything below it goes with it.
void ShowSlots(const std::vector<SpriteRenderer*>& slots, bool on) {
    for (SpriteRenderer* s : slots)
        if (s) s->node().SetActive(on);
}
}  // namespace

void ZombieHumanSkin::OnInits(Enemy* control) {
    ZombieSkin::OnInits(control);
    RandomBloodSprites();
    // Gates the clothes as well as the colours; the blood above is drawn either way.
    if (!allowChangeColor) return;
    SetBodyWear();
    SetThighWear();
    SetHairColor();
    SetChestColor();
    SetHipColor();
    SetFootColor();
}

void ZombieHumanSkin::SetSleeves(int a) {
    // PickIndex gives -1 for an empty armList; the sleeves then stay as they were.
    if (a < 0) return;
    for (SpriteRenderer* s : wearArmList)
        if (s) s->SetSprite(armList[a]);
    // Sleeve 1 is short: the forearms are bare.
    ShowSlots(wearForeArmList, a != 1);
}

void ZombieHumanSkin::SetBodyWear() {
    // Roughly an even choice between the two wardrobes.
    if (Random::Range(-1.0f, 1.0f) > 0) {
        ShowSprite(wearHair, manHairList);
        ShowSprite(wearChest, manChestList);
        ShowSprite(wearHip, manHipList);
        SetSleeves(PickIndex(armList));
        return;
    }
    ShowSprite(wearHair, womanHairList);
    ShowSprite(wearChest, womanChestList);
    // The index is kept, unlike for the other pieces, because it also decides the sleeves. An
    // empty list gives -1, which matches neither bare-arm outfit and so still gets sleeves.
    int h = PickIndex(womanHipList);
    if (h >= 0 && wearHip) wearHip->SetSprite(womanHipList[h]);
    if (h == 0 || h == 2) {
        // Outfits worn with bare arms; the forearm slots stay as they were.
        for (SpriteRenderer* s : wearArmList)
            if (s) s->SetSprite(static_cast<const Sprite*>(nullptr));
    } else {
        SetSleeves(PickIndex(armList));
    }
}

void ZombieHumanSkin::SetThighWear() {
    // One draw serves all thigh slots: a 3 puts sprite 3 on each and hides the calf slots, a 2
    // shows them again.
    int t = PickIndex(thighList);
    if (t < 0) return;
    for (SpriteRenderer* s : wearThighList)
        if (s) s->SetSprite(thighList[t]);
    // Trouser legs 1 and 3 are short: the calves are bare.
    ShowSlots(wearCalfList, t != 1 && t != 3);
}

void ZombieHumanSkin::SetHairColor() {
    if (const Color* c = Pick(colorHairList)) Tint(wearHair, *c);
}

// One colour for the chest, sleeves and forearms makes them read as a single garment.
void ZombieHumanSkin::SetChestColor() {
    const Color* c = Pick(colorChestList);
    if (!c) return;
    Tint(wearChest, *c);
    Tint(wearArmList, *c);
    Tint(wearForeArmList, *c);
}

// Hip, thighs and calves share a colour for the same reason.
void ZombieHumanSkin::SetHipColor() {
    const Color* c = Pick(colorHipList);
    if (!c) return;
    Tint(wearHip, *c);
    Tint(wearThighList, *c);
    Tint(wearCalfList, *c);
}

void ZombieHumanSkin::SetFootColor() {
    if (const Color* c = Pick(colorFootList)) Tint(wearFootList, *c);
}

// Rebuilds bodyList from the nodes that carry both a sprite and a rigid body. The name decides the
// body type, even for a node that already has a part; the component class is chosen only when a
// new one is added.
void ZombieHumanSkin::SetupHumanBody() {
    // Parts made by an earlier run go first.
    for (ZombieBody* part : bodyList)
        if (part) scene().Destroy(part);
    // The list would otherwise keep pointers to the destroyed parts.
    bodyList.clear();
    Zombie* owner = Owner();
    WalkBelow(node(), [&](Node& n) {
        if (!n.GetComponent<SpriteRenderer>() || !n.GetComponent<Rigidbody2D>()) return;
        const std::string& name = n.name();
        for (const char* skip : {"Blood", "Wear", "Hand", "Foot", "Eyes", "Mouth"})
            if (NameHas(name, skip)) return;
        auto* part = n.GetComponent<ZombieBody>();
        // Tested in this order; "ForearmRb" does not contain "ArmRb".
        if (NameHas(name, "HeadRb")) {
            if (!part) part = n.AddComponent<HumanHead>();
            part->bodyType = BodyType::Head;
        } else if (NameHas(name, "NeckRb")) {
            // The neck behaves as a chest part but is typed as head, so it takes the head's damage
            // rate.
            if (!part) part = n.AddComponent<HumanChest>();
            part->bodyType = BodyType::Head;
        } else if (NameHas(name, "ChestRb") || NameHas(name, "HipRb")) {
            if (!part) part = n.AddComponent<HumanChest>();
            part->bodyType = BodyType::Chest;
        } else if (NameHas(name, "ArmRb")) {
            if (!part) part = n.AddComponent<HumanArm>();
            part->bodyType = BodyType::Arm;
        } else if (NameHas(name, "ForearmRb")) {
            if (!part) part = n.AddComponent<HumanForearm>();
            part->bodyType = BodyType::Forearm;
        } else if (NameHas(name, "ThighRb")) {
            if (!part) part = n.AddComponent<HumanThigh>();
            part->bodyType = BodyType::Thigh;
        } else if (NameHas(name, "CalfRb")) {
            if (!part) part = n.AddComponent<HumanCalf>();
            part->bodyType = BodyType::Calf;
        } else if (!part) {
            // A name that matches nothing gets a chest part and keeps that part's own default
            // type.
            part = n.AddComponent<HumanChest>();
        }
        BodyType t = part->bodyType;
        // A weapon hit of 10 costs 20 on the head, 10 on the chest and 5 on a limb. Damage given
        // as a plain amount does not use this rate.
        part->dameRate = t == BodyType::Head ? 2.0f : t == BodyType::Chest ? 1.0f : 0.5f;
        part->SetUp(owner);
        bodyList.push_back(part);
    });
}

// Slots are emptied first, so running this twice does not list a renderer twice. If several nodes
// match one of the single slots, the last one visited stays; the lists collect them all.
void ZombieHumanSkin::SetupWear() {
    wearHair = wearChest = wearHip = nullptr;
    wearArmList.clear();
    wearForeArmList.clear();
    wearThighList.clear();
    wearCalfList.clear();
    wearFootList.clear();
    WalkBelow(node(), [&](Node& n) {
        auto* sr = n.GetComponent<SpriteRenderer>();
        if (!sr) return;
        const std::string& name = n.name();
        // First match wins; case-sensitive ("Wearforearm" with a small f).
        if (NameHas(name, "WearHair"))
            wearHair = sr;
        else if (NameHas(name, "WearChest"))
            wearChest = sr;
        else if (NameHas(name, "WearHip"))
            wearHip = sr;
        else if (NameHas(name, "WearArm"))
            wearArmList.push_back(sr);
        else if (NameHas(name, "Wearforearm"))
            wearForeArmList.push_back(sr);
        else if (NameHas(name, "WearThigh"))
            wearThighList.push_back(sr);
        else if (NameHas(name, "WearCalf"))
            wearCalfList.push_back(sr);
        else if (NameHas(name, "WearFoot"))
            wearFootList.push_back(sr);
    });
}

void ZombieHumanSkin::SetupBlood2() {
    SetupBloodSprites(spriteList);
}

}  // namespace ll

/*
 * Exercises the zombie skin components on small hand-built node trees. The tests fill the sprite
 * and colour lists, call SetupWear, ClearBlood, SetupBlood2 or OnInits directly, then read
 * sprites, colours and active flags back from the renderers and nodes. Because OnInits picks at
 * random, those tests repeat it many times: rules that must hold on each spawn are asserted inside
 * the loop, while coverage and frequencies are judged after it. Sprites are told apart by address,
 * so a sprite's index in its source list shows which outfit was picked.
 */
#include <algorithm>
#include <deque>
#include <set>

#include "BodyFixture.h"
#include "game/enemy/zombie/ZombieTankSkin.h"
#include "game/helper/RandomSprite.h"

using namespace ll;
using namespace ll::test;

namespace {

// Named sprites that live as long as the test.
struct Sprites {
    // A deque because emplace_back leaves references to existing elements valid. The skin lists
    // hold raw pointers into this store, and a vector that reallocated would leave them dangling.
    std::deque<Sprite> store;
    // Names are the stem plus an index from 0, so Make("arm", 3) gives arm0, arm1 and arm2. Calls
    // add to the same store, so earlier results stay usable; a count of 0 returns an empty list.
    std::vector<const Sprite*> Make(const std::string& stem, int count) {
        std::vector<const Sprite*> out;
        for (int i = 0; i < count; ++i) {
            Sprite& s = store.emplace_back();
            s.name = stem + std::to_string(i);
            out.push_back(&s);
        }
        return out;
    }
};

// Returns the position of the first equal element, or -1 when there is none. For sprites this
// compares pointers, so a null sprite gives -1 as long as the list holds no null.
template <typename T>
int IndexOf(const std::vector<T>& list, const T& v) {
    auto it = std::find(list.begin(), list.end(), v);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Exact float comparison is fine here because the tests compare colours copied from a list or from
// another renderer, not computed ones.
bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A dressed human zombie with no physics: slots named as the template names them.
class HumanSkinTest : public BodyTest {
  protected:
    // The wear nodes have to exist before SetupWear, which fills the slots from them. The sprite
    // and colour lists are set afterwards, in time for the first OnInits. Each Left node is
    // created before its Right one, and the slot order test depends on that.
    void SetUp() override {
        BodyTest::SetUp();
        root = scene->CreateNode("Zombie");
        root->SetActive(false);
        zombie = root->AddComponent<Zombie>();
        skin = root->AddComponent<ZombieHumanSkin>();
        Node* chest = scene->CreateNode("ChestRb", root);
        for (const char* n : {"WearHair", "WearChest", "WearHip"})
            scene->CreateNode(n, chest)->AddComponent<SpriteRenderer>();
        for (const char* side : {"Left", "Right"})
            for (const char* n : {"WearArm", "Wearforearm", "WearThigh", "WearCalf", "WearFoot"})
                scene->CreateNode(std::string(n) + side, chest)->AddComponent<SpriteRenderer>();
        skin->SetupWear();
        skin->manHairList = sprites.Make("manHair", 3);
        skin->womanHairList = sprites.Make("womanHair", 3);
        skin->manChestList = sprites.Make("manChest", 2);
        skin->womanChestList = sprites.Make("womanChest", 2);
        skin->armList = sprites.Make("arm", 3);
        skin->manHipList = sprites.Make("manHip", 2);
        skin->womanHipList = sprites.Make("womanHip", 4);
        skin->thighList = sprites.Make("thigh", 4);
        // Neither chest colour has any blue. The fixed look test relies on this: its dress has
        // blue 0.9, so a recolour from this list would show as 0.
        skin->colorChestList = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        skin->colorHipList = {{0, 0, 1, 1}, {1, 1, 0, 1}};
        skin->colorHairList = {{0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.8f, 0.2f, 1}};
        skin->colorFootList = {{0.3f, 0.2f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}};
    }
    Node* root = nullptr;
    Zombie* zombie = nullptr;
    ZombieHumanSkin* skin = nullptr;
    Sprites sprites;
};

}  // namespace

TEST_F(HumanSkinTest, WearSlotsAreFoundByCaseSensitiveNameInOrder) {
    EXPECT_EQ(skin->wearHair->node().name(), "WearHair");
    EXPECT_EQ(skin->wearChest->node().name(), "WearChest");
    EXPECT_EQ(skin->wearHip->node().name(), "WearHip");
    struct Row {
        const std::vector<SpriteRenderer*>* list;
        const char* stem;
    };
    for (Row row : {Row{&skin->wearArmList, "WearArm"}, Row{&skin->wearForeArmList, "Wearforearm"},
                    Row{&skin->wearThighList, "WearThigh"}, Row{&skin->wearCalfList, "WearCalf"},
                    Row{&skin->wearFootList, "WearFoot"}}) {
        SCOPED_TRACE(row.stem);
        // ASSERT rather than EXPECT, since the next lines index elements 0 and 1 and must not run
        // on a shorter list.
        ASSERT_EQ(row.list->size(), 2u);
        EXPECT_EQ((*row.list)[0]->node().name(), std::string(row.stem) + "Left");
        EXPECT_EQ((*row.list)[1]->node().name(), std::string(row.stem) + "Right");
    }
    // "WearForearm" (capital F) is not a forearm slot; "WearHairBand" is the hair slot (first match).
    Node* chest = root->Find("ChestRb");
    scene->CreateNode("WearForearmX", chest)->AddComponent<SpriteRenderer>();
    Node* band = scene->CreateNode("WearHairBand", chest);
    band->AddComponent<SpriteRenderer>();
    // A second run has to rebuild the lists, not add to them: the two forearms were already found
    // in SetUp, so appending would make four.
    skin->SetupWear();
    EXPECT_EQ(skin->wearForeArmList.size(), 2u);
    EXPECT_EQ(skin->wearHair->GetNode(), band);
}

// Hair decides whether a spawn counts as a man or a woman, and the other slots are then checked
// against that choice. This works because the fixture's lists share no sprites.
TEST_F(HumanSkinTest, EverySpawnDressesAManOrAWomanByTheListRules) {
    std::set<std::string> seen;
    for (int spawn = 0; spawn < 400; ++spawn) {
        std::vector<bool> forearmBefore;
        // Remembers the state left by the previous spawn, since a bare-armed outfit must not touch
        // the forearms. activeSelf is read because the root is inactive, which would make an
        // activeInHierarchy check false for all of them.
        for (SpriteRenderer* s : skin->wearForeArmList) forearmBefore.push_back(s->node().activeSelf());
        skin->OnInits(zombie);

        const Sprite* hair = skin->wearHair->sprite;
        bool man = IndexOf(skin->manHairList, hair) >= 0;
        const Sprite* arm = skin->wearArmList[0]->sprite;
        for (SpriteRenderer* s : skin->wearArmList) ASSERT_EQ(s->sprite, arm) << "both sleeves match";
        int a = IndexOf(skin->armList, arm);
        if (man) {
            ASSERT_GE(IndexOf(skin->manChestList, skin->wearChest->sprite), 0);
            ASSERT_GE(IndexOf(skin->manHipList, skin->wearHip->sprite), 0);
        } else {
            ASSERT_GE(IndexOf(skin->womanHairList, hair), 0);
            ASSERT_GE(IndexOf(skin->womanChestList, skin->wearChest->sprite), 0);
        }
        // For a man this is -1, because his hip sprite comes from a separate list, so he takes the
        // sleeved branch below.
        int h = IndexOf(skin->womanHipList, skin->wearHip->sprite);
        // Women's hips 0 and 2 go with no arm sprite, while 1 and 3 need sleeves. With hip 2, for
        // example, the arm sprite must be null and the forearms keep whatever state they had
        // before the call.
        if (!man && (h == 0 || h == 2)) {
            seen.insert("bare arms");
            ASSERT_EQ(arm, nullptr) << "outfit " << h << " is worn with bare arms";
            for (size_t i = 0; i < forearmBefore.size(); ++i)
                ASSERT_EQ(skin->wearForeArmList[i]->node().activeSelf(), forearmBefore[i])
                    << "forearms left alone";
        } else {
            seen.insert(man ? "man" : "woman in sleeves");
            ASSERT_GE(a, 0);
            // Sleeve 1 hides both forearms; sleeves 0 and 2 must switch them on again, even if an
            // earlier spawn hid them.
            for (SpriteRenderer* s : skin->wearForeArmList)
                ASSERT_EQ(s->node().activeSelf(), a != 1) << "sleeve " << a;
            seen.insert("sleeve " + std::to_string(a));
        }
        int t = IndexOf(skin->thighList, skin->wearThighList[0]->sprite);
        ASSERT_GE(t, 0);
        for (SpriteRenderer* s : skin->wearThighList) ASSERT_EQ(s->sprite, skin->thighList[t]);
        // Thighs 1 and 3 hide the calves, 0 and 2 show them. As with the forearms, the state must
        // be set both ways because the same zombie is dressed again and again.
        for (SpriteRenderer* s : skin->wearCalfList)
            ASSERT_EQ(s->node().activeSelf(), t != 1 && t != 3) << "legs " << t;
        seen.insert("thigh " + std::to_string(t));

        // One top colour, one hip colour, one shoe colour per spawn.
        Color top = skin->wearChest->color, hip = skin->wearHip->color, shoe = skin->wearFootList[0]->color;
        ASSERT_TRUE(Same(skin->wearHair->color, skin->colorHairList[0]) ||
                    Same(skin->wearHair->color, skin->colorHairList[1]));
        for (auto* s : skin->wearArmList) ASSERT_TRUE(Same(s->color, top));
        for (auto* s : skin->wearForeArmList) ASSERT_TRUE(Same(s->color, top));
        for (auto* s : skin->wearThighList) ASSERT_TRUE(Same(s->color, hip));
        for (auto* s : skin->wearCalfList) ASSERT_TRUE(Same(s->color, hip));
        for (auto* s : skin->wearFootList) ASSERT_TRUE(Same(s->color, shoe));
        ASSERT_TRUE(Same(top, skin->colorChestList[0]) || Same(top, skin->colorChestList[1]));
    }
    // Guards against the loop passing without reaching a branch. Sleeve 0 and thigh 0 are valid
    // results but are not required to turn up.
    for (const char* c :
         {"man", "woman in sleeves", "bare arms", "sleeve 1", "sleeve 2", "thigh 1", "thigh 2", "thigh 3"})
        EXPECT_TRUE(seen.count(c)) << c << " never came up";
}

TEST_F(HumanSkinTest, FixedLookKeepsClothesAndColoursButStillRandomisesBlood) {
    skin->allowChangeColor = false;
    // Pure green, so if the skin colour were applied the head's red would drop from 0.5 to 0.
    skin->colorList = {{0, 1, 0, 1}};
    Node* part = scene->CreateNode("HeadRb", root);
    part->AddComponent<SpriteRenderer>();
    auto* head = part->AddComponent<ZombieBody>();
    head->bodyRender = part->GetComponent<SpriteRenderer>();
    head->bodyRender->color = {0.5f, 0.4f, 0.3f, 1};
    skin->bodyList = {head};
    auto* blood = scene->CreateNode("Blood", part)->AddComponent<SpriteRenderer>();
    skin->bloodList = {blood};
    std::vector<const Sprite*> pool = sprites.Make("ZombieBloodHead", 3);
    std::vector<const Sprite*> other = sprites.Make("ZombieBloodChest", 2);
    // The pool mixes three head sprites with two chest sprites. SetupBlood2 must narrow it to the
    // first three for an overlay under HeadRb, so it has to run after both bloodList and
    // spriteList are set.
    pool.insert(pool.end(), other.begin(), other.end());
    skin->spriteList = pool;
    skin->SetupBlood2();
    // Belongs to none of the fixture's lists, so any random pick for the chest would replace this
    // pointer and be noticed.
    Sprite dress;
    skin->wearChest->SetSprite(&dress);
    skin->wearChest->color = {0.2f, 0.2f, 0.9f, 1};

    std::set<const Sprite*> bloodSprites;
    int shown = 0;
    for (int spawn = 0; spawn < 200; ++spawn) {
        skin->OnInits(zombie);
        ASSERT_EQ(skin->wearChest->sprite, &dress);
        ASSERT_FLOAT_EQ(skin->wearChest->color.b, 0.9f);
        ASSERT_FLOAT_EQ(head->bodyRender->color.r, 0.5f) << "no skin colour either";
        shown += blood->enabled() ? 1 : 0;
        // Recorded on hidden spawns too, so a sprite outside the three head ones, null included,
        // would break the set comparison at the end.
        bloodSprites.insert(blood->sprite);
    }
    // For an even chance, 200 spawns average 100 shown with a standard deviation of about 7, so
    // these limits lie more than five deviations away and chance failures are very rare.
    EXPECT_GT(shown, 60);
    EXPECT_LT(shown, 140);
    EXPECT_EQ(bloodSprites, (std::set<const Sprite*>{pool[0], pool[1], pool[2]})) << "only the head's blood";
}

TEST_F(BodyTest, BloodOverlaysGetTheSpritesOfTheirPartAndSide) {
    Node* root = scene->CreateNode("Zombie");
    root->SetActive(false);
    auto* skin = root->AddComponent<ZombieHumanSkin>();
    Sprites sprites;
    for (const char* stem : {"ZombieBloodHead", "ZombieBloodArmLeft", "ZombieBloodForearmLeft",
                             "ZombieBloodForearmRight", "ZombieBloodCalfLeft", "ZombieBloodCalfRight"}) {
        auto made = sprites.Make(stem, 1);
        skin->spriteList.push_back(made[0]);
    }
    struct Row {
        const char* parent;  // "" for none
        const char* part;
        const char* stem;  // of the sprites it gets; "" for all of them
    };
    const Row rows[] = {
        {"", "HeadRb", "ZombieBloodHead"},
        {"", "LeftArmRb", "ZombieBloodArmLeft"},
        {"LeftArmRb", "ForearmRb", "ZombieBloodForearmLeft"},
        {"RightArmRb", "ForearmRb", "ZombieBloodForearmRight"},
        {"LeftThighRb", "CalfRb", "ZombieBloodCalfLeft"},
        {"Thigh", "CalfRb", "ZombieBloodCalfRight"},  // no "Left" above: the right side
        {"", "Tail", ""},                             // unknown: every sprite
    };
    std::vector<SpriteRenderer*> overlays;
    for (const Row& row : rows) {
        // An empty parent string starts with the terminator, so the part hangs directly under the
        // root. Otherwise a new parent node is made for that row, even if the name was used
        // before.
        Node* above = *row.parent ? scene->CreateNode(row.parent, root) : root;
        Node* part = scene->CreateNode(row.part, above);
        overlays.push_back(scene->CreateNode("Blood", part)->AddComponent<SpriteRenderer>());
    }
    SpriteRenderer* notBlood = scene->CreateNode("Scar", root)->AddComponent<SpriteRenderer>();
    skin->bloodList = overlays;
    skin->bloodList.push_back(notBlood);
    // Must come before SetupBlood2 so that the Scar renderer is gone from the list. The comparison
    // also checks that the remaining overlays keep their order, which the index-based loop below
    // needs.
    skin->ClearBlood();
    EXPECT_EQ(skin->bloodList, overlays) << "only nodes named Blood stay";
    skin->SetupBlood2();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(std::string(rows[i].parent) + "/" + rows[i].part);
        auto* rs = overlays[i]->node().GetComponent<RandomSprite>();
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->spriteRenderer, overlays[i]);
        // A known part gets exactly one of the six sprites; Tail gets all six. An empty stem is
        // found in any name, so for Tail the size check is the one that counts.
        EXPECT_EQ(rs->spriteList.size(), *rows[i].stem ? 1u : skin->spriteList.size());
        for (const Sprite* s : rs->spriteList) EXPECT_NE(s->name.find(rows[i].stem), std::string::npos);
    }
}

TEST_F(BodyTest, TankWearsAHatAndArmourHalfTheTimeEachAndLimbsInSkinColour) {
    Node* root = scene->CreateNode("Tank");
    root->SetActive(false);
    auto* zombie = root->AddComponent<Zombie>();
    auto* skin = root->AddComponent<ZombieTankSkin>();
    Node* chest = scene->CreateNode("ChestRb", root);
    auto* body = chest->AddComponent<ZombieBody>();
    body->bodyRender = chest->AddComponent<SpriteRenderer>();
    skin->bodyList = {body};
    skin->colorList = {{0.4f, 0.7f, 0.4f, 1}, {0.6f, 0.6f, 0.5f, 1}};
    auto* limb = scene->CreateNode("Hand", chest)->AddComponent<SpriteRenderer>();
    skin->limbList = {limb};
    skin->wearHair = scene->CreateNode("WearHair", chest)->AddComponent<SpriteRenderer>();
    Sprites sprites;
    skin->manHairList = sprites.Make("hair", 2);
    skin->colorHairList = {{0, 0, 0, 1}};
    skin->objhat = scene->CreateNode("Hat", chest);
    skin->objArmor = scene->CreateNode("Armor", chest);

    const int spawns = 4000;
    int hats = 0, armours = 0, both = 0;
    for (int i = 0; i < spawns; ++i) {
        skin->OnInits(zombie);
        // Compares the limb with the body and not with a fixed entry, since either of the two skin
        // colours may be drawn.
        ASSERT_TRUE(Same(limb->color, body->bodyRender->color));
        ASSERT_NE(IndexOf(skin->manHairList, skin->wearHair->sprite), -1);
        bool hat = skin->objhat->activeSelf(), armour = skin->objArmor->activeSelf();
        hats += hat;
        armours += armour;
        both += hat && armour;
    }
    // With 4000 spawns the standard deviation of each share is about 0.008, so 0.04 allows five of
    // them: between 1840 and 2160 hats.
    EXPECT_NEAR(hats / double(spawns), 0.5, 0.04);
    EXPECT_NEAR(armours / double(spawns), 0.5, 0.04);
    // Two independent halves meet in a quarter of spawns, about 1000. If one draw decided both hat
    // and armour, this share would be near 0.5 or 0 while the two checks above still passed.
    EXPECT_NEAR(both / double(spawns), 0.25, 0.03) << "independent";
}

#include "game/prefabs/ZombiePrefabs.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/ConfigAssets.h"
#include "game/data/SaveKey.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieAttack.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieHumanSkin.h"
#include "game/enemy/zombie/ZombieMove.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/enemy/zombie/ZombieTankSkin.h"
#include "game/enemy/zombie/ZombieVomit.h"
#include "game/enemy/zombie/ZombieVomitAttack.h"
#include "game/prefabs/PrefabParts.h"

namespace ll {
namespace {

// ---- looks -------------------------------------------------------------------

Color Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

std::vector<Color> Palette(std::initializer_list<uint32_t> list) {
    std::vector<Color> out;
    for (uint32_t c : list) out.push_back(Hex(c));
    return out;
}

// The colours a zombie's look picks from at spawn.
struct Palettes {
    // Skins from grey-green to sickly yellow and bruised purple.
    std::vector<Color> skin =
        Palette({0x9DB08A, 0x8FA678, 0xA9B7A0, 0xB5B878, 0xC9C27A, 0xA38FA8, 0x8E7F9C, 0x98A49A});
    std::vector<Color> dog = Palette({0x8A7A66, 0x6E6458, 0x9A8C7A, 0x7A7F72, 0x857082});
    // Torn clothes in muted colours.
    std::vector<Color> top =
        Palette({0x6B7A8F, 0x8C5A4A, 0x5E6B52, 0x9A8F78, 0x7A4E5E, 0xB0A99A, 0x4F5560, 0x7F6A4C});
    std::vector<Color> bottom = Palette({0x3E4A5A, 0x4A5B73, 0x5A4A3A, 0x3A3A3E, 0x6E6350, 0x5B3E48});
    std::vector<Color> hair = Palette({0x2A2220, 0x4A3424, 0x8A6A3A, 0x6E6E6E, 0x7A3A22, 0xC8C0B0});
    std::vector<Color> shoes = Palette({0x2A2228, 0x4A3A2E, 0x5A5A5E, 0x6E2E2A});
};

const Palettes& Colors() {
    static const Palettes p;
    return p;
}

std::vector<const Sprite*> Sprites(std::initializer_list<const char*> names) {
    std::vector<const Sprite*> out;
    for (const char* n : names)
        if (const Sprite* s = SpriteLibrary::Default().Get(n)) out.push_back(s);
    return out;
}

// Blood overlay sprites: "ZombieBlood<Part>[Side]_<n>" for walkers, the same
// stems prefixed "Tank" at the tank's size.
std::vector<const Sprite*> BloodSprites(bool tank) {
    static const char* STEMS[] = {"ZombieBloodHead",         "ZombieBloodChest",     "ZombieBloodHip",
                                  "ZombieBloodArmLeft",      "ZombieBloodArmRight",  "ZombieBloodForearmLeft",
                                  "ZombieBloodForearmRight", "ZombieBloodThighLeft", "ZombieBloodThighRight",
                                  "ZombieBloodCalfLeft",     "ZombieBloodCalfRight"};
    std::vector<const Sprite*> out;
    for (const char* stem : STEMS)
        for (int i = 1; i <= 3; ++i)
            if (const Sprite* s =
                    SpriteLibrary::Default().Find(Format("{}{}_{}", tank ? "Tank" : "", stem, i)))
                out.push_back(s);
    return out;
}

std::vector<ClipPtr> Clips(const std::vector<const char*>& names) {
    std::vector<ClipPtr> out;
    for (const char* n : names)
        if (ClipPtr c = ClipLibrary::Shared().Find(n)) out.push_back(std::move(c));
    return out;
}

// ---- the ragdoll ---------------------------------------------------------------

enum class Shape { Circle, Capsule, Box };

struct Body {
    Shape shape;
    Vec2 size;  // circle: (diameter, -)
    Vec2 offset;
    float mass;
};

struct Hinge {
    float lower, upper;  // degrees, from the template pose
    float breakForce, breakTorque;
};

SpriteRenderer* Art(Node* n, const std::string& sprite, int order) {
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    return r;
}

Node* Child(Scene& scene, Node* parent, const char* name, Vec2 pos, const std::string& sprite, int order) {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPosition(pos);
    if (!sprite.empty()) Art(n, sprite, order);
    return n;
}

// A living part: kinematic (the animator drives it), on the living layer, its
// collider matching the sprite, and the authored hinge to its parent part
// (left disabled: the part builds its live joint from it).
Node* PartNode(Scene& scene, Node* parent, const char* name, Vec2 pos, const std::string& sprite, int order,
               const Body& b, const Hinge* hinge, float k) {
    Node* n = Child(scene, parent, name, pos * k, sprite, order);
    n->SetLayer(ZombieBodyLayer());
    auto* rb = n->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetMass(b.mass);
    rb->SetAngularDrag(1.0f);
    Collider2D* col = nullptr;
    if (b.shape == Shape::Circle) {
        auto* c = n->AddComponent<CircleCollider2D>();
        c->radius = b.size.x * 0.5f * k;
        col = c;
    } else if (b.shape == Shape::Capsule) {
        auto* c = n->AddComponent<CapsuleCollider2D>();
        c->size = b.size * k;
        col = c;
    } else {
        auto* c = n->AddComponent<BoxCollider2D>();
        c->size = b.size * k;
        col = c;
    }
    col->offset = b.offset * k;
    col->friction = 0.8f;
    if (hinge) {
        auto* j = n->AddComponent<HingeJoint2D>();
        j->anchor = {0, 0};  // sprites and nodes pivot at the joint
        j->autoConfigureConnectedAnchor = true;
        j->SetConnectedBody(parent->GetComponent<Rigidbody2D>());
        j->SetLimits(hinge->lower, hinge->upper);
        j->SetUseLimits(true);
        j->breakForce = hinge->breakForce;
        j->breakTorque = hinge->breakTorque;
        j->SetEnabled(false);
    }
    return n;
}

// Draw order inside the zombie's sorting group, back to front; a part's
// clothing and blood sit just over it.
enum Order {
    FAR_CALF = 2,
    FAR_FOOT = 6,
    FAR_THIGH = 9,
    FAR_ARM = 13,
    FAR_FOREARM = 17,
    FAR_HAND = 21,
    HIP = 24,
    NEAR_CALF = 28,
    NEAR_FOOT = 32,
    NEAR_THIGH = 35,
    NECK = 38,
    CHEST = 40,
    HEAD = 45,
    NEAR_ARM = 52,
    NEAR_FOREARM = 56,
    NEAR_HAND = 60,
};
constexpr int WEAR = 1, BLOOD = 2;

// Per-kind tuning of the human rig.
struct HumanRig {
    float k = 1;          // size
    float massRate = 1;   // part masses
    float breakRate = 1;  // joint break limits
    std::string prefix;   // body sprites
    bool tank = false;    // fixed work clothes, hat and armour instead of random clothes
    float rootMass = 4;   // what a push moves
    float groundWidth = 10;
};

// Masses in kg-like units: a walker weighs about 15.
const Body HEAD_BODY{Shape::Circle, {0.31f, 0}, {-0.02f, 0.16f}, 1.2f};
const Body NECK_BODY{Shape::Capsule, {0.12f, 0.2f}, {0, 0.05f}, 0.4f};
const Body CHEST_BODY{Shape::Box, {0.34f, 0.46f}, {0, 0.23f}, 3.5f};
const Body HIP_BODY{Shape::Box, {0.3f, 0.2f}, {0, -0.02f}, 2.5f};
const Body ARM_BODY{Shape::Capsule, {0.13f, 0.4f}, {0, -0.135f}, 0.8f};
const Body FOREARM_BODY{Shape::Capsule, {0.11f, 0.42f}, {0, -0.15f}, 0.6f};
const Body THIGH_BODY{Shape::Capsule, {0.17f, 0.6f}, {0, -0.215f}, 1.5f};
const Body CALF_BODY{Shape::Capsule, {0.14f, 0.54f}, {0, -0.22f}, 1.0f};

// Limits from the standing pose (counter-clockwise positive: a hanging limb
// swings back, the upright chest and head bow forward). Break limits stay
// above what a landing corpse puts on them; the head's gives way to the
// killing blow's fling, and limbs are torn by hits, not by their joints.
const Hinge NECK_HINGE{-20, 40, 400, 150};
const Hinge HEAD_HINGE{-30, 40, 250, 100};
const Hinge CHEST_HINGE{-20, 60, 600, 250};
const Hinge ARM_HINGE{-170, 60, 400, 150};
const Hinge FOREARM_HINGE{-140, 0, 150, 60};
const Hinge THIGH_HINGE{-100, 30, 500, 200};
const Hinge CALF_HINGE{0, 130, 450, 200};

Hinge Scaled(const Hinge& h, float rate) {
    return {h.lower, h.upper, h.breakForce * rate, h.breakTorque * rate};
}
Body Massed(const Body& b, float rate) {
    return {b.shape, b.size, b.offset, b.mass * rate};
}

struct HumanParts {
    Node* hip = nullptr;
    Node* head = nullptr;
    Node* nearForearm = nullptr;
    Node* calves[2] = {};
    std::vector<SpriteRenderer*> hands, feet;
};

void BuildArm(Scene& scene, Node* chest, const HumanRig& rig, bool nearSide, HumanParts& parts) {
    const float k = rig.k;
    const std::string& p = rig.prefix;
    const int armOrder = nearSide ? NEAR_ARM : FAR_ARM;
    const int foreOrder = nearSide ? NEAR_FOREARM : FAR_FOREARM;
    const int handOrder = nearSide ? NEAR_HAND : FAR_HAND;
    const Hinge armHinge = Scaled(ARM_HINGE, rig.breakRate);
    const Hinge foreHinge = Scaled(FOREARM_HINGE, rig.breakRate);
    Node* arm = PartNode(scene, chest, nearSide ? ZombieNodes::ARM_R : ZombieNodes::ARM_L,
                         {nearSide ? 0.0f : 0.03f, 0.40f}, p + "arm", armOrder,
                         Massed(ARM_BODY, rig.massRate), &armHinge, k);
    const std::string side = nearSide ? "Right_1" : "Left_1";
    Child(scene, arm, ZombieNodes::BLOOD, {}, "ZombieBloodArm" + side, armOrder + BLOOD);
    Child(scene, arm, "WearArm", {}, rig.tank ? "zombie_tank_sleeve" : "zombie_sleeve_long", armOrder + WEAR);
    Node* fore = PartNode(scene, arm, ZombieNodes::FOREARM, {0, -0.27f}, p + "forearm", foreOrder,
                          Massed(FOREARM_BODY, rig.massRate), &foreHinge, k);
    Child(scene, fore, ZombieNodes::BLOOD, {}, "ZombieBloodForearm" + side, foreOrder + BLOOD);
    if (!rig.tank) Child(scene, fore, "Wearforearm", {}, "zombie_cuff", foreOrder + WEAR);
    Node* hand = Child(scene, fore, ZombieNodes::HAND, Vec2{0, -0.25f} * k, p + "hand", handOrder);
    parts.hands.push_back(hand->GetComponent<SpriteRenderer>());
    if (nearSide) {
        parts.nearForearm = fore;
        Child(scene, fore, ZombieNodes::HAND_ATTACK_POS, Vec2{0, -0.3f} * k, "", 0);
    }
}

void BuildLeg(Scene& scene, Node* hip, const HumanRig& rig, bool nearSide, HumanParts& parts) {
    const float k = rig.k;
    const std::string& p = rig.prefix;
    const int thighOrder = nearSide ? NEAR_THIGH : FAR_THIGH;
    const int calfOrder = nearSide ? NEAR_CALF : FAR_CALF;
    const int footOrder = nearSide ? NEAR_FOOT : FAR_FOOT;
    const Hinge thighHinge = Scaled(THIGH_HINGE, rig.breakRate);
    const Hinge calfHinge = Scaled(CALF_HINGE, rig.breakRate);
    Node* thigh = PartNode(scene, hip, nearSide ? ZombieNodes::THIGH_R : ZombieNodes::THIGH_L,
                           {nearSide ? -0.02f : 0.04f, -0.04f}, p + "thigh", thighOrder,
                           Massed(THIGH_BODY, rig.massRate), &thighHinge, k);
    const std::string side = nearSide ? "Right_1" : "Left_1";
    Child(scene, thigh, ZombieNodes::BLOOD, {}, "ZombieBloodThigh" + side, thighOrder + BLOOD);
    Child(scene, thigh, "WearThigh", {}, rig.tank ? "zombie_tank_leg" : "zombie_leg_long", thighOrder + WEAR);
    Node* calf = PartNode(scene, thigh, ZombieNodes::CALF, {0, -0.43f}, p + "calf", calfOrder,
                          Massed(CALF_BODY, rig.massRate), &calfHinge, k);
    Child(scene, calf, ZombieNodes::BLOOD, {}, "ZombieBloodCalf" + side, calfOrder + BLOOD);
    if (!rig.tank) Child(scene, calf, "WearCalf", {}, "zombie_shin", calfOrder + WEAR);
    Node* foot = Child(scene, calf, ZombieNodes::FOOT, Vec2{0, -0.38f} * k, p + "foot", footOrder);
    Child(scene, foot, "WearFoot", {}, rig.tank ? "zombie_tank_boot" : "zombie_shoe", footOrder + WEAR);
    parts.feet.push_back(foot->GetComponent<SpriteRenderer>());
    parts.calves[nearSide ? 1 : 0] = calf;
}

// The parts of a human zombie below `root`, feet at the root's origin.
HumanParts BuildHumanRig(Scene& scene, Node* root, const HumanRig& rig) {
    const float k = rig.k;
    const std::string& p = rig.prefix;
    HumanParts parts;
    const Hinge chestHinge = Scaled(CHEST_HINGE, rig.breakRate);
    const Hinge neckHinge = Scaled(NECK_HINGE, rig.breakRate);
    const Hinge headHinge = Scaled(HEAD_HINGE, rig.breakRate);

    // The hip is the ragdoll's root part: no joint, the rest hangs from it.
    Node* hip = PartNode(scene, root, ZombieNodes::HIP, {0, 0.92f}, p + "hip", HIP,
                         Massed(HIP_BODY, rig.massRate), nullptr, k);
    Child(scene, hip, ZombieNodes::BLOOD, {}, "ZombieBloodHip_1", HIP + BLOOD);
    Child(scene, hip, "WearHip", {}, rig.tank ? "zombie_tank_pants" : "zombie_hip_man_1", HIP + WEAR);
    parts.hip = hip;
    BuildLeg(scene, hip, rig, false, parts);
    BuildLeg(scene, hip, rig, true, parts);

    Node* chest = PartNode(scene, hip, ZombieNodes::CHEST, {0, 0.06f}, p + "chest", CHEST,
                           Massed(CHEST_BODY, rig.massRate), &chestHinge, k);
    Child(scene, chest, ZombieNodes::BLOOD, {}, "ZombieBloodChest_1", CHEST + BLOOD);
    Child(scene, chest, "WearChest", {}, rig.tank ? "zombie_tank_shirt" : "zombie_chest_man_1", CHEST + WEAR);
    if (rig.tank) Child(scene, chest, ZombieNodes::ARMOR, {}, "zombie_tank_armor", CHEST + BLOOD + 1);

    Node* neck = PartNode(scene, chest, ZombieNodes::NECK, {-0.02f, 0.44f}, p + "neck", NECK,
                          Massed(NECK_BODY, rig.massRate), &neckHinge, k);
    Node* head = PartNode(scene, neck, ZombieNodes::HEAD, {-0.005f, 0.09f}, p + "head", HEAD,
                          Massed(HEAD_BODY, rig.massRate), &headHinge, k);
    // "Blood" first: the part takes its first child of that name as its overlay.
    Child(scene, head, ZombieNodes::BLOOD, {}, "ZombieBloodHead_1", HEAD + BLOOD);
    Child(scene, head, ZombieNodes::EYES, {}, p + "eyes", HEAD + 3);
    Child(scene, head, ZombieNodes::MOUTH, {}, p + "mouth", HEAD + 3);
    Child(scene, head, "WearHair", {}, "zombie_hair_man_1", HEAD + 4);
    if (rig.tank) Child(scene, head, ZombieNodes::HAT, {}, "zombie_tank_hat", HEAD + 5);
    Child(scene, head, ZombieNodes::ATTACK_POS, Vec2{-0.2f, 0.08f} * k, "", 0);
    Child(scene, head, ZombieNodes::MOUNTH_POS, Vec2{-0.2f, 0.08f} * k, "", 0);
    parts.head = head;

    BuildArm(scene, chest, rig, false, parts);
    BuildArm(scene, chest, rig, true, parts);
    return parts;
}

// The zombie's own ground: a static strip under its feet that moves with it
// while it walks, and that its corpse and torn limbs rest on.
Collider2D* BuildGround(Scene& scene, Node* root, float width) {
    Node* g = scene.CreateNode(ZombieNodes::GROUND, root);
    g->SetTag(SaveKey::ground);
    g->SetLayer(GroundLayer());
    g->SetLocalPosition({0, -0.1f});
    // A body of its own, so the strip is not a fixture of the root's body.
    g->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    auto* box = g->AddComponent<BoxCollider2D>();
    box->size = {width, 0.2f};
    box->friction = 0.9f;
    return box;
}

// Root, body, collider, sorting group and animator; the caller adds the zombie class.
Node* BuildRoot(Scene& scene, const char* name, float rootMass, Vec2 colliderSize) {
    SetupZombieLayers();
    Node* root = scene.CreateNode(name);
    root->SetActive(false);  // hooks first run at spawn, in place
    root->SetLayer(ZombieRootLayer());
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);  // the walk moves it along the road; nothing holds it up
    rb->SetFreezeRotation(true);
    rb->SetMass(rootMass);
    auto* col = root->AddComponent<BoxCollider2D>();
    col->size = colliderSize;
    col->offset = {0, colliderSize.y * 0.5f};
    auto* group = root->AddComponent<SortingGroup>();
    group->sortingOrder = 9;  // GameManager::liveLayer; OnInits sets it again
    root->AddComponent<Animator>();
    return root;
}

struct ZombieLook {
    const char* name;
    EnemyType type;
    const char* controller;
    HumanRig rig;
    std::vector<const char*> coming;
};

template <typename T>
T* Wire(Node* root, const ZombieTemplateOptions& options, const ZombieLook& look) {
    auto* zombie = root->AddComponent<T>();
    zombie->body = root->GetComponent<Rigidbody2D>();
    zombie->bodyCollider = root->GetComponent<BoxCollider2D>();
    zombie->sortingGroup = root->GetComponent<SortingGroup>();
    zombie->anim = root->GetComponent<Animator>();
    zombie->comingClipList = Clips(look.coming);
    if (options.assets) zombie->asset = options.assets(look.type);
    std::string dir = options.animDir;
    if (dir.empty()) dir = std::string(DefaultContentDir()).append("/anim");
    if (auto controller = ZombieController(dir, look.controller)) zombie->anim->SetController(controller);
    return zombie;
}

ZombieHealth* AddHealth(Node* root, Collider2D* ground, std::vector<Rigidbody2D*> pushedDown) {
    auto* health = root->AddComponent<ZombieHealth>();
    health->ground = ground;
    health->clipList = Clips({"melee_hit"});
    health->bodyList = std::move(pushedDown);
    return health;
}

void FillHumanWardrobe(ZombieHumanSkin* skin) {
    skin->colorList = Colors().skin;
    skin->colorChestList = Colors().top;
    skin->colorHipList = Colors().bottom;
    skin->colorHairList = Colors().hair;
    skin->colorFootList = Colors().shoes;
    skin->manHairList = Sprites({"zombie_hair_man_1", "zombie_hair_man_2", "zombie_hair_man_3"});
    skin->womanHairList = Sprites({"zombie_hair_woman_1", "zombie_hair_woman_2", "zombie_hair_woman_3"});
    skin->manChestList = Sprites({"zombie_chest_man_1", "zombie_chest_man_2"});
    skin->womanChestList = Sprites({"zombie_chest_woman_1", "zombie_chest_woman_2"});
    // Index 1 leaves the forearms bare.
    skin->armList = Sprites({"zombie_sleeve_long", "zombie_sleeve_short", "zombie_sleeve_torn"});
    skin->manHipList = Sprites({"zombie_hip_man_1", "zombie_hip_man_2"});
    // Indices 0 (skirt) and 2 (dress) are worn with bare arms.
    skin->womanHipList = Sprites({"zombie_hip_woman_1", "zombie_hip_woman_2", "zombie_hip_woman_3"});
    // Indices 1 and 3 leave the calves bare.
    skin->thighList = Sprites({"zombie_leg_long", "zombie_leg_shorts", "zombie_leg_torn", "zombie_leg_cut"});
    skin->spriteList = BloodSprites(false);
}

// Every renderer below `n` whose node name contains "Blood", in tree order.
void CollectBlood(Node* n, std::vector<SpriteRenderer*>& out) {
    for (size_t i = 0; i < n->childCount(); ++i) {
        Node* c = n->child(i);
        if (c->name().find("Blood") != std::string::npos)
            if (auto* r = c->GetComponent<SpriteRenderer>()) out.push_back(r);
        CollectBlood(c, out);
    }
}

Node* BuildHuman(Scene& scene, const ZombieLook& look, const ZombieTemplateOptions& options) {
    const HumanRig& rig = look.rig;
    Node* root = BuildRoot(scene, look.name, rig.rootMass, Vec2{0.5f, 1.8f} * rig.k);
    Collider2D* ground = BuildGround(scene, root, rig.groundWidth);
    HumanParts parts = BuildHumanRig(scene, root, rig);

    ZombieHuman* zombie = nullptr;
    if (look.type == EnemyType::Vomit)
        zombie = Wire<ZombieVomit>(root, options, look);
    else
        zombie = Wire<ZombieHuman>(root, options, look);

    auto* move = root->AddComponent<ZombieMove>();
    auto* health =
        AddHealth(root, ground,
                  {parts.hip->GetComponent<Rigidbody2D>(), parts.calves[0]->GetComponent<Rigidbody2D>(),
                   parts.calves[1]->GetComponent<Rigidbody2D>()});
    ZombieHumanAttack* attack = nullptr;
    if (look.type == EnemyType::Vomit) {
        auto* vomit = root->AddComponent<ZombieVomitAttack>();
        vomit->mounthPos = parts.head->Find(ZombieNodes::MOUNTH_POS);
        static_cast<ZombieVomit*>(zombie)->attack = vomit;
        attack = vomit;
    } else {
        attack = root->AddComponent<ZombieHumanAttack>();
    }
    attack->attackPos = parts.head->Find(ZombieNodes::ATTACK_POS);
    attack->handAttackPos = parts.nearForearm->Find(ZombieNodes::HAND_ATTACK_POS);
    attack->playerLayer = PlayerMask();

    ZombieSkin* skin = nullptr;
    if (rig.tank) {
        // The tank's parts are human parts: the human authoring step makes them,
        // then the tank's own look takes them over.
        auto* dresser = root->AddComponent<ZombieHumanSkin>();
        CollectBlood(root, dresser->bloodList);
        dresser->SetupHumanBody();
        dresser->ClearBlood();
        auto* tank = root->AddComponent<ZombieTankSkin>();
        tank->bodyList = dresser->bodyList;
        tank->bloodList = dresser->bloodList;
        scene.Destroy(dresser);
        tank->colorList = Colors().skin;
        tank->colorHairList = Colors().hair;
        tank->manHairList = Sprites({"zombie_hair_man_1", "zombie_hair_man_2", "zombie_hair_man_3"});
        tank->wearHair = parts.head->Find("WearHair")->GetComponent<SpriteRenderer>();
        tank->objhat = parts.head->Find(ZombieNodes::HAT);
        tank->objArmor = root->FindDeep(ZombieNodes::ARMOR);
        for (auto* r : parts.hands) tank->limbList.push_back(r);
        for (auto* r : parts.feet) tank->limbList.push_back(r);
        tank->SetupBloodSprites(BloodSprites(true));
        skin = tank;
    } else {
        auto* human = root->AddComponent<ZombieHumanSkin>();
        FillHumanWardrobe(human);
        CollectBlood(root, human->bloodList);
        human->SetupHumanBody();
        human->SetupWear();
        human->ClearBlood();
        human->SetupBlood2();
        skin = human;
    }
    // The order of this list is the order of every fan-out.
    zombie->componentList = {move, health, attack, skin};
    GiveOwnCollisionGroup(root);
    return root;
}

// ---- the dog --------------------------------------------------------------------

Node* BuildDog(Scene& scene, const ZombieLook& look, const ZombieTemplateOptions& options) {
    Node* root = BuildRoot(scene, look.name, look.rig.rootMass, {1.0f, 0.6f});
    Collider2D* ground = BuildGround(scene, root, look.rig.groundWidth);

    const Hinge chestHinge{-25, 25, 300, 120};
    const Hinge neckHinge{-30, 35, 250, 100};
    const Hinge headHinge{-35, 35, 160, 70};
    const Hinge upperHinge{-80, 70, 250, 90};
    const Hinge lowerHinge{-100, 20, 150, 60};
    const Hinge thighHinge{-70, 80, 250, 90};
    const Hinge calfHinge{-20, 100, 150, 60};

    // The rear is the ragdoll's root part.
    Node* hip = PartNode(scene, root, ZombieNodes::HIP, {0.28f, 0.42f}, "dog_hip", HIP,
                         {Shape::Box, {0.36f, 0.17f}, {0, 0.01f}, 3.0f}, nullptr, 1);
    Child(scene, hip, ZombieNodes::BLOOD, {}, "dog_blood_hip", HIP + BLOOD);
    Node* chest = PartNode(scene, hip, ZombieNodes::CHEST, {-0.32f, 0.01f}, "dog_chest", CHEST,
                           {Shape::Box, {0.32f, 0.2f}, {-0.01f, 0}, 3.5f}, &chestHinge, 1);
    Child(scene, chest, ZombieNodes::BLOOD, {}, "dog_blood_chest", CHEST + BLOOD);
    Node* neck = PartNode(scene, chest, ZombieNodes::NECK, {-0.14f, 0.06f}, "dog_neck", NECK,
                          {Shape::Capsule, {0.14f, 0.26f}, {-0.05f, 0.04f}, 0.6f}, &neckHinge, 1);
    Node* head = PartNode(scene, neck, ZombieNodes::HEAD, {-0.1f, 0.08f}, "dog_head", HEAD,
                          {Shape::Box, {0.32f, 0.17f}, {-0.1f, 0.03f}, 1.0f}, &headHinge, 1);
    Child(scene, head, ZombieNodes::BLOOD, {}, "dog_blood_head", HEAD + BLOOD);
    Child(scene, head, ZombieNodes::EYES, {}, "dog_eyes", HEAD + 3);
    Child(scene, head, ZombieNodes::MOUTH, {}, "dog_mouth", HEAD + 3);
    Child(scene, head, ZombieNodes::ATTACK_POS, {-0.28f, -0.02f}, "", 0);

    const Body upper{Shape::Capsule, {0.1f, 0.25f}, {0, -0.085f}, 0.5f};
    const Body lower{Shape::Capsule, {0.08f, 0.26f}, {0, -0.1f}, 0.3f};
    const Body thigh{Shape::Capsule, {0.13f, 0.28f}, {0, -0.085f}, 0.7f};
    const Body calf{Shape::Capsule, {0.08f, 0.26f}, {0, -0.1f}, 0.3f};
    for (bool nearSide : {false, true}) {
        const int dz = nearSide ? 30 : 0;
        Node* a = PartNode(scene, chest, nearSide ? ZombieNodes::ARM_R : ZombieNodes::ARM_L,
                           {nearSide ? -0.06f : -0.02f, -0.05f}, "dog_leg_upper", FAR_ARM + dz, upper,
                           &upperHinge, 1);
        PartNode(scene, a, ZombieNodes::FOREARM, {0, -0.17f}, "dog_leg_lower", FAR_FOREARM + dz, lower,
                 &lowerHinge, 1);
        Node* t =
            PartNode(scene, hip, nearSide ? ZombieNodes::THIGH_R : ZombieNodes::THIGH_L,
                     {nearSide ? 0.06f : 0.1f, -0.04f}, "dog_thigh", FAR_THIGH + dz, thigh, &thighHinge, 1);
        PartNode(scene, t, ZombieNodes::CALF, {0, -0.17f}, "dog_calf", FAR_CALF + dz, calf, &calfHinge, 1);
    }

    auto* zombie = Wire<Zombie>(root, options, look);
    auto* move = root->AddComponent<ZombieMove>();
    auto* health = AddHealth(root, ground, {hip->GetComponent<Rigidbody2D>()});
    auto* attack = root->AddComponent<ZombieAttack>();
    attack->attackPos = head->Find(ZombieNodes::ATTACK_POS);
    attack->playerLayer = PlayerMask();
    auto* skin = root->AddComponent<ZombieSkin>();
    skin->colorList = Colors().dog;
    CollectBlood(root, skin->bloodList);
    skin->SetupBody();
    skin->ClearBlood();
    zombie->componentList = {move, health, attack, skin};
    GiveOwnCollisionGroup(root);
    return root;
}

const std::vector<ZombieLook>& Looks() {
    static const std::vector<ZombieLook> looks = [] {
        std::vector<ZombieLook> v;
        HumanRig walker;
        walker.prefix = "zombie_";
        HumanRig runner = walker;
        runner.rootMass = 3.5f;
        HumanRig tank;
        tank.k = 1.17f;
        tank.massRate = 1.8f;
        tank.breakRate = 2.0f;
        tank.prefix = "zombie_tank_";
        tank.tank = true;
        tank.rootMass = 12;
        HumanRig dog;
        dog.rootMass = 2;
        v.push_back({"Zombie_Normal", EnemyType::Normal, "zombie_human", walker, {"zombie_groan"}});
        v.push_back({"Zombie_Run", EnemyType::Run, "zombie_run", runner, {"zombie_groan"}});
        v.push_back({"Zombie_Tank", EnemyType::Tank, "zombie_tank", tank, {"zombie_tank_groan"}});
        v.push_back(
            {"Zombie_Vomit", EnemyType::Vomit, "zombie_vomit", walker, {"zombie_groan", "zombie_vomit"}});
        v.push_back({"Zombie_Dog", EnemyType::Dog, "zombie_dog", dog, {"dog_bark"}});
        return v;
    }();
    return looks;
}

}  // namespace

const char* ZombieTemplateName(EnemyType type) {
    for (const ZombieLook& look : Looks())
        if (look.type == type) return look.name;
    return "";
}

std::vector<std::string> ZombieControllerNames() {
    std::vector<std::string> names;
    for (const ZombieLook& look : Looks())
        if (std::find(names.begin(), names.end(), look.controller) == names.end())
            names.push_back(look.controller);
    return names;
}

std::shared_ptr<const AnimatorController> ZombieController(const std::string& animDir,
                                                           const std::string& name) {
    return PrefabController(animDir, name, "Zombie");
}

void RegisterZombieTemplates(TemplateRegistry& registry, ZombieTemplateOptions options) {
    RegisterZombieAnimationEvents();
    auto shared = std::make_shared<ZombieTemplateOptions>(std::move(options));
    for (const ZombieLook& look : Looks()) {
        registry.Register(look.name, [&look, shared](Scene& scene) {
            return look.type == EnemyType::Dog ? BuildDog(scene, look, *shared)
                                               : BuildHuman(scene, look, *shared);
        });
    }
}

}  // namespace ll

#include "game/prefabs/PlayerPrefabs.h"

#include "game/bomb/WeaponThrow.h"

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/DataManager.h"
#include "game/data/SaveKey.h"
#include "game/enemy/ZombieLayers.h"
#include "game/player/Player.h"
#include "game/player/PlayerArms.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerParts.h"
#include "game/prefabs/BombPrefabs.h"
#include "game/prefabs/MapPrefabs.h"

namespace ll {
namespace {

// Far-side limbs sit in the body's shadow.
constexpr Color FAR_SIDE{0.7f, 0.7f, 0.78f, 1};

// Joint positions, each relative to its parent part, in units. Feet at the root's origin.
constexpr Vec2 HIP_POS{0, 0.92f};
constexpr Vec2 CHEST_POS{0, 0.04f};
constexpr Vec2 HEAD_POS{0.03f, 0.47f};
constexpr Vec2 SHOULDER_POS{0, 0.42f};
constexpr Vec2 ELBOW_POS{0, -0.27f};
constexpr Vec2 WRIST_POS{0, -0.25f};
constexpr Vec2 KNEE_POS{0, -0.43f};
constexpr Vec2 GUN_PIVOT_POS{0, 1.38f};  // shoulder height: the aim turns about it

// Draw order inside the player's sorting group, back to front.
enum PlayerOrder {
    CALF_FAR = 1,
    THIGH_FAR,
    BACK_ITEMS,
    ARM_FAR,
    FOREARM_FAR,
    HAND_FAR,
    CALF_NEAR,
    THIGH_NEAR,
    HIP_LAYER,
    CHEST_LAYER,
    HEAD_LAYER,
    WEAPON,  // the held gun goes between the body and the near arm
    ARM_NEAR = 14,
    FOREARM_NEAR,
    HAND_NEAR,
};

struct PlayerLook {
    const char* name;
    const char* jacket;  // sprite suffix
    bool fireBottles;    // throws fire bottles instead of bombs
};

// The highway's player carries fire bottles; the others throw bombs.
const PlayerLook PLAYERS[] = {
    {"Player_City", "blue", false},
    {"Player_Highway", "red", true},
    {"Player_Forest", "amber", false},
};

// A ragdoll part: kinematic while the player lives (the animation poses it),
// hinged to its parent part so the body folds together when it falls.
Rigidbody2D* MakeBody(Node* part, Vec2 size, float mass, Rigidbody2D* parentBody, float lower, float upper) {
    auto* rb = part->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetUseAutoMass(false);
    rb->SetMass(mass);
    rb->SetAngularDrag(2);
    auto* col = part->AddComponent<CapsuleCollider2D>();
    col->size = size;
    col->offset = {0, -size.y * 0.5f + size.x * 0.25f};
    if (parentBody) {
        auto* hinge = part->AddComponent<HingeJoint2D>();
        hinge->SetConnectedBody(parentBody);
        hinge->SetLimits(lower, upper);
        hinge->SetUseLimits(true);
    }
    return rb;
}

// Kill-streak announcer steps (the clips are the game's synthesised calls).
// Until the announcer has its own voice the steps ring the star and crit chimes.
const std::pair<int, const char*> KILL_STEPS[] = {{2, "ui_star"}, {3, "ui_star"}, {5, "crit"}, {10, "crit"}};

// The health bar's colours, low to full.
const HealthColor HEALTH_BANDS[] = {{{0.898f, 0.224f, 0.208f, 1}, 0.3f},
                                    {{0.992f, 0.847f, 0.208f, 1}, 0.6f},
                                    {{0.263f, 0.627f, 0.278f, 1}, 1.0f}};

Node* Part(Scene& scene, Node* parent, const char* name, Vec2 pos, float rotation, const std::string& sprite,
           int order, bool farSide = false) {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPositionAndRotation(pos, rotation);
    if (!sprite.empty()) {
        auto* r = n->AddComponent<SpriteRenderer>(sprite);
        r->sortingOrder = order;
        if (farSide) r->color = FAR_SIDE;
    }
    return n;
}

Node* PlayerMarker(Scene& scene, Node* parent, const char* name, Vec2 pos, float rotation = 0) {
    return Part(scene, parent, name, pos, rotation, "", 0);
}

// Idle pose angles: arms a little forward and bent, ready to raise a gun.
constexpr float ARM_NEAR_ROT = 14, FOREARM_NEAR_ROT = 38;
constexpr float ARM_FAR_ROT = 22, FOREARM_FAR_ROT = 30;

ClipTrack Track(std::string path, ClipProperty property, std::initializer_list<std::pair<float, Vec2>> keys) {
    ClipTrack t;
    t.path = std::move(path);
    t.property = property;
    for (auto& [time, value] : keys) t.keys.push_back({time, value, {}, KeyInterpolation::Linear});
    return t;
}

// A slow breath: the chest lifts a few millimetres, the head and arms follow.
std::shared_ptr<const AnimatorController> IdleController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "player_idle_breath";
        clip->length = 2.4f;
        clip->loop = true;
        const std::string chest = Format("{}/{}/{}", PlayerNodes::BODY, PlayerNodes::HIP, PlayerNodes::CHEST);
        const float up = 0.014f;
        clip->tracks.push_back(Track(chest, ClipProperty::LocalPosition,
                                     {{0, CHEST_POS}, {1.2f, CHEST_POS + Vec2{0, up}}, {2.4f, CHEST_POS}}));
        clip->tracks.push_back(Track(Format("{}/{}", chest, PlayerNodes::HEAD), ClipProperty::LocalRotation,
                                     {{0, {0, 0}}, {1.2f, {-2, 0}}, {2.4f, {0, 0}}}));
        clip->tracks.push_back(
            Track(Format("{}/{}", chest, PlayerNodes::ARM_R), ClipProperty::LocalRotation,
                  {{0, {ARM_NEAR_ROT, 0}}, {1.2f, {ARM_NEAR_ROT - 3, 0}}, {2.4f, {ARM_NEAR_ROT, 0}}}));
        clip->tracks.push_back(
            Track(Format("{}/{}", chest, PlayerNodes::ARM_L), ClipProperty::LocalRotation,
                  {{0, {ARM_FAR_ROT, 0}}, {1.2f, {ARM_FAR_ROT - 3, 0}}, {2.4f, {ARM_FAR_ROT, 0}}}));
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "player_idle";
        // The movement writes these every frame; the walk clips that read them come later.
        for (const char* param : {"speed", "xInput"}) controller->parameters.push_back({param});
        AnimatorState idle;
        idle.name = "idle";
        idle.clipName = clip->name;
        idle.clip = clip;
        controller->states.push_back(std::move(idle));
        return std::shared_ptr<const AnimatorController>(controller);
    }();
    return shared;
}

void BuildBody(Scene& scene, Node& root, Player& player, const PlayerLook& look) {
    auto find = [&](const char* name) { return root.FindDeep(name); };
    Node* hip = find(PlayerNodes::HIP);
    Node* chest = find(PlayerNodes::CHEST);

    // The ragdoll: parts hinged to their parents, limits wide enough to fall flat.
    Rigidbody2D* hipRb = MakeBody(hip, {0.34f, 0.3f}, 12, nullptr, 0, 0);
    Rigidbody2D* chestRb = MakeBody(chest, {0.4f, 0.5f}, 14, hipRb, -30, 40);
    chest->GetComponent<CapsuleCollider2D>()->offset = {0, 0.25f};
    Rigidbody2D* headRb = MakeBody(find(PlayerNodes::HEAD), {0.3f, 0.32f}, 4, chestRb, -40, 40);
    find(PlayerNodes::HEAD)->GetComponent<CapsuleCollider2D>()->offset = {0, 0.16f};
    Rigidbody2D* armL = MakeBody(find(PlayerNodes::ARM_L), {0.13f, 0.3f}, 2, chestRb, -120, 160);
    Rigidbody2D* armR = MakeBody(find(PlayerNodes::ARM_R), {0.13f, 0.3f}, 2, chestRb, -120, 160);
    Rigidbody2D* foreL = MakeBody(find(PlayerNodes::FOREARM_L), {0.11f, 0.28f}, 1.5f, armL, 0, 140);
    Rigidbody2D* foreR = MakeBody(find(PlayerNodes::FOREARM_R), {0.11f, 0.28f}, 1.5f, armR, 0, 140);
    Rigidbody2D* thighL = MakeBody(find(PlayerNodes::THIGH_L), {0.17f, 0.45f}, 6, hipRb, -90, 60);
    Rigidbody2D* thighR = MakeBody(find(PlayerNodes::THIGH_R), {0.17f, 0.45f}, 6, hipRb, -90, 60);
    Rigidbody2D* calfL = MakeBody(find(PlayerNodes::CALF_L), {0.15f, 0.45f}, 4, thighL, -130, 0);
    Rigidbody2D* calfR = MakeBody(find(PlayerNodes::CALF_R), {0.15f, 0.45f}, 4, thighR, -130, 0);

    // The hands ride the held weapon's anchors on fixed joints to their forearms;
    // the watchdog frees a twisted one for a moment.
    auto hand = [&](const char* name, Rigidbody2D* forearm) {
        Node* n = find(name);
        auto* rb = n->AddComponent<Rigidbody2D>();
        rb->SetBodyType(RigidbodyType2D::Kinematic);
        auto* col = n->AddComponent<CircleCollider2D>();
        col->radius = 0.06f;
        auto* joint = n->AddComponent<FixedJoint2D>();
        joint->SetConnectedBody(forearm);
        return std::pair{rb, joint};
    };
    auto [handL, jointL] = hand(PlayerNodes::HAND_L, foreL);
    auto [handR, jointR] = hand(PlayerNodes::HAND_R, foreR);
    auto* watchdog = root.AddComponent<FixBreakHand>();
    watchdog->leftHand = handL->GetNode();
    watchdog->rightHand = handR->GetNode();
    watchdog->leftFixedJoint = jointL;
    watchdog->rightFixedJoint = jointR;
    // Added after the player itself so it poses the arms once the frame's
    // weapon work is done.
    auto* arms = root.AddComponent<PlayerArms>();
    arms->player = &player;
    const float upper = -ELBOW_POS.y, lower = -WRIST_POS.y;
    arms->arms[0] = {find(PlayerNodes::ARM_L), find(PlayerNodes::FOREARM_L), handL->GetNode(), upper, lower};
    arms->arms[1] = {find(PlayerNodes::ARM_R), find(PlayerNodes::FOREARM_R), handR->GetNode(), upper, lower};

    // The walking box: kinematic, moved by the movement component, held off
    // the zombies it walks into.
    auto* rootRb = root.AddComponent<Rigidbody2D>();
    rootRb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = root.AddComponent<BoxCollider2D>();
    box->size = {0.5f, 1.8f};
    box->offset = {0, 0.9f};
    box->SetTrigger(true);

    auto* movement = player.GetCom<PlayerMovement>();
    movement->body = &root;
    movement->boxCollider = box;
    movement->layerMask = Physics2D::GetMask({ZombieLayers::BODY});
    movement->audioSource = root.AddComponent<AudioSource>();
    movement->audioSource->panFromNode = true;
    movement->stepfont = ClipLibrary::Shared().Find("player_step_front");
    movement->stepBack = ClipLibrary::Shared().Find("player_step_back");

    auto* aim = player.GetCom<PlayerAim>();
    aim->pivolGun = find(PlayerNodes::GUN_PIVOT);

    // One main tracer and the shotgun's extra pellets.
    auto* fireLine = player.GetCom<PlayerFireLine>();
    Node* lines = scene.CreateNode("FireLines", &root);
    for (int i = 0; i < 8; ++i) {
        Node* n = scene.CreateNode(Format("FireLine_{}", i), lines);
        auto* line = n->AddComponent<LineRenderer>();
        line->useWorldSpace = true;
        line->startWidth = 0.035f;
        line->endWidth = 0.015f;
        line->startColor = {1, 0.95f, 0.55f, 0.95f};
        line->endColor = {1, 0.85f, 0.3f, 0.5f};
        line->SetSortingLayer("Effects");
        line->unlit = true;
        fireLine->lineRendererList.push_back(line);
    }
    // The pad's aim line: thin and fading out, so it reads as a guide, not a shot.
    auto* aimLine = scene.CreateNode("AimLine", lines)->AddComponent<LineRenderer>();
    aimLine->useWorldSpace = true;
    aimLine->startWidth = aimLine->endWidth = 0.03f;
    aimLine->startColor = {1, 1, 1, 0.7f};
    aimLine->endColor = {1, 1, 1, 0};
    aimLine->SetSortingLayer("Effects");
    aimLine->unlit = true;
    player.GetCom<PlayerInput>()->aimLine = aimLine;

    auto* health = player.GetCom<PlayerHealth>();
    health->bodyList = {hipRb, chestRb, headRb, armL, armR, foreL, foreR, thighL, thighR, calfL, calfR};
    // The upper body takes the push so the figure topples backwards.
    health->forceBodyList = {chestRb, headRb};
    health->healthColorList.assign(std::begin(HEALTH_BANDS), std::end(HEALTH_BANDS));
    health->audioSource = root.AddComponent<AudioSource>();
    health->audioSource->loop = true;
    health->audioSource->clip = ClipLibrary::Shared().Find("ui_warning");
    health->biteClip = ClipLibrary::Shared().Find("zombie_bite");
    health->CachePose();

    auto* weapon = player.GetCom<PlayerWeapon>();
    weapon->playerLeftHand = handL;
    weapon->playerRightHand = handR;
    weapon->gunPivot = aim->pivolGun;
    weapon->meleePivol = find(PlayerNodes::MELEE_PIVOT);
    weapon->primaryWpTf = find(PlayerNodes::BACK_HOLDER[0]);
    weapon->seconWpTf = find(PlayerNodes::BACK_HOLDER[1]);
    weapon->meleeWpTf = find(PlayerNodes::BACK_HOLDER[2]);
    weapon->magazineHolder = find(PlayerNodes::BELT);
    weapon->fixBreakHand = watchdog;
    weapon->weaponThrow = AddWeaponThrow(root, look.fireBottles);
    // The throw: the free hand fetches the projectile from the belt, winds up
    // behind the shoulder and lets go.
    WeaponThrow* launcher = weapon->weaponThrow;
    launcher->playerWeapon = weapon;
    launcher->magazineHolder = weapon->magazineHolder;
    launcher->throwPos = PlayerMarker(scene, chest, "ThrowPos", {-0.35f, 0.55f});
    launcher->weaponPos = find(PlayerNodes::HAND_L);

    auto* ability = player.GetCom<PlayerAbility>();
    ability->playerHealth = health;
    ability->rocketController = AddRocketController(scene, root);

    auto* kill = player.GetCom<PlayerKill>();
    for (auto [count, clip] : KILL_STEPS)
        kill->killDataList.push_back({count, ClipLibrary::Shared().Find(clip)});
}

Node* BuildPlayer(Scene& scene, const PlayerLook& look) {
    Node* root = scene.CreateNode(look.name);
    root->SetActive(false);  // components wake at the first spawn, in place
    root->SetTag(SaveKey::playerTag);
    root->SetLocalPosition(PlayerLayout::START_POS);

    const std::string jacket = look.jacket;
    Node* body = scene.CreateNode(PlayerNodes::BODY, root);
    // The figure sorts as one among the characters, just over the living zombies
    // (whose groups use order 9) so the eye always finds it.
    auto* group = body->AddComponent<SortingGroup>();
    group->sortingOrder = 10;

    Node* hip = Part(scene, body, PlayerNodes::HIP, HIP_POS, 0, "player_hip", HIP_LAYER);
    Node* thighFar = Part(scene, hip, PlayerNodes::THIGH_L, {0, 0}, 12, "player_thigh", THIGH_FAR, true);
    Part(scene, thighFar, PlayerNodes::CALF_L, KNEE_POS, -8, "player_calf", CALF_FAR, true);
    Node* thighNear = Part(scene, hip, PlayerNodes::THIGH_R, {0, 0}, -8, "player_thigh", THIGH_NEAR);
    Part(scene, thighNear, PlayerNodes::CALF_R, KNEE_POS, 4, "player_calf", CALF_NEAR);
    PlayerMarker(scene, hip, PlayerNodes::BELT, {0.12f, 0.06f});

    Node* chest = Part(scene, hip, PlayerNodes::CHEST, CHEST_POS, 0, "player_chest_" + jacket, CHEST_LAYER);
    Part(scene, chest, PlayerNodes::HEAD, HEAD_POS, 0, "player_head", HEAD_LAYER);
    Node* armFar = Part(scene, chest, PlayerNodes::ARM_L, SHOULDER_POS + Vec2{-0.03f, 0}, ARM_FAR_ROT,
                        "player_arm_" + jacket, ARM_FAR, true);
    Node* foreFar = Part(scene, armFar, PlayerNodes::FOREARM_L, ELBOW_POS, FOREARM_FAR_ROT,
                         "player_forearm_" + jacket, FOREARM_FAR, true);
    Part(scene, foreFar, PlayerNodes::HAND_L, WRIST_POS, 0, "player_hand", HAND_FAR, true);
    Node* armNear =
        Part(scene, chest, PlayerNodes::ARM_R, SHOULDER_POS, ARM_NEAR_ROT, "player_arm_" + jacket, ARM_NEAR);
    Node* foreNear = Part(scene, armNear, PlayerNodes::FOREARM_R, ELBOW_POS, FOREARM_NEAR_ROT,
                          "player_forearm_" + jacket, FOREARM_NEAR);
    Part(scene, foreNear, PlayerNodes::HAND_R, WRIST_POS, 0, "player_hand", HAND_NEAR);
    // Slung weapons hang diagonally across the back, muzzles down.
    const Vec2 backPos[3] = {{-0.16f, 0.38f}, {-0.18f, 0.26f}, {-0.17f, 0.14f}};
    for (int i = 0; i < 3; ++i) PlayerMarker(scene, chest, PlayerNodes::BACK_HOLDER[i], backPos[i], -115);

    PlayerMarker(scene, body, PlayerNodes::GUN_PIVOT, GUN_PIVOT_POS);
    PlayerMarker(scene, body, PlayerNodes::MELEE_PIVOT, GUN_PIVOT_POS);

    Node* camPoint = PlayerMarker(scene, root, PlayerNodes::CAM_POINT, PlayerLayout::CAM_POINT);

    // The throw-range marker sits at the root's origin (SetThrow puts it back
    // there); its art reaches forward to the ring on the road.
    Node* objRange = scene.CreateNode(PlayerNodes::OBJ_RANGE, root);
    auto* rangeArt = objRange->AddComponent<SpriteRenderer>("player_throw_range");
    rangeArt->SetSortingLayer("WorldUI");
    rangeArt->unlit = true;
    objRange->SetActive(false);

    auto* anim = root->AddComponent<Animator>();
    auto* player = root->AddComponent<Player>();
    player->anim = anim;
    player->camPoint = camPoint;
    player->objRange = objRange;
    player->startPos = PlayerLayout::START_POS;
    player->asset = DataManager::HasInstance() ? DataManager::Instance()->GetAsset<PlayerAsset>() : nullptr;
    player->normalController = IdleController();
    player->winController = IdleController();
    anim->SetController(player->normalController);

    // The order of this list is the order of every fan-out.
    auto* input = root->AddComponent<PlayerInput>();
    auto* movement = root->AddComponent<PlayerMovement>();
    auto* aim = root->AddComponent<PlayerAim>();
    auto* fireLine = root->AddComponent<PlayerFireLine>();
    auto* health = root->AddComponent<PlayerHealth>();
    auto* weapon = root->AddComponent<PlayerWeapon>();
    auto* ability = root->AddComponent<PlayerAbility>();
    auto* kill = root->AddComponent<PlayerKill>();
    player->componentList = {input, movement, aim, fireLine, health, weapon, ability, kill};
    if (int layer = EnsurePhysicsLayer(MapLayers::PLAYER); layer >= 0) root->SetLayerRecursive(layer);
    BuildBody(scene, *root, *player, look);
    return root;
}

}  // namespace

void RegisterPlayerTemplates(TemplateRegistry& registry) {
    for (const PlayerLook& look : PLAYERS)
        registry.Register(look.name, [&look](Scene& scene) { return BuildPlayer(scene, look); });
}

}  // namespace ll

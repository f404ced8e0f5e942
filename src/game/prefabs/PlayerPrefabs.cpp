#include "game/prefabs/PlayerPrefabs.h"

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/DataManager.h"
#include "game/data/SaveKey.h"
#include "game/player/Player.h"
#include "game/player/PlayerParts.h"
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
enum Order {
    CALF_FAR = 1,
    THIGH_FAR,
    BACK_ITEMS,
    ARM_FAR,
    FOREARM_FAR,
    HAND_FAR,
    CALF_NEAR,
    THIGH_NEAR,
    HIP,
    CHEST,
    HEAD,
    WEAPON,  // the held gun goes between the body and the near arm
    ARM_NEAR = 14,
    FOREARM_NEAR,
    HAND_NEAR,
};

struct PlayerLook {
    const char* name;
    const char* jacket;  // sprite suffix
};

const PlayerLook PLAYERS[] = {
    {"Player_City", "blue"},
    {"Player_Highway", "red"},
    {"Player_Forest", "amber"},
};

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

Node* Marker(Scene& scene, Node* parent, const char* name, Vec2 pos, float rotation = 0) {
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
        const std::string chest =
            fmt::format("{}/{}/{}", PlayerNodes::BODY, PlayerNodes::HIP, PlayerNodes::CHEST);
        const float up = 0.014f;
        clip->tracks.push_back(Track(chest, ClipProperty::LocalPosition,
                                     {{0, CHEST_POS}, {1.2f, CHEST_POS + Vec2{0, up}}, {2.4f, CHEST_POS}}));
        clip->tracks.push_back(Track(fmt::format("{}/{}", chest, PlayerNodes::HEAD),
                                     ClipProperty::LocalRotation,
                                     {{0, {0, 0}}, {1.2f, {-2, 0}}, {2.4f, {0, 0}}}));
        clip->tracks.push_back(
            Track(fmt::format("{}/{}", chest, PlayerNodes::ARM_R), ClipProperty::LocalRotation,
                  {{0, {ARM_NEAR_ROT, 0}}, {1.2f, {ARM_NEAR_ROT - 3, 0}}, {2.4f, {ARM_NEAR_ROT, 0}}}));
        clip->tracks.push_back(
            Track(fmt::format("{}/{}", chest, PlayerNodes::ARM_L), ClipProperty::LocalRotation,
                  {{0, {ARM_FAR_ROT, 0}}, {1.2f, {ARM_FAR_ROT - 3, 0}}, {2.4f, {ARM_FAR_ROT, 0}}}));
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "player_idle";
        AnimatorState idle;
        idle.name = "idle";
        idle.clipName = clip->name;
        idle.clip = clip;
        controller->states.push_back(std::move(idle));
        return std::shared_ptr<const AnimatorController>(controller);
    }();
    return shared;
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

    Node* hip = Part(scene, body, PlayerNodes::HIP, HIP_POS, 0, "player_hip", HIP);
    Node* thighFar = Part(scene, hip, PlayerNodes::THIGH_L, {0, 0}, 12, "player_thigh", THIGH_FAR, true);
    Part(scene, thighFar, PlayerNodes::CALF_L, KNEE_POS, -8, "player_calf", CALF_FAR, true);
    Node* thighNear = Part(scene, hip, PlayerNodes::THIGH_R, {0, 0}, -8, "player_thigh", THIGH_NEAR);
    Part(scene, thighNear, PlayerNodes::CALF_R, KNEE_POS, 4, "player_calf", CALF_NEAR);
    Marker(scene, hip, PlayerNodes::BELT, {0.12f, 0.06f});

    Node* chest = Part(scene, hip, PlayerNodes::CHEST, CHEST_POS, 0, "player_chest_" + jacket, CHEST);
    Part(scene, chest, PlayerNodes::HEAD, HEAD_POS, 0, "player_head", HEAD);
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
    for (int i = 0; i < 3; ++i) Marker(scene, chest, PlayerNodes::BACK_HOLDER[i], backPos[i], -115);

    Marker(scene, body, PlayerNodes::GUN_PIVOT, GUN_PIVOT_POS);
    Marker(scene, body, PlayerNodes::MELEE_PIVOT, GUN_PIVOT_POS);

    Node* camPoint = Marker(scene, root, PlayerNodes::CAM_POINT, PlayerLayout::CAM_POINT);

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
    player->componentList = {root->AddComponent<PlayerInput>(),   root->AddComponent<PlayerMovement>(),
                             root->AddComponent<PlayerAim>(),     root->AddComponent<PlayerFireLine>(),
                             root->AddComponent<PlayerHealth>(),  root->AddComponent<PlayerWeapon>(),
                             root->AddComponent<PlayerAbility>(), root->AddComponent<PlayerKill>()};
    if (int layer = EnsurePhysicsLayer(MapLayers::PLAYER); layer >= 0) root->SetLayerRecursive(layer);
    return root;
}

}  // namespace

void RegisterPlayerTemplates(TemplateRegistry& registry) {
    for (const PlayerLook& look : PLAYERS)
        registry.Register(look.name, [&look](Scene& scene) { return BuildPlayer(scene, look); });
}

}  // namespace ll

#include "game/prefabs/EffectPrefabs.h"

#include "game/prefabs/PrefabParts.h"

#include <string>

#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/body/FakeCalf.h"
#include "game/enemy/body/FakeHand.h"
#include "game/enemy/body/RandomBlood.h"
#include "game/enemy/zombie/Vomit.h"
#include "game/framework/PoolManager.h"

namespace ll {
namespace {

const Color BLOOD_DARK{0.478f, 0.039f, 0.039f, 1};   // #7A0A0A
const Color BLOOD_FRESH{0.702f, 0.071f, 0.102f, 1};  // #B3121A
const Color VOMIT_DARK{0.42f, 0.68f, 0.06f, 1};
const Color VOMIT_BRIGHT{0.62f, 0.9f, 0.2f, 1};

// Decals lie on the road, over its paint and under everyone standing on it.
constexpr int DECAL_ORDER = 110;

// A one-shot spray of drops that fall under gravity and fade at the end.
ParticleSystem* Spray(Scene& scene, Node* parent, const char* name, Color a, Color b, int count, RangeF speed,
                      RangeF size, float spread, float up = 90) {
    Node* n = scene.CreateNode(name, parent);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 1.2f;
    ps->rateOverTime = 0;
    ps->bursts = {{0, count}};
    ps->shape = ParticleSystem::EmitShape::Cone;
    ps->shapeRotation = up;
    ps->shapeAngle = spread;
    ps->shapeRadius = 0.05f;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startLifetime = {0.35f, 0.8f};
    ps->gravityModifier = 1.1f;
    ps->randomStartColor = true;
    ps->startColor = a;
    ps->startColorMax = b;
    ps->colorOverLifetime = {{0, Color::White()}, {0.75f, Color::White()}, {1, Color::Clear()}};
    ps->look = ParticleSystem::Look::Sprite;
    ps->spriteName = "fx_blood_drop";
    ps->SetSortingLayer("Effects");
    return ps;
}

// Gives way to a decal 0.1 to 0.5 s after it is spawned.
Node* BuildBloodHit(Scene& scene) {
    Node* root = PrefabRoot(scene, "Blood_Hit");
    root->AddComponent<BloodSplash>();
    PrefabArt(scene, root, "Splash", "blood_splash_1", "Effects", 5)->GetNode()->SetLocalScale({0.7f, 0.7f});
    Spray(scene, root, "Spray", BLOOD_DARK, BLOOD_FRESH, 18, {1.5f, 3.5f}, {0.05f, 0.12f}, 80);
    return root;
}

Node* BuildBloodDecal(Scene& scene) {
    Node* root = PrefabRoot(scene, "Blood");
    auto* blood = root->AddComponent<RandomBlood>();
    blood->spriteRendererList = {
        PrefabArt(scene, root, "Decal", "blood_decal_1", "Background", DECAL_ORDER),
        PrefabArt(scene, root, "Drops", "blood_decal_4", "Background", DECAL_ORDER, {0.45f, -0.08f}),
    };
    blood->spriteRendererList[1]->GetNode()->SetLocalScale({0.55f, 0.55f});
    for (const char* name : {"blood_decal_1", "blood_decal_2", "blood_decal_3", "blood_decal_4"})
        if (const Sprite* s = SpriteLibrary::Default().Get(name)) blood->spriteList.push_back(s);
    return root;
}

// Gives way to the burst head's decal after 0.7 s.
Node* BuildBloodExplosion(Scene& scene) {
    Node* root = PrefabRoot(scene, "Blood_Explosion");
    root->AddComponent<BloodSplash>();
    PrefabArt(scene, root, "Burst", "blood_burst", "Effects", 5);
    Spray(scene, root, "Spray", BLOOD_DARK, BLOOD_FRESH, 60, {2.5f, 6.0f}, {0.07f, 0.2f}, 360);
    auto* chunks =
        Spray(scene, root, "Chunks", BLOOD_DARK, BLOOD_DARK, 10, {2.0f, 4.5f}, {0.14f, 0.24f}, 140);
    chunks->angularVelocity = {-400, 400};
    return root;
}

// The glob: a trigger so it meets the player and the blade, on the living-part
// layer so shots meet it. Its tween moves its node; the body-less collider follows.
Node* BuildVomit(Scene& scene) {
    SetupZombieLayers();
    Node* root = PrefabRoot(scene, "Vomit");
    root->SetLayer(ZombieBodyLayer());
    auto* glob = root->AddComponent<Vomit>();
    glob->damage = 12;
    auto* art = root->AddComponent<SpriteRenderer>("vomit_glob");
    art->SetSortingLayer("Effects");
    art->sortingOrder = 4;
    auto* col = root->AddComponent<CircleCollider2D>();
    col->radius = 0.16f;
    col->SetTrigger(true);
    // A trail of drops behind it (world space, so they stay where they fell off).
    Node* trail = scene.CreateNode("Trail", root);
    auto* ps = trail->AddComponent<ParticleSystem>();
    ps->rateOverTime = 28;
    ps->shape = ParticleSystem::EmitShape::Circle;
    ps->shapeRadius = 0.08f;
    ps->startSpeed = {0.1f, 0.4f};
    ps->startSize = {0.04f, 0.09f};
    ps->startLifetime = {0.3f, 0.6f};
    ps->gravityModifier = 0.6f;
    ps->randomStartColor = true;
    ps->startColor = VOMIT_DARK;
    ps->startColorMax = VOMIT_BRIGHT;
    ps->colorOverLifetime = {{0, Color::White()}, {1, Color::Clear()}};
    ps->SetSortingLayer("Effects");
    return root;
}

// Returned 3 s after the glob burst.
Node* BuildVomitImpact(Scene& scene) {
    Node* root = PrefabRoot(scene, "Vomit_Impact");
    root->AddComponent<PoolElement>();
    PrefabArt(scene, root, "Puddle", "vomit_splat", "Background", DECAL_ORDER + 1);
    Spray(scene, root, "Splash", VOMIT_DARK, VOMIT_BRIGHT, 30, {1.5f, 4.0f}, {0.06f, 0.14f}, 120);
    return root;
}

SpriteRenderer* Role(Scene& scene, Node* parent, const char* name, const char* sprite, int order,
                     Vec2 pos = {}) {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    return r;
}

// A torn-limb prop: a dynamic body on the dead layer, pivoting where the limb
// was jointed. Its hinge waits disabled until a tear sets it up and enables it
// (so tearing adds no component mid-fight). Its sprites are copied from the
// limb it replaces.
template <typename T>
T* BuildProp(Node* root, float mass, Vec2 colliderSize, Vec2 colliderOffset) {
    SetupZombieLayers();
    root->SetLayer(ZombieDeadBodyLayer());
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetMass(mass);
    rb->SetAngularDrag(1.0f);
    auto* col = root->AddComponent<CapsuleCollider2D>();
    col->size = colliderSize;
    col->offset = colliderOffset;
    col->friction = 0.8f;
    root->AddComponent<HingeJoint2D>()->SetEnabled(false);
    auto* prop = root->AddComponent<T>();
    prop->r2d = rb;
    prop->col2d = col;
    prop->cachedMass = mass;
    prop->bodyRender = root->AddComponent<SpriteRenderer>("zombie_calf");
    prop->bodyRender->SetSortingLayer("Default");
    return prop;
}

Node* BuildCalfProp(Scene& scene) {
    Node* root = PrefabRoot(scene, "Cafl_Fake");
    auto* prop = BuildProp<FakeCalf>(root, 2.5f, {0.14f, 0.54f}, {0, -0.22f});
    prop->bodyRender->SetSprite("zombie_calf");
    prop->bodyRender->sortingOrder = 8;
    prop->bloodRender = Role(scene, root, "Blood", "ZombieBloodCalfLeft_1", 10);
    prop->weafRender = Role(scene, root, "WearCalf", "zombie_shin", 9);
    Node* foot = scene.CreateNode("Foot", root);
    foot->SetLocalPosition({0, -0.38f});
    prop->footRender = foot->AddComponent<SpriteRenderer>("zombie_foot");
    prop->footRender->sortingOrder = 11;
    prop->wearFootRender = Role(scene, foot, "WearFoot", "zombie_shoe", 12);
    return root;
}

Node* BuildHandProp(Scene& scene) {
    Node* root = PrefabRoot(scene, "Hand_fake");
    auto* prop = BuildProp<FakeHand>(root, 1.2f, {0.11f, 0.42f}, {0, -0.15f});
    prop->bodyRender->SetSprite("zombie_forearm");
    prop->bodyRender->sortingOrder = 8;
    prop->bloodRender = Role(scene, root, "Blood", "ZombieBloodForearmLeft_1", 10);
    prop->weafRender = Role(scene, root, "Wearforearm", "zombie_cuff", 9);
    prop->handRender = Role(scene, root, "Hand", "zombie_hand", 11, {0, -0.25f});
    return root;
}

}  // namespace

void RegisterEffectTemplates(TemplateRegistry& registry) {
    registry.Register("Blood_Hit", BuildBloodHit);
    registry.Register("Blood", BuildBloodDecal);
    registry.Register("Blood_Explosion", BuildBloodExplosion);
    registry.Register("Vomit", BuildVomit);
    registry.Register("Vomit_Impact", BuildVomitImpact);
    registry.Register("Cafl_Fake", BuildCalfProp);
    registry.Register("Hand_fake", BuildHandProp);
}

}  // namespace ll

/*
 * Builds the node trees for the thrown bomb, the fire bottle, the falling rocket and their
 * effects, and attaches the launchers that use them. RegisterBombTemplates ties each template name
 * to its builder, and the projectiles refer to their effects by those same names, not by pointer.
 * The builders share small helpers for the body, the blast and the layer. ThrowableLayer sets the
 * collision rules of that layer each time a builder asks for it, so no separate set-up call has to
 * come first.
 */
#include "game/prefabs/BombPrefabs.h"

#include "game/prefabs/PrefabParts.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/bomb/Bomb.h"
#include "game/bomb/FireBomb.h"
#include "game/bomb/FireWall.h"
#include "game/bomb/RocketController.h"
#include "game/bomb/WeaponThrow.h"
#include "game/data/DataManager.h"
#include "game/data/SaveKey.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/ZombieLayers.h"
#include "game/framework/PoolManager.h"
#include "game/prefabs/MapPrefabs.h"

namespace ll {
namespace {

constexpr const char* THROWABLE_LAYER = "Throwable";
// Craters lie on the road under the blood decals.
constexpr int CRATER_ORDER = 105;
constexpr int SCORCH_ORDER = 104;

// The launch: one physics step of this force on a 0.5 kg projectile gives
// about (6, 4) m/s, a throw of some six units along the road.
constexpr Vec2 THROW_FORCE{150, 100};
// THROW_FORCE is tuned to this mass: with a 0.02 second step, 150 / 0.5 * 0.02 gives 6 m/s along
// the road and 100 / 0.5 * 0.02 gives 4 up. Doubling the mass alone would halve the launch speed.
constexpr float PROJECTILE_MASS = 0.5f;
constexpr float BLAST_RADIUS = 1.6f;
constexpr float ROCKET_BLAST_RADIUS = 1.3f;

// A negative layer means none could be had; the node then keeps the layer it was created with.
void OnThrowableLayer(Node* n) {
    if (int l = ThrowableLayer(); l >= 0) n->SetLayer(l);
}

// The Bomb weapon's values from the loaded data; the authored defaults without it.
WeaponConfig BombConfig() {
    // A clone gives each bomb its own values, apart from the shared asset. The defaults below
    // serve when the manager, the asset or the Bomb entry is missing.
    if (DataManager::HasInstance())
        if (const auto* weapons = DataManager::Instance()->GetAsset<WeaponAsset>())
            if (const WeaponConfig* c = weapons->GetConfig(WeaponType::Bomb)) return c->Clone();
    WeaponConfig c;
    c.weaponType = WeaponType::Bomb;
    c.family = WeaponFamily::Bomb;
    c.weaponPf = BombTemplates::BOMB;
    c.damage = 150;
    c.forceBack = 400;
    c.minBreak = 80;
    c.maxBreak = 140;
    return c;
}

// The blast: a trigger tagged "Bomb", a direct child of the bomb's node, off
// until the bomb goes off. No density, so it adds nothing to the bomb's mass.
Collider2D* AddBlast(Scene& scene, Node* root, float radius) {
    Node* n = scene.CreateNode("HitBox", root);
    n->SetTag(SaveKey::bomb);
    OnThrowableLayer(n);
    auto* c = n->AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->density = 0;
    c->SetTrigger(true);
    c->SetEnabled(false);
    return c;
}

// Shared by the thrown bomb and the rocket. The caller fills in the sprite, and r2d too where the
// projectile has a body; the rocket has none.
Bomb* AddBomb(Scene& scene, Node* root, float blastRadius) {
    auto* bomb = root->AddComponent<Bomb>();
    bomb->weaponConfig = BombConfig();
    bomb->explosionPf = BombTemplates::EXPLOSION;
    bomb->holePf = BombTemplates::HOLE;
    bomb->hitbox = AddBlast(scene, root, blastRadius);
    return bomb;
}

// The collider is solid, unlike the blast's trigger, so a thrown projectile lands on the ground.
// The bomb passes a bounce of 0.25 and the bottle 0.
Rigidbody2D* AddProjectileBody(Node* root, float radius, float bounce) {
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);  // held in the hand until thrown
    rb->SetMass(PROJECTILE_MASS);
    rb->SetAngularDrag(0.5f);
    auto* col = root->AddComponent<CircleCollider2D>();
    col->radius = radius;
    col->bounciness = bounce;
    col->friction = 0.6f;
    return rb;
}

Node* BuildBomb(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::BOMB);
    OnThrowableLayer(root);
    Rigidbody2D* rb = AddProjectileBody(root, 0.14f, 0.25f);
    Bomb* bomb = AddBomb(scene, root, BLAST_RADIUS);
    bomb->r2d = rb;
    bomb->sprite = PrefabArt(scene, root, "Art", "bomb_body", "Effects", 3);
    return root;
}

// The bottle has no blast of its own: it names the fire wall and the splash as templates, so both
// must be registered for it to have its effects.
Node* BuildFireBomb(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::FIRE_BOMB);
    OnThrowableLayer(root);
    AddProjectileBody(root, 0.11f, 0);
    auto* bottle = root->AddComponent<FireBomb>();
    bottle->damage = 20;
    bottle->fireWallPf = BombTemplates::FIRE_WALL;
    bottle->dropFx = BombTemplates::SPLASH;
    bottle->breakClip = ClipLibrary::Shared().Get("glass_break");
    PrefabArt(scene, root, "Art", "fire_bottle", "Effects", 3);
    return root;
}

// The air strike's shell: moved by its drop, it needs no body; its blast
// follows the node.
Node* BuildRocket(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::ROCKET);
    OnThrowableLayer(root);
    Bomb* bomb = AddBomb(scene, root, ROCKET_BLAST_RADIUS);
    bomb->explosionTime = 3;
    bomb->sprite = PrefabArt(scene, root, "Art", "rocket_body", "Effects", 4);
    // A trail of fire and smoke left in the air behind it.
    auto* trail = scene.CreateNode("Trail", root)->AddComponent<ParticleSystem>();
    // The emitter sits 0.45 above the shell's centre, and the 90 degree rotation turns its cone
    // upwards, against the fall.
    trail->GetNode()->SetLocalPosition({0, 0.45f});
    trail->rateOverTime = 40;
    trail->shapeRotation = 90;
    trail->shapeAngle = 20;
    trail->startSpeed = {0.3f, 0.8f};
    trail->startLifetime = {0.3f, 0.6f};
    trail->startSize = {0.12f, 0.22f};
    // These are factors on the start size: a puff that starts at 0.2 is drawn at 0.16 when born
    // and 0.44 when it dies.
    trail->sizeOverLifetime = {{0, 0.8f}, {1, 2.2f}};
    trail->colorOverLifetime = {
        {0, {1, 0.85f, 0.4f, 0.9f}}, {0.3f, {0.6f, 0.55f, 0.5f, 0.6f}}, {1, {0.4f, 0.4f, 0.4f, 0}}};
    trail->look = ParticleSystem::Look::Sprite;
    trail->spriteName = "fx_smoke";
    trail->SetSortingLayer("Effects");
    trail->sortingOrder = 2;
    return root;
}

Node* BuildExplosion(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::EXPLOSION);
    root->AddComponent<EffectLife>();
    auto* fx = root->AddComponent<Explosion>();
    fx->smoke = PrefabArt(scene, root, "Smoke", "fx_smoke_cloud", "Effects", 6);
    fx->ball = PrefabArt(scene, root, "Ball", "fx_explosion_ball", "Effects", 7);
    fx->flash = PrefabArt(scene, root, "Flash", "fx_explosion_flash", "Effects", 8);
    auto* debris = scene.CreateNode("Debris", root)->AddComponent<ParticleSystem>();
    // A single burst: no loop and no steady rate, only 26 sparks at time 0. Setting a rate as well
    // would keep sparks coming for the rest of the duration.
    debris->looping = false;
    debris->duration = 1;
    debris->rateOverTime = 0;
    debris->bursts = {{0, 26}};
    debris->shapeAngle = 150;
    debris->startSpeed = {3, 7};
    debris->startLifetime = {0.3f, 0.7f};
    debris->startSize = {0.05f, 0.12f};
    debris->gravityModifier = 0.8f;
    debris->startColor = {1, 0.85f, 0.4f, 1};
    debris->startColorMax = {1, 0.45f, 0.1f, 1};
    // Makes each spark take a colour between startColor and startColorMax; colorOverLifetime then
    // holds it until 0.7 of its life and fades it out.
    debris->randomStartColor = true;
    debris->colorOverLifetime = {{0, Color::White()}, {0.7f, Color::White()}, {1, Color::Clear()}};
    debris->look = ParticleSystem::Look::Sprite;
    debris->spriteName = "fx_spark";
    debris->SetSortingLayer("Effects");
    debris->sortingOrder = 9;
    auto* light = scene.CreateNode("Light", root)->AddComponent<Light2D>();
    light->type = Light2D::Type::Point;
    light->color = {1, 0.6f, 0.25f, 1};
    light->radius = 5;
    light->intensity = 1.2f;
    // The light starts switched off and is handed to Explosion through mlight, so the template
    // itself gives no glow.
    light->SetEnabled(false);
    fx->mlight = light;
    return root;
}

Node* BuildHole(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::HOLE);
    root->AddComponent<EffectLife>();
    // Drawn on the Background layer one step above the scorch (105 against 104), so a crater shows
    // over burnt ground where the two overlap.
    PrefabArt(scene, root, "Crater", "fx_crater", "Background", CRATER_ORDER);
    return root;
}

Node* BuildSplash(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::SPLASH);
    root->AddComponent<PoolElement>();
    PrefabArt(scene, root, "Splash", "fx_fire_splash", "Effects", 5);
    auto* glass = scene.CreateNode("Glass", root)->AddComponent<ParticleSystem>();
    // The shards come in one burst of 14, with full gravity so they drop to the road soon after
    // they fly out.
    glass->looping = false;
    glass->rateOverTime = 0;
    glass->bursts = {{0, 14}};
    glass->shapeAngle = 120;
    glass->startSpeed = {1.5f, 3.5f};
    glass->startLifetime = {0.3f, 0.6f};
    glass->startSize = {0.04f, 0.08f};
    glass->gravityModifier = 1;
    glass->startColor = {0.55f, 0.75f, 0.45f, 1};
    glass->colorOverLifetime = {{0, Color::White()}, {1, Color::Clear()}};
    glass->look = ParticleSystem::Look::Square;
    glass->SetSortingLayer("Effects");
    glass->sortingOrder = 6;
    return root;
}

// Ten flames along a 2.4-unit patch over a dark scorch; the area covers them
// and the bodies standing in them.
Node* BuildFireWall(Scene& scene) {
    Node* root = PrefabRoot(scene, BombTemplates::FIRE_WALL);
    OnThrowableLayer(root);
    auto* wall = root->AddComponent<FireWall>();
    auto* area = root->AddComponent<BoxCollider2D>();
    // With the offset, the box reaches from -1.3 to 1.3 across and from -0.2 to 1.4 in height, so
    // it takes in the flames at -1.1 to 1.1 and leaves 0.2 spare at either end.
    area->size = {2.6f, 1.6f};
    area->offset = {0, 0.6f};
    area->SetTrigger(true);
    wall->col = area;
    PrefabArt(scene, root, "Scorch", "fx_scorch", "Background", SCORCH_ORDER);
    constexpr int FLAMES = 10;
    for (int i = 0; i < FLAMES; ++i) {
        // Spaces the flames evenly: flame 0 stands at -1.1, flame 9 at 1.1, and each step is 2.2 /
        // 9, about 0.24. Dividing by FLAMES - 1 is what puts the last one on the edge; FLAMES must
        // stay above 1.
        float x = -1.1f + 2.2f * static_cast<float>(i) / (FLAMES - 1);
        // Odd flames stand 0.1 higher than even ones and are drawn one order in front, which
        // breaks up the straight row.
        float y = (i % 2) ? 0.05f : -0.05f;
        SpriteRenderer* flame = PrefabArt(scene, root, "Flame", "fx_flame", "Effects", 3 + i % 2, {x, y});
        // Flames start at zero size, so nothing shows until they are scaled up. fireList keeps
        // them in order from left to right.
        flame->GetNode()->SetLocalScale({0, 0});
        wall->fireList.push_back(flame->GetNode());
    }
    auto* fire = scene.CreateNode("Fire", root)->AddComponent<ParticleSystem>();
    fire->GetNode()->SetLocalPosition({0, 0.1f});
    fire->shape = ParticleSystem::EmitShape::Circle;
    fire->shapeRadius = 1.1f;
    fire->rateOverTime = 30;
    fire->startSpeed = {0.8f, 1.8f};
    fire->startLifetime = {0.35f, 0.7f};
    fire->startSize = {0.2f, 0.38f};
    fire->sizeOverLifetime = {{0, 1}, {1, 0.2f}};
    fire->colorOverLifetime = {
        {0, {1, 0.9f, 0.5f, 0.9f}}, {0.45f, {1, 0.5f, 0.1f, 0.7f}}, {1, {0.5f, 0.12f, 0.05f, 0}}};
    fire->SetSortingLayer("Effects");
    fire->sortingOrder = 5;
    auto* glow = scene.CreateNode("Glow", root)->AddComponent<Light2D>();
    glow->type = Light2D::Type::Point;
    glow->color = {1, 0.55f, 0.2f, 1};
    glow->radius = 3;
    glow->intensity = 0.6f;
    auto* loop = root->AddComponent<AudioSource>();
    loop->clip = ClipLibrary::Shared().Get("fire_loop");
    loop->loop = true;
    loop->panFromNode = true;
    wall->audioSource = loop;
    return root;
}

}  // namespace

int ThrowableLayer() {
    // The zombie layers are set up first because the ground and body layers are looked up below.
    SetupZombieLayers();
    const int layer = EnsurePhysicsLayer(THROWABLE_LAYER);
    if (layer < 0) return layer;
    const int meets[] = {GroundLayer(), ZombieBodyLayer(), ZombieDeadBodyLayer()};
    // Writes the rule for each layer, not just the ones that meet, so old settings are overwritten
    // and repeated calls give the same result. The throwable layer is not in the list itself, so
    // projectiles and blasts pass through one another.
    for (int l = 0; l < LAYER_COUNT; ++l) {
        bool collide = false;
        for (int m : meets) collide = collide || (m >= 0 && l == m);
        Physics2D::SetLayerCollision(layer, l, collide);
    }
    return layer;
}

void RegisterBombTemplates(TemplateRegistry& registry) {
    registry.Register(BombTemplates::BOMB, BuildBomb);
    registry.Register(BombTemplates::FIRE_BOMB, BuildFireBomb);
    registry.Register(BombTemplates::ROCKET, BuildRocket);
    registry.Register(BombTemplates::EXPLOSION, BuildExplosion);
    registry.Register(BombTemplates::HOLE, BuildHole);
    registry.Register(BombTemplates::SPLASH, BuildSplash);
    registry.Register(BombTemplates::FIRE_WALL, BuildFireWall);
}

WeaponThrow* AddWeaponThrow(Node& player, bool fire) {
    WeaponThrow* launcher = nullptr;
    if (fire) {
        launcher = player.AddComponent<FireThrow>();
        launcher->bombPrefab = BombTemplates::FIRE_BOMB;
    } else {
        launcher = player.AddComponent<BombThrow>();
        launcher->bombPrefab = BombTemplates::BOMB;
    }
    // Bomb and bottle share one force because AddProjectileBody gives both the same mass, so they
    // leave the hand at the same speed.
    launcher->throwDir = THROW_FORCE;
    return launcher;
}

RocketController* AddRocketController(Scene& scene, Node& parent) {
    Node* n = scene.CreateNode("RocketController", &parent);
    auto* rocket = n->AddComponent<RocketController>();
    rocket->pf = BombTemplates::ROCKET;
    // Eight points from 3 to 13.5 units ahead, staggered in depth along the road.
    constexpr int POINTS = 8;
    for (int i = 0; i < POINTS; ++i) {
        Node* p = scene.CreateNode("Target", n);
        // The points are children of the controller and so move with the player. Point 0 is at (3,
        // 0.2), point 1 at (4.5, -0.4) and point 7 at (13.5, -0.4).
        p->SetLocalPosition({3.0f + 1.5f * static_cast<float>(i), (i % 2) ? -0.4f : 0.2f});
        rocket->posList.push_back(p);
    }
    return rocket;
}

}  // namespace ll

/*
 * Builds the spawnable templates for guns, melee weapons, the bullet hit burst, spent shells, the
 * egg and the heal icon. RegisterWeaponTemplates registers the animation events and then ties each
 * table row to a builder, which runs when the registry calls it. BuildGun and BuildMelee turn a
 * row into a node tree, share SetupWeaponBase for the hand and back poses, and wire the finished
 * parts into the weapon component. Their controllers come through WeaponController, which reads
 * from one process-wide animation folder, so SetWeaponAnimDir must run before a template is built
 * to have an effect on it.
 */
#include "game/prefabs/WeaponPrefabs.h"

#include "game/prefabs/PrefabParts.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/SourcePaths.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/SaveKey.h"
#include "game/enemy/ZombieLayers.h"
#include "game/framework/PoolManager.h"
#include "game/item/Egg.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/weapon/DropBullet.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"
#include "game/weapon/WeaponReload.h"

namespace ll {
namespace {

using N = WeaponNodes;

// Held weapons draw over the player's figure (its group sorts at 10).
constexpr int GUN_ORDER = 12;

// Chooses the weapon class, the controller and the offsets that depend on the type of gun rather
// than on its table row. A new kind needs a case in GunController and BuildGun and an entry in
// WeaponControllerNames.
enum class GunKind { Pistol, Machine, Rifle, Shotgun };

// The rows of GUNS are filled by position, so a field added or moved here must be added or moved
// in every row too.
struct GunLook {
    // Serves both as the registry key and as the name of the template's root node.
    const char* name;
    GunKind kind;
    const char* sprite;
    const char* magazine;  // sprite of the magazine model
    Vec2 muzzle;           // in the gun's frame, +x forward, origin at the grip
    Vec2 port;             // where shells leave
    Vec2 magPos;           // where the magazine is seated
    Vec2 leftHand;         // support hand
    const char* shotClip;
    Recoil recoil;
    float shakeStr;
    float distance;
    // The maximum comes first: the AKM row ends in 20, -60.
    float maxAngle, minAngle;
};

// Kick: pistols snap and settle fast, the rifle and shotgun kick hard and slow,
// machine guns climb a little per shot.
const GunLook GUNS[] = {
    {"Weapon_AKM",
     GunKind::Machine,
     "gun_akm",
     "mag_akm",
     {0.62f, 0.05f},
     {0.12f, 0.07f},
     {0.16f, -0.04f},
     {0.34f, -0.01f},
     "gun_akm_shot",
     {20, 14, 4.5f, 9, 0.05f, 1.0f},
     0.06f,
     11,
     20,
     -60},
    {"Weapon_DESERT",
     GunKind::Pistol,
     "gun_desert",
     "mag_pistol",
     {0.27f, 0.07f},
     {0.06f, 0.09f},
     {0.0f, -0.02f},
     {-0.02f, -0.03f},
     "gun_desert_shot",
     {20, 12, 12, 6, 0.05f, 1.0f},
     0.09f,
     9,
     25,
     -60},
    {"Weapon_FN_P90",
     GunKind::Machine,
     "gun_p90",
     "mag_p90",
     {0.45f, 0.06f},
     {0.02f, -0.02f},
     {0.1f, 0.1f},
     {0.24f, -0.02f},
     "gun_p90_shot",
     {20, 16, 3, 10, 0.05f, 0.8f},
     0.045f,
     10,
     20,
     -60},
    {"Weapon_GLOCK_17",
     GunKind::Pistol,
     "gun_glock",
     "mag_pistol",
     {0.22f, 0.06f},
     {0.05f, 0.08f},
     {0.0f, -0.02f},
     {-0.02f, -0.03f},
     "gun_glock_shot",
     {20, 14, 7, 8, 0.05f, 1.0f},
     0.06f,
     9,
     25,
     -60},
    {"Weapon_Rifle",
     GunKind::Rifle,
     "gun_rifle",
     "mag_rifle",
     {0.86f, 0.05f},
     {0.1f, 0.08f},
     {0.12f, -0.03f},
     {0.38f, -0.01f},
     "gun_sniper_shot",
     {20, 8, 16, 4, 0.05f, 1.0f},
     0.14f,
     16,
     18,
     -50},
    {"Weapon_REMINGTON_870",
     GunKind::Shotgun,
     "gun_remington",
     "shell_red",
     {0.8f, 0.05f},
     {0.14f, 0.05f},
     {0.2f, -0.01f},
     {0.42f, -0.03f},
     "gun_remington_shot",
     {20, 9, 14, 5, 0.05f, 1.0f},
     0.16f,
     7,
     20,
     -55},
    {"Weapon_MiniGun",
     GunKind::Machine,
     "gun_minigun",
     "mag_box",
     {0.95f, 0.0f},
     {0.2f, 0.1f},
     {0.18f, -0.14f},
     {0.3f, 0.1f},
     "gun_minigun_shot",
     {20, 18, 1.8f, 12, 0.05f, 0.7f},
     0.05f,
     11,
     15,
     -45},
};

// With neither pan nor bat set the weapon is a plain WeaponMelee; pan is tested first, so it wins
// if both are set.
struct MeleeLook {
    const char* name;
    bool pan;
    bool bat;
    const char* sprite;
    Vec2 bladeCenter;  // hit box in the weapon's frame (+y along the handle)
    Vec2 bladeSize;
    Vec2 leftHand;
    const char* attackClip;
};

const MeleeLook MELEES[] = {
    {"Weapon_AXE", false, false, "melee_axe", {0.06f, 0.55f}, {0.3f, 0.3f}, {0, 0.12f}, "melee_swish"},
    {"Weapon_BASE_BALL_BAT", false, true, "melee_bat", {0, 0.5f}, {0.14f, 0.5f}, {0, 0.12f}, "melee_swish"},
    {"Weapon_KNIFE",
     false,
     false,
     "melee_knife",
     {0, 0.2f},
     {0.08f, 0.22f},
     {0.02f, -0.02f},
     "melee_knife_swish"},
    {"Weapon_MURAMASA",
     false,
     false,
     "melee_muramasa",
     {0, 0.55f},
     {0.1f, 0.8f},
     {0, 0.14f},
     "melee_blade_swish"},
    {"Weapon_Pan", true, false, "melee_pan", {0, 0.46f}, {0.34f, 0.3f}, {0, 0.1f}, "melee_pan"},
};

// An empty node that only carries a pose; position and rotation are relative to the parent, so it
// moves along with it.
Node* Marker(Scene& scene, Node* parent, const char* name, Vec2 pos, float rot = 0) {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPositionAndRotation(pos, rot);
    return n;
}

// Sets the draw order but not the sorting layer: effects that belong on another layer set it on
// the returned renderer.
SpriteRenderer* Art(Scene& scene, Node* parent, const char* name, const char* sprite, int order,
                    Vec2 pos = {}) {
    Node* n = Marker(scene, parent, name, pos);
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    return r;
}

// Can be -1 when no physics layer is free, so callers check for that before they assign it.
int PlayerLayer() {
    return EnsurePhysicsLayer(MapLayers::PLAYER);
}

// Spent shells land on the player's ground and meet nothing else: on the
// player's layer they rattled against every zombie limb crowding the player,
// thousands of contacts (each a clink) in a heavy fight.
int ShellLayer() {
    int shell = EnsurePhysicsLayer("Shell");
    int ground = EnsurePhysicsLayer(MapLayers::PLAYER_GROUND);
    // Without two layers of its own to work with, the shell falls back to the player's layer,
    // which the player's ground still holds up.
    if (shell < 0 || ground < 0) return PlayerLayer();
    // Rewrites the shell's pairing with all 32 layers, itself included, so shells do not hit each
    // other either. Running it again for the next shell template gives the same result.
    for (int layer = 0; layer < 32; ++layer) Physics2D::SetLayerCollision(shell, layer, layer == ground);
    return shell;
}

// The root must already have its Animator and SortingGroup, since they are looked up here rather
// than added. The two hand grips hang under the pivot and follow its motion, while the hand and
// back poses hang under the root and stay put when the pivot is animated.
void SetupWeaponBase(Weapon* w, Node* root, Node* pivot, Vec2 leftHand, Vec2 backPos, float backRot,
                     float backScale) {
    w->anim = root->GetComponent<Animator>();
    w->sortingGroup = root->GetComponent<SortingGroup>();
    w->leftPos = Marker(root->scene(), pivot, N::LEFT_POS, leftHand);
    w->rightPos = Marker(root->scene(), pivot, N::RIGHT_POS, {});
    w->localHandPos = Marker(root->scene(), root, N::HAND_POSE, {});
    w->localBackPos = Marker(root->scene(), root, N::BACK_POSE, backPos, backRot);
    // Only the back pose is scaled; in the hand the weapon keeps its full size.
    w->localBackPos->SetLocalScale({backScale, backScale});
}

const char* GunController(GunKind kind) {
    switch (kind) {
        case GunKind::Pistol:
            return "weapon_pistol";
        case GunKind::Machine:
            return "weapon_machine";
        case GunKind::Rifle:
            return "weapon_rifle";
        case GunKind::Shotgun:
            return "weapon_shotgun";
    }
    // Reached only by a value outside the enum, as each kind returns above.
    return "weapon_pistol";
}

Node* BuildGun(Scene& scene, const GunLook& look) {
    // Comes before the LivingPartMask call further down, so the gun's mask does not depend on a
    // zombie template having been built first.
    SetupZombieLayers();
    Node* root = PrefabRoot(scene, look.name);
    auto* anim = root->AddComponent<Animator>();
    anim->keepStateOnDisable = false;
    auto* group = root->AddComponent<SortingGroup>();
    group->sortingOrder = 9;  // on the back: just under the figure
    // While the group is off the sprites sort by their own orders, 11 to 15, over the figure's 10.
    // Once it is enabled the whole weapon sorts as one at 9 and drops behind the figure.
    group->SetEnabled(false);

    // Typed as the base class so the shared wiring below works for each kind. It must not stay
    // null: SetupWeaponBase writes through it.
    WeaponGun* gun = nullptr;
    switch (look.kind) {
        case GunKind::Pistol:
            gun = root->AddComponent<WeaponGun>();
            break;
        case GunKind::Machine:
            gun = root->AddComponent<MachineGun>();
            break;
        case GunKind::Rifle:
            gun = root->AddComponent<Rifle>();
            break;
        case GunKind::Shotgun:
            gun = root->AddComponent<ShotGun>();
            break;
    }
    Node* pivot = Marker(scene, root, N::PIVOT, {});
    Art(scene, pivot, N::BODY, look.sprite, GUN_ORDER);
    if (look.kind == GunKind::Rifle || look.kind == GunKind::Shotgun) {
        // The bolt or the pump that the cocking animation works.
        const char* slide = look.kind == GunKind::Rifle ? "gun_rifle_bolt" : "gun_remington_pump";
        // The pump sits exactly at the Remington row's leftHand, {0.42, -0.03}, so the support
        // hand lies on it. These offsets go by kind, not by row, so another rifle or shotgun would
        // get the same part in the same place.
        Vec2 at = look.kind == GunKind::Rifle ? Vec2{0.1f, 0.07f} : Vec2{0.42f, -0.03f};
        Art(scene, pivot, N::SLIDE, slide, GUN_ORDER + 1, at);
    }
    Node* magPos = Marker(scene, pivot, N::MAG_POS, look.magPos);
    // One below the body's order, so the seated magazine is partly covered by the gun; the copy in
    // the hand is drawn two above it instead.
    Node* mag = Art(scene, magPos, N::MAG, look.magazine, GUN_ORDER - 1)->GetNode();
    Node* muzzle = Marker(scene, pivot, N::MUZZLE, look.muzzle);
    auto* flash = Art(scene, muzzle, N::FLASH, "fx_muzzle_flash", GUN_ORDER + 3);
    flash->unlit = true;
    float flashScale = look.kind == GunKind::Pistol ? 0.6f : (look.kind == GunKind::Shotgun ? 1.2f : 0.9f);
    flash->GetNode()->SetLocalScale({flashScale, flashScale});
    Node* port = Marker(scene, pivot, N::PORT, look.port, 90);

    // Slung diagonally, muzzle down; pistols ride smaller on the back.
    float backScale = look.kind == GunKind::Pistol ? 0.9f : 0.85f;
    // The back offset and turn are zero because the slant comes from the player's back holders,
    // which are themselves turned by -115.
    SetupWeaponBase(gun, root, pivot, look.leftHand, {0, 0}, 0, backScale);
    // The gun pivot turns at the shoulder: the grip sits ahead of it, a pistol
    // at arm's length, a long gun with its stock against the shoulder.
    gun->localHandPos->SetLocalPosition(look.kind == GunKind::Pistol ? Vec2{0.36f, -0.06f}
                                                                     : Vec2{0.2f, -0.05f});
    // Parented to the support hand's marker, so the loose magazine travels with that hand.
    // SetupWeaponBase creates leftPos, so this has to come after it.
    Node* handMagPos = Marker(scene, gun->leftPos, N::HAND_MAG_POS, {0, -0.04f});
    Node* handMag = Art(scene, handMagPos, N::HAND_MAG, look.magazine, GUN_ORDER + 2)->GetNode();
    // The gun starts with its magazine seated, so the copy in the hand is hidden; otherwise two
    // would show.
    handMag->SetActive(false);

    auto* reload = root->AddComponent<WeaponReload>();
    // Number 1 is the magazine in the hand and number 2 the one seated in the gun, and the
    // positions below follow the same numbering. The pairs must stay matched.
    reload->objMagazine_1 = handMag;
    reload->objMagazine_2 = mag;
    reload->MagazinePos_1 = handMagPos;
    reload->MagazinePos_2 = magPos;
    reload->timeTakeManazine = look.kind == GunKind::Pistol ? 0.6f : 0.8f;
    auto* drop = root->AddComponent<DropBullet>();
    drop->bulletPos = port;
    drop->dropDir = {-0.35f, 1};  // up and back over the shooter's shoulder
    drop->force = 3.5f;
    drop->timeAlive = 3;

    gun->bulletFire = flash->GetNode();
    // Hidden until a shot shows it; the gun keeps the node through bulletFire.
    flash->GetNode()->SetActive(false);
    gun->shootTf = muzzle;
    gun->weaponReload = reload;
    gun->dropBullet = drop;
    gun->recoil = look.recoil;
    gun->shakeStr = look.shakeStr;
    gun->distaceShoot = look.distance;
    gun->maxAngle = look.maxAngle;
    gun->minAngle = look.minAngle;
    gun->zombieLayer = LivingPartMask();
    // The name has to match a state in the controller chosen for this kind; the shotgun has a
    // reload of its own.
    gun->animReload = look.kind == GunKind::Shotgun ? "ReloadShotgun" : "Reload";
    gun->shotClip = ClipLibrary::Shared().Get(look.shotClip);
    gun->changeClip = ClipLibrary::Shared().Get("gun_change");
    // Pistols and machine guns receive the pump sound too. The PlayCockSound event is registered
    // for the WeaponGun base, so it is the animation clips that decide which guns call for it.
    gun->cockClip = ClipLibrary::Shared().Get(look.kind == GunKind::Rifle ? "gun_bolt" : "gun_pump");
    // From here on come the fields that exist only in a subclass, hence the casts.
    if (auto* rifle = dynamic_cast<Rifle*>(gun)) rifle->clockAnim = "CockRifle1";
    if (auto* shotgun = dynamic_cast<ShotGun*>(gun)) {
        shotgun->clockAnim = "CockShotgun";
        // The main shot and four extra pellets make five, within the eight fire lines the player
        // template creates.
        shotgun->extraBullet = 4;
        shotgun->angleRate = 5;
    }
    if (auto* mg = dynamic_cast<MachineGun*>(gun)) mg->closeClip = ClipLibrary::Shared().Get("gun_mag_close");
    // When the controller is missing, PrefabController logs it and the gun is still built, only
    // without animation.
    if (auto controller = WeaponController(GunController(look.kind))) anim->SetController(controller);
    return root;
}

Node* BuildMelee(Scene& scene, const MeleeLook& look) {
    SetupZombieLayers();
    Node* root = PrefabRoot(scene, look.name);
    // Looked up early but applied at the end, once the child nodes exist.
    const int layer = PlayerLayer();
    auto* anim = root->AddComponent<Animator>();
    auto* group = root->AddComponent<SortingGroup>();
    group->sortingOrder = 9;
    group->SetEnabled(false);
    auto* rb = root->AddComponent<Rigidbody2D>();
    // Kinematic, so gravity does not pull the weapon away from the hand or back that carries it.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetMass(1.2f);
    rb->SetAngularDrag(1);
    auto* solid = root->AddComponent<BoxCollider2D>();
    // Covers the weapon from 0.15 below the grip to the tip of the blade. For the bat the height
    // is 0.5 + 0.25 + 0.15 = 0.9 and the offset 0.45 - 0.15 = 0.3, so the box runs from -0.15 to
    // 0.75, where the hit box ends as well.
    solid->size = {look.bladeSize.x, look.bladeCenter.y + look.bladeSize.y * 0.5f + 0.15f};
    solid->offset = {0, solid->size.y * 0.5f - 0.15f};
    // Off while the weapon is carried, so this box does not collide with anything around the
    // player.
    solid->SetEnabled(false);

    WeaponMelee* melee = nullptr;
    if (look.pan)
        melee = root->AddComponent<Pan>();
    else if (look.bat)
        melee = root->AddComponent<BaseballBat>();
    else
        melee = root->AddComponent<WeaponMelee>();

    // The handle runs along +y from the grip.
    Node* pivot = Marker(scene, root, N::PIVOT, {});
    Art(scene, pivot, N::BODY, look.sprite, GUN_ORDER);
    Node* hit = Marker(scene, pivot, N::HIT_BOX, look.bladeCenter);
    // The tag goes on the hit box node alone, so the root's solid box is not taken for a striking
    // blade.
    hit->SetTag(SaveKey::meleeWp);
    auto* box = hit->AddComponent<BoxCollider2D>();
    box->size = look.bladeSize;
    box->SetTrigger(true);
    // Starts off so that merely holding the weapon hurts nobody. As a trigger it reports overlaps
    // without pushing bodies away.
    box->SetEnabled(false);
    SetupWeaponBase(melee, root, pivot, look.leftHand, {0, 0}, 0, 0.85f);

    melee->hitBox = box;
    melee->r2d = rb;
    melee->wpCollider = solid;
    // This is the pivot, not the child named N::BODY: moving it carries the sprite, the hit box
    // and the grips together.
    melee->body = pivot;
    melee->attackClip = ClipLibrary::Shared().Get(look.attackClip);
    if (auto* pan = dynamic_cast<Pan*>(melee)) {
        // Must equal the name under which RegisterWeaponTemplates registers BuildEgg.
        pan->eggPf = "Egg";
        pan->dropTF = Marker(scene, pivot, N::DROP, look.bladeCenter);
    }
    // Done after the last child is added, the pan's drop marker included; a node created later
    // would miss the layer. With -1 the nodes keep the layer they have.
    if (layer >= 0) root->SetLayerRecursive(layer);
    if (auto controller = WeaponController("weapon_melee")) anim->SetController(controller);
    return root;
}

// A short orange burst where a shot meets a body; it returns itself 0.2 s of
// game time after the hit.
Node* BuildBulletHit(Scene& scene) {
    Node* root = PrefabRoot(scene, "BulletHit");
    root->AddComponent<PoolElement>();
    root->AddComponent<EffectLife>();
    auto* star = Art(scene, root, "Star", "fx_hit_spark", 30);
    star->unlit = true;
    star->SetSortingLayer("Effects");
    Node* sparks = scene.CreateNode("Sparks", root);
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // No looping and a zero rate leave the burst at time 0 as the only emission: eight sparks per
    // hit.
    ps->looping = false;
    ps->duration = 0.3f;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 8}};
    ps->shape = ParticleSystem::EmitShape::Cone;
    ps->shapeRotation = 180;
    ps->shapeAngle = 70;
    ps->shapeRadius = 0.02f;
    // At scale 0.1 this comes to 2 to 4.5 units, at 0.25 to 5 to 11.25.
    ps->startSpeed = {20, 45};  // the node is scaled to 0.1 or 0.25
    ps->startSize = {0.4f, 0.9f};
    // The longest spark lives 0.18 s, just under the 0.2 s after which the effect returns itself,
    // so none is cut off in view.
    ps->startLifetime = {0.08f, 0.18f};
    ps->randomStartColor = true;
    ps->startColor = Color{1.0f, 0.55f, 0.1f, 1};
    ps->startColorMax = Color{1.0f, 0.85f, 0.35f, 1};
    // Fades each spark from its own random orange to transparent.
    ps->colorOverLifetime = {{0, Color::White()}, {1, Color::Clear()}};
    ps->look = ParticleSystem::Look::Sprite;
    ps->spriteName = "fx_spark";
    ps->SetSortingLayer("Effects");
    return root;
}

// Setting the layer on the root is enough, because the body, collider and sprite all sit on that
// one node. The spelling of the name matters, since the same string is the registry key.
Node* BuildShell(Scene& scene) {
    Node* root = PrefabRoot(scene, "Bullet_Sell");
    if (int layer = ShellLayer(); layer >= 0) root->SetLayer(layer);
    root->AddComponent<BulletShell>();
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetMass(0.01f);
    rb->SetAngularDrag(0.5f);
    auto* col = root->AddComponent<BoxCollider2D>();
    col->size = {0.05f, 0.025f};
    col->bounciness = 0.35f;
    col->friction = 0.6f;
    auto* art = root->AddComponent<SpriteRenderer>("Shell_Rifle");
    // Under the figure's 10, so a shell falling past the player is drawn behind it.
    art->sortingOrder = 8;
    return root;
}

Node* BuildEgg(Scene& scene) {
    // The egg uses the player's layer because that is the only one the player's ground holds up;
    // on another it would fall through.
    Node* root = PrefabRoot(scene, "Egg");
    if (int layer = PlayerLayer(); layer >= 0) root->SetLayer(layer);
    auto* egg = root->AddComponent<Egg>();
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetMass(0.1f);
    egg->r2d = rb;
    root->AddComponent<CircleCollider2D>()->radius = 0.08f;
    // A second, wider circle for picking up: it reaches 0.3 while the solid one of 0.08 rests on
    // the ground. Being a trigger, it does not lift the egg or push anything.
    auto* pick = root->AddComponent<CircleCollider2D>();
    pick->radius = 0.3f;
    pick->SetTrigger(true);
    auto* art = root->AddComponent<SpriteRenderer>("item_egg");
    art->sortingOrder = 8;
    egg->audioClip = ClipLibrary::Shared().Get("egg_pick");
    return root;
}

Node* BuildHealIcon(Scene& scene) {
    Node* root = PrefabRoot(scene, "HealIcon");
    auto* art = root->AddComponent<SpriteRenderer>("fx_heal_icon");
    art->unlit = true;
    art->SetSortingLayer("Effects");
    // Starts at zero size, so the icon cannot be seen until whoever spawns it scales it up.
    root->SetLocalScale({0, 0});
    return root;
}

}  // namespace

namespace {
// A local static is built on first use, so it is ready even if called during start-up, and the
// reference lets SetWeaponAnimDir replace the value.
std::string& WeaponAnimDir() {
    static std::string dir = std::string(DefaultContentDir()).append("/anim");
    return dir;
}
}  // namespace

// Affects lookups made after the call; templates already built keep their controllers. Folders are
// cached by path, so switching back to an earlier one does not read it again.
void SetWeaponAnimDir(const std::string& animDir) {
    WeaponAnimDir() = animDir;
}

// Takes the gun names from GunController, so the list cannot drift from what BuildGun asks for.
std::vector<std::string> WeaponControllerNames() {
    std::vector<std::string> names;
    for (GunKind kind : {GunKind::Pistol, GunKind::Machine, GunKind::Rifle, GunKind::Shotgun})
        names.push_back(GunController(kind));
    names.push_back("weapon_melee");
    return names;
}

// Null when the folder has no such controller, so callers test the result before using it.
std::shared_ptr<const AnimatorController> WeaponController(const std::string& name) {
    return PrefabController(WeaponAnimDir(), name, "Weapon");
}

void RegisterWeaponAnimationEvents() {
    // Makes repeated calls harmless: handlers are registered once per process, even if templates
    // are registered again.
    static bool done = false;
    if (done) return;
    done = true;
    // The strings are the event names written in the animation clips, so renaming a method here is
    // free but changing a string breaks the clips. Some differ from their method, as DropBullet
    // does from OnDropBullet.
    AnimationEvents::Register<WeaponGun>("OnClockDone", &WeaponGun::OnClockDone);
    AnimationEvents::Register<WeaponGun>("DropBullet", &WeaponGun::OnDropBullet);
    AnimationEvents::Register<WeaponGun>("PlayChangeSound", &WeaponGun::PlayChangeSound);
    AnimationEvents::Register<WeaponGun>("PlayCockSound", &WeaponGun::PlayCockSound);
    AnimationEvents::Register<WeaponGun>("OnTakeMagazine", &WeaponGun::OnTakeMagazine);
    AnimationEvents::Register<WeaponGun>("OnDropMagazine", &WeaponGun::OnDropMagazine);
    AnimationEvents::Register<WeaponGun>("OnMagazineDone", &WeaponGun::OnMagazineDone);
    // Registered for MachineGun only, as the other guns have no closing sound; BuildGun sets
    // closeClip on that class alone.
    AnimationEvents::Register<MachineGun>("PlayCloseSound", &MachineGun::PlayCloseSound);
    AnimationEvents::Register<WeaponMelee>("ShowHitBox", &WeaponMelee::ShowHitBox);
    AnimationEvents::Register<WeaponMelee>("HideHitBox", &WeaponMelee::HideHitBox);
    AnimationEvents::Register<WeaponMelee>("PlaySoundAttack", &WeaponMelee::PlaySoundAttack);
    AnimationEvents::Register<WeaponMelee>("OnChangeDone", &WeaponMelee::OnChangeDone);
}

void RegisterWeaponTemplates(TemplateRegistry& registry) {
    RegisterWeaponAnimationEvents();
    // The lambdas keep a reference to the table row, not a copy. That holds because GUNS and
    // MELEES have static storage and outlive the registry's use of them; rows from a local array
    // would dangle.
    for (const GunLook& look : GUNS)
        registry.Register(look.name, [&look](Scene& s) { return BuildGun(s, look); });
    for (const MeleeLook& look : MELEES)
        registry.Register(look.name, [&look](Scene& s) { return BuildMelee(s, look); });
    registry.Register("BulletHit", BuildBulletHit);
    registry.Register("Bullet_Sell", BuildShell);
    registry.Register("Egg", BuildEgg);
    registry.Register("HealIcon", BuildHealIcon);
}

}  // namespace ll

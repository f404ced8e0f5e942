/*
 * Builds the three bosses, the thrown rock and the poison spray as spawnable templates. One table,
 * Looks, holds what differs between bosses: collider, mass, hit boxes and the special attack;
 * BuildBoss turns a row into a node tree on a skeleton, and the Special value picks which attack
 * is added. Parts are hung on bones found by name, so the skeleton must be set before art, boxes
 * or attacks are attached. CheckBossSkeletons reads the same table to report skeleton files that
 * lack the animations, events or bones the bosses rely on.
 */
#include "game/prefabs/BossPrefabs.h"

#include <algorithm>
#include <map>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/boss/BossAnim.h"
#include "game/enemy/boss/BossAttack.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossBody.h"
#include "game/enemy/boss/BossHealth.h"
#include "game/enemy/boss/BossSprayPosion.h"
#include "game/enemy/boss/BossThorwnAttack.h"
#include "game/enemy/boss/Rock.h"
#include "game/enemy/boss/SkidibiLazer.h"
#include "game/helper/ParticleTrigger.h"
#include "game/prefabs/MapPrefabs.h"

namespace ll {
namespace {

// The thrown rock meets the road and the player only: not the boss that holds
// it, nor the zombies it flies over.
constexpr const char* ROCK_LAYER = "BossRock";

// Returns -1 when no layer can be had. Otherwise the rule for each layer is written again on every
// call, so the result does not depend on earlier settings. Rocks do not meet one another, as their
// own layer is neither ground nor player.
int RockLayer() {
    SetupZombieLayers();
    const int rock = EnsurePhysicsLayer(ROCK_LAYER);
    if (rock < 0) return -1;
    const int ground = GroundLayer();
    const int player = Physics2D::NameToLayer(ZombieLayers::PLAYER);
    for (int l = 0; l < LAYER_COUNT; ++l) Physics2D::SetLayerCollision(rock, l, l == ground || l == player);
    return rock;
}

// Turns a layer number into a mask bit: layer 3 gives 8. A missing layer gives 0, which leaves a
// mask unchanged when it is OR-ed in; shifting by a negative number would be undefined.
uint32_t Bit(int layer) {
    return layer >= 0 ? 1u << layer : 0u;
}

// Draw order of the bones inside the boss's sorting group, back to front.
int BoneOrder(const std::string& bone) {
    static const std::map<std::string, int> ORDER = {{"armL", 10}, {"legL", 20}, {"legR", 30},
                                                     {"hip", 40},  {"body", 50}, {"head", 60},
                                                     {"eye", 70},  {"armR", 80}, {"handR", 90}};
    auto it = ORDER.find(bone);
    // A bone not in the table is drawn at 45, in front of the hip and behind the body.
    return it == ORDER.end() ? 45 : it->second;
}
// Sits between the right arm (80) and the right hand (90). The laser and the bar below are above
// the highest bone, with the bar on top.
constexpr int ROCK_ORDER = 85;
constexpr int BAR_ORDER = 200;
constexpr int LASER_ORDER = 150;

// Names that are not in the library are left out, so the list can be shorter than asked for, or
// empty.
std::vector<ClipPtr> Clips(std::initializer_list<const char*> names) {
    std::vector<ClipPtr> out;
    for (const char* n : names)
        if (ClipPtr c = ClipLibrary::Shared().Find(n)) out.push_back(std::move(c));
    return out;
}
ClipPtr Clip(const char* name) {
    return ClipLibrary::Shared().Find(name);
}

// Used when the options give no colours or an empty list. The fractions rise from 0.25 to 1, so
// keep that order when adding a band.
const std::vector<HealthColor>& DefaultBands() {
    static const std::vector<HealthColor> bands = {{Color(0.72f, 0.11f, 0.11f, 1), 0.25f},
                                                   {Color(0.96f, 0.32f, 0.12f, 1), 0.5f},
                                                   {Color(1.0f, 0.70f, 0.0f, 1), 0.75f},
                                                   {Color(0.78f, 0.16f, 0.16f, 1), 1.0f}};
    return bands;
}

// One hit box of a bone.
struct Box {
    // The name must match a bone of the boss's skeleton; BuildBoss leaves out a box whose bone is
    // not found. Size and offset are in the bone's own space, since the box becomes its child.
    const char* bone;
    Vec2 size, offset;
    // The table gives heads 1.5, bodies 1, arms and hands 0.8 and legs 0.7; AddBox copies the
    // value to the BossBody.
    float dameRate;
};

enum class Special { Rock, Spray, Laser };

struct BossLook {
    const char* name;    // template and skeleton
    const char* prefix;  // sprite stem
    Vec2 rootCollider;   // width, height
    float mass;
    std::vector<Box> boxes;
    // Goes together with the three strings below: the attack chosen here plays specialAnim, and a
    // Rock boss needs an extra "eTake" event in it.
    Special special;
    const char* specialAnim;
    // action and actionDone are event names inside specialAnim, not animations. They must match
    // the skeleton file letter for letter, which CheckBossSkeletons tests.
    const char* action;
    const char* actionDone;
    const char* shout1;
    const char* shout2;
};

const std::vector<BossLook>& Looks() {
    // Static, because the builders registered later keep references to these rows; a table made
    // afresh on each call would leave them dangling.
    static const std::vector<BossLook> looks = {
        {BossTemplates::PORKY,
         "porky",
         {2.0f, 3.6f},
         60,
         {{"head", {0.85f, 0.85f}, {0, 0.2f}, 1.5f},
          {"body", {2.2f, 1.9f}, {0, 0.85f}, 1.0f},
          {"legL", {0.55f, 1.0f}, {0, -0.5f}, 0.7f},
          {"legR", {0.55f, 1.0f}, {0, -0.5f}, 0.7f},
          {"armR", {0.5f, 1.0f}, {0, -0.45f}, 0.8f},
          {"handR", {0.55f, 0.55f}, {0, 0}, 0.8f}},
         Special::Rock,
         "throw",
         "eThrow",
         "eThrowDone",
         "boss_porky_shout_1",
         "boss_porky_shout_2"},
        {BossTemplates::MEDIC,
         "medic",
         {1.0f, 3.8f},
         40,
         {{"head", {0.6f, 0.7f}, {-0.05f, 0.3f}, 1.5f},
          {"body", {0.9f, 1.9f}, {0, 0.45f}, 1.0f},
          {"legL", {0.28f, 1.55f}, {0, -0.78f}, 0.7f},
          {"legR", {0.28f, 1.55f}, {0, -0.78f}, 0.7f},
          {"armR", {0.26f, 1.1f}, {0, -0.55f}, 0.8f}},
         Special::Spray,
         "spray",
         "eSpray",
         "eSprayDone",
         "boss_medic_shout_1",
         "boss_medic_shout_2"},
        {BossTemplates::SKIDIBI,
         "skidibi",
         {1.4f, 3.6f},
         50,
         {{"head", {1.2f, 1.1f}, {-0.1f, 0.4f}, 1.5f},
          {"body", {1.4f, 1.4f}, {-0.15f, 0.65f}, 1.0f},
          {"legL", {0.4f, 1.2f}, {0, -0.6f}, 0.7f},
          {"legR", {0.4f, 1.2f}, {0, -0.6f}, 0.7f},
          {"armR", {0.32f, 1.8f}, {0, -0.9f}, 0.8f}},
         Special::Laser,
         "laser",
         "eLaser",
         "eLaserDone",
         "boss_skidibi_shout_1",
         "boss_skidibi_shout_2"},
    };
    return looks;
}

std::shared_ptr<const SkeletonData> FolderSkeleton(const std::string& animDir, const std::string& name) {
    // One library per folder for the process: skeletons are shared, read-only.
    static std::map<std::string, std::unique_ptr<SkeletonLibrary>> loaded;
    // A folder is read on its first request and kept, so skeleton files changed while the game
    // runs are not picked up.
    auto it = loaded.find(animDir);
    if (it == loaded.end()) {
        auto lib = std::make_unique<SkeletonLibrary>();
        lib->LoadFolder(animDir + "/skeletons");
        it = loaded.emplace(animDir, std::move(lib)).first;
    }
    return it->second->Find(name);
}

// An empty option means the "anim" folder under the default content directory; a given path is
// used as it is.
std::string AnimDir(const BossTemplateOptions& o) {
    return o.animDir.empty() ? std::string(DefaultContentDir()).append("/anim") : o.animDir;
}

SpriteRenderer* Art(Scene& scene, Node* parent, const char* name, const std::string& sprite, int order,
                    Vec2 pos = {}) {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    return r;
}

// Every bone with a sprite draws it, in the boss's draw order.
void DressBones(SkeletonAnimation& skel) {
    const SkeletonData* data = skel.skeleton();
    if (!data) return;
    for (const SkeletonBoneData& b : data->bones) {
        if (b.sprite.empty()) continue;
        Node* bone = skel.FindBone(b.name);
        // Skipping a bone that already has a renderer keeps a second call from stacking another
        // sprite on it.
        if (!bone || bone->GetComponent<SpriteRenderer>()) continue;
        bone->AddComponent<SpriteRenderer>(b.sprite)->sortingOrder = BoneOrder(b.name);
    }
}

// The box is a child of the bone, so it follows the animation. Its kinematic body lets it take
// part in physics without gravity or impacts pulling it off the bone.
BossBody* AddBox(Scene& scene, Node* bone, const Box& box, BossBase* boss) {
    Node* n = scene.CreateNode(std::string(box.bone) + "Box", bone);
    n->SetLayer(ZombieBodyLayer());
    auto* rb = n->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* col = n->AddComponent<BoxCollider2D>();
    col->size = box.size;
    col->offset = box.offset;
    auto* body = n->AddComponent<BossBody>();
    body->dameRate = box.dameRate;
    body->control = boss;
    body->col = col;
    return body;
}

// The bar floats 0.45 above the root collider: for a height of 3.6 it sits at 4.05. The fill is
// drawn one order over the frame.
BossHpBar* AddBar(Scene& scene, Node* root, float height) {
    Node* bar = scene.CreateNode("HpBar", root);
    bar->SetLocalPosition({0, height + 0.45f});
    Art(scene, bar, "Frame", "boss_hp_frame", BAR_ORDER);
    // The shift below is minus the middle of the sprite's extent: with edges at 0 and 2 the fill
    // moves by -1, and with edges at -1 and 1 it stays put.
    SpriteRenderer* fill = Art(scene, bar, "Fill", "boss_hp_fill", BAR_ORDER + 1);
    // The fill's rectangle sits centred in the frame, wherever its pivot is.
    if (const Sprite* sp = fill->sprite)
        fill->GetNode()->SetLocalPosition({-(sp->Min().x + sp->Max().x) * 0.5f, 0});
    auto* hp = fill->GetNode()->AddComponent<BossHpBar>();
    hp->fill = fill;
    return hp;
}

void AddRockAttack(Node* root, SkeletonAnimation& skel, BossAttack& attack, const BossLook& look) {
    auto* t = root->AddComponent<BossThorwnAttack>();
    t->anim = look.specialAnim;
    t->action = look.action;
    t->actionDone = look.actionDone;
    // The one event name not taken from the look; CheckBossSkeletons asks for the same "eTake" in
    // the special animation of Rock bosses.
    t->take = "eTake";
    t->rockPf = BossTemplates::ROCK;
    t->throwPos = skel.FindBone("rock");
    // A skeleton without a "rock" bone holds the rock at the right hand instead, a bone that
    // CheckBossSkeletons asks for in each boss.
    if (!t->throwPos) t->throwPos = skel.FindBone("handR");
    t->takeClip = Clip("boss_rock_take");
    // The list is how BuildBoss finds the attack again when it fills componentList; an attack
    // added to the root but not pushed here would be left out of it.
    attack.bossSpecialAttackList.push_back(t);
}

void AddSprayAttack(Node* root, SkeletonAnimation& skel, BossAttack& attack, const BossLook& look) {
    auto* s = root->AddComponent<BossSprayPosion>();
    s->anim = look.specialAnim;
    s->action = look.action;
    s->actionDone = look.actionDone;
    s->pos = skel.FindBone("mouth");
    // Without a "mouth" bone the spray starts from the head.
    if (!s->pos) s->pos = skel.FindBone("head");
    s->vomitPre = BossTemplates::VOMIT;
    s->audioClip = Clip("boss_spray_start");
    attack.bossSpecialAttackList.push_back(s);
}

// Picks the boss's own texture when it is registered and the general one otherwise. The fallback
// is returned untested.
const char* TextureOr(const char* wanted, const char* fallback) {
    return ProceduralTextures::Find(wanted) ? wanted : fallback;
}

void AddLaserAttack(Scene& scene, Node* root, SkeletonAnimation& skel, BossAttack& attack,
                    const BossLook& look) {
    auto* l = root->AddComponent<SkidibiLazer>();
    l->anim = look.specialAnim;
    l->action = look.action;
    l->actionDone = look.actionDone;
    l->startPos = skel.FindBone("eye");
    if (!l->startPos) l->startPos = skel.FindBone("head");
    l->targetPos = skel.FindBone("laserTarget");
    // The ground and the player are the two things this mask lets the laser check find; zombie
    // layers are not in it.
    l->checkLayer = Bit(GroundLayer()) | PlayerMask();
    l->changeClip = Clip("boss_laser_charge");
    l->lazerClip = Clip("boss_laser_fire");

    // The beam hangs on the root, not on the eye bone, so its node does not turn with the head.
    // The start and target bones are handed to the attack separately.
    Node* beam = scene.CreateNode("Laser", root);
    auto* line = beam->AddComponent<LineRenderer>();
    line->sortingOrder = LASER_ORDER;
    line->startWidth = 0.32f;
    line->endWidth = 0.22f;
    line->textureMode = LineRenderer::TextureMode::Stretch;
    TextureLayer core;
    // The property names tie each layer to the slot LazerLineRender uses for it, so they must come
    // from its own constants.
    core.property = LazerLineRender::_MainTex;
    core.texture = TextureOr("boss_laser_beam", "laser_core");
    core.blend = BlendMode::Add;
    TextureLayer noise;
    noise.property = LazerLineRender::_Noise;
    noise.texture = TextureOr("boss_laser_noise", "laser_noise");
    noise.color = Color(1, 0.45f, 0.55f, 0.8f);
    // Both layers are additive: the noise brightens the core instead of covering it, whichever is
    // drawn first.
    noise.blend = BlendMode::Add;
    line->material.layers = {core, noise};
    auto* render = beam->AddComponent<LazerLineRender>();
    render->Laser = line;
    render->MainTextureLength = 0.5f;
    render->NoiseTextureLength = 0.35f;
    SpriteRenderer* glow = Art(scene, beam, "Glow", "boss_laser_glow", LASER_ORDER + 1);
    // Glow and impact start hidden and are passed on as nodes, so LazerLineRender can show each
    // one as a whole.
    glow->GetNode()->SetActive(false);
    render->lazerEffect = glow->GetNode();
    SpriteRenderer* impact = Art(scene, beam, "Impact", "boss_laser_glow", LASER_ORDER + 1);
    impact->GetNode()->SetLocalScale({1.4f, 1.4f});
    impact->GetNode()->SetActive(false);
    render->hitEffect = impact->GetNode();
    l->laser = render;
    attack.bossSpecialAttackList.push_back(l);
}

// The order matters: the skeleton comes before anything that looks up a bone, BossBase before the
// hit boxes that point to it, and BossAttack before the special attack that adds itself to its
// list.
Node* BuildBoss(Scene& scene, const BossLook& look, const BossTemplateOptions& options) {
    SetupZombieLayers();
    Node* root = scene.CreateNode(look.name);
    root->SetActive(false);  // hooks first run at spawn, in place
    root->SetLayer(ZombieRootLayer());
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);  // the walk moves it along the road
    rb->SetFreezeRotation(true);
    rb->SetMass(look.mass);
    auto* col = root->AddComponent<BoxCollider2D>();
    col->size = look.rootCollider;
    // Raises the box by half its height so the node's origin is at the feet: a 3.6 high box is
    // shifted by 1.8 and covers 0 to 3.6.
    col->offset = {0, look.rootCollider.y * 0.5f};
    // Sorts the boss as one unit against the scene, so the bone orders count only among its own
    // parts and another boss's arm cannot slip between them.
    auto* group = root->AddComponent<SortingGroup>();
    group->sortingOrder = 9;
    auto* skel = root->AddComponent<SkeletonAnimation>();
    // A skeleton source given in the options replaces the folder lookup entirely; there is no
    // second try on disk if it returns null.
    std::shared_ptr<const SkeletonData> data =
        options.skeletons ? options.skeletons(look.name) : FolderSkeleton(AnimDir(options), look.name);
    // A missing skeleton is logged but does not stop the build: the template still comes out,
    // without bone art.
    if (!data) Log::Error("Boss skeleton {} not found", look.name);
    skel->SetSkeleton(data);
    DressBones(*skel);

    auto* boss = root->AddComponent<BossBase>();
    boss->body = rb;
    boss->bodyCollider = col;
    boss->sortingGroup = group;
    boss->shoutClipList = Clips({look.shout1, look.shout2});
    boss->deadClip = Clip("boss_death");

    auto* move = root->AddComponent<BossMove>();
    auto* anim = root->AddComponent<BossAnim>();
    anim->anim = skel;
    anim->footClip = Clip("boss_footstep");
    auto* health = root->AddComponent<BossHealth>();
    health->clipList = Clips({"boss_hit_1", "boss_hit_2"});
    const std::vector<HealthColor>* bands = options.healthColors ? options.healthColors() : nullptr;
    // The colours are copied, so the boss does not depend on the options' list afterwards.
    health->healthColorList = bands && !bands->empty() ? *bands : DefaultBands();
    // Boxes are added only for bones that exist, so bodyList can be shorter than the table's list.
    for (const Box& box : look.boxes)
        if (Node* bone = skel->FindBone(box.bone)) health->bodyList.push_back(AddBox(scene, bone, box, boss));
    health->imgHeath = AddBar(scene, root, look.rootCollider.y);
    auto* attack = root->AddComponent<BossAttack>();
    attack->attackPos = skel->FindBone("attackPos");
    attack->playerLayer = PlayerMask();
    attack->clip = Clip("boss_strike");
    boss->componentList = {move, anim, health, attack};
    switch (look.special) {
        case Special::Rock:
            AddRockAttack(root, *skel, *attack, look);
            break;
        case Special::Spray:
            AddSprayAttack(root, *skel, *attack, look);
            break;
        case Special::Laser:
            AddLaserAttack(scene, root, *skel, *attack, look);
            break;
    }
    // Added after the switch, because the list is empty until the attack has been built. The
    // specials therefore come last in componentList, behind move, anim, health and attack.
    for (BossSpecialAttack* s : attack->bossSpecialAttackList) boss->componentList.push_back(s);
    return root;
}

// Two colliders on two layers do separate jobs: the solid one on the root lets shots find the
// rock, and the trigger on the "Hit" child notices the road and the player. Putting both on one
// node would force them to share a layer.
Node* BuildRock(Scene& scene) {
    const int rockLayer = RockLayer();
    Node* root = scene.CreateNode(BossTemplates::ROCK);
    root->SetActive(false);
    // Shots find the rock among the living parts.
    root->SetLayer(ZombieBodyLayer());
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    // Thrown with a force of 100 for one step from overhead, it flies at 5
    // units a second and comes down on a player 4 to 6 units ahead.
    rb->SetMass(0.4f);
    // The flight depends on mass and gravity together: 100 / 0.4 * 0.02 gives the 5 units a
    // second, and at half of 9.81 the rock falls about 2.5 units in the first second, while it
    // covers 5 along the road.
    rb->SetGravityScale(0.5f);
    auto* body = root->AddComponent<CircleCollider2D>();
    body->radius = 0.38f;
    Node* hit = scene.CreateNode("Hit", root);
    // With no rock layer to be had, the trigger keeps the layer it was created with.
    if (rockLayer >= 0) hit->SetLayer(rockLayer);
    auto* trigger = hit->AddComponent<CircleCollider2D>();
    // Slightly wider than the solid body, reaching 0.04 beyond it.
    trigger->radius = 0.42f;
    trigger->SetTrigger(true);
    Art(scene, root, "Whole", "boss_rock", ROCK_ORDER);
    Node* aim = Art(scene, root, "Aim", "boss_rock_aim", ROCK_ORDER + 1)->GetNode();
    Node* centre = scene.CreateNode("ExplosionPoint", root);
    centre->SetLocalPosition({0, -0.3f});
    auto* rock = root->AddComponent<Rock>();
    rock->r2d = rb;
    rock->objAim = aim;
    rock->explosionPoint = centre;
    rock->radius = 0.012f;
    rock->clip = Clip("boss_rock_burst");
    // Four quarters placed around the centre, in the order of the sprites: piece 1 is upper left,
    // 2 upper right, 3 lower left, 4 lower right.
    static const Vec2 PIECES[] = {{-0.18f, 0.18f}, {0.18f, 0.18f}, {-0.18f, -0.18f}, {0.18f, -0.18f}};
    for (int i = 0; i < 4; ++i) {
        std::string name = "boss_rock_piece_" + std::to_string(i + 1);
        Node* p = Art(scene, root, name.c_str(), name, ROCK_ORDER, PIECES[i])->GetNode();
        // On the dead-body layer the pieces stay apart from the living parts that the rock's root
        // is grouped with.
        p->SetLayer(ZombieDeadBodyLayer());
        auto* prb = p->AddComponent<Rigidbody2D>();
        // Kinematic bodies are not pulled by gravity, so the pieces keep their places until their
        // body type is changed. Rock reaches them through r2dList.
        prb->SetBodyType(RigidbodyType2D::Kinematic);
        prb->SetMass(0.2f);
        auto* pc = p->AddComponent<CircleCollider2D>();
        pc->radius = 0.16f;
        pc->bounciness = 0.3f;
        rock->r2dList.push_back(prb);
    }
    return root;
}

// Two particle systems under one root: a stream that starts by itself and a puddle that waits to
// be played. Each has its own ParticleTrigger, so MedicineVomit can tell a hit by the spray from
// contact with the puddle.
Node* BuildMedicineVomit(Scene& scene) {
    Node* root = scene.CreateNode(BossTemplates::VOMIT);
    root->SetActive(false);
    auto* vomit = root->AddComponent<MedicineVomit>();

    Node* streamNode = scene.CreateNode("Stream", root);
    auto* stream = streamNode->AddComponent<ParticleSystem>();
    // At 70 drops a second the 1.9 second stream gives about 133 drops. The last ones can live 1.8
    // seconds more, so the spray may be in the air for up to 3.7 seconds.
    stream->duration = 1.9f;
    stream->looping = false;
    // In world space, drops already in the air keep their path when the root moves or turns.
    stream->simulationSpace = ParticleSystem::Space::World;
    stream->startLifetime = RangeF(1.4f, 1.8f);
    stream->startSpeed = RangeF(7);
    // The drop sprite is 0.22 across: drawn 1.6 to 2.6 times that, touching
    // with the drop as drawn.
    stream->startSize = RangeF(1.6f, 2.6f);
    // Half of the sprite's 0.22 width, scaled by the drop's size: a drop of size 2 is 0.44 across
    // and touches within 0.22.
    stream->triggerRadiusScale = 0.11f;
    stream->gravityModifier = 0.9f;
    stream->rateOverTime = 70;
    stream->shape = ParticleSystem::EmitShape::Cone;
    stream->shapeRotation = 0;  // along the mouth's +x
    stream->shapeAngle = 12;
    stream->shapeRadius = 0.06f;
    stream->look = ParticleSystem::Look::Sprite;
    stream->spriteName = "boss_spray_drop";
    stream->startColor = Color(0.75f, 1, 0.35f, 1);
    stream->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0.6f)}};
    stream->collision = true;
    stream->collisionMask = Bit(GroundLayer());
    // A drop loses its whole lifetime on its first contact, so it ends at the ground instead of
    // bouncing or sliding.
    stream->lifetimeLoss = 1;
    stream->sortingOrder = 12;
    auto* streamTrigger = streamNode->AddComponent<ParticleTrigger>();
    streamTrigger->ps = stream;

    Node* puddleNode = scene.CreateNode("Puddle", root);
    auto* puddle = puddleNode->AddComponent<ParticleSystem>();
    // Without this the puddle would start together with the stream, before any drop has reached
    // the road.
    puddle->playOnEnable = false;
    // At 6 a second over 4.5 seconds about 27 blots appear. The last can live 2.2 seconds longer,
    // so the puddle is gone by about 6.7 seconds after it starts.
    puddle->duration = 4.5f;
    puddle->looping = false;
    puddle->simulationSpace = ParticleSystem::Space::World;
    puddle->startLifetime = RangeF(1.6f, 2.2f);
    // Blots do not move: each stays where it appears, within 0.7 to either side of the emitter.
    puddle->startSpeed = RangeF(0);
    // The puddle sprite is 2.5 long: it touches with a circle of about its
    // half-height around each blot, enough to reach the feet on the road.
    puddle->startSize = RangeF(0.8f, 1.0f);
    puddle->rateOverTime = 6;
    puddle->shape = ParticleSystem::EmitShape::Cone;
    puddle->shapeRotation = 90;  // spread along the road, not across it
    puddle->shapeAngle = 0;
    puddle->shapeRadius = 0.7f;
    puddle->look = ParticleSystem::Look::Sprite;
    puddle->spriteName = "boss_puddle";
    // Each blot fades in and out: one that lives 2 seconds is full at 0.3 seconds and starts its
    // last fade at 1.6.
    puddle->colorOverLifetime = {{0, Color(1, 1, 1, 0)},
                                 {0.15f, Color(1, 1, 1, 0.95f)},
                                 {0.8f, Color(1, 1, 1, 0.9f)},
                                 {1, Color(1, 1, 1, 0)}};
    puddle->sortingOrder = 2;
    auto* puddleTrigger = puddleNode->AddComponent<ParticleTrigger>();
    puddleTrigger->ps = puddle;

    auto* loop = root->AddComponent<AudioSource>();
    loop->clip = Clip("boss_puddle_loop");
    loop->loop = true;
    vomit->vomitParticle = stream;
    vomit->vomitRegionParticle = puddle;
    vomit->vomitTrigger = streamTrigger;
    vomit->vomitRegionTrigger = puddleTrigger;
    vomit->vomitRegionAS = loop;
    vomit->axitPool = Clip("boss_spray_splash");
    return root;
}

}  // namespace

std::vector<std::string> BossTemplateNames() {
    std::vector<std::string> names;
    for (const BossLook& look : Looks()) names.push_back(look.name);
    return names;
}

void RegisterBossTemplates(TemplateRegistry& registry, BossTemplateOptions options) {
    // The builders outlive this call, so the options move into shared ownership and the boss
    // builders use one copy between them. Capturing look by reference works because the table in
    // Looks is static.
    auto shared = std::make_shared<BossTemplateOptions>(std::move(options));
    for (const BossLook& look : Looks())
        registry.Register(look.name,
                          [&look, shared](Scene& scene) { return BuildBoss(scene, look, *shared); });
    registry.Register(BossTemplates::ROCK, [](Scene& scene) { return BuildRock(scene); });
    registry.Register(BossTemplates::VOMIT, [](Scene& scene) { return BuildMedicineVomit(scene); });
}

// Adds a line to errors for each problem and carries on, so one run lists them all; errors already
// in the vector are kept. It loads into its own library, leaving the one cached by FolderSkeleton
// untouched.
void CheckBossSkeletons(const std::string& animDir, std::vector<std::string>& errors) {
    SkeletonLibrary lib;
    for (const BossLook& look : Looks()) {
        const std::string file = animDir + "/skeletons/" + look.name + ".json";
        if (!lib.LoadFile(file)) {
            errors.push_back(file + ": missing or unreadable (the template " + look.name + " plays it)");
            continue;
        }
        // The file name and the name inside the file must both match the template, as skeletons
        // are looked up by the inner name.
        std::shared_ptr<const SkeletonData> s = lib.Find(look.name);
        if (!s) {
            errors.push_back(file + ": name: the skeleton must be called " + look.name);
            continue;
        }
        struct Need {
            const char* anim;
            std::vector<const char*> events;
        };
        // What the boss code plays and the events it waits for. An event that never fires would
        // leave an attack without its hit or its end, so missing events are reported like missing
        // animations.
        const std::vector<Need> needs = {
            {SkeletonAnimKey::ILDE, {}},
            {SkeletonAnimKey::WALK, {SkeletonAnimKey::E_FOOT_STEP}},
            {SkeletonAnimKey::ATTACK, {SkeletonAnimKey::E_ATTACK, SkeletonAnimKey::E_ATTACK_DONE}},
            {SkeletonAnimKey::DIE, {}},
            {look.specialAnim, look.special == Special::Rock
                                   ? std::vector<const char*>{"eTake", look.action, look.actionDone}
                                   : std::vector<const char*>{look.action, look.actionDone}},
        };
        for (const Need& need : needs) {
            const SkeletonAnimationData* a = s->FindAnimation(need.anim);
            if (!a) {
                errors.push_back(file + ": animations: " + need.anim + ": missing (the template " +
                                 look.name + " plays it)");
                // Without the animation there are no events to look through, so one error stands
                // for the whole entry.
                continue;
            }
            for (const char* ev : need.events) {
                bool found = std::any_of(a->events.begin(), a->events.end(),
                                         [ev](const SkeletonEvent& e) { return e.name == ev; });
                if (!found)
                    errors.push_back(file + ": animations: " + need.anim + ": events: \"" + ev +
                                     "\" missing (the boss waits for it)");
            }
        }
        // These bones are asked for in each boss. "rock", "mouth" and "eye" are not in the list
        // because the attacks fall back to "handR" or "head", which are. Here FindBone gives an
        // index, negative when the bone is missing.
        for (const char* bone : {"hip", "body", "head", "handR", "attackPos"})
            if (s->FindBone(bone) < 0)
                errors.push_back(file + ": bones: " + bone + ": missing (the template " + look.name +
                                 " uses it)");
    }
}

}  // namespace ll

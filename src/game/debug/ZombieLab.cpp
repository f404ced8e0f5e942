#include "game/debug/ZombieLab.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/bomb/Bomb.h"
#include "game/data/ContentLoader.h"
#include "game/data/SaveKey.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/prefabs/EffectPrefabs.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/PlayerPrefabs.h"
#include "game/prefabs/ZombiePrefabs.h"

namespace ll {
namespace {

struct LabWeapon {
    const char* label;
    WeaponConfig config;
    int rays = 1;      // shotgun pellets
    float spread = 0;  // degrees between pellets
    bool pierce = false;
    bool melee = false;
    bool bomb = false;
};

WeaponConfig Config(float damage, float forceBack, float minBreak, float maxBreak) {
    WeaponConfig c;
    c.damage = damage;
    c.forceBack = forceBack;
    c.minBreak = minBreak;
    c.maxBreak = maxBreak;
    return c;
}

std::vector<LabWeapon> Weapons() {
    std::vector<LabWeapon> w(5);
    w[0] = {"1 pistol", Config(25, 60, 15, 30)};
    w[1] = {"2 rifle (pierces)", Config(60, 140, 40, 70), 1, 0, true};
    w[2] = {"3 shotgun (6 pellets)", Config(18, 90, 20, 45), 6, 4};
    w[3] = {"4 melee", Config(40, 400, 30, 60), 1, 0, false, true};
    w[4] = {"5 bomb blast", Config(120, 0, 60, 120), 1, 0, false, false, true};
    return w;
}

const char* const TEMPLATES[] = {"Zombie_Normal", "Zombie_Run", "Zombie_Tank", "Zombie_Vomit", "Zombie_Dog"};
// Lanes, back to front: the ones higher on the road are drawn behind.
const float LANES[] = {-2.6f, -2.95f, -3.25f, -3.65f, -4.2f};
constexpr Vec2 GUN_POINT{-6.3f, -1.8f};

class ZombieLabDriver : public Component {
  public:
    App* app = nullptr;
    GameManager* gm = nullptr;
    std::vector<LabWeapon> weapons = Weapons();
    int weapon = 0;
    std::vector<Zombie*> zombies;
    std::vector<Node*> blasts;
    int hits = 0, kills = 0;
    float scriptTime = 0;
    int scriptStep = 0;

    void SpawnWave() {
        auto* pm = PoolManager::Instance();
        for (int i = 0; i < 5; ++i) {
            Vec2 at{3.5f + 1.3f * static_cast<float>(i), LANES[i]};
            Node* n = pm->SpawnObject(TEMPLATES[i], at, 0, gm->spawner ? gm->spawner->enemyBodyTf : nullptr);
            if (!n) continue;
            auto* z = n->GetComponent<Zombie>();
            if (!z) continue;
            // Lower lanes draw in front.
            z->OnInits();
            z->SetRate(1);
            z->SetSortingOrder(9);
            if (auto* g = n->GetComponent<SortingGroup>()) g->sortingOrder = 20 + i;
            zombies.push_back(z);
            if (gm->spawner) gm->spawner->zombieList.push_back(z);
        }
    }

    ZombieBody* PartAt(Vec2 world) const {
        Collider2D* c = Physics2D::OverlapCircle(world, 0.06f, LivingPartMask());
        return c ? c->GetNode()->GetComponent<ZombieBody>() : nullptr;
    }

    void Shoot(Vec2 target) {
        const LabWeapon& w = weapons[weapon];
        if (w.bomb) return Blast(target);
        Vec2 dir = (target - GUN_POINT).Normalized();
        if (w.melee) {
            if (ZombieBody* part = PartAt(target)) {
                part->TakeDame(w.config, {1, 0});
                if (part->control) part->control->KnowBack(w.config.forceBack);
                ++hits;
            }
            return;
        }
        for (int r = 0; r < w.rays; ++r) {
            float angle = (r - (w.rays - 1) * 0.5f) * w.spread;
            Vec2 d = dir.Rotated(angle);
            if (w.pierce) {
                auto all = Physics2D::RaycastAll(GUN_POINT, d, 30, LivingPartMask());
                int pierced = 0;
                for (const RaycastHit2D& h : all) {
                    auto* part = h.collider->GetNode()->GetComponent<ZombieBody>();
                    if (!part) continue;
                    part->TakeDame(w.config, d);
                    ++hits;
                    if (++pierced == 3) break;
                }
                continue;
            }
            // A single ray through the clicked point, so a click on a part hits that part.
            ZombieBody* part = r == 0 && w.rays == 1 ? PartAt(target) : nullptr;
            if (!part) {
                RaycastHit2D h = Physics2D::Raycast(GUN_POINT, d, 30, LivingPartMask());
                if (h) part = h.collider->GetNode()->GetComponent<ZombieBody>();
            }
            if (part) {
                part->TakeDame(w.config, d);
                ++hits;
            }
        }
    }

    // A bomb's blast: a trigger tagged "Bomb" below the bomb for two physics
    // steps, with a flash of fire and smoke.
    void Blast(Vec2 at) {
        Node* bombNode = scene().CreateNode("LabBomb");
        bombNode->SetPosition(at);
        auto* bomb = bombNode->AddComponent<Bomb>();
        bomb->weaponConfig = weapons[4].config;
        bomb->forceStr = 600;
        Node* hit = scene().CreateNode("Blast", bombNode);
        hit->SetTag(SaveKey::bomb);
        auto* col = hit->AddComponent<CircleCollider2D>();
        col->radius = 1.6f;
        col->SetTrigger(true);
        bomb->hitbox = col;
        auto* fx = bombNode->AddComponent<ParticleSystem>();
        fx->looping = false;
        fx->rateOverTime = 0;
        fx->bursts = {{0, 60}};
        fx->shape = ParticleSystem::EmitShape::Circle;
        fx->shapeRadius = 0.3f;
        fx->startSpeed = {1, 4};
        fx->startSize = {0.2f, 0.6f};
        fx->startLifetime = {0.3f, 0.8f};
        fx->randomStartColor = true;
        fx->startColor = {1, 0.95f, 0.7f, 1};
        fx->startColorMax = {1, 0.5f, 0.1f, 1};
        fx->colorOverLifetime = {{0, Color::White()}, {0.5f, {1, 0.6f, 0.2f, 1}}, {1, {0.3f, 0.3f, 0.3f, 0}}};
        fx->SetSortingLayer("Effects");
        blasts.push_back(bombNode);
        blastAge.push_back(0);
        ++hits;
    }

    void Kill(Vec2 at) {
        ZombieBody* part = PartAt(at);
        if (!part || !part->control) return;
        if (auto* health = part->control->GetCom<ZombieHealth>()) {
            health->TakeDame(1e6f, part, (at - GUN_POINT).Normalized());
            ++kills;
        }
    }

    // Keys 1 to 5 choose the hit, R sends a wave; a left click hits the part under
    // the cursor, a right click kills it.
    void HandleInput() {
        constexpr Key WEAPON_KEYS[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5};
        for (int i = 0; i < 5; ++i)
            if (Input::GetKeyDown(WEAPON_KEYS[i])) weapon = i;
        if (Input::GetKeyDown(Key::R)) SpawnWave();
        const bool shoot = Input::GetMouseButtonDown(MouseButton::Left);
        const bool kill = Input::GetMouseButtonDown(MouseButton::Right);
        if (!shoot && !kill) return;
        Camera* cam = Camera::Main();
        if (!cam) return;
        Vec2 world = cam->ScreenToWorld(Input::mousePosition());
        if (shoot) Shoot(world);
        if (kill) Kill(world);
    }

    // Headless: a fixed script of hits, so a capture shows falls, torn limbs,
    // a burst head, a corpse and a blast.
    void RunScript() {
        struct Step {
            float time;
            int weapon;
            int zombie;
            const char* part;  // node path below the zombie, "" for a kill
        };
        static const Step steps[] = {
            {1.0f, 0, 0, "HipRb/ChestRb/NeckRb/HeadRb"},
            {1.3f, 1, 1, "HipRb/LeftThighRb"},
            {1.6f, 2, 2, "HipRb/ChestRb"},
            {1.9f, 3, 3, "HipRb/ChestRb"},
            {2.2f, 0, 1, "HipRb/RightThighRb/CalfRb"},
            {2.3f, 0, 1, "HipRb/RightThighRb/CalfRb"},
            {2.4f, 0, 1, "HipRb/RightThighRb/CalfRb"},
            {2.6f, 1, 0, "HipRb/ChestRb/RightArmRb/ForearmRb"},
            {2.7f, 1, 0, "HipRb/ChestRb/RightArmRb/ForearmRb"},
            {3.0f, 1, 2, "HipRb/ChestRb/NeckRb/HeadRb"},
            {3.1f, 1, 2, "HipRb/ChestRb/NeckRb/HeadRb"},
            {3.2f, 1, 2, "HipRb/ChestRb/NeckRb/HeadRb"},
            {3.3f, 1, 2, "HipRb/ChestRb/NeckRb/HeadRb"},
            {3.4f, 1, 2, "HipRb/ChestRb/NeckRb/HeadRb"},
            {3.6f, 4, 4, "HipRb"},
            {4.0f, 0, 3, ""},
        };
        scriptTime += Time::deltaTime;
        while (scriptStep < static_cast<int>(std::size(steps)) && scriptTime >= steps[scriptStep].time) {
            const Step& s = steps[scriptStep++];
            if (s.zombie >= static_cast<int>(zombies.size())) continue;
            Node* target =
                s.part[0] ? zombies[s.zombie]->node().Find(s.part) : zombies[s.zombie]->node().Find("HipRb");
            if (!target) continue;
            weapon = s.weapon;
            if (!s.part[0])
                Kill(target->position());
            else if (weapons[weapon].bomb)
                Blast(target->position() + Vec2{-0.5f, -0.6f});
            else
                Shoot(target->TransformPoint({0, -0.1f}));
        }
    }

    void Update() override {
        if (app && app->headless()) RunScript();
        HandleInput();
        for (size_t i = 0; i < blasts.size();) {
            blastAge[i] += Time::deltaTime;
            // The blast collider lives for a few physics steps; the smoke a little longer.
            if (blastAge[i] > 0.06f)
                if (Node* hit = blasts[i]->Find("Blast")) hit->SetActive(false);
            if (blastAge[i] > 1.2f) {
                scene().Destroy(blasts[i]);
                blasts.erase(blasts.begin() + static_cast<long>(i));
                blastAge.erase(blastAge.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    void LateUpdate() override {
        Renderer* r = RenderSystem::Of(scene()).renderer();
        if (!r) return;
        const Viewport& vp = r->viewport();
        float s = vp.CanvasScale();
        int alive = 0;
        for (Zombie* z : zombies) alive += !z->isDead;
        DebugLabel l;
        l.rect = {vp.x + 12 * s, vp.y + 12 * s, 900 * s, 90 * s};
        l.text = Format(
            "weapon: {}   (1 pistol  2 rifle  3 shotgun  4 melee  5 bomb)\nleft click: hit a part   right "
            "click: "
            "kill   R: new wave\nzombies alive {}   hits {}   kills {}",
            weapons[weapon].label, alive, hits, kills);
        l.fontSize = 20 * s;
        l.color = Color::White();
        l.background = {0, 0, 0, 0.7f};
        DebugLabel::Show(l);
    }

  private:
    std::vector<float> blastAge;
};

}  // namespace

void SetupZombieLab(Scene& scene, App& app) {
    const std::string content = app.ContentDir();
    Physics2D::ResetLayers();
    TweenSystem::Of(scene);
    if (!scene.GetSystem<PhysicsWorld>()) scene.AddSystem<PhysicsWorld>();
    if (!scene.GetSystem<AudioSystem>())
        scene.AddSystem<AudioSystem>(app.headless() ? AudioBackendKind::Null : AudioBackendKind::Mixer);
    ClipLibrary::Shared().LoadDirectory(content + "/sounds");
    SpriteLibrary::Default().LoadFolder(content + "/sprites");
    SetupZombieLayers();

    // Zombie statistics from the game's data; templates check nothing here.
    static ContentSet data;
    auto errors = LoadContent(
        content, [](const std::string&) { return true; }, data);
    for (const std::string& e : errors) Log::Error("{}", e);

    TemplateRegistry& reg = TemplateRegistry::Default();
    RegisterMapTemplates(reg);
    RegisterPlayerTemplates(reg);
    ZombieTemplateOptions options;
    options.animDir = content + "/anim";
    options.assets = [](EnemyType t) -> std::shared_ptr<const EnemyAsset> {
        const ZombieKind* k = data.GetZombie(t);
        return k ? k->asset : nullptr;
    };
    RegisterZombieTemplates(reg, options);
    RegisterEffectTemplates(reg);

    Node* cam = scene.CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = {0.12f, 0.1f, 0.14f, 1};
    scene.CreateNode("Scene Light")->AddComponent<Light2D>();

    Node* gmNode = scene.CreateNode("GameManager");
    auto* gm = gmNode->AddComponent<GameManager>();
    auto* pm = PoolManager::Instance();
    std::vector<std::string> poolErrors;
    pm->poolAsset.Load(content + "/data/pools.json", poolErrors);
    for (const std::string& e : poolErrors) Log::Error("{}", e);
    gm->spawner = scene.CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
    gm->spawner->enemyBodyTf = scene.CreateNode("EnemyBody");
    gm->spawner->effectTf = scene.CreateNode("Effects");
    gm->spawner->bulletTf = scene.CreateNode("Bullets");
    // A lab, not a level: killing the whole wave must not win anything.
    gm->spawner->StartTest();

    // The city street: sky, buildings, road and the grounds.
    if (Node* map = pm->SpawnObject("Map_City")) map->SetActive(true);
    gm->ChangePlayer("Player_City");
    if (Player* player = gm->GetPlayer()) {
        Node& p = player->node();
        p.SetActive(true);
        // The bite and claw tests look for the player's collider on its layer.
        auto* box = p.AddComponent<BoxCollider2D>();
        box->size = {0.6f, 1.8f};
        box->offset = {0, 0.9f};
        box->SetTrigger(true);
        p.SetLayer(Physics2D::NameToLayer(ZombieLayers::PLAYER));
    }

    auto* driver = scene.CreateNode("ZombieLab")->AddComponent<ZombieLabDriver>();
    driver->app = &app;
    driver->gm = gm;
    driver->SpawnWave();
}

}  // namespace ll

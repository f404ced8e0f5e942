#include "game/load/GameScene.h"

#include <filesystem>

#include "engine/anim/AnimationContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/content/ContentReader.h"
#include "engine/core/Pool.h"
#include "engine/core/SceneLoad.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/Sprite.h"
#include "engine/services/Analytics.h"
#include "engine/services/NotificationService.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/data/DataManager.h"
#include "game/debug/DebugOverlays.h"
#include "game/enemy/ZombieLayers.h"
#include "game/framework/AudioManager.h"
#include "game/framework/CameraShake.h"
#include "game/framework/Cheat.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/helper/CameraFollow.h"
#include "game/helper/LitmitFps.h"
#include "game/item/ItemManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/map/MapManager.h"
#include "game/notifications/NotificationManager.h"
#include "game/prefabs/BombPrefabs.h"
#include "game/prefabs/BossPrefabs.h"
#include "game/prefabs/EffectPrefabs.h"
#include "game/prefabs/ItemPrefabs.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/PlayerPrefabs.h"
#include "game/prefabs/WeaponPrefabs.h"
#include "game/prefabs/ZombiePrefabs.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialScene.h"
#include "game/ui/InGameHud.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponLinks.h"

namespace ll {

namespace {

// The animation folder as the templates will use it: every fault of its files,
// and every controller a template asks for, is a content fault.
void CheckAnimationContent(const std::string& animDir, std::vector<std::string>& errors) {
    AnimationContent anim;
    {
        ContentFaultScope collect(errors);
        anim.Load(animDir);
    }
    std::vector<std::string> wanted = WeaponControllerNames();
    for (const std::string& name : ZombieControllerNames()) wanted.push_back(name);
    ContentSink sink(errors);
    ContentReader controllers(animDir + "/controllers", sink);
    for (const std::string& name : wanted)
        if (!anim.controllers.Find(name))
            controllers.Fault(name, "missing (a template plays this controller)");
}

}  // namespace

bool GameBootstrap::Prepare(const LaunchSettings& options, const std::string& dir) {
    return PrepareContent(options, dir) && OpenData(options);
}

bool GameBootstrap::PrepareContent(const LaunchSettings& options, const std::string& dir) {
    contentDir = dir;
    Cheat::isOn = options.cheat;
    // One content folder's sounds at a time; a reload of the same folder keeps
    // them, and reports their faults again.
    static std::string soundsLoaded;
    static std::vector<std::string> soundFaults;
    const std::string soundsDir = contentDir + "/sounds";
    if (soundsLoaded != soundsDir) {
        soundFaults.clear();
        ClipLibrary::Shared().Clear();
        ClipLibrary::Shared().LoadDirectory(soundsDir, &soundFaults);
        soundsLoaded = soundsDir;
    }
    errors = soundFaults;
    const bool soundsClean = soundFaults.empty();
    CheckAnimationContent(contentDir + "/anim", errors);
    SetWeaponAnimDir(contentDir + "/anim");
    TemplateRegistry& reg = TemplateRegistry::Default();
    SetupZombieLayers();
    RegisterMapTemplates(reg);
    RegisterPlayerTemplates(reg);
    RegisterEffectTemplates(reg);
    RegisterWeaponTemplates(reg);
    RegisterBombTemplates(reg);
    RegisterItemTemplates(reg);
    ZombieTemplateOptions zombieOptions;
    zombieOptions.animDir = contentDir + "/anim";
    zombieOptions.assets = [this](EnemyType type) -> std::shared_ptr<const EnemyAsset> {
        const ZombieKind* kind = content.GetZombie(type);
        return kind ? kind->asset : nullptr;
    };
    RegisterZombieTemplates(reg, zombieOptions);
    BossTemplateOptions bossOptions;
    bossOptions.animDir = contentDir + "/anim";
    bossOptions.healthColors = [this] { return content.GetHealthColors("boss"); };
    RegisterBossTemplates(reg, bossOptions);
    CheckBossSkeletons(contentDir + "/anim", errors);
    // Sprites come from the content's sprites folder, read as the app starts.
    // While it has faults its names are incomplete, so references to names
    // that are no template are not checked: they would follow from those faults.
    const std::vector<std::string>& spriteFaults = SpriteLibrary::Default().Faults();
    errors.insert(errors.end(), spriteFaults.begin(), spriteFaults.end());
    const bool spritesClean = spriteFaults.empty();
    auto exists = [&reg, spritesClean](const std::string& name) {
        return reg.Has(name) || SpriteLibrary::Default().Find(name) || !spritesClean;
    };
    std::vector<std::string> contentErrors = LoadContent(contentDir, exists, content);
    errors.insert(errors.end(), contentErrors.begin(), contentErrors.end());
    ReadNotificationContent(contentDir + "/data/notifications.json", notifications, errors);
    ads = AdsContent{};
    ReadAdsContent(contentDir, ads, errors, [spritesClean](const std::string& name) {
        return SpriteLibrary::Default().Find(name) || !spritesClean;
    });
    audio = std::make_shared<AudioAsset>();
    audio->Load(contentDir + "/data/audio.json", errors, soundsClean);
    std::string poolsPath = contentDir + "/data/pools.json";
    if (pools.Load(poolsPath, errors)) {
        ContentSink sink(errors);
        ContentReader r(poolsPath, sink);
        for (size_t i = 0; i < pools.poolDataList.size(); ++i)
            if (!exists(pools.poolDataList[i].prefab))
                r.FieldFault(JsonIndex("poolDataList", i), "prefab",
                             "template \"" + pools.poolDataList[i].prefab + "\" does not exist");
        // Preloaded copies are built at boot, so only a real template will do.
        for (const PoolPreload& p : pools.preload)
            if (!reg.Has(p.prefab))
                r.FieldFault("preload", p.prefab, "template \"" + p.prefab + "\" does not exist");
    }
    return errors.empty();
}

bool GameBootstrap::OpenData(const LaunchSettings& options) {
    dataDir = ResolveDataDir(options.dataDir);
    // Synthesised clips are kept beside the saves, so a start after the first only reads them.
    ClipLibrary::Shared().SetCacheDir(dataDir + "/sound-cache");
    Prefs::Instance().Open(dataDir);
    store = std::make_unique<RecordStore>(dataDir);
    DataManager::SetStore(store.get());
    AnalyticsService::Instance().Open(dataDir);
    return true;
}

namespace {

// Writes the preferences when the game goes to the background or quits, as the
// records are; keys written during play would otherwise live only in memory.
class PrefsAutoSave : public Component {
  public:
    void OnApplicationPause(bool paused) override {
        if (paused) Prefs::Instance().Save();
    }
    void OnApplicationQuit() override { Prefs::Instance().Save(); }
};

// Carries out the command line's level start once the boot routine is done.
class BootCommands : public Component {
  public:
    int level = 0;
    void Update() override {
        Master* m = Master::Instance();
        if (!m || !m->isMasterReady) return;
        SetEnabled(false);
        if (level <= 0) return;
        auto* gm = GameManager::Instance();
        if (!gm || !gm->levelManager) return;
        gm->levelManager->SetLevel(level);
        if (gm->mapManager) gm->mapManager->LoadLevel(level);
        if (auto* ui = UIManager::Instance()) {
            ui->HideScreen<ScreenHome>();
            ui->ShowScreen<ScreenInGame>();
        }
        gm->StartLevel();
        Log::Info("Level {} started from the command line", level);
    }
};

}  // namespace

namespace {

// What the build steps hand on to each other.
struct GameSceneParts {
    Node* camNode = nullptr;
    Light2D* light = nullptr;
    Node* canvasNode = nullptr;
    UIManager* ui = nullptr;
    ScreenInGame* hudScreen = nullptr;
    Image* fade = nullptr;
    GameManager* gm = nullptr;
};

// A step that is done in one go.
LoadStep BuildStep(std::string name, std::function<void()> fn) {
    return {std::move(name),
            [fn = std::move(fn)] {
                fn();
                return true;
            },
            {}};
}

}  // namespace

void GameSceneSteps(Scene& scene, GameBootstrap& boot, const LaunchSettings& options,
                    std::vector<LoadStep>& steps, std::vector<LoadStep>& activation) {
    auto parts = std::make_shared<GameSceneParts>();
    Scene* sc = &scene;
    GameBootstrap* bt = &boot;

    steps.push_back(BuildStep("systems", [sc, parts, headless = options.headless] {
        Scene& scene = *sc;
        TweenSystem::Of(scene);
        if (!scene.GetSystem<PhysicsWorld>()) scene.AddSystem<PhysicsWorld>();
        if (!scene.GetSystem<AudioSystem>())
            scene.AddSystem<AudioSystem>(headless ? AudioBackendKind::Null : AudioBackendKind::Mixer);
        UISystem::Of(scene);

        // Camera and the scene light the maps tint.
        Node* camNode = scene.CreateNode("Main Camera");
        camNode->SetPosition({0, 0});
        auto* cam = camNode->AddComponent<Camera>();
        cam->backgroundColor = Color(0.08f, 0.07f, 0.09f, 1);
        auto* follow = camNode->AddComponent<CameraFollow>();
        follow->moveSpeed = 3;
        camNode->AddComponent<CameraShake>()->cameraFollow = follow;
        parts->camNode = camNode;
        parts->light = scene.CreateNode("Global Light")->AddComponent<Light2D>();
        scene.CreateNode("LitmitFps")->AddComponent<LitmitFps>();
    }));

    // Managers that own data and objects.
    steps.push_back(BuildStep("data", [sc, bt] {
        DataManager::Create(*sc, bt->content.AssetsList());
        sc->CreateNode("PrefsAutoSave")->AddComponent<PrefsAutoSave>();
    }));
    steps.push_back(BuildStep("pools", [sc, bt] {
        Node* poolNode = sc->CreateNode("PoolManager");
        poolNode->SetActive(false);
        poolNode->AddComponent<PoolManager>()->poolAsset = bt->pools;
        poolNode->SetActive(true);
    }));
    steps.push_back(BuildStep("audio", [sc, bt] {
        Node* audioNode = sc->CreateNode("AudioManager");
        audioNode->SetActive(false);
        audioNode->AddComponent<AudioManager>()->audioAsset = bt->audio;
        audioNode->SetActive(true);
    }));

    // The UI: one canvas with every view, and the fade image on top.
    steps.push_back(BuildStep("home and hud", [sc, parts] {
        Scene& scene = *sc;
        Node* canvasNode = scene.CreateNode("Canvas");
        canvasNode->AddComponent<UIRect>()->SetStretch();
        canvasNode->AddComponent<Canvas>()->sortOrder = 0;
        Node* uiNode = scene.CreateNode("UIManager");
        auto* ui = uiNode->AddComponent<UIManager>();
        BuildHomeViews(scene, canvasNode, ui);
        ScreenInGame* hudScreen = BuildScreenInGame(scene, canvasNode);
        ui->arrScreens.push_back(hudScreen);
        // The gun in hand reports its magazine to whatever in-game screen is registered.
        WeaponLinks::BulletDisplay() = [](float percen, int bulletCount) {
            if (!UIManager::HasInstance()) return;
            if (auto* hud = UIManager::Instance()->GetScreen<ScreenInGame>())
                hud->UpdateBullet(percen, bulletCount);
        };
        parts->canvasNode = canvasNode;
        parts->ui = ui;
        parts->hudScreen = hudScreen;
    }));
    steps.push_back(BuildStep("armory and end popups", [sc, parts] {
        BuildArmoryViews(*sc, parts->canvasNode, parts->ui);
        BuildEndPopups(*sc, parts->canvasNode, parts->ui);
    }));
    steps.push_back(BuildStep("popups", [sc, bt, parts, options] {
        Scene& scene = *sc;
        Node* canvasNode = parts->canvasNode;
        BuildMiscPopups(scene, canvasNode, parts->ui);
        BuildSettingViews(scene, canvasNode, parts->ui);
        BuildRateViews(scene, canvasNode, parts->ui);
        Node* fadeNode = scene.CreateNode("ImgFade", canvasNode);
        fadeNode->AddComponent<UIRect>()->SetStretch();
        auto* fade = fadeNode->AddComponent<Image>();
        fade->color = Color::Black().WithAlpha(0);
        fade->raycastTarget = false;
        fadeNode->SetActive(false);
        BuildConnectionPrompt(scene, canvasNode);
        // Ads over everything, on a canvas of their own (a loading screen may have brought them up).
        SetupAds(scene, bt->ads, options);
        parts->fade = fade;
    }));

    // The game controller and the level-run managers under it.
    steps.push_back(BuildStep("game", [sc, bt, parts] {
        Scene& scene = *sc;
        auto* gm = GameManager::CreateWithManagers(scene);
        Node* gmNode = &gm->node();
        gm->imgFade = parts->fade;
        // The armory's stat bars, scaled to the shipped weapons so the bars tell
        // them apart: fire rates reach 25 shots a second, reloads 5 s, knock-back 200.
        gm->maxSpeed = 15;
        gm->maxReload = 5;
        gm->maxKnockBackPower = 200;
        // Spawn areas ride on the camera, just past the right edge of the view.
        gm->spawner->BuildSceneLayout(parts->camNode);
        gm->mapManager->mapLight = parts->light;
        auto* deadAudio = scene.CreateNode("DeadAudio", gmNode)->AddComponent<AudioSource>();
        deadAudio->clip = ClipLibrary::Shared().Find(bt->audio->deadAudioClip);
        deadAudio->loop = true;
        gm->deadAudio = deadAudio;
        TutorialManager* tut = gm->tutorialManager;
        gm->levelManager->isPassTutorial = [tut] { return tut->IsPassTutorial(); };
        // The tutorial's steps, scripted zombies, hand and cover, and the armory's lesson.
        BuildTutorialScene(scene, parts->canvasNode, gm);
        for (PopupBase* p : parts->ui->arrPopups)  // not registered by name before the manager's OnInit
            if (auto* armory = dynamic_cast<PopupArmory*>(p))
                gm->tutorialManager->select2rdWpTut = armory->select2rdWpTut;
        gmNode->SetActive(true);
        parts->gm = gm;
    }));

    // The month's reminders; it starts by itself with the scene.
    steps.push_back(BuildStep("notifications", [sc, bt] {
        auto* noti = sc->CreateNode("Notifications")->AddComponent<NotificationManager>();
        noti->data = std::make_shared<const NotificationConfig>(bt->notifications.config);
        noti->contents = bt->notifications.contents;
        noti->manager = &NotificationService::Get();
    }));

    // The boot object last, when the scene is switched to: its routine brings
    // the managers up in order.
    activation.push_back(BuildStep("boot", [sc, parts, options] {
        Scene& scene = *sc;
        scene.CreateNode("Master")->AddComponent<Master>();
        scene.CreateNode("BootCommands")->AddComponent<BootCommands>()->level = options.level;
        // Off in play; F2 and F4 (or the command line) show them.
        BuildDebugOverlays(scene, parts->hudScreen ? parts->hudScreen->GetNode() : nullptr, options);
    }));
}

void BuildGameScene(Scene& scene, GameBootstrap& boot, const LaunchSettings& options) {
    std::vector<LoadStep> steps, activation;
    GameSceneSteps(scene, boot, options, steps, activation);
    RunSteps(steps);
    RunSteps(activation);
}

}  // namespace ll

#include "lab/CaptureSet.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/render/Camera.h"
#include "engine/services/HouseAds.h"
#include "engine/services/Network.h"
#include "engine/services/Toast.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/SaveKey.h"
#include "game/debug/ArenaLab.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/load/GameScene.h"
#include "game/load/PlatformServices.h"
#include "game/map/MapController.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/PlayerPrefabs.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/PopupInternetConnection.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/RateUs.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"
#include "lab/BossArtPictures.h"
#include "lab/TutorialDriver.h"

namespace ll {
namespace {
namespace fs = std::filesystem;

using Step = std::function<void(UIManager&)>;

// Runs `step` once the boot routine is done: open a popup, pause, unlock a weapon.
class AfterBoot : public Component {
  public:
    Step step;
    void Update() override {
        if (!step || !Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        auto run = std::move(step);
        step = nullptr;
        run(*UIManager::Instance());
    }
};

// Once the boot is done, says where the network settings are, as OK does on
// a desktop without a settings program.
class HintAfterBoot : public Component {
  public:
    void Update() override {
        if (!Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        SetEnabled(false);
        Toast::Show(PopupInternetConnection::SETTINGS_HINT, 100);
    }
};

// Once the boot is done, runs its steps in order: each waits for its
// condition (checked every frame), then `frames` frames more, then acts.
class Script : public Component {
  public:
    struct Step {
        std::function<bool()> when;
        int frames = 0;
        std::function<void()> then;
    };
    std::vector<Step> steps;
    void Update() override {
        if (!Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        while (at_ < steps.size()) {
            Step& step = steps[at_];
            if (waited_ < 0) {
                if (step.when && !step.when()) return;
                waited_ = 0;
            }
            if (waited_++ < step.frames) return;
            waited_ = -1;
            ++at_;
            if (step.then) step.then();
        }
    }

  private:
    size_t at_ = 0;
    int waited_ = -1;
};

template <typename T>
bool Showing() {
    T* popup = UIManager::HasInstance() ? UIManager::Instance()->GetPopup<T>() : nullptr;
    return popup && popup->node().activeInHierarchy();
}

bool InPlay() {
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    Player* p = gm ? gm->GetPlayer() : nullptr;
    return p && p->isActive && !p->isDead && !gm->isEndGame;
}

struct Picture {
    std::string file;  // its name in the folder
    int frames = 150;  // the boot and a fade or two
    int width = 1280, height = 720;
    bool ads = false;  // the house ads live; off elsewhere, so the pictures show only the view
};

class CaptureSet {
  public:
    CaptureSet(std::string dir, std::string contentDir)
        : dir_(std::move(dir)),
          contentDir_(std::move(contentDir)),
          scratch_(fs::temp_directory_path() / ("ll_capture_set_" + std::to_string(::getpid()))) {}
    ~CaptureSet() {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }

    // A group of pictures starts as a fresh process would: the generator at
    // its unseeded state and nothing held down.
    void Group() {
        Random::Seed(Random::DEFAULT_SEED);
        Input::Reset();
    }

    // The real game scene from a fresh data folder; `add` puts its helpers in
    // once the scene is built.
    // A 1280 x 720 picture comes with the same scene on an 800 x 450 window
    // ("<name>_800x450.png"), where the smallest labels are the test.
    void Game(const Picture& p, LaunchSettings launch, const std::function<void(Scene&)>& add,
              bool arena = false) {
        GameAt(p, launch, add, arena);
        if (p.width != 1280 || p.height != 720) return;
        Picture small = p;
        small.file = fs::path(p.file).stem().string() + "_800x450.png";
        small.width = 800;
        small.height = 450;
        GameAt(small, launch, add, arena);
    }

  private:
    void GameAt(const Picture& p, LaunchSettings launch, const std::function<void(Scene&)>& add, bool arena) {
        const fs::path data = scratch_ / fs::path(p.file).stem();
        fs::remove_all(data);
        launch.headless = true;
        launch.noAds = !p.ads;
        launch.dataDir = data.string();
        launch.contentDir = contentDir_;
        App app;
        if (!app.Init(Config(p))) return Failed(p);
        GameBootstrap boot;
        if (!boot.Prepare(launch, app.ContentDir())) {
            std::fputs(FormatContentErrors(boot.errors).c_str(), stderr);
            return Failed(p);
        }
        const int code = app.Run([&](Scene& scene, App& running) {
            if (arena)
                SetupArenaLab(scene, running, boot, launch);
            else
                BuildGameScene(scene, boot, launch);
            if (add) add(scene);
        });
        std::error_code ec;
        fs::remove_all(data, ec);
        Done(p, code);
    }

  public:
    void GameAfterBoot(const Picture& p, Step step) {
        Game(p, {},
             [&](Scene& scene) { scene.CreateNode("AfterBoot")->AddComponent<AfterBoot>()->step = step; });
    }

    // A level run from the boot, driven by `steps`.
    void GameScript(const Picture& p, LaunchSettings launch, std::vector<Script::Step> steps,
                    bool arena = false) {
        Game(
            p, launch,
            [&](Scene& scene) { scene.CreateNode("Script")->AddComponent<Script>()->steps = steps; }, arena);
    }

    // A scene of its own, without the game's boot.
    void Bare(const Picture& p, const App::SetupFn& build) {
        App app;
        if (!app.Init(Config(p))) return Failed(p);
        Done(p, app.Run(build));
    }

    int failed = 0;

  private:
    AppConfig Config(const Picture& p) const {
        AppConfig c;
        c.headless = true;
        c.frames = p.frames;
        c.width = p.width;
        c.height = p.height;
        c.capture = (fs::path(dir_) / p.file).string();
        c.contentDir = contentDir_;
        return c;
    }
    void Failed(const Picture& p) { Done(p, 1); }
    void Done(const Picture& p, int code) {
        if (code == 0) {
            std::printf("wrote %s\n", (fs::path(dir_) / p.file).c_str());
            return;
        }
        std::fprintf(stderr, "lastlane: the picture %s was not written\n", (fs::path(dir_) / p.file).c_str());
        ++failed;
    }

    std::string dir_, contentDir_;
    fs::path scratch_;
};

// Once the boot is done and the primary network has `format` ready, runs `step`
// once, after marking the first win and the tutorial passed (the gates of the ads).
class AdShowcase : public Component {
  public:
    AdFormat format = AdFormat::Interstitial;
    Step step;
    void Update() override {
        if (!step || !Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        if (!HouseAdNetwork::Primary().IsReady(format)) return;
        Prefs::Instance().SetInt(PrefKey::doneAds, 1);
        Prefs::Instance().SetInt(SaveKey::passTutorialKey, 1);
        auto run = std::move(step);
        step = nullptr;
        run(*UIManager::Instance());
    }
};

// ---------------------------------------------------------------- the groups

// The house ads: an interstitial before its close button, a rewarded card
// counting down, the banner over the HUD and the rectangle beside the win popup.
void CaptureAds(CaptureSet& set) {
    auto showcase = [](AdFormat format, Step step) {
        return [format, step](Scene& scene) {
            auto* s = scene.CreateNode("AdShowcase")->AddComponent<AdShowcase>();
            s->format = format;
            s->step = step;
        };
    };
    set.Game({"ads_interstitial.png", 300, 1280, 720, true}, {},
             showcase(AdFormat::Interstitial,
                      [](UIManager&) { AdsManager::instance().ShowAdUnit(nullptr, "hm_play_click"); }));
    set.Game({"ads_rewarded.png", 380, 1280, 720, true}, {}, showcase(AdFormat::Rewarded, [](UIManager&) {
                 AdsManager::instance().ShowRewardVideo(nullptr, "ig_health");
             }));
    LaunchSettings level;
    level.level = 1;
    set.Game({"ads_banner_hud.png", 420, 1280, 720, true}, level, {});
    set.Game({"ads_rectangle_win.png", 420, 1280, 720, true}, {},
             showcase(AdFormat::Rectangle, [](UIManager& ui) {
                 if (auto* win = ui.ShowPopup<PopupWin>()) win->SetLevel(1);
             }));
}

// The paused HUD with both kinds of new-weapon badge lit.
void CaptureBadges(CaptureSet& set) {
    set.GameAfterBoot({"badges_paused.png"}, [](UIManager& ui) {
        if (auto* gm = GameManager::Instance(); gm && gm->uiNotification) {
            gm->uiNotification->ShowNotiGun(true);
            gm->uiNotification->ShowNotiMelee(true);
        }
        ui.HideScreen<ScreenHome>();
        if (auto* hud = ui.ShowScreen<ScreenInGame>()) hud->OnBtnPauseClick();
    });
}

void CaptureRating(CaptureSet& set) {
    set.GameAfterBoot({"rating_fresh.png"}, [](UIManager& ui) { ui.ShowPopup<RateUs>(); });
    set.GameAfterBoot({"rating_four_stars.png"}, [](UIManager& ui) {
        if (auto* rate = ui.ShowPopup<RateUs>()) rate->btnArray[3]->Press();
    });
}

void OpenArmoryWithUnlocks(UIManager& ui) {
    if (auto* data = DataManager::Instance()->GetData<DataPlayer>()) {
        data->UnlockWp(WeaponType::MiniGun);
        data->UnlockWp(WeaponType::AXE);
    }
    ui.HideScreen<ScreenHome>();
    auto* armory = ui.GetPopup<PopupArmory>();
    armory->backScreen = ui.GetScreen<ScreenHome>();
    ui.ShowPopup<PopupArmory>();
}

// The armory and its details popups; one picture is of a wider window.
void CaptureArmory(CaptureSet& set) {
    set.GameAfterBoot({"armory_guns.png"}, OpenArmoryWithUnlocks);
    set.GameAfterBoot({"armory_guns_wide.png", 150, 1560, 720}, OpenArmoryWithUnlocks);
    set.GameAfterBoot({"armory_melee.png"}, [](UIManager& ui) {
        OpenArmoryWithUnlocks(ui);
        ui.GetPopup<PopupArmory>()->meleeItem->btnClick->Press();
    });
    set.GameAfterBoot({"armory_gun_info.png"}, [](UIManager& ui) {
        OpenArmoryWithUnlocks(ui);
        for (ItemSelectGun* cell : ui.GetPopup<PopupArmory>()->selectGun->Cells())
            if (cell->config.type == WeaponType::AKM) cell->btnInfo->Press();
    });
    set.GameAfterBoot({"armory_melee_info.png"}, [](UIManager& ui) {
        OpenArmoryWithUnlocks(ui);
        if (auto* info = ui.ShowPopup<PopupMeleeInfo>())
            if (auto* assets = DataManager::Instance()->GetAsset<MeleeInfoAsset>())
                info->SetInfo(*assets->GetConfig(WeaponType::MURAMASA));
    });
}

// The HUD with a melee weapon other than the first one's: its button shows it.
void CaptureMeleeButton(CaptureSet& set) {
    set.GameAfterBoot({"hud_melee_axe.png"}, [](UIManager& ui) {
        if (auto* data = DataManager::Instance()->GetData<DataPlayer>()) {
            data->UnlockWp(WeaponType::AXE);
            data->SetWpMelee(WeaponType::AXE);
        }
        ui.HideScreen<ScreenHome>();
        ui.ShowScreen<ScreenInGame>();
    });
}

// The settings popup over home (music switched off), the pause panel, and the
// popup over the pause panel.
void CaptureSettings(CaptureSet& set) {
    set.GameAfterBoot({"settings_home.png"}, [](UIManager& ui) {
        if (auto* p = ui.ShowPopup<PopupSetting>()) p->OnBtnMusicClick();
    });
    set.GameAfterBoot({"settings_paused.png"}, [](UIManager& ui) {
        ui.HideScreen<ScreenHome>();
        if (auto* hud = ui.ShowScreen<ScreenInGame>()) hud->OnBtnPauseClick();
    });
    set.GameAfterBoot({"settings_over_pause.png"}, [](UIManager& ui) {
        ui.HideScreen<ScreenHome>();
        if (auto* hud = ui.ShowScreen<ScreenInGame>()) {
            hud->OnBtnPauseClick();
            hud->OnBtnSettingClick();
        }
    });
}

// As the first visit after the first-run tutorial: its loadout, the armory from home.
void OpenArmoryAfterTutorial(UIManager& ui) {
    Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 1);
    if (auto* data = DataManager::Instance()->GetData<DataPlayer>()) data->OnPassTutorial();
    ui.HideScreen<ScreenHome>();
    auto* armory = ui.GetPopup<PopupArmory>();
    armory->backScreen = ui.GetScreen<ScreenHome>();
    ui.ShowPopup<PopupArmory>();
}

// The armory's second-gun lesson: the slot lit, then the gun. Time for the
// boot, and for the gun's button to light up after the slot.
void CaptureLesson(CaptureSet& set) {
    set.GameAfterBoot({"lesson_slot.png", 260}, OpenArmoryAfterTutorial);
    set.GameAfterBoot({"lesson_gun.png", 260}, [](UIManager& ui) {
        OpenArmoryAfterTutorial(ui);
        ui.GetPopup<PopupArmory>()->secondaryItem->btnClick->Press();
    });
}

// The no-connection prompt over a running level with the toast line under it.
void CaptureConnection(CaptureSet& set) {
    LaunchSettings offline;
    offline.headless = true;
    offline.offline = true;
    offline.level = 1;
    InstallNetworkService(offline);
    set.Game({"connection_prompt.png"}, offline,
             [](Scene& scene) { scene.CreateNode("HintAfterBoot")->AddComponent<HintAfterBoot>(); });
    Network::Install(nullptr);
    Toast::Clear();
}

// Each map with its player at the start, framed by the player's camera point.
void CaptureMaps(CaptureSet& set) {
    const std::pair<const char*, const char*> maps[] = {
        {"Map_City", "Player_City"}, {"Map_Highway", "Player_Highway"}, {"Map_Forest", "Player_Forest"}};
    for (auto [mapName, playerName] : maps) {
        std::string shortName = std::string(mapName).substr(4);
        for (char& c : shortName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        set.Bare({"map_" + shortName + ".png", 3}, [mapName, playerName](Scene& scene, App&) {
            TemplateRegistry registry;
            RegisterMapTemplates(registry);
            RegisterPlayerTemplates(registry);
            scene.CreateNode("GameManager")->AddComponent<GameManager>();
            Node* map = registry.Build(scene, mapName);
            Node* player = registry.Build(scene, playerName);
            map->GetComponentInChildren<LoopBg>(true)->playerTf = player;
            player->SetPosition(PlayerLayout::START_POS);
            map->SetActive(true);
            player->SetActive(true);
            Node* cam = scene.CreateNode("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera>();
            cam->SetPosition({player->GetComponent<Player>()->camPoint->position().x, 0});
        });
    }
}

// Each tutorial step's prompt, played to it through the input queue. A step
// starts some 130 to 1550 frames in.
void CaptureTutorial(CaptureSet& set) {
    const std::pair<const char*, int> shots[] = {
        {"MoveTutorial", 40},        {"KillTutorial", 380},         {"SlowDownTutorial", 470},
        {"SlowDownTutorial", 630},   {"ClickTutorial", 610},        {"BombTutorial", 1040},
        {"ChangeGunTutorial", 1560}, {"ChangeMeleeTutorial", 1700},
    };
    for (auto [step, frames] : shots)
        set.Game({"tutorial_" + std::string(step) + "_" + std::to_string(frames) + ".png", frames}, {},
                 [step](Scene& scene) {
                     scene.CreateNode("TutorialDriver")->AddComponent<TutorialDriver>()->stopAt = step;
                 });
}

LaunchSettings AtLevel(int level) {
    LaunchSettings launch;
    launch.level = level;
    return launch;
}

GameManager* Gm() {
    return GameManager::Instance();
}

void KillPlayer() {
    if (Player* p = Gm()->GetPlayer())
        if (auto* health = p->GetCom<PlayerHealth>()) health->TakeDame(1e6f);
}

// A wave of level 8 walking in past the HUD's controls.
void CaptureHud(CaptureSet& set) {
    set.Game({"hud_level8.png", 900}, AtLevel(8), {});
}

// The end of a level: the weapon unlocked by a win, the win panel after it,
// the revive offer and the loss. The panels beside the rectangle are taken
// with the ads live (banner and rectangle), their interstitials passed over.
void CaptureEndPopups(CaptureSet& set) {
    auto quiet = [] { AdsManager::instance().doneAdsInterval = false; };
    auto win = [quiet] {
        return std::vector<Script::Step>{{nullptr, 0, quiet}, {InPlay, 30, [] { Gm()->OnWin(); }}};
    };
    set.GameScript({"popup_unlock.png", 560, 1280, 720, true}, AtLevel(4), win());
    {
        const Picture p{"popup_win_after_unlock.png", 760, 1280, 720, true};
        std::vector<Script::Step> steps = win();
        steps.push_back({Showing<PopupUnlockWp>, 200,
                         [] { UIManager::Instance()->GetPopup<PopupUnlockWp>()->OnBtnCloseClick(); }});
        set.GameScript(p, AtLevel(4), steps);
    }
    // With the rectangle ad switched off the panels stand in the middle.
    auto noAd = [] {
        Prefs::Instance().SetInt(PrefKey::androidMrecOn, 0);
        RemoteConfigControl::instance().android_mrec_on = 0;
    };
    {
        std::vector<Script::Step> steps{{InPlay, 30, noAd}};
        for (const Script::Step& s : win()) steps.push_back(s);
        set.GameScript({"popup_win_no_ad.png", 520}, AtLevel(3), steps);
    }
    auto death = [] { return std::vector<Script::Step>{{InPlay, 30, KillPlayer}}; };
    set.GameScript({"popup_revive.png", 500}, AtLevel(1), death());
    {
        const Picture p{"popup_lose.png", 700, 1280, 720, true};
        std::vector<Script::Step> steps = death();
        steps.push_back({Showing<PopupRevive>, 60,
                         [] { UIManager::Instance()->GetPopup<PopupRevive>()->OnBtnCloseClick(); }});
        set.GameScript(p, AtLevel(1), steps);
        steps.insert(steps.begin(), {nullptr, 0, noAd});
        set.GameScript({"popup_lose_no_ad.png", 700}, AtLevel(1), steps);
    }
}

// The arena lab's fight started again after a death.
void CaptureArena(CaptureSet& set) {
    std::vector<Script::Step> steps{{InPlay, 120, KillPlayer}};
    set.GameScript({"arena_restarted.png", 1250}, AtLevel(1), steps, true);
}

}  // namespace

// Every weapon's icon large on one sheet, the melee ones turned as the armory
// lies them down, to tell the silhouettes apart at a glance.
void CaptureWeaponIcons(CaptureSet& set) {
    set.Bare({"weapon_icons.png", 3, 1600, 900}, [](Scene& scene, App&) {
        UISystem::Of(scene);
        const std::pair<const char*, bool> icons[] = {
            {"Icon_AKM", false},     {"Icon_GLOCK_17", false}, {"Icon_DESERT", false},
            {"Icon_FN_P90", false},  {"Icon_Rifle", false},    {"Icon_REMINGTON_870", false},
            {"Icon_MiniGun", false}, {"Icon_AXE", true},       {"Icon_BASE_BALL_BAT", true},
            {"Icon_KNIFE", true},    {"Icon_MURAMASA", true},  {"Icon_Pan", true}};
        Node* root = scene.CreateNode("Sheet");
        root->AddComponent<UIRect>()->SetStretch();
        root->AddComponent<Canvas>();
        auto* back = root->AddComponent<Image>();
        back->color = Color(0.09f, 0.085f, 0.1f, 1);
        for (size_t i = 0; i < std::size(icons); ++i) {
            const float x = -720 + 480.0f * static_cast<float>(i % 4),
                        y = 360 - 360.0f * static_cast<float>(i / 4);
            Node* box = scene.CreateNode(icons[i].first, root);
            box->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {440, 330}, {x, y}, {0.5f, 0.5f});
            auto* face = box->AddComponent<Image>();
            face->color = Color(1, 1, 1, 0.06f);
            face->cornerRadius = 20;
            Node* holder = scene.CreateNode("Holder", box);
            holder->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {10, 10}, {0, 20}, {0.5f, 0.5f});
            if (icons[i].second) holder->SetLocalRotation(-90);
            Node* iconNode = scene.CreateNode("Icon", holder);
            iconNode->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {260, 260}, {}, {0.5f, 0.5f});
            auto* icon = iconNode->AddComponent<Image>();
            icon->SetSprite(icons[i].first);
            icon->preserveAspect = true;
            Node* label = scene.CreateNode("Name", box);
            label->AddComponent<UIRect>()->Place({0.5f, 0}, {420, 44}, {0, 30}, {0.5f, 0.5f});
            auto* text = label->AddComponent<Text>();
            text->text = icons[i].first;
            text->fontSize = 28;
            text->align = TextAlign::Center;
        }
    });
}

int WriteCaptureSet(const std::string& dir, const std::string& contentDir) {
    if (std::string bad = CheckWritableFolder(dir, "capture folder"); !bad.empty()) {
        std::fprintf(stderr, "lastlane: %s\n", bad.c_str());
        return 2;
    }
    CaptureSet set(dir, contentDir);
    for (void (*group)(CaptureSet&) :
         {CaptureBadges, CaptureRating, CaptureArmory, CaptureSettings, CaptureLesson, CaptureConnection,
          CaptureMaps, CaptureTutorial, CaptureHud, CaptureEndPopups, CaptureArena, CaptureAds,
          CaptureWeaponIcons, CaptureMeleeButton}) {
        set.Group();
        group(set);
    }
    // The bosses' art last: drawn without the game, it leaves the scenes above as they were.
    set.Group();
    set.failed += WriteBossArtPictures(dir, contentDir);
    return set.failed == 0 ? 0 : 1;
}

}  // namespace ll

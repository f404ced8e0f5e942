// lastlane: the game's one executable.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "DifficultyReport.h"
#include "Recording.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignal.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoad.h"
#include "engine/input/InputTape.h"
#include "engine/render/App.h"
#include "engine/services/NotificationService.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/BotReport.h"
#include "game/data/ContentLoader.h"
#include "game/data/DataManager.h"
#include "game/debug/ArenaLab.h"
#include "game/debug/BossLab.h"
#include "game/debug/ZombieLab.h"
#include "game/framework/GameManager.h"
#include "game/load/GameScene.h"
#include "game/load/LoadingControl.h"
#include "game/load/PlatformServices.h"
#include "game/load/WindowSettings.h"
#include "lab/AppIcons.h"
#include "lab/CaptureSet.h"
#include "lab/RenderLab.h"

namespace {

// The window as the player left it last time (--size wins over the stored
// size); from now on every change is stored.
void RestoreWindow(ll::App& app, const ll::CommandLine& options) {
    ll::Prefs& prefs = ll::Prefs::Instance();
    ll::WindowSettings s = ll::LoadWindowSettings(prefs, {false, options.width, options.height});
    if (options.sizeGiven) {
        s.width = options.width;
        s.height = options.height;
    }
    app.SetWindowSize(s.width, s.height);
    app.SetFullscreen(s.fullscreen);
    app.onWindowChanged = [&app, &prefs] {
        ll::StoreWindowSettings(prefs, {app.IsFullscreen(), app.windowedWidth(), app.windowedHeight()});
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ll::CommandLine options;
    ll::ParseResult parsed = ll::ParseCommandLine(args, options);
    if (!parsed.ok) {
        std::fprintf(stderr, "lastlane: %s\n%s", parsed.error.c_str(), ll::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ll::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.man) {
        std::fputs(ll::ManPage(LL_VERSION).c_str(), stdout);
        return 0;
    }
    if (!options.replay.empty()) {
        if (std::string bad = ll::PrepareReplay(options, LL_VERSION); !bad.empty()) {
            std::fprintf(stderr, "lastlane: %s\n", bad.c_str());
            return 2;
        }
    }
    ll::Log::SetMinLevel(options.logLevel);
    if (options.listNotifications) {
        ll::StoredNotificationService stored(ll::ResolveDataDir(options.dataDir));
        stored.Load();
        std::fputs(ll::FormatNotificationTable(stored.pending()).c_str(), stdout);
        return 0;
    }
    if (!options.deliverNotification.empty()) {
        const auto& n = options.deliverNotification;
        return ll::DeliverNotification(
            ll::GameExecutablePath(), ll::NotificationGameArgs(options.ToLaunchSettings()), n[0], n[1], n[2]);
    }
    if (!options.captureSet.empty()) return ll::WriteCaptureSet(options.captureSet, options.contentDir);
    if (!options.writeIcons.empty()) return ll::WriteAppIcons(options.writeIcons, options.contentDir);
    // A recorded run is always seeded, so everything seeded follows it on replay.
    if (options.seed || !options.record.empty())
        ll::Random::Seed(options.seed.value_or(ll::Random::DEFAULT_SEED));
    ll::QuitSignal::Install();

    ll::App::SetupFn setup;
    // The arena is the real game scene, so it boots the content like the game.
    const bool arena = options.lab == "arena";
    const bool bossLab = options.lab == "bosses";
    if (!options.lab.empty() && !arena && !bossLab) {
        if (options.lab == "render") {
            setup = ll::SetupRenderLab;
        } else if (options.lab == "zombies") {
            setup = ll::SetupZombieLab;
        } else {
            std::fprintf(stderr, "lastlane: unknown lab '%s' (known: render, zombies, arena, bosses)\n",
                         options.lab.c_str());
            return 2;
        }
    }

    const ll::LaunchSettings launch = options.ToLaunchSettings();
    ll::App app;
    if (!app.Init(options.ToAppConfig())) return 1;
    if (setup) {
        ll::InstallPlatformServices(launch);
        return app.Run(setup);
    }

    // The bot's range: the boot commands start its first level; without
    // --level or --levels it starts at the home screen as a player would and
    // plays the current level after the first-run tutorial and the armory.
    int firstLevel = options.level, lastLevel = options.level;
    if (options.autoplay && !options.levels.empty() &&
        !ll::ParseLevelRange(options.levels, firstLevel, lastLevel)) {
        std::fprintf(stderr, "lastlane: --levels needs a range such as 1-3, got '%s'\n",
                     options.levels.c_str());
        return 2;
    }
    ll::LaunchSettings sceneLaunch = launch;
    if (options.autoplay) sceneLaunch.level = firstLevel;

    // A plain run, and the bot without a level, open on the loading screen; a
    // level or a lab on the command line starts at once.
    const bool loadingScreen = !arena && !bossLab && options.level == 0 && options.levels.empty();

    // Content first: a refused start leaves the data folder untouched.
    ll::GameBootstrap boot;
    if (!boot.PrepareContent(launch, app.ContentDir())) {
        std::fputs(ll::FormatContentErrors(boot.errors).c_str(), stderr);
        return ll::CONTENT_ERROR_EXIT_STATUS;
    }
    if (std::string bad = ll::CheckLevelOptions(options, boot.content.levels->LevelCount()); !bad.empty()) {
        std::fprintf(stderr, "lastlane: %s\n", bad.c_str());
        return 2;
    }
    if (options.difficultyReport) {
        ll::ReportOptions report;
        report.program = ll::GameExecutablePath();
        report.contentDir = options.contentDir;
        report.lastLevel = boot.content.levels->LevelCount();
        if (!options.levels.empty()) ll::ParseLevelRange(options.levels, report.firstLevel, report.lastLevel);
        const size_t dash = options.seeds.find('-');
        report.firstSeed = std::stoull(options.seeds.substr(0, dash));
        report.lastSeed = std::stoull(options.seeds.substr(dash + 1));
        report.skills.assign(std::begin(ll::BOT_SKILL_NAMES), std::end(ll::BOT_SKILL_NAMES));
        // Each play is a whole game: as many at once as there are cores, and never more than 8.
        report.workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        report.csvPath = options.reportCsv;
        return ll::RunDifficultyReport(report);
    }
    const std::string dataDir = options.dataDir.empty() ? ll::ResolveDataDir() : options.dataDir;
    if (std::string bad = ll::CheckDataFolder(dataDir); !bad.empty()) {
        std::fprintf(stderr, "lastlane: %s\n", bad.c_str());
        return 2;
    }
    if (!options.record.empty()) {
        if (std::string bad = ll::StartRecording(options, args, LL_VERSION, app.ContentDir(), dataDir);
            !bad.empty()) {
            std::fprintf(stderr, "lastlane: %s\n", bad.c_str());
            return 2;
        }
    }
    // The services keep files of their own in the data folder (the reminder schedule), so they
    // come up only once the content and the folder have passed their checks.
    ll::InstallPlatformServices(launch);
    boot.OpenData(launch);
    // A recorded run (and its replay) keeps the size its command line gave: the
    // recording's pointer positions are in that window's pixels.
    if (!app.headless() && options.record.empty() && options.replay.empty()) RestoreWindow(app, options);
    const int code = app.Run([&](ll::Scene& scene, ll::App& a) {
        // The bot: created with the first scene, so it can close an app-open ad over the
        // loading screen as a player would; it waits for the game's boot before it plays.
        auto addBot = [&scene, &a, &options, &boot, firstLevel, lastLevel, arena, bossLab] {
            if (!options.autoplay || arena || bossLab) return;
            auto* bot = scene.CreateNode("AutoPlayer")->AddComponent<ll::AutoPlayer>();
            bot->settings.firstLevel = firstLevel;
            bot->settings.lastLevel = lastLevel;
            bot->settings.maxAttempts = options.attempts;
            if (!options.botSkill.empty())
                if (const ll::BotSkill* skill = boot.content.botSkills.Find(options.botSkill))
                    bot->SetSkill(*skill);
            if (options.autoplayInput == "pad") bot->settings.input = ll::BotInput::Pad;
            if (options.autoplayInput == "keys") bot->settings.input = ll::BotInput::Keys;
            bot->onLine = [](const std::string& line) {
                std::fputs(line.c_str(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            };
            bot->onFinished = [&a] { a.Quit(); };
        };
        // What the run adds once the game scene stands.
        auto afterGameScene = [&scene, &a, &options] {
            // A quit that hangs still keeps the records and preferences (each write is atomic).
            if (ll::DataManager::HasInstance()) {
                ll::DataManager* data = ll::DataManager::Instance();
                ll::QuitSignal::SetEmergencySave([data] {
                    data->SaveAllData();
                    ll::DataManager::PrefsStore().Save();
                });
            }
            if (options.quitAfterLevel)
                if (auto* gm = scene.FindObjectOfType<ll::GameManager>(true))
                    gm->onEndPopup = [&a](const char* popup) {
                        ll::Log::Info("{} would open: quitting", popup);
                        a.Quit();
                    };
        };
        if (loadingScreen) {
            ll::RegisterSceneBuild(
                ll::LoadingControl::GAME_SCENE,
                {"Game", [&boot, &sceneLaunch, afterGameScene](ll::Scene& s, std::vector<ll::LoadStep>& steps,
                                                               std::vector<ll::LoadStep>& activation) {
                     ll::GameSceneSteps(s, boot, sceneLaunch, steps, activation);
                     activation.push_back({"run",
                                           [afterGameScene] {
                                               afterGameScene();
                                               return true;
                                           },
                                           {}});
                 }});
            // The ads first: the remote settings' cached values give the bar its time,
            // and an app-open ad loads while the bar fills.
            ll::SetupAds(scene, boot.ads, sceneLaunch);
            addBot();
            // One step a frame in a window too, so a recorded run replays frame for frame.
            ll::BuildLoadingScene(scene);
            return;
        }
        if (arena)
            ll::SetupArenaLab(scene, a, boot, launch);
        else if (bossLab)
            ll::SetupBossLab(scene, a, boot, launch);
        else
            ll::BuildGameScene(scene, boot, sceneLaunch);
        afterGameScene();
        addBot();
    });
    // The recording ends with the frame count, so a replay stops where the run did.
    ll::InputTape::Stop();
    return code;
}

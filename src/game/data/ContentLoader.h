#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/bot/BotSkill.h"
#include "game/data/ConfigAssets.h"
#include "game/data/GameLevelAsset.h"
#include "game/data/WeaponAsset.h"

namespace ll {

// A zombie kind: its template and the statistics that template uses.
struct ZombieKind {
    EnemyType type = EnemyType::Normal;
    std::string pf;
    std::shared_ptr<const EnemyAsset> asset;
};

// A boss kind by name, as wave entries refer to it.
struct BossKind {
    std::string name;
    std::string pf;
    std::shared_ptr<const BossAsset> asset;
};

// Every configuration asset read from content/data.
struct ContentSet {
    std::shared_ptr<const GameLevelAsset> levels;
    std::shared_ptr<const WeaponAsset> weapons;
    std::shared_ptr<const GunInfoAsset> gunInfo;
    std::shared_ptr<const MeleeInfoAsset> meleeInfo;
    std::shared_ptr<const MapAsset> maps;
    std::shared_ptr<const AbilityAsset> abilities;
    std::shared_ptr<const PlayerAsset> player;
    std::vector<ZombieKind> zombies;
    std::vector<BossKind> bosses;
    // Health-bar colour tables by name ("player", "boss").
    std::map<std::string, std::vector<HealthColor>> healthColors;
    // How well the autoplay bot plays, by skill name.
    BotSkills botSkills;

    // The assets the data manager hands out by type.
    std::vector<std::shared_ptr<const GameAsset>> AssetsList() const;
    const ZombieKind* GetZombie(EnemyType type) const;
    const BossKind* GetBoss(const std::string& name) const;
    const std::vector<HealthColor>* GetHealthColors(const std::string& name) const;
};

using TemplateExists = std::function<bool(const std::string&)>;

// The data files read from <contentDir>/data.
inline constexpr const char* CONTENT_FILES[] = {
    "weapons.json", "gunInfo.json",   "meleeInfo.json", "enemies.json",      "bosses.json", "levels.json",
    "maps.json",    "abilities.json", "player.json",    "healthColors.json", "bot.json"};

// Reads and checks every data file. Each error names the file, the entry and
// the field. On any error `out` is left as it was; on success it is replaced.
// `templateExists` is asked about every template and sprite name.
std::vector<std::string> LoadContent(const std::filesystem::path& contentDir,
                                     const TemplateExists& templateExists, ContentSet& out);

// The errors as the text printed before the app stops.
std::string FormatContentErrors(const std::vector<std::string>& errors);

// Exit status of a start stopped by broken content.
inline constexpr int CONTENT_ERROR_EXIT_STATUS = 3;

}  // namespace ll

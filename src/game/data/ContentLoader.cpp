#include "game/data/ContentLoader.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace ll {

using nlohmann::json;

namespace {

// What a number field may hold. Values outside it would load and then break
// play (a zero magazine, a negative speed, a wave that waits for years).
struct Limit {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool aboveMin = false;  // min itself is refused

    std::string Text() const {
        auto num = [](double v) {
            return v == std::floor(v) && std::fabs(v) < 1e15 ? std::to_string(static_cast<long long>(v))
                                                             : json(v).dump();
        };
        if (std::isinf(max)) return aboveMin ? "above " + num(min) : num(min) + " or more";
        return aboveMin ? "above " + num(min) + " and at most " + num(max)
                        : "from " + num(min) + " to " + num(max);
    }
    bool Holds(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
};

// Any finite value.
constexpr Limit ANY{};
constexpr Limit POSITIVE{0, std::numeric_limits<double>::infinity(), true};
constexpr Limit NON_NEGATIVE{0, std::numeric_limits<double>::infinity(), false};
constexpr Limit FRACTION{0, 1, false};
// Waits and spawn delays: ten minutes is far past any wave a player would sit through.
constexpr double MAX_WAIT_SECONDS = 600;
constexpr Limit DELAY{0, MAX_WAIT_SECONDS, false};
constexpr Limit INTERVAL{0, MAX_WAIT_SECONDS, true};

// Reads one file's fields, keeping every fault found instead of stopping at the
// first, so a broken file is fixed in one pass.
class Reader {
  public:
    Reader(std::string file, const TemplateExists& exists, std::vector<std::string>& errors)
        : file_(std::move(file)), exists_(exists), errors_(errors) {}

    const std::string& file() const { return file_; }
    size_t errorCount() const { return errors_.size(); }

    void Error(const std::string& where, const std::string& message) {
        errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }
    void FieldError(const std::string& where, const char* key, const std::string& message) {
        Error(where, std::string(key) + ": " + message);
    }

    bool IsObject(const json& j, const std::string& where) {
        if (j.is_object()) return true;
        Error(where, std::string("expected an object, got ") + j.type_name());
        return false;
    }

    // Unknown keys are most often typos of known ones, which would silently
    // fall back to defaults.
    void CheckKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& where) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Error(where, "unknown field \"" + it.key() + "\"");
        }
    }

    const json* Field(const json& obj, const char* key, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) FieldError(where, key, "missing");
            return nullptr;
        }
        return &*it;
    }

    // False when the field was present and refused.
    bool Float(const json& obj, const char* key, float& out, const std::string& where, bool required = false,
               const Limit& limit = ANY) {
        const json* f = Field(obj, key, where, required);
        if (!f) return !required;
        if (!f->is_number()) return WrongType(where, key, "a number", *f), false;
        const double v = f->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return FieldError(where, key, "out of range, got " + f->dump()), false;
        if (!limit.Holds(v))
            return FieldError(where, key, "must be " + limit.Text() + ", got " + f->dump()), false;
        out = static_cast<float>(v);
        return true;
    }
    bool Int(const json& obj, const char* key, int& out, const std::string& where, bool required = false,
             const Limit& limit = ANY) {
        const json* f = Field(obj, key, where, required);
        if (!f) return !required;
        if (!f->is_number_integer()) return WrongType(where, key, "an integer", *f), false;
        // Read wide first: a narrowing read would wrap 2^32 + 100 to 100.
        const bool fits = f->is_number_unsigned()
                              ? f->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                              : f->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    f->get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return FieldError(where, key, "out of range, got " + f->dump()), false;
        if (!limit.Holds(static_cast<double>(f->get<int64_t>())))
            return FieldError(where, key, "must be " + limit.Text() + ", got " + f->dump()), false;
        out = f->get<int>();
        return true;
    }
    void Bool(const json& obj, const char* key, bool& out, const std::string& where, bool required = false) {
        const json* f = Field(obj, key, where, required);
        if (!f) return;
        if (!f->is_boolean()) return WrongType(where, key, "true or false", *f);
        out = f->get<bool>();
    }
    void String(const json& obj, const char* key, std::string& out, const std::string& where,
                bool required = false) {
        const json* f = Field(obj, key, where, required);
        if (!f) return;
        if (!f->is_string()) return WrongType(where, key, "a string", *f);
        out = f->get<std::string>();
    }
    // A template or sprite name that must exist.
    void Ref(const json& obj, const char* key, std::string& out, const std::string& where) {
        const json* f = Field(obj, key, where, true);
        if (!f) return;
        if (!f->is_string()) return WrongType(where, key, "a template name", *f);
        out = f->get<std::string>();
        if (out.empty())
            FieldError(where, key, "empty template name");
        else if (!exists_(out))
            FieldError(where, key, "template \"" + out + "\" does not exist");
    }
    // True when the field was present and read.
    template <typename E>
    bool Enum(const json& obj, const char* key, E& out, const std::string& where, const char* enumName,
              bool required = false) {
        const json* f = Field(obj, key, where, required);
        if (!f) return false;
        if (!f->is_string()) return WrongType(where, key, std::string("a ") + enumName + " name", *f), false;
        auto v = EnumFromName<E>(f->get<std::string>());
        if (!v) {
            FieldError(where, key,
                       "unknown " + std::string(enumName) + " \"" + f->get<std::string>() + "\" (one of " +
                           EnumNameList<E>() + ")");
            return false;
        }
        out = *v;
        return true;
    }
    // An array field; a missing optional one reads as empty.
    const json* Array(const json& obj, const char* key, const std::string& where, bool required = false) {
        const json* f = Field(obj, key, where, required);
        if (!f) return nullptr;
        if (!f->is_array()) {
            WrongType(where, key, "a list", *f);
            return nullptr;
        }
        return f;
    }
    const json* Object(const json& obj, const char* key, const std::string& where, bool required = false) {
        const json* f = Field(obj, key, where, required);
        if (!f) return nullptr;
        if (!f->is_object()) {
            WrongType(where, key, "an object", *f);
            return nullptr;
        }
        return f;
    }

  private:
    void WrongType(const std::string& where, const char* key, const std::string& expected, const json& got) {
        FieldError(where, key, "expected " + expected + ", got " + got.dump());
    }

    std::string file_;
    const TemplateExists& exists_;
    std::vector<std::string>& errors_;
};

// Parses a whole file; nothing when it is missing or not JSON (reported).
std::optional<json> ParseFile(const std::filesystem::path& path, Reader& r) {
    std::string text, error;
    if (!ReadContentText(path, text, error)) {
        r.Error("", error);
        return std::nullopt;
    }
    try {
        json j = json::parse(text);
        if (!j.is_object()) {
            r.Error("", std::string("expected an object at the top, got ") + j.type_name());
            return std::nullopt;
        }
        return j;
    } catch (const json::parse_error& e) {
        r.Error("", std::string("malformed JSON: ") + e.what());
        return std::nullopt;
    }
}

std::string WeaponLabel(size_t i, const json& e) {
    std::string label = "weapon " + std::to_string(i + 1);
    if (e.is_object() && e.contains("weaponType") && e["weaponType"].is_string())
        label += " (" + e["weaponType"].get<std::string>() + ")";
    return label;
}

std::string TypeLabel(const char* kind, size_t i, const json& e, const char* key = "type") {
    std::string label = std::string(kind) + " " + std::to_string(i + 1);
    if (e.is_object() && e.contains(key) && e[key].is_string())
        label += " (" + e[key].get<std::string>() + ")";
    return label;
}

void ReadWeapons(const json& root, Reader& r, WeaponAsset& out) {
    r.CheckKeys(root, {"dataList"}, "");
    const json* list = r.Array(root, "dataList", "", true);
    if (!list) return;
    std::set<WeaponType> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = WeaponLabel(i, e);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e,
                    {"weaponType", "family", "weaponPf", "icon", "uiSize", "gunConfig", "damage", "forceBack",
                     "minBreak", "maxBreak", "isLock", "moveRate"},
                    where);
        WeaponConfig w;
        const bool typed = r.Enum(e, "weaponType", w.weaponType, where, "WeaponType", true);
        r.Enum(e, "family", w.family, where, "WeaponFamily", true);
        r.Ref(e, "weaponPf", w.weaponPf, where);
        r.Ref(e, "icon", w.icon, where);
        r.Int(e, "uiSize", w.uiSize, where, false, POSITIVE);
        r.Float(e, "damage", w.damage, where, false, POSITIVE);
        r.Float(e, "forceBack", w.forceBack, where, false, NON_NEGATIVE);
        r.Float(e, "minBreak", w.minBreak, where, false, NON_NEGATIVE);
        r.Float(e, "maxBreak", w.maxBreak, where, false, NON_NEGATIVE);
        r.Bool(e, "isLock", w.isLock, where);
        r.Float(e, "moveRate", w.moveRate, where, false, POSITIVE);
        if (w.minBreak > w.maxBreak) r.Error(where, "minBreak is above maxBreak");
        if (const json* g = r.Object(e, "gunConfig", where, IsGun(w.weaponType))) {
            std::string gw = where + ", gunConfig";
            r.CheckKeys(*g, {"rate", "maxBullet", "bulletSprite"}, gw);
            auto gun = std::make_shared<GunConfig>();
            r.Float(*g, "rate", gun->rate, gw, true, POSITIVE);
            r.Int(*g, "maxBullet", gun->maxBullet, gw, true, POSITIVE);
            r.Ref(*g, "bulletSprite", gun->bulletSprite, gw);
            w.gunConfig = std::move(gun);
        }
        if (typed && !seen.insert(w.weaponType).second) r.FieldError(where, "weaponType", "listed twice");
        out.dataList.push_back(std::move(w));
    }
}

void ReadGunInfo(const json& root, Reader& r, GunInfoAsset& out) {
    r.CheckKeys(root, {"dataList"}, "");
    const json* list = r.Array(root, "dataList", "", true);
    if (!list) return;
    std::set<WeaponType> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = TypeLabel("gun", i, e);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e,
                    {"type", "wpName", "discription", "firingMode", "damage", "rate", "magazineSize",
                     "reCoil", "reloadRate", "stoppingPower", "size"},
                    where);
        GunInfoConfig g;
        const bool typed = r.Enum(e, "type", g.type, where, "WeaponType", true);
        r.String(e, "wpName", g.wpName, where, true);
        r.String(e, "discription", g.discription, where);
        r.String(e, "firingMode", g.firingMode, where);
        r.Int(e, "damage", g.damage, where, false, POSITIVE);
        r.Float(e, "rate", g.rate, where, false, POSITIVE);
        r.Int(e, "magazineSize", g.magazineSize, where, false, POSITIVE);
        r.Float(e, "reCoil", g.reCoil, where, false, NON_NEGATIVE);
        r.Float(e, "reloadRate", g.reloadRate, where, false, POSITIVE);
        r.Float(e, "stoppingPower", g.stoppingPower, where, false, NON_NEGATIVE);
        r.Float(e, "size", g.size, where, false, POSITIVE);
        if (typed && !seen.insert(g.type).second) r.FieldError(where, "type", "listed twice");
        out.dataList.push_back(std::move(g));
    }
}

void ReadMeleeInfo(const json& root, Reader& r, MeleeInfoAsset& out) {
    r.CheckKeys(root, {"dataList"}, "");
    const json* list = r.Array(root, "dataList", "", true);
    if (!list) return;
    std::set<WeaponType> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = TypeLabel("melee", i, e);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"type", "wpName", "damage", "range", "knockBackPower", "decapitation", "rate"},
                    where);
        MeleeInfoConfig m;
        const bool typed = r.Enum(e, "type", m.type, where, "WeaponType", true);
        r.String(e, "wpName", m.wpName, where, true);
        r.Float(e, "damage", m.damage, where, false, POSITIVE);
        r.String(e, "range", m.range, where);
        r.Float(e, "knockBackPower", m.knockBackPower, where, false, NON_NEGATIVE);
        r.Float(e, "decapitation", m.decapitation, where, false, FRACTION);
        r.Float(e, "rate", m.rate, where, false, POSITIVE);
        if (typed && !seen.insert(m.type).second) r.FieldError(where, "type", "listed twice");
        out.dataList.push_back(std::move(m));
    }
}

void ReadEnemies(const json& root, Reader& r, std::vector<ZombieKind>& out) {
    r.CheckKeys(root, {"enemies"}, "");
    const json* list = r.Array(root, "enemies", "", true);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = TypeLabel("enemy", i, e);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"type", "pf", "data"}, where);
        ZombieKind z;
        const bool typed = r.Enum(e, "type", z.type, where, "EnemyType", true);
        r.Ref(e, "pf", z.pf, where);
        auto asset = std::make_shared<EnemyAsset>();
        if (const json* d = r.Object(e, "data", where, true)) {
            std::string dw = where + ", data";
            r.CheckKeys(*d,
                        {"hp", "damage", "speed", "breakDau", "breakCangTay", "breakCangChan", "forceNatDau",
                         "forceFallDownBack", "forceFallDownFont", "forceKneelDown"},
                        dw);
            EnemyConfig& c = asset->data;
            r.Int(*d, "hp", c.hp, dw, true, POSITIVE);
            r.Int(*d, "damage", c.damage, dw, true, POSITIVE);
            r.Float(*d, "speed", c.speed, dw, true, POSITIVE);
            r.Float(*d, "breakDau", c.breakDau, dw, false, NON_NEGATIVE);
            r.Float(*d, "breakCangTay", c.breakCangTay, dw, false, NON_NEGATIVE);
            r.Float(*d, "breakCangChan", c.breakCangChan, dw, false, NON_NEGATIVE);
            r.Float(*d, "forceNatDau", c.forceNatDau, dw, false, NON_NEGATIVE);
            r.Float(*d, "forceFallDownBack", c.forceFallDownBack, dw, false, NON_NEGATIVE);
            r.Float(*d, "forceFallDownFont", c.forceFallDownFont, dw, false, NON_NEGATIVE);
            r.Float(*d, "forceKneelDown", c.forceKneelDown, dw, false, NON_NEGATIVE);
        }
        if (typed && IsBossKind(z.type)) r.FieldError(where, "type", "boss kinds are listed in bosses.json");
        for (auto& other : out)
            if (typed && other.type == z.type) r.FieldError(where, "type", "listed twice");
        z.asset = std::move(asset);
        out.push_back(std::move(z));
    }
}

void ReadBosses(const json& root, Reader& r, std::vector<BossKind>& out) {
    r.CheckKeys(root, {"bosses"}, "");
    const json* list = r.Array(root, "bosses", "", true);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = TypeLabel("boss", i, e, "name");
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"name", "pf", "data"}, where);
        BossKind b;
        r.String(e, "name", b.name, where, true);
        r.Ref(e, "pf", b.pf, where);
        auto asset = std::make_shared<BossAsset>();
        if (const json* d = r.Object(e, "data", where, true)) {
            std::string dw = where + ", data";
            r.CheckKeys(*d, {"hp", "damage", "speed", "hpActiveSkillList", "dataSkillList"}, dw);
            BossConfig& c = asset->data;
            r.Float(*d, "hp", c.hp, dw, true, POSITIVE);
            r.Float(*d, "damage", c.damage, dw, true, POSITIVE);
            r.Float(*d, "speed", c.speed, dw, true, POSITIVE);
            if (const json* hs = r.Array(*d, "hpActiveSkillList", dw)) {
                for (size_t k = 0; k < hs->size(); ++k) {
                    if (!(*hs)[k].is_number()) {
                        r.FieldError(dw, "hpActiveSkillList",
                                     "entry " + std::to_string(k + 1) + " is not a number");
                        continue;
                    }
                    if (!FRACTION.Holds((*hs)[k].get<double>())) {
                        r.FieldError(dw, "hpActiveSkillList",
                                     "entry " + std::to_string(k + 1) +
                                         " must be a fraction of health from 0 to 1, got " + (*hs)[k].dump());
                        continue;
                    }
                    float f = (*hs)[k].get<float>();
                    if (!c.hpActiveSkillList.empty() && f > c.hpActiveSkillList.back())
                        r.FieldError(dw, "hpActiveSkillList", "fractions must fall");
                    c.hpActiveSkillList.push_back(f);
                }
            }
            if (const json* ss = r.Array(*d, "dataSkillList", dw)) {
                for (size_t k = 0; k < ss->size(); ++k) {
                    std::string sw = dw + ", skill " + std::to_string(k + 1);
                    if (!r.IsObject((*ss)[k], sw)) continue;
                    r.CheckKeys((*ss)[k], {"skillDataType", "value"}, sw);
                    SkillData s;
                    r.Enum((*ss)[k], "skillDataType", s.skillDataType, sw, "SkillDataType", true);
                    r.Float((*ss)[k], "value", s.value, sw, true, NON_NEGATIVE);
                    c.dataSkillList.push_back(s);
                }
            }
        }
        for (auto& other : out)
            if (other.name == b.name) r.FieldError(where, "name", "listed twice");
        b.asset = std::move(asset);
        out.push_back(std::move(b));
    }
}

// Which files the levels refer to were read cleanly. A reference into a file
// that had faults is not checked: its missing entries follow from those faults.
struct CleanFiles {
    bool weapons = true, zombies = true, bosses = true;
};

void ReadLevels(const json& root, Reader& r, const std::vector<BossKind>& bosses,
                const std::vector<ZombieKind>& zombies, const WeaponAsset& weapons, const CleanFiles& clean,
                GameLevelAsset& out) {
    r.CheckKeys(root, {"levelList"}, "");
    const json* list = r.Array(root, "levelList", "", true);
    if (!list) return;
    if (list->empty()) r.Error("levelList", "no level, so there is nothing to play");
    bool numbersRead = true;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = "levelList entry " + std::to_string(i + 1);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"levelConfig", "WaveList"}, where);
        GameLevelConfig level;
        if (const json* lc = r.Object(e, "levelConfig", where, true)) {
            r.CheckKeys(*lc, {"level", "wpUnlock"}, where + ", levelConfig");
            numbersRead =
                r.Int(*lc, "level", level.levelConfig.level, where + ", levelConfig", true) && numbersRead;
            if (level.levelConfig.level > 0) where = "level " + std::to_string(level.levelConfig.level);
            r.Enum(*lc, "wpUnlock", level.levelConfig.wpUnlock, where + ", levelConfig", "WeaponType");
            if (clean.weapons && level.levelConfig.wpUnlock != WeaponType::None &&
                !weapons.GetConfig(level.levelConfig.wpUnlock))
                r.FieldError(
                    where + ", levelConfig", "wpUnlock",
                    std::string(ToName(level.levelConfig.wpUnlock)) + " has no entry in weapons.json");
        }
        const json* waves = r.Array(e, "WaveList", where, true);
        if (waves && waves->empty()) r.FieldError(where, "WaveList", "a level needs at least one wave");
        for (size_t w = 0; waves && w < waves->size(); ++w) {
            const json& we = (*waves)[w];
            std::string ww = where + ", wave " + std::to_string(w + 1);
            if (!r.IsObject(we, ww)) continue;
            r.CheckKeys(we, {"config", "enemyConfigList", "itemConfigList", "bossConfigList"}, ww);
            WaveConfig wave;
            if (const json* c = r.Object(we, "config", ww)) {
                r.CheckKeys(*c, {"interval", "hpRate"}, ww + ", config");
                r.Float(*c, "interval", wave.config.interval, ww + ", config", false, INTERVAL);
                r.Float(*c, "hpRate", wave.config.hpRate, ww + ", config", false, POSITIVE);
            }
            size_t before = r.errorCount();
            if (const json* el = r.Array(we, "enemyConfigList", ww)) {
                for (size_t k = 0; k < el->size(); ++k) {
                    std::string ew = ww + ", enemy " + std::to_string(k + 1);
                    if (!r.IsObject((*el)[k], ew)) continue;
                    r.CheckKeys((*el)[k], {"type", "delaySpawn"}, ew);
                    EnemyWaveConfig ec;
                    r.Enum((*el)[k], "type", ec.type, ew, "EnemyType");
                    r.Float((*el)[k], "delaySpawn", ec.delaySpawn, ew, false, DELAY);
                    bool known = !clean.zombies || IsBossKind(ec.type);
                    for (auto& z : zombies) known = known || z.type == ec.type;
                    if (!known)
                        r.FieldError(ew, "type",
                                     std::string(ToName(ec.type)) + " has no entry in enemies.json");
                    wave.enemyConfigList.push_back(ec);
                }
            }
            if (const json* il = r.Array(we, "itemConfigList", ww)) {
                for (size_t k = 0; k < il->size(); ++k) {
                    std::string iw = ww + ", item " + std::to_string(k + 1);
                    if (!r.IsObject((*il)[k], iw)) continue;
                    r.CheckKeys((*il)[k], {"pf", "pos"}, iw);
                    ItemConfig ic;
                    r.Ref((*il)[k], "pf", ic.pf, iw);
                    r.Float((*il)[k], "pos", ic.pos, iw, false, NON_NEGATIVE);
                    wave.itemConfigList.push_back(ic);
                }
            }
            if (const json* bl = r.Array(we, "bossConfigList", ww)) {
                for (size_t k = 0; k < bl->size(); ++k) {
                    std::string bw = ww + ", boss " + std::to_string(k + 1);
                    if (!r.IsObject((*bl)[k], bw)) continue;
                    r.CheckKeys((*bl)[k], {"delaySpawn", "asset", "pf"}, bw);
                    BossWaveConfig bc;
                    r.Float((*bl)[k], "delaySpawn", bc.delaySpawn, bw, false, DELAY);
                    std::string name;
                    r.String((*bl)[k], "asset", name, bw, true);
                    for (auto& b : bosses)
                        if (b.name == name) bc.asset = b.asset;
                    if (clean.bosses && !name.empty() && !bc.asset)
                        r.FieldError(bw, "asset", "boss \"" + name + "\" has no entry in bosses.json");
                    r.Ref((*bl)[k], "pf", bc.pf, bw);
                    wave.bossConfigList.push_back(std::move(bc));
                }
            }
            // Only report an endless wave when its lists were read cleanly.
            if (r.errorCount() == before && !wave.CanEnd())
                r.Error(ww, "enemyConfigList has no zombie below 150 and no boss, so the wave can never end");
            level.WaveList.push_back(std::move(wave));
        }
        out.levelList.push_back(std::move(level));
    }
    // Levels are played by number from 1 to the list's length; with a number
    // unread, the gaps and overlaps below would all follow from it.
    if (!numbersRead) return;
    int n = out.LevelCount();
    std::set<int> numbers;
    for (auto& l : out.levelList) {
        if (!numbers.insert(l.levelConfig.level).second)
            r.Error("level " + std::to_string(l.levelConfig.level), "levelConfig: level: listed twice");
        else if (l.levelConfig.level < 1 || l.levelConfig.level > n)
            r.Error("level " + std::to_string(l.levelConfig.level),
                    "levelConfig: level: outside 1.." + std::to_string(n));
    }
    for (int k = 1; k <= n; ++k)
        if (!numbers.count(k))
            r.Error("levelList", "level " + std::to_string(k) + " is missing (levels are numbered 1 to " +
                                     std::to_string(n) + ")");
}

void ReadMaps(const json& root, Reader& r, MapAsset& out) {
    r.CheckKeys(root, {"dataList"}, "");
    const json* list = r.Array(root, "dataList", "", true);
    if (!list) return;
    if (list->empty()) r.Error("dataList", "no map, so no level can be played");
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = "map " + std::to_string(i + 1);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"startLevel", "mapPf", "playerPf"}, where);
        MapConfig m;
        r.Int(e, "startLevel", m.startLevel, where, true, POSITIVE);
        r.Ref(e, "mapPf", m.mapPf, where);
        r.Ref(e, "playerPf", m.playerPf, where);
        if (i == 0 && m.startLevel != 1)
            r.FieldError(where, "startLevel",
                         "the first map starts at level " + std::to_string(m.startLevel) +
                             ", so the levels before it have no map; it must be 1");
        if (!out.dataList.empty() && m.startLevel <= out.dataList.back().startLevel)
            r.FieldError(where, "startLevel", "maps must be listed in rising startLevel");
        out.dataList.push_back(std::move(m));
    }
}

void ReadAbilities(const json& root, Reader& r, AbilityAsset& out) {
    r.CheckKeys(root, {"dataList"}, "");
    const json* list = r.Array(root, "dataList", "", true);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string where = TypeLabel("ability", i, e);
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"type", "description", "icon"}, where);
        AbilityConfig a;
        r.Enum(e, "type", a.type, where, "AbilityType", true);
        r.String(e, "description", a.description, where);
        r.Ref(e, "icon", a.icon, where);
        out.dataList.push_back(std::move(a));
    }
}

void ReadPlayer(const json& root, Reader& r, PlayerAsset& out) {
    r.CheckKeys(root, {"data"}, "");
    const json* d = r.Object(root, "data", "", true);
    if (!d) return;
    r.CheckKeys(*d, {"hp", "frontSpeed", "backSpeed", "bombIcon"}, "data");
    r.Int(*d, "hp", out.data.hp, "data", true, POSITIVE);
    r.Float(*d, "frontSpeed", out.data.frontSpeed, "data", true, POSITIVE);
    r.Float(*d, "backSpeed", out.data.backSpeed, "data", true, POSITIVE);
    r.Ref(*d, "bombIcon", out.data.bombIcon, "data");
}

void ReadHealthColors(const json& root, Reader& r, std::map<std::string, std::vector<HealthColor>>& out) {
    for (const char* required : {"player", "boss"})
        if (!root.contains(required)) r.Error(required, "missing colour table");
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& name = it.key();
        if (!it->is_array()) {
            r.Error(name, std::string("expected a list of bands, got ") + it->type_name());
            continue;
        }
        std::vector<HealthColor> bands;
        for (size_t k = 0; k < it->size(); ++k) {
            const json& e = (*it)[k];
            std::string where = name + ", band " + std::to_string(k + 1);
            if (!r.IsObject(e, where)) continue;
            r.CheckKeys(e, {"color", "rate"}, where);
            HealthColor band;
            std::string hex;
            r.String(e, "color", hex, where, true);
            if (!hex.empty() && !Color::FromHex(hex.c_str(), band.color))
                r.FieldError(where, "color", "\"" + hex + "\" is not a colour (#RRGGBB or #RRGGBBAA)");
            r.Float(e, "rate", band.rate, where, true, NON_NEGATIVE);
            if (!bands.empty() && band.rate < bands.back().rate)
                r.FieldError(where, "rate", "bands must be listed in rising rate");
            bands.push_back(band);
        }
        if (bands.empty() || bands.back().rate < 1.0f)
            r.Error(name, "no band reaches rate 1, so full health has no colour");
        out[name] = std::move(bands);
    }
}

}  // namespace

std::vector<std::shared_ptr<const GameAsset>> ContentSet::AssetsList() const {
    std::vector<std::shared_ptr<const GameAsset>> list;
    for (std::shared_ptr<const GameAsset> a : std::initializer_list<std::shared_ptr<const GameAsset>>{
             levels, weapons, gunInfo, meleeInfo, maps, abilities, player})
        if (a) list.push_back(std::move(a));
    return list;
}

const ZombieKind* ContentSet::GetZombie(EnemyType type) const {
    for (auto& z : zombies)
        if (z.type == type) return &z;
    return nullptr;
}

const BossKind* ContentSet::GetBoss(const std::string& name) const {
    for (auto& b : bosses)
        if (b.name == name) return &b;
    return nullptr;
}

const std::vector<HealthColor>* ContentSet::GetHealthColors(const std::string& name) const {
    auto it = healthColors.find(name);
    return it == healthColors.end() ? nullptr : &it->second;
}

std::vector<std::string> LoadContent(const std::filesystem::path& contentDir,
                                     const TemplateExists& templateExists, ContentSet& out) {
    std::vector<std::string> errors;
    const std::filesystem::path dir = contentDir / "data";
    auto weapons = std::make_shared<WeaponAsset>();
    auto gunInfo = std::make_shared<GunInfoAsset>();
    auto meleeInfo = std::make_shared<MeleeInfoAsset>();
    auto levels = std::make_shared<GameLevelAsset>();
    auto maps = std::make_shared<MapAsset>();
    auto abilities = std::make_shared<AbilityAsset>();
    auto player = std::make_shared<PlayerAsset>();
    ContentSet loaded;

    // Files are read in dependency order: levels refer to weapons, zombies and
    // bosses. Each read says whether the file was clean.
    auto read = [&](const char* name, const std::function<void(const json&, Reader&)>& fn) {
        Reader r((dir / name).string(), templateExists, errors);
        const size_t before = errors.size();
        if (auto j = ParseFile(dir / name, r)) fn(*j, r);
        return errors.size() == before;
    };
    CleanFiles clean;
    clean.weapons = read("weapons.json", [&](const json& j, Reader& r) { ReadWeapons(j, r, *weapons); });
    read("gunInfo.json", [&](const json& j, Reader& r) { ReadGunInfo(j, r, *gunInfo); });
    read("meleeInfo.json", [&](const json& j, Reader& r) { ReadMeleeInfo(j, r, *meleeInfo); });
    clean.zombies =
        read("enemies.json", [&](const json& j, Reader& r) { ReadEnemies(j, r, loaded.zombies); });
    clean.bosses = read("bosses.json", [&](const json& j, Reader& r) { ReadBosses(j, r, loaded.bosses); });
    read("levels.json", [&](const json& j, Reader& r) {
        ReadLevels(j, r, loaded.bosses, loaded.zombies, *weapons, clean, *levels);
    });
    read("maps.json", [&](const json& j, Reader& r) { ReadMaps(j, r, *maps); });
    read("abilities.json", [&](const json& j, Reader& r) { ReadAbilities(j, r, *abilities); });
    read("player.json", [&](const json& j, Reader& r) { ReadPlayer(j, r, *player); });
    read("healthColors.json", [&](const json& j, Reader& r) { ReadHealthColors(j, r, loaded.healthColors); });

    if (!errors.empty()) return errors;
    loaded.weapons = weapons;
    loaded.gunInfo = gunInfo;
    loaded.meleeInfo = meleeInfo;
    loaded.levels = levels;
    loaded.maps = maps;
    loaded.abilities = abilities;
    loaded.player = player;
    out = std::move(loaded);
    return errors;
}

bool ReadContentText(const std::filesystem::path& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        error = "missing";
        return false;
    }
    if (fs::is_directory(st)) {
        error = "is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot be read";
        return false;
    }
    text = ss.str();
    return true;
}

bool ReadContentJson(const std::filesystem::path& path, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadContentText(path, text, error)) return false;
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    return true;
}

std::string FormatContentErrors(const std::vector<std::string>& errors) {
    std::string text = "The game's content has " + std::to_string(errors.size()) +
                       (errors.size() == 1 ? " error" : " errors") + " and cannot start:\n";
    for (auto& e : errors) text += "  " + e + "\n";
    return text;
}

}  // namespace ll

/*
 * Reads the game's JSON data files into typed assets, checks them, and hands over a complete
 * ContentSet or a list of errors. LoadContent drives it: each file gets its own Reader and sink
 * over one shared error list, and a Read function turns the parsed root into config structs. A
 * reader reports a fault and carries on, so one run can collect the problems of every file. Levels
 * come after weapons, enemies and bosses because their waves are checked against those lists. The
 * caller's set is replaced only when the error list is still empty at the end.
 */
#include "game/data/ContentLoader.h"

#include <initializer_list>
#include <set>

#include "engine/content/ContentReader.h"

namespace ll {

using nlohmann::json;

namespace {

// Waits and spawn delays: ten minutes is far past any wave a player would sit through.
constexpr double MAX_WAIT_SECONDS = 600;
constexpr Range DELAY = Range::From(0, MAX_WAIT_SECONDS);
constexpr Range INTERVAL = Range::Above(0, MAX_WAIT_SECONDS);

// The content reader with what only the game's data files have: names of
// templates and sprites that must exist, and enumerations by their game names.
class Reader : public ContentReader {
  public:
    // The existence callback is kept by reference, so it must outlive the Reader. LoadContent
    // meets this by passing its own parameter to Readers that live for one file each.
    Reader(std::string file, const TemplateExists& exists, ContentSink& sink)
        : ContentReader(std::move(file), sink), exists_(exists) {}

    // A template or sprite name that must exist.
    void Ref(const json& obj, const char* key, std::string& out, const std::string& where) {
        const json* f = Field(obj, key, where, true);
        if (!f) return;
        if (!f->is_string()) return FieldFault(where, key, "expected a template name, got " + f->dump());
        // The name is stored before it is checked, so a struct may hold a bad name; the fault
        // reported below keeps LoadContent from handing that struct out.
        out = f->get<std::string>();
        // Emptiness is tested first, so the callback is never asked about an empty name and the
        // message says what is really wrong.
        if (out.empty())
            FieldFault(where, key, "empty template name");
        else if (!exists_(out))
            FieldFault(where, key, "template \"" + out + "\" does not exist");
    }
    // Callers that check for duplicates keep the result: it tells a type really read from the file
    // apart from one the struct merely started with.
    template <typename E>
    bool GameEnum(const json& obj, const char* key, E& out, const std::string& where, const char* kind,
                  bool required = false) {
        return Enum(obj, key, out, where, EnumNames<E>(), kind, required);
    }

  private:
    const TemplateExists& exists_;
};

// Builds the name that faults are reported under: the position counted from 1, then the type if
// there is one, as in "weapon 1 (X)" for index 0. It runs before the entry is known to be an
// object, so it has to accept any JSON value. The contains test must stay ahead of the const
// operator[], which may not be used with a missing key.
std::string WeaponLabel(size_t i, const json& e) {
    std::string label = "weapon " + std::to_string(i + 1);
    if (e.is_object() && e.contains("weaponType") && e["weaponType"].is_string())
        label += " (" + e["weaponType"].get<std::string>() + ")";
    return label;
}

// The same label for other lists. The key names the member shown in brackets; bosses pass "name"
// because they have no type.
std::string TypeLabel(const char* kind, size_t i, const json& e, const char* key = "type") {
    std::string label = std::string(kind) + " " + std::to_string(i + 1);
    if (e.is_object() && e.contains(key) && e[key].is_string())
        label += " (" + e[key].get<std::string>() + ")";
    return label;
}

// A content file whose root holds one list: the key check and the list, or null
// when it is missing (the fault is already reported).
const json* RootList(const json& root, Reader& r, const char* key) {
    r.CheckKeys(root, {key}, "");
    return r.Array(root, key, "", true);
}

// Calls read(i, entry, where) for every entry of the list that is an object; the
// others are reported under the name label(i, entry) gives them.
template <typename Label, typename Read>
void ForEachObject(const json& list, Reader& r, Label&& label, Read&& read) {
    for (size_t i = 0; i < list.size(); ++i) {
        // The label is made before the object check, so an entry of the wrong kind can still be
        // reported by its position. Such an entry never reaches the read callback.
        const json& e = list[i];
        std::string where = label(i, e);  // a reader may make it more precise
        if (r.IsObject(e, where)) read(i, e, where);
    }
}

// Sets the pattern for the list readers that follow: check the keys, fill a fresh struct, look for
// duplicates, then append. An entry with faults is appended too, which lets later entries and
// files be checked in the same run.
void ReadWeapons(const json& root, Reader& r, WeaponAsset& out) {
    const json* list = RootList(root, r, "dataList");
    if (!list) return;
    std::set<WeaponType> seen;
    ForEachObject(
        *list, r, [&](size_t i, const json& e) { return WeaponLabel(i, e); },
        [&](size_t, const json& e, const std::string& where) {
            r.CheckKeys(e,
                        {"weaponType", "family", "weaponPf", "icon", "uiSize", "gunConfig", "damage",
                         "forceBack", "minBreak", "maxBreak", "isLock", "moveRate"},
                        where);
            WeaponConfig w;
            const bool typed = r.GameEnum(e, "weaponType", w.weaponType, where, "WeaponType", true);
            r.GameEnum(e, "family", w.family, where, "WeaponFamily", true);
            r.Ref(e, "weaponPf", w.weaponPf, where);
            r.Ref(e, "icon", w.icon, where);
            r.Int(e, "uiSize", w.uiSize, where, false, POSITIVE);
            r.Float(e, "damage", w.damage, where, false, POSITIVE);
            r.Float(e, "forceBack", w.forceBack, where, false, NON_NEGATIVE);
            r.Float(e, "minBreak", w.minBreak, where, false, NON_NEGATIVE);
            r.Float(e, "maxBreak", w.maxBreak, where, false, NON_NEGATIVE);
            r.Bool(e, "isLock", w.isLock, where);
            r.Float(e, "moveRate", w.moveRate, where, false, POSITIVE);
            // Compared once both values are in place, so an entry that gives only one of the two
            // is still held against what the struct has for the other. Equal values pass.
            if (w.minBreak > w.maxBreak) r.Fault(where, "minBreak is above maxBreak");
            // The last argument makes gunConfig required only for guns, so weaponType has to be
            // read before this line. Another weapon may leave it out, but if it has one, the block
            // is read and checked in full.
            if (const json* g = r.Object(e, "gunConfig", where, IsGun(w.weaponType))) {
                std::string gw = where + ", gunConfig";
                r.CheckKeys(*g, {"rate", "maxBullet", "bulletSprite"}, gw);
                auto gun = std::make_shared<GunConfig>();
                r.Float(*g, "rate", gun->rate, gw, true, POSITIVE);
                r.Int(*g, "maxBullet", gun->maxBullet, gw, true, POSITIVE);
                r.Ref(*g, "bulletSprite", gun->bulletSprite, gw);
                w.gunConfig = std::move(gun);
            }
            // An entry whose type could not be read is left out of the set; otherwise two such
            // entries would share the struct's initial type and be reported as duplicates on top
            // of the real fault. The second member of insert's result is false when the type was
            // already there.
            if (typed && !seen.insert(w.weaponType).second) r.FieldFault(where, "weaponType", "listed twice");
            out.dataList.push_back(std::move(w));
        });
}

// Follows the course of ReadWeapons with a set of its own, so a weapon type may appear once here
// and once in weapons.json without counting as a duplicate.
void ReadGunInfo(const json& root, Reader& r, GunInfoAsset& out) {
    const json* list = RootList(root, r, "dataList");
    if (!list) return;
    std::set<WeaponType> seen;
    ForEachObject(
        *list, r, [&](size_t i, const json& e) { return TypeLabel("gun", i, e); },
        [&](size_t, const json& e, const std::string& where) {
            r.CheckKeys(e,
                        {"type", "wpName", "discription", "firingMode", "damage", "rate", "magazineSize",
                         "reCoil", "reloadRate", "stoppingPower", "size"},
                        where);
            GunInfoConfig g;
            const bool typed = r.GameEnum(e, "type", g.type, where, "WeaponType", true);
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
            if (typed && !seen.insert(g.type).second) r.FieldFault(where, "type", "listed twice");
            out.dataList.push_back(std::move(g));
        });
}

// Melee weapons are described apart from guns. Here range is text, not a number, while
// decapitation is a share that has to fit FRACTION.
void ReadMeleeInfo(const json& root, Reader& r, MeleeInfoAsset& out) {
    const json* list = RootList(root, r, "dataList");
    if (!list) return;
    std::set<WeaponType> seen;
    ForEachObject(
        *list, r, [&](size_t i, const json& e) { return TypeLabel("melee", i, e); },
        [&](size_t, const json& e, const std::string& where) {
            r.CheckKeys(e,
                        {"type", "wpName", "discription", "damage", "range", "knockBackPower", "decapitation",
                         "rate"},
                        where);
            MeleeInfoConfig m;
            const bool typed = r.GameEnum(e, "type", m.type, where, "WeaponType", true);
            r.String(e, "wpName", m.wpName, where, true);
            r.String(e, "discription", m.discription, where);
            r.Float(e, "damage", m.damage, where, false, POSITIVE);
            r.String(e, "range", m.range, where);
            r.Float(e, "knockBackPower", m.knockBackPower, where, false, NON_NEGATIVE);
            r.Float(e, "decapitation", m.decapitation, where, false, FRACTION);
            r.Float(e, "rate", m.rate, where, false, POSITIVE);
            if (typed && !seen.insert(m.type).second) r.FieldFault(where, "type", "listed twice");
            out.dataList.push_back(std::move(m));
        });
}

// Fills the list that LoadContent later passes to the levels, where a wave's enemy types are
// looked up. Only kinds that are not bosses belong here.
void ReadEnemies(const json& root, Reader& r, std::vector<ZombieKind>& out) {
    const json* list = RootList(root, r, "enemies");
    if (!list) return;
    ForEachObject(
        *list, r, [&](size_t i, const json& e) { return TypeLabel("enemy", i, e); },
        [&](size_t, const json& e, const std::string& where) {
            r.CheckKeys(e, {"type", "pf", "data"}, where);
            ZombieKind z;
            const bool typed = r.GameEnum(e, "type", z.type, where, "EnemyType", true);
            r.Ref(e, "pf", z.pf, where);
            // Created before the data block is looked at, so z.asset is set even when the block is
            // missing and that fault has been reported.
            auto asset = std::make_shared<EnemyAsset>();
            if (const json* d = r.Object(e, "data", where, true)) {
                std::string dw = where + ", data";
                r.CheckKeys(*d,
                            {"hp", "damage", "speed", "breakDau", "breakCangTay", "breakCangChan",
                             "forceNatDau", "forceFallDownBack", "forceFallDownFont", "forceKneelDown"},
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
            if (typed && IsBossKind(z.type))
                r.FieldFault(where, "type", "boss kinds are listed in bosses.json");
            // The entry is compared with those already in the list and appended afterwards, so it
            // never meets itself. As with weapons, an unread type is not compared.
            for (auto& other : out)
                if (typed && other.type == z.type) r.FieldFault(where, "type", "listed twice");
            z.asset = std::move(asset);
            out.push_back(std::move(z));
        });
}

// Bosses are identified by name instead of by type: a wave in levels.json picks its boss with this
// same string, so renaming one here means changing the levels as well.
void ReadBosses(const json& root, Reader& r, std::vector<BossKind>& out) {
    const json* list = RootList(root, r, "bosses");
    if (!list) return;
    ForEachObject(
        *list, r, [&](size_t i, const json& e) { return TypeLabel("boss", i, e, "name"); },
        [&](size_t, const json& e, const std::string& where) {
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
                // The health fractions are plain numbers in an array, without keys of their own,
                // so type and range are checked by hand here.
                if (const json* hs = r.Array(*d, "hpActiveSkillList", dw)) {
                    for (size_t k = 0; k < hs->size(); ++k) {
                        // A bad entry is reported by its position from 1 and skipped, so the order
                        // check below compares good numbers only.
                        if (!(*hs)[k].is_number()) {
                            r.FieldFault(dw, "hpActiveSkillList",
                                         "entry " + std::to_string(k + 1) + " is not a number");
                            continue;
                        }
                        // The range is tested on the double as parsed; the value is narrowed to
                        // float only once it has passed.
                        if (!FRACTION.Holds((*hs)[k].get<double>())) {
                            r.FieldFault(dw, "hpActiveSkillList",
                                         "entry " + std::to_string(k + 1) +
                                             " must be a fraction of health from 0 to 1, got " +
                                             (*hs)[k].dump());
                            continue;
                        }
                        float f = (*hs)[k].get<float>();
                        // Each fraction is compared with the last one kept. In 0.7, 0.4, 0.5 the
                        // third is reported because 0.5 is above 0.4, while a repeated 0.5, 0.5
                        // passes.
                        if (!c.hpActiveSkillList.empty() && f > c.hpActiveSkillList.back())
                            r.FieldFault(dw, "hpActiveSkillList", "fractions must fall");
                        c.hpActiveSkillList.push_back(f);
                    }
                }
                if (const json* ss = r.Array(*d, "dataSkillList", dw)) {
                    for (size_t k = 0; k < ss->size(); ++k) {
                        std::string sw = dw + ", skill " + std::to_string(k + 1);
                        if (!r.IsObject((*ss)[k], sw)) continue;
                        r.CheckKeys((*ss)[k], {"skillDataType", "value"}, sw);
                        SkillData s;
                        r.GameEnum((*ss)[k], "skillDataType", s.skillDataType, sw, "SkillDataType", true);
                        r.Float((*ss)[k], "value", s.value, sw, true, NON_NEGATIVE);
                        // The list may hold a skill type more than once; BossConfig::GetValue
                        // returns the first, so the order in the file matters.
                        c.dataSkillList.push_back(s);
                    }
                }
            }
            for (auto& other : out)
                if (other.name == b.name) r.FieldFault(where, "name", "listed twice");
            b.asset = std::move(asset);
            out.push_back(std::move(b));
        });
}

// Which files the levels refer to were read cleanly. A reference into a file
// that had faults is not checked: its missing entries follow from those faults.
struct CleanFiles {
    // These start out true and are set from the result of each file's read, which has to happen
    // before the levels are read.
    bool weapons = true, zombies = true, bosses = true;
};

// What a level's waves may refer to, and which of those files were clean.
struct LevelRefs {
    // Plain references to what LoadContent is filling. The struct is built for the one ReadLevels
    // call and must not be kept beyond it.
    const std::vector<BossKind>& bosses;
    const std::vector<ZombieKind>& zombies;
    const WeaponAsset& weapons;
    const CleanFiles& clean;
};

// Reads the level's number and unlock; false when the number could not be read.
bool ReadLevelConfig(const json& lc, Reader& r, const LevelRefs& refs, std::string& where, LevelConfig& out) {
    r.CheckKeys(lc, {"level", "wpUnlock"}, where + ", levelConfig");
    // The result is kept and returned at the end, so the unlock is still checked when the number
    // is unreadable.
    const bool numberRead = r.Int(lc, "level", out.level, where + ", levelConfig", true);
    // Swaps the position label for the level's own number, and because where is a reference, the
    // caller's wave faults use it too. The third entry with level 7 changes from "levelList entry
    // 3" to "level 7". A number that is not positive leaves the position in place.
    if (out.level > 0) where = "level " + std::to_string(out.level);
    r.GameEnum(lc, "wpUnlock", out.wpUnlock, where + ", levelConfig", "WeaponType");
    // None means the level unlocks nothing, so it needs no entry. When weapons.json had faults the
    // lookup is skipped, since the weapon may be missing only because of them.
    if (refs.clean.weapons && out.wpUnlock != WeaponType::None && !refs.weapons.GetConfig(out.wpUnlock))
        r.FieldFault(where + ", levelConfig", "wpUnlock",
                     std::string(ToName(out.wpUnlock)) + " has no entry in weapons.json");
    return numberRead;
}

// Appends one spawn for each object in the list, in file order. Faults carry the whole path, such
// as "level 7, wave 2, enemy 3".
void ReadWaveEnemies(const json& list, Reader& r, const LevelRefs& refs, const std::string& ww,
                     WaveConfig& wave) {
    for (size_t k = 0; k < list.size(); ++k) {
        std::string ew = ww + ", enemy " + std::to_string(k + 1);
        if (!r.IsObject(list[k], ew)) continue;
        r.CheckKeys(list[k], {"type", "delaySpawn"}, ew);
        EnemyWaveConfig ec;
        r.GameEnum(list[k], "type", ec.type, ew, "EnemyType");
        r.Float(list[k], "delaySpawn", ec.delaySpawn, ew, false, DELAY);
        // Starts out true in two cases where a missing entry proves nothing: enemies.json had
        // faults, or the type is a boss kind, which that file does not accept. Otherwise one of
        // the loaded kinds has to match.
        bool known = !refs.clean.zombies || IsBossKind(ec.type);
        for (auto& z : refs.zombies) known = known || z.type == ec.type;
        if (!known) r.FieldFault(ew, "type", std::string(ToName(ec.type)) + " has no entry in enemies.json");
        wave.enemyConfigList.push_back(ec);
    }
}

void ReadWaveItems(const json& list, Reader& r, const std::string& ww, WaveConfig& wave) {
    for (size_t k = 0; k < list.size(); ++k) {
        std::string iw = ww + ", item " + std::to_string(k + 1);
        if (!r.IsObject(list[k], iw)) continue;
        r.CheckKeys(list[k], {"pf", "pos"}, iw);
        ItemConfig ic;
        // Items are tied to no data file, only to a template, so the existence check in Ref is the
        // whole test of what they refer to.
        r.Ref(list[k], "pf", ic.pf, iw);
        r.Float(list[k], "pos", ic.pos, iw, false, NON_NEGATIVE);
        wave.itemConfigList.push_back(ic);
    }
}

void ReadWaveBosses(const json& list, Reader& r, const LevelRefs& refs, const std::string& ww,
                    WaveConfig& wave) {
    for (size_t k = 0; k < list.size(); ++k) {
        std::string bw = ww + ", boss " + std::to_string(k + 1);
        if (!r.IsObject(list[k], bw)) continue;
        r.CheckKeys(list[k], {"delaySpawn", "asset", "pf"}, bw);
        BossWaveConfig bc;
        r.Float(list[k], "delaySpawn", bc.delaySpawn, bw, false, DELAY);
        std::string name;
        r.String(list[k], "asset", name, bw, true);
        // Turns the name from the file into the boss's asset. The wave entry keeps no name, so an
        // asset left unset is the only sign that nothing matched.
        for (auto& b : refs.bosses)
            if (b.name == name) bc.asset = b.asset;
        // An empty name is passed over because there is nothing to look up, and a faulty
        // bosses.json because the boss may be missing on account of those faults.
        if (refs.clean.bosses && !name.empty() && !bc.asset)
            r.FieldFault(bw, "asset", "boss \"" + name + "\" has no entry in bosses.json");
        r.Ref(list[k], "pf", bc.pf, bw);
        wave.bossConfigList.push_back(std::move(bc));
    }
}

// Builds one wave. The settings and all three lists may be left out; whether what remains can be
// played is decided at the end by WaveConfig::CanEnd.
WaveConfig ReadWave(const json& we, Reader& r, const LevelRefs& refs, const std::string& ww) {
    WaveConfig wave;
    r.CheckKeys(we, {"config", "enemyConfigList", "itemConfigList", "bossConfigList"}, ww);
    if (const json* c = r.Object(we, "config", ww)) {
        r.CheckKeys(*c, {"interval", "hpRate"}, ww + ", config");
        r.Float(*c, "interval", wave.config.interval, ww + ", config", false, INTERVAL);
        r.Float(*c, "hpRate", wave.config.hpRate, ww + ", config", false, POSITIVE);
    }
    // Counted after the settings and before the lists: a bad interval does not hide an endless
    // wave, but a fault in a list does, as the entry that would end the wave may be the one
    // skipped.
    const size_t before = r.faultCount();
    if (const json* el = r.Array(we, "enemyConfigList", ww)) ReadWaveEnemies(*el, r, refs, ww, wave);
    if (const json* il = r.Array(we, "itemConfigList", ww)) ReadWaveItems(*il, r, ww, wave);
    if (const json* bl = r.Array(we, "bossConfigList", ww)) ReadWaveBosses(*bl, r, refs, ww, wave);
    // Only report an endless wave when its lists were read cleanly.
    if (r.faultCount() == before && !wave.CanEnd())
        r.Fault(ww, "enemyConfigList has no zombie below 150 and no boss, so the wave can never end");
    return wave;
}

// Levels are played by number from 1 to the list's length.
void CheckLevelNumbers(Reader& r, const GameLevelAsset& levels) {
    int n = levels.LevelCount();
    // Finds duplicates in the first loop and gaps in the second. For four levels numbered 1, 2, 2,
    // 5, it reports 2 as listed twice and 5 as outside 1..4, then 3 and 4 as missing.
    std::set<int> numbers;
    for (auto& l : levels.levelList) {
        // The insert has to run for each level, as the second loop relies on the full set. A
        // number out of range is reported as such the first time and as a duplicate after that.
        if (!numbers.insert(l.levelConfig.level).second)
            r.Fault("level " + std::to_string(l.levelConfig.level), "levelConfig: level: listed twice");
        else if (l.levelConfig.level < 1 || l.levelConfig.level > n)
            r.Fault("level " + std::to_string(l.levelConfig.level),
                    "levelConfig: level: outside 1.." + std::to_string(n));
    }
    for (int k = 1; k <= n; ++k)
        if (!numbers.count(k))
            r.Fault("levelList", "level " + std::to_string(k) + " is missing (levels are numbered 1 to " +
                                     std::to_string(n) + ")");
}

// Reads each level with its waves, then checks the numbering over the whole list, which can only
// be judged once the last level is in.
void ReadLevels(const json& root, Reader& r, const LevelRefs& refs, GameLevelAsset& out) {
    const json* list = RootList(root, r, "levelList");
    if (!list) return;
    if (list->empty()) r.Fault("levelList", "no level, so there is nothing to play");
    bool numbersRead = true;
    ForEachObject(
        *list, r, [&](size_t i, const json&) { return "levelList entry " + std::to_string(i + 1); },
        [&](size_t, const json& e, std::string& where) {
            r.CheckKeys(e, {"levelConfig", "WaveList"}, where);
            GameLevelConfig level;
            // ReadLevelConfig stands left of the && so that it runs for each level. With the
            // operands swapped, one unread number would stop the configs of all later levels from
            // being read and checked.
            if (const json* lc = r.Object(e, "levelConfig", where, true))
                numbersRead = ReadLevelConfig(*lc, r, refs, where, level.levelConfig) && numbersRead;
            const json* waves = r.Array(e, "WaveList", where, true);
            if (waves && waves->empty()) r.FieldFault(where, "WaveList", "a level needs at least one wave");
            // The list is null when WaveList could not be read, so the pointer is tested in the
            // loop's condition, ahead of the call to size.
            for (size_t w = 0; waves && w < waves->size(); ++w) {
                std::string ww = where + ", wave " + std::to_string(w + 1);
                if (r.IsObject((*waves)[w], ww)) level.WaveList.push_back(ReadWave((*waves)[w], r, refs, ww));
            }
            // The level is kept even with faults in it: dropping it would shorten the list and
            // make the numbering check report gaps that are not in the file.
            out.levelList.push_back(std::move(level));
        });
    // With a number unread, the gaps and overlaps would all follow from it.
    if (numbersRead) CheckLevelNumbers(r, out);
}

// Enforces what MapAsset::GetMapForLevel relies on: a first map that starts at level 1 and starts
// that rise from there.
void ReadMaps(const json& root, Reader& r, MapAsset& out) {
    const json* list = RootList(root, r, "dataList");
    if (!list) return;
    if (list->empty()) r.Fault("dataList", "no map, so no level can be played");
    ForEachObject(
        *list, r, [&](size_t i, const json&) { return "map " + std::to_string(i + 1); },
        [&](size_t i, const json& e, const std::string& where) {
            r.CheckKeys(e, {"startLevel", "mapPf", "playerPf"}, where);
            MapConfig m;
            r.Int(e, "startLevel", m.startLevel, where, true, POSITIVE);
            r.Ref(e, "mapPf", m.mapPf, where);
            r.Ref(e, "playerPf", m.playerPf, where);
            // The lookup returns null for a level below every start, so a first map starting at 3
            // would leave levels 1 and 2 without one.
            if (i == 0 && m.startLevel != 1)
                r.FieldFault(where, "startLevel",
                             "the first map starts at level " + std::to_string(m.startLevel) +
                                 ", so the levels before it have no map; it must be 1");
            // Equal starts are refused as well: the lookup takes the last map that fits, so with
            // 1, 5, 5 the second map could never be chosen.
            if (!out.dataList.empty() && m.startLevel <= out.dataList.back().startLevel)
                r.FieldFault(where, "startLevel", "maps must be listed in rising startLevel");
            out.dataList.push_back(std::move(m));
        });
}

// An ability must name its type and an existing icon, while the description may be left out.
void ReadAbilities(const json& root, Reader& r, AbilityAsset& out) {
    const json* list = RootList(root, r, "dataList");
    if (!list) return;
    ForEachObject(
        *list, r, [&](size_t i, const json& e) { return TypeLabel("ability", i, e); },
        [&](size_t, const json& e, const std::string& where) {
            r.CheckKeys(e, {"type", "description", "icon"}, where);
            AbilityConfig a;
            r.GameEnum(e, "type", a.type, where, "AbilityType", true);
            r.String(e, "description", a.description, where);
            r.Ref(e, "icon", a.icon, where);
            out.dataList.push_back(std::move(a));
        });
}

// The root holds a single object here instead of a list, so the values go straight into the asset
// and faults are reported under "data".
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

// The root maps table names to bands. Other names are welcome beside the two required ones and are
// stored under their own key for GetHealthColors.
void ReadHealthColors(const json& root, Reader& r, std::map<std::string, std::vector<HealthColor>>& out) {
    for (const char* required : {"player", "boss"})
        if (!root.contains(required)) r.Fault(required, "missing colour table");
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& name = it.key();
        // The names are open, so this loop goes over the raw keys itself and has to skip comment
        // keys, which would otherwise be taken for tables.
        if (ContentReader::IsComment(name)) continue;
        if (!it->is_array()) {
            r.Fault(name, std::string("expected a list of bands, got ") + it->type_name());
            continue;
        }
        std::vector<HealthColor> bands;
        for (size_t k = 0; k < it->size(); ++k) {
            const json& e = (*it)[k];
            std::string where = name + ", band " + std::to_string(k + 1);
            if (!r.IsObject(e, where)) continue;
            r.CheckKeys(e, {"color", "rate"}, where);
            HealthColor band;
            r.Colour(e, "color", band.color, where, true);
            r.Float(e, "rate", band.rate, where, true, NON_NEGATIVE);
            // GetHealthIndex returns the first band whose rate reaches the fraction. Were 1 listed
            // before 0.5, a fraction of 0.3 would stop at the band for 1 and the other would never
            // show.
            if (!bands.empty() && band.rate < bands.back().rate)
                r.FieldFault(where, "rate", "bands must be listed in rising rate");
            bands.push_back(band);
        }
        // With a top rate of 0.9, a fraction of 1 would get -1 from GetHealthIndex. The empty test
        // comes first because back may not be called on an empty vector.
        if (bands.empty() || bands.back().rate < 1.0f)
            r.Fault(name, "no band reaches rate 1, so full health has no colour");
        out[name] = std::move(bands);
    }
}

}  // namespace

// Gathers the single assets as their common base and leaves out null ones, so a set that was never
// loaded gives an empty list. Zombie and boss assets are not among them; they are reached through
// GetZombie and GetBoss.
std::vector<std::shared_ptr<const GameAsset>> ContentSet::AssetsList() const {
    std::vector<std::shared_ptr<const GameAsset>> list;
    for (std::shared_ptr<const GameAsset> a : std::initializer_list<std::shared_ptr<const GameAsset>>{
             levels, weapons, gunInfo, meleeInfo, maps, abilities, player})
        if (a) list.push_back(std::move(a));
    return list;
}

// Null when the kind is not listed. The pointer leads into the set's own vector, so it ends with
// the set or with a change to that vector.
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

// Uses find because operator[] would add an empty table for an unknown name and cannot be called
// in a const method.
const std::vector<HealthColor>* ContentSet::GetHealthColors(const std::string& name) const {
    auto it = healthColors.find(name);
    return it == healthColors.end() ? nullptr : &it->second;
}

// Returns an empty list on success. On failure it returns what all the files reported and leaves
// out as it was, so a caller can keep using the content it already had.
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
    // Everything is collected here and in the assets above, never in out, until the last file has
    // been checked.
    ContentSet loaded;

    // Files are read in dependency order: levels refer to weapons, zombies and
    // bosses. Each read says whether the file was clean.
    auto read = [&](const char* name, const std::function<void(const json&, Reader&)>& fn) {
        // A new sink for each file, though all write to the same errors: its count then speaks for
        // this file alone, which is what the clean flags need.
        ContentSink sink(errors);
        Reader r((dir / name).string(), templateExists, sink);
        // The parsed document lives only for this statement, so a reader has to copy whatever it
        // keeps. If reading the file fails, its reader is not called at all.
        if (json j; r.ReadFile(j)) fn(j, r);
        return sink.count() == 0;
    };
    // Filled in by three of the reads below and looked at by the levels read, so those three have
    // to stay ahead of it.
    CleanFiles clean;
    clean.weapons = read("weapons.json", [&](const json& j, Reader& r) { ReadWeapons(j, r, *weapons); });
    read("gunInfo.json", [&](const json& j, Reader& r) { ReadGunInfo(j, r, *gunInfo); });
    read("meleeInfo.json", [&](const json& j, Reader& r) { ReadMeleeInfo(j, r, *meleeInfo); });
    clean.zombies =
        read("enemies.json", [&](const json& j, Reader& r) { ReadEnemies(j, r, loaded.zombies); });
    clean.bosses = read("bosses.json", [&](const json& j, Reader& r) { ReadBosses(j, r, loaded.bosses); });
    read("levels.json", [&](const json& j, Reader& r) {
        ReadLevels(j, r, LevelRefs{loaded.bosses, loaded.zombies, *weapons, clean}, *levels);
    });
    read("maps.json", [&](const json& j, Reader& r) { ReadMaps(j, r, *maps); });
    read("abilities.json", [&](const json& j, Reader& r) { ReadAbilities(j, r, *abilities); });
    read("player.json", [&](const json& j, Reader& r) { ReadPlayer(j, r, *player); });
    read("healthColors.json", [&](const json& j, Reader& r) { ReadHealthColors(j, r, loaded.healthColors); });
    read("bot.json", [&](const json& j, Reader& r) { ReadBotSkills(j, r, loaded.botSkills); });

    // Checked only after the last read, so the player of a broken set sees the faults of all files
    // at once and not just the first.
    if (!errors.empty()) return errors;
    loaded.weapons = weapons;
    loaded.gunInfo = gunInfo;
    loaded.meleeInfo = meleeInfo;
    loaded.levels = levels;
    loaded.maps = maps;
    loaded.abilities = abilities;
    loaded.player = player;
    // The whole set is replaced in one move, so no content from an earlier load is left mixed in
    // with the new.
    out = std::move(loaded);
    return errors;
}

// Puts each error on its own line, indented by two spaces, under a heading that counts them: "1
// error", but "2 errors". The heading says the game cannot start, so call it only with a list that
// is not empty.
std::string FormatContentErrors(const std::vector<std::string>& errors) {
    std::string text = "The game's content has " + std::to_string(errors.size()) +
                       (errors.size() == 1 ? " error" : " errors") + " and cannot start:\n";
    for (auto& e : errors) text += "  " + e + "\n";
    return text;
}

}  // namespace ll

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <vector>

#include "GameDataFixture.h"
#include "game/data/DataCurrency.h"
#include "game/data/DataLevel.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataUser.h"
#include "game/data/JsonEnums.h"
#include "game/data/SaveKey.h"
#include "game/level/LevelManager.h"

using namespace ll;
using namespace ll::test;
using nlohmann::json;

namespace {

using RecordsTest = DataFixture;

TEST_F(RecordsTest, FirstRunStoresLevelAndCurrencyAtOnceAndTheOthersOnlyOnBackgroundOrQuit) {
    struct Case {
        const char* name;
        void (*event)(Scene&);
        bool storesAll;
    };
    const Case cases[] = {
        {"pause", [](Scene& s) { s.ApplicationPause(true); }, true},
        {"resume", [](Scene& s) { s.ApplicationPause(false); }, false},
        {"quit", [](Scene& s) { s.ApplicationQuit(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* id : {"DataUser", "DataLevel", "DataCurrency", "DataPlayer"}) store_->Delete(id);
        Boot();
        EXPECT_EQ(Stored("DataLevel"),
                  (json{{"currentLevel", 1}, {"highestLevel", 0}, {"dataList", json::array()}}));
        EXPECT_EQ(Stored("DataCurrency"), (json{{"dataList", {0}}}));
        EXPECT_FALSE(Stored("DataUser"));
        EXPECT_FALSE(Stored("DataPlayer"));

        c.event(*scene_);
        ASSERT_EQ(Stored("DataUser").has_value(), c.storesAll);
        ASSERT_EQ(Stored("DataPlayer").has_value(), c.storesAll);
        if (!c.storesAll) continue;
        json user = *Stored("DataUser");
        EXPECT_EQ(user["isNoAd"], false);
        EXPECT_EQ(user["isMusicOn"], true);
        EXPECT_EQ(user["isSoundOn"], true);
        EXPECT_EQ(user["isVibrationOn"], true);
        DateTime start{};
        EXPECT_TRUE(ParseDateTimeIso(user["startTime"].get<std::string>(), start));
        EXPECT_FALSE(user["startTimeString"].get<std::string>().empty());
        json player = *Stored("DataPlayer");
        EXPECT_EQ(player["wp1"], "AKM");
        EXPECT_EQ(player["wp2"], "GLOCK_17");
        EXPECT_EQ(player["wpMelee"], "KNIFE");
        EXPECT_EQ(player["wp1Cached"], "AKM");
        EXPECT_EQ(player["unlockWPList"], (json{"AKM", "DESERT", "GLOCK_17", "KNIFE"}));
        EXPECT_EQ(player["newWpList"], json::array());
        EXPECT_EQ(player["wpTestList"], json::array());
    }
}

TEST_F(RecordsTest, CheatSwitchOpensEveryLevelOnlyInANewRecord) {
    Cheat::isOn = true;
    Boot();
    EXPECT_EQ((*Stored("DataLevel"))["highestLevel"], DataLevel::CHEAT_HIGHEST_LEVEL);

    store_->Delete("DataLevel");
    Cheat::isOn = false;
    Boot();
    Cheat::isOn = true;
    DataManager* m = Boot();  // an existing record keeps its progress
    EXPECT_EQ(m->GetData<DataLevel>()->HighestLevelId(), 0);
}

TEST_F(RecordsTest, ChangesThatStoreAtOnceSurviveAKilledApp) {
    DataManager* m = Boot();
    m->GetData<DataUser>()->SetMusic(false);
    m->GetData<DataUser>()->SetVibration(false);
    m->GetData<DataLevel>()->PassLevel();
    m->GetData<DataCurrency>()->Credit(CurrencyType::Gold, 7, false, "test");  // not stored by itself

    m = Boot();
    EXPECT_FALSE(m->GetData<DataUser>()->HasMusic());
    EXPECT_FALSE(m->GetData<DataUser>()->HasVibration());
    EXPECT_TRUE(m->GetData<DataUser>()->HasSound());
    EXPECT_EQ(m->GetData<DataLevel>()->CurrentLevelId(), 2);
    EXPECT_EQ(m->GetData<DataCurrency>()->GetCurrency(CurrencyType::Gold), 0);
}

TEST_F(RecordsTest, StoredStartTimeReadsBackAsTheSameMoment) {
    DataManager* m = Boot();
    DateTime created = m->GetData<DataUser>()->DataSave().startTime;
    scene_->ApplicationQuit();
    m = Boot();
    EXPECT_EQ(m->GetData<DataUser>()->DataSave().startTime, created);
}

TEST_F(RecordsTest, UnreadableRecordIsSetAsideAndRecreated) {
    { std::ofstream(store_->PathOf("DataLevel")) << R"({"currentLevel": 7, "highestLevel": 3)"; }
    Log::StartCapture();
    DataManager* m = Boot();
    EXPECT_EQ(m->GetData<DataLevel>()->CurrentLevelId(), 1);
    EXPECT_EQ((*Stored("DataLevel"))["currentLevel"], 1);
    EXPECT_TRUE(std::filesystem::exists(store_->PathOf("DataLevel") + ".corrupt"));
    EXPECT_TRUE(Log::CapturedContains("DataLevel"));
}

TEST_F(RecordsTest, PassLevelAndSetLevel) {
    struct Step {
        int setLevel;  // 0: PassLevel
        int current, highest;
    };
    struct Case {
        int current, highest;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {3, 5, {{0, 4, 5}}},
        {6, 5, {{0, 7, 6}}},
        {6, 5, {{2, 2, 5}, {0, 3, 5}}},
        {1, 0, {{0, 2, 1}, {0, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.current << "/" << c.highest);
        DataManager* m = Boot();
        DataLevel* level = m->GetData<DataLevel>();
        level->SetCurrentLevelId(c.current);
        level->SetHighestLevelId(c.highest);
        for (const Step& s : c.steps) {
            if (s.setLevel)
                level->SetLevel(s.setLevel);
            else
                level->PassLevel();
            EXPECT_EQ(level->CurrentLevelId(), s.current);
            EXPECT_EQ(level->HighestLevelId(), s.highest);
            json stored = *Stored("DataLevel");
            EXPECT_EQ(stored["currentLevel"], s.current);
            EXPECT_EQ(stored["highestLevel"], s.highest);
        }
    }
}

TEST_F(RecordsTest, CreditAndDebitRaiseEventsOnlyForRealChanges) {
    DataManager* m = Boot();
    DataCurrency* cur = m->GetData<DataCurrency>();
    std::vector<std::tuple<CurrencyType, int, bool>> events;
    cur->OnValueChange.Add([&](CurrencyType t, int v, bool fx) { events.emplace_back(t, v, fx); });

    cur->Credit(CurrencyType::Gold, 0, true, "none");
    EXPECT_TRUE(events.empty());
    cur->Credit(CurrencyType::Gold, 5, true, "reward");
    EXPECT_FALSE(cur->Debit(CurrencyType::Gold, 6, false, "too much"));
    EXPECT_EQ(cur->GetCurrency(CurrencyType::Gold), 5);
    EXPECT_TRUE(cur->Enough(uint8_t{0}, 5));
    EXPECT_TRUE(cur->Debit(CurrencyType::Gold, 5, false, "spend"));
    using E = std::tuple<CurrencyType, int, bool>;
    EXPECT_EQ(events, (std::vector<E>{{CurrencyType::Gold, 5, true}, {CurrencyType::Gold, 0, false}}));

    // A type beyond the list grows it with zeros; nothing is stored until SaveAllData.
    auto later = static_cast<CurrencyType>(2);
    cur->Credit(later, 3, false, "grow");
    EXPECT_EQ(cur->DataSave().dataList, (std::vector<int>{0, 0, 3}));
    EXPECT_EQ((*Stored("DataCurrency"))["dataList"], (json{0}));
    m->SaveAllData();
    EXPECT_EQ((*Stored("DataCurrency"))["dataList"], (json{0, 0, 3}));
}

TEST_F(RecordsTest, CurrencyRecordWithAnEmptyListIsRecreated) {
    store_->Save("DataCurrency", json{{"dataList", json::array()}});
    Boot();
    EXPECT_EQ((*Stored("DataCurrency"))["dataList"], (json{0}));
}

// A record that asks to be updated, to watch the initialisation steps.
struct ProbeData : GameData {
    bool wantsUpdate = false;
    std::vector<std::string> calls;
    void LoadData() override { calls.push_back("Load"); }
    void NewData() override { calls.push_back("New"); }
    void UpdateData() override { calls.push_back("Update"); }
    void Initiate() override { calls.push_back("Initiate"); }
    bool HasUpdateData() override { return wantsUpdate; }
};

TEST_F(RecordsTest, InitialisationLoadsThenCreatesOrUpdatesThenInitiates) {
    struct Case {
        bool stored, wantsUpdate;
        std::vector<std::string> calls;
        bool logsUpdate;
    };
    const Case cases[] = {
        {false, false, {"Load", "New", "Initiate"}, false},
        {false, true, {"Load", "New", "Initiate"}, false},
        {true, false, {"Load", "Initiate"}, false},
        {true, true, {"Load", "Update", "Initiate"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", update " << c.wantsUpdate);
        store_->Delete("ProbeData");
        if (c.stored) store_->Save("ProbeData", json::object());
        scene_ = std::make_unique<Scene>();
        Node* n = scene_->CreateNode("data");
        n->SetActive(false);
        auto* m = n->AddComponent<DataManager>();
        auto* probe = n->AddComponent<ProbeData>();
        probe->wantsUpdate = c.wantsUpdate;
        m->gameDatasList = {probe};
        Log::StartCapture();
        n->SetActive(true);
        EXPECT_EQ(probe->calls, c.calls);
        EXPECT_EQ(Log::CapturedContains("ProbeData has Update!!"), c.logsUpdate);
        EXPECT_EQ(probe->GetName(), "ProbeData");
    }
}

TEST_F(RecordsTest, LookupsReturnTheFirstMatchAndLogMissingTypes) {
    DataManager* m = Boot();
    EXPECT_EQ(m->GetData<DataPlayer>(), m->gameDatasList[3]);
    EXPECT_EQ(m->GetData<GameData>(), m->gameDatasList[0]);
    EXPECT_EQ(m->GetAsset<WeaponAsset>(), m->assetsList[0].get());
    EXPECT_EQ(m->GetAsset<GameAsset>(), m->assetsList[0].get());

    Log::StartCapture();
    EXPECT_EQ(m->GetAsset<GunInfoAsset>(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Missing GameAsset: GunInfoAsset"));
    m->gameDatasList.pop_back();
    EXPECT_EQ(m->GetData<DataPlayer>(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Missing GameData: DataPlayer"));
}

TEST_F(RecordsTest, DeleteAllDataRenewsRecordsAndClearsPreferences) {
    DataManager* m = Boot();
    m->GetData<DataLevel>()->PassLevel();
    m->GetData<DataUser>()->SetSound(false);
    prefs_->SetInt(SaveKey::passTutorialKey, 1);
    m->DeleteAllData();
    EXPECT_EQ((*Stored("DataLevel"))["currentLevel"], 1);
    EXPECT_TRUE(m->GetData<DataUser>()->HasSound());
    EXPECT_FALSE(prefs_->HasKey(SaveKey::passTutorialKey));
}

// --- The player's weapons ---------------------------------------------------

using W = WeaponType;
struct Loadout {
    W wp1, wp2, melee;
    bool operator==(const Loadout&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Loadout& l) {
    return os << "(" << ToName(l.wp1) << ", " << ToName(l.wp2) << ", " << ToName(l.melee) << ")";
}
Loadout LoadoutOf(const DataPlayer& p) {
    return {p.GetWP1(), p.GetWP2(), p.GetWpMelee()};
}

class PlayerRecordTest : public DataFixture {
  protected:
    DataPlayer* Player() { return DataManager::Instance()->GetData<DataPlayer>(); }
    std::vector<W> Owned() { return Player()->DataSave().unlockWPList; }
};

TEST_F(PlayerRecordTest, NewRecordAndTutorialLoadouts) {
    Boot();
    EXPECT_EQ(LoadoutOf(*Player()), (Loadout{W::AKM, W::GLOCK_17, W::KNIFE}));
    EXPECT_EQ(Owned(), (std::vector<W>{W::AKM, W::DESERT, W::GLOCK_17, W::KNIFE}));
    EXPECT_FALSE(Player()->IsUnlock(W::BASE_BALL_BAT));

    Player()->OnPassTutorial();
    EXPECT_EQ(LoadoutOf(*Player()), (Loadout{W::DESERT, W::None, W::KNIFE}));
    EXPECT_TRUE(Player()->IsUnlock(W::BASE_BALL_BAT));
    EXPECT_TRUE(Player()->IsNew(W::BASE_BALL_BAT));
    EXPECT_EQ((*Stored("DataPlayer"))["wp1"], "DESERT");
    EXPECT_EQ((*Stored("DataPlayer"))["newWpList"], (json{"BASE_BALL_BAT"}));

    // Equipping or selecting a new weapon clears its marker.
    Player()->SetWpMelee(W::BASE_BALL_BAT);
    EXPECT_FALSE(Player()->IsNew(W::BASE_BALL_BAT));
    EXPECT_TRUE(Player()->IsUse(W::BASE_BALL_BAT));
    EXPECT_FALSE(Player()->IsUse(W::KNIFE));
}

TEST_F(PlayerRecordTest, AGunIsNeverInBothSlots) {
    struct Case {
        const char* op;
        W weapon;
        Loadout after;
    };
    const Case cases[] = {
        {"SetWp1", W::GLOCK_17, {W::GLOCK_17, W::None, W::KNIFE}},
        {"SetWp2", W::AKM, {W::None, W::AKM, W::KNIFE}},
        {"SetWp1", W::DESERT, {W::DESERT, W::GLOCK_17, W::KNIFE}},
        {"SetWp2", W::DESERT, {W::AKM, W::DESERT, W::KNIFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << "(" << ToName(c.weapon) << ")");
        store_->Delete("DataPlayer");
        Boot();
        if (std::string(c.op) == "SetWp1")
            Player()->SetWp1(c.weapon);
        else
            Player()->SetWp2(c.weapon);
        EXPECT_EQ(LoadoutOf(*Player()), c.after);
        json stored = *Stored("DataPlayer");
        EXPECT_EQ(stored["wp1"].get<W>(), c.after.wp1);
        EXPECT_EQ(stored["wp2"].get<W>(), c.after.wp2);
    }
}

TEST_F(PlayerRecordTest, TrialLendsAGunForOneLevelAndRestoresTheLoadout) {
    struct Case {
        const char* name;
        Loadout before;
        W trial;
        Loadout during, after;
    };
    const Case cases[] = {
        {"two guns",
         {W::AKM, W::GLOCK_17, W::KNIFE},
         W::Rifle,
         {W::Rifle, W::GLOCK_17, W::KNIFE},
         {W::GLOCK_17, W::None, W::KNIFE}},
        {"one gun",
         {W::AKM, W::None, W::KNIFE},
         W::Rifle,
         {W::Rifle, W::None, W::KNIFE},
         {W::AKM, W::None, W::KNIFE}},
        {"owned gun",
         {W::AKM, W::None, W::KNIFE},
         W::DESERT,
         {W::DESERT, W::None, W::KNIFE},
         {W::AKM, W::None, W::KNIFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_->Delete("DataPlayer");
        Boot();
        Player()->SetWp1(c.before.wp1);
        Player()->SetWp2(c.before.wp2);
        const auto sorted = [&] {
            auto v = Owned();
            std::sort(v.begin(), v.end());
            return v;
        };
        const auto count = [&](W w) {
            auto v = Owned();
            return std::count(v.begin(), v.end(), w);
        };
        const auto owned = sorted();
        const auto ownedBefore = count(c.trial);

        Player()->SetWpTest(c.trial);
        EXPECT_EQ(LoadoutOf(*Player()), c.during);
        EXPECT_TRUE(Player()->DataSave().IsWpTest(c.trial));
        EXPECT_EQ(count(c.trial), ownedBefore + 1);
        EXPECT_EQ((*Stored("DataPlayer"))["wpTestList"], (json{ToName(c.trial)}));

        Player()->RemoveWpTest();
        EXPECT_EQ(LoadoutOf(*Player()), c.after);
        EXPECT_EQ(sorted(), owned);
        EXPECT_FALSE(Player()->DataSave().HasWpTest());
        EXPECT_TRUE(Player()->IsUnlock(c.before.wp1));
        EXPECT_EQ((*Stored("DataPlayer"))["wpTestList"], json::array());
    }
}

TEST_F(PlayerRecordTest, TrialNeverSurvivesARestart) {
    Boot();
    Player()->SetWpTest(W::Rifle);  // stored, then the app is killed
    Boot();
    EXPECT_FALSE(Player()->IsUnlock(W::Rifle));
    EXPECT_EQ(LoadoutOf(*Player()), (Loadout{W::GLOCK_17, W::None, W::KNIFE}));
    EXPECT_EQ((*Stored("DataPlayer"))["wpTestList"], json::array());
}

TEST_F(PlayerRecordTest, RecordFromBeforeTrialsLoads) {
    store_->Save("DataPlayer", json{{"wp1", "DESERT"},
                                    {"wp2", "None"},
                                    {"wpMelee", "KNIFE"},
                                    {"newWpList", json::array()},
                                    {"unlockWPList", {"DESERT", "KNIFE"}},
                                    {"wp1Cached", "DESERT"}});
    Boot();
    EXPECT_EQ(LoadoutOf(*Player()), (Loadout{W::DESERT, W::None, W::KNIFE}));
    EXPECT_FALSE(Player()->DataSave().HasWpTest());
    EXPECT_FALSE(Player()->IsUnlock(W::AKM));
}

TEST_F(PlayerRecordTest, UnlockingAnOwnedWeaponChangesAndStoresNothing) {
    Boot();
    Player()->UnlockWp(W::AKM);
    EXPECT_FALSE(Stored("DataPlayer"));
    EXPECT_FALSE(Player()->IsNew(W::AKM));

    Player()->UnlockWp(W::Rifle);
    EXPECT_TRUE(Player()->IsNew(W::Rifle));
    EXPECT_EQ((*Stored("DataPlayer"))["unlockWPList"], (json{"AKM", "DESERT", "GLOCK_17", "KNIFE", "Rifle"}));
}

TEST_F(PlayerRecordTest, CheatSwitchOwnsEverythingAndGrantsNothing) {
    Boot();
    Cheat::isOn = true;
    EXPECT_TRUE(Player()->IsUnlock(W::MiniGun));
    Player()->UnlockWp(W::MiniGun);
    EXPECT_FALSE(Player()->IsNew(W::MiniGun));
    Player()->OnPassTutorial();
    EXPECT_FALSE(Player()->IsNew(W::BASE_BALL_BAT));
    Cheat::isOn = false;
    EXPECT_FALSE(Player()->IsUnlock(W::MiniGun));
}

// --- Level manager ------------------------------------------------------------

TEST_F(RecordsTest, LevelManagerKeepsTheLabelInStepWithTheRecord) {
    Boot();
    auto* lm = scene_->CreateNode("level")->AddComponent<LevelManager>();
    int mapLoaded = 0;
    bool tutorialPassed = false;
    lm->loadLevelMap = [&](int level) { mapLoaded = level; };
    lm->isPassTutorial = [&] { return tutorialPassed; };
    lm->OnInis();
    EXPECT_EQ(mapLoaded, 1);
    EXPECT_FALSE(lm->IsLevelLabelShown());
    EXPECT_EQ(lm->LevelLabelText(), "LEVEL 1");

    lm->PassLevel();
    EXPECT_EQ(lm->GetLevel(), 2);
    EXPECT_EQ(lm->GetHightLevel(), 1);
    EXPECT_EQ(lm->LevelLabelText(), "LEVEL 2");
    EXPECT_EQ(mapLoaded, 1);  // the win popup loads the next map, not this

    lm->SetLevel(12);
    EXPECT_EQ(lm->LevelLabelText(), "LEVEL 12");
    EXPECT_EQ(lm->GetHightLevel(), 1);

    tutorialPassed = true;
    lm->OnInis();
    EXPECT_TRUE(lm->IsLevelLabelShown());
    EXPECT_EQ(mapLoaded, 12);
}

}  // namespace

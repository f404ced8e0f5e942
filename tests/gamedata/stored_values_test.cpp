#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "game/data/DataCurrency.h"
#include "game/data/DataLevel.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataUser.h"
#include "game/data/GameLevelAsset.h"

using namespace ll;
using namespace ll::test;
using nlohmann::json;
using W = WeaponType;

namespace {

std::shared_ptr<GameLevelAsset> Levels(int count) {
    auto asset = std::make_shared<GameLevelAsset>();
    asset->levelList.resize(static_cast<size_t>(count));
    return asset;
}

// Stored values that cannot be used: each takes its default (or is pulled
// into range) with a log line naming the file and field, the other fields are
// kept, and the repaired record is stored so the next start reads it cleanly.
class StoredValuesTest : public DataFixture {
  protected:
    // Boots on `record` stored raw as `id`, then checks what a second boot sees.
    DataManager* BootOn(const std::string& id, const std::string& record, int levels = 5) {
        {
            std::ofstream out(store_->PathOf(id), std::ios::trunc);
            out << record;
        }
        Log::StartCapture();
        return Boot({Levels(levels)});
    }
    bool Logged(const std::string& field) {
        for (const std::string& line : Log::Captured())
            if (line.find(store_->PathOf(lastId_)) != std::string::npos &&
                line.find("\"" + field + "\"") != std::string::npos)
                return true;
        return false;
    }
    void ExpectNotSetAside(const std::string& id) {
        EXPECT_FALSE(std::filesystem::exists(store_->PathOf(id) + ".corrupt")) << id;
    }
    std::string lastId_;
};

TEST_F(StoredValuesTest, LevelNumbersArePulledIntoTheLevelsOfTheGame) {
    struct Case {
        std::string current, highest;
        int wantCurrent, wantHighest;
        const char* faulty;  // the field that must be logged, or nullptr
    };
    // Five levels: current 1..5, highest 0..5.
    const std::vector<Case> cases = {
        {"3", "2", 3, 2, nullptr},
        {"4294967298", "2", 5, 2, "currentLevel"},     // once wrapped to 2
        {"1099511627776", "2", 5, 2, "currentLevel"},  // 2^40, once 0
        {"2.5", "2", 1, 2, "currentLevel"},
        {"1e20", "2", 1, 2, "currentLevel"},  // once INT_MIN (undefined)
        {"-5", "2", 1, 2, "currentLevel"},
        {"0", "2", 1, 2, "currentLevel"},
        {"999999", "2", 5, 2, "currentLevel"},
        {"6", "5", 5, 5, "currentLevel"},  // past the last level
        {"\"seven\"", "2", 1, 2, "currentLevel"},
        {"2", "4294967298", 2, 5, "highestLevel"},
        {"2", "-1", 2, 0, "highestLevel"},
        {"2", "18446744073709551615", 2, 5, "highestLevel"},
        {"2", "null", 2, 0, "highestLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current + " / " + c.highest);
        lastId_ = "DataLevel";
        DataManager* m = BootOn("DataLevel", R"({"currentLevel": )" + c.current + R"(, "highestLevel": )" +
                                                 c.highest + R"(, "dataList": []})");
        auto* level = m->GetData<DataLevel>();
        EXPECT_EQ(level->CurrentLevelId(), c.wantCurrent);
        EXPECT_EQ(level->HighestLevelId(), c.wantHighest);
        if (c.faulty) {
            EXPECT_TRUE(Logged(c.faulty));
        }
        ExpectNotSetAside("DataLevel");
        EXPECT_EQ((*Stored("DataLevel"))["currentLevel"], c.wantCurrent);
        EXPECT_EQ((*Stored("DataLevel"))["highestLevel"], c.wantHighest);
        Log::StopCapture();
    }
}

TEST_F(StoredValuesTest, CheatRecordKeepsEveryLevelOpen) {
    Cheat::isOn = true;
    lastId_ = "DataLevel";
    DataManager* m = BootOn("DataLevel", R"({"currentLevel": 2, "highestLevel": 100, "dataList": []})");
    EXPECT_EQ(m->GetData<DataLevel>()->HighestLevelId(), DataLevel::CHEAT_HIGHEST_LEVEL);
    EXPECT_FALSE(Logged("highestLevel"));
}

TEST_F(StoredValuesTest, CurrencyAmountsAreCountsWithinRange) {
    lastId_ = "DataCurrency";
    DataManager* m = BootOn("DataCurrency", R"({"dataList": [-5, 4294967296, 2.5, 7, "x"]})");
    EXPECT_EQ(m->GetData<DataCurrency>()->DataSave().dataList, (std::vector<int>{0, INT_MAX, 0, 7, 0}));
    EXPECT_TRUE(Logged("dataList[0]"));
    EXPECT_TRUE(Logged("dataList[1]"));
    EXPECT_TRUE(Logged("dataList[2]"));
    ExpectNotSetAside("DataCurrency");
    EXPECT_EQ((*Stored("DataCurrency"))["dataList"], (json{0, INT_MAX, 0, 7, 0}));
}

TEST_F(StoredValuesTest, AWeaponOutsideTheListCostsOnlyThatField) {
    const std::string unlocks = R"("unlockWPList": ["AKM", "DESERT", 9999, "BASE_BALL_BAT", 1])";
    struct Case {
        std::string wp1, wp2, melee;
        W want1, want2, wantMelee;
        const char* faulty;
    };
    const std::vector<Case> cases = {
        {"9999", "\"None\"", "\"KNIFE\"", W::AKM, W::None, W::KNIFE, "wp1"},
        {"\"DESERT\"", "-3", "\"KNIFE\"", W::DESERT, W::GLOCK_17, W::KNIFE, "wp2"},
        {"\"DESERT\"", "\"AXE\"", "\"KNIFE\"", W::DESERT, W::GLOCK_17, W::KNIFE,
         "wp2"},  // melee in a gun slot
        {"\"DESERT\"", "\"None\"", "\"AKM\"", W::DESERT, W::None, W::KNIFE, "wpMelee"},
        {"\"DESERT\"", "\"None\"", "4294967397", W::DESERT, W::None, W::KNIFE, "wpMelee"},  // 101 + 2^32
        {"2", "\"None\"", "101", W::DESERT, W::None, W::BASE_BALL_BAT, nullptr},  // numbers of real weapons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wp1 + " " + c.wp2 + " " + c.melee);
        lastId_ = "DataPlayer";
        DataManager* m =
            BootOn("DataPlayer", R"({"wp1": )" + c.wp1 + R"(, "wp2": )" + c.wp2 + R"(, "wpMelee": )" +
                                     c.melee + R"(, "newWpList": [], )" + unlocks + "}");
        auto* player = m->GetData<DataPlayer>();
        EXPECT_EQ(player->GetWP1(), c.want1);
        EXPECT_EQ(player->GetWP2(), c.want2);
        EXPECT_EQ(player->GetWpMelee(), c.wantMelee);
        if (c.faulty) {
            EXPECT_TRUE(Logged(c.faulty));
        }
        EXPECT_TRUE(Logged("unlockWPList[2]"));
        // The unlocks survive, without the one that is no weapon.
        EXPECT_EQ(player->DataSave().unlockWPList,
                  (std::vector<W>{W::AKM, W::DESERT, W::BASE_BALL_BAT, W::AKM}));
        ExpectNotSetAside("DataPlayer");
        Log::StopCapture();
        const std::vector<W> kept = player->DataSave().unlockWPList;  // the next boot replaces the record

        // What was stored loads again, the same and without a word.
        Log::StartCapture();
        Boot({Levels(5)});
        EXPECT_EQ(Stored("DataPlayer")->dump().find('?'), std::string::npos);
        EXPECT_EQ(DataManager::Instance()->GetData<DataPlayer>()->DataSave().unlockWPList, kept);
        EXPECT_FALSE(Logged("unlockWPList[2]"));
        ExpectNotSetAside("DataPlayer");
        Log::StopCapture();
    }
}

TEST_F(StoredValuesTest, StartTimesOutsideTheClocksRangeStartFromNow) {
    for (const char* start :
         {"99999-01-01T00:00:00", "1500-06-01T12:00:00", "10000-01-01T00:00:00", "soon"}) {
        SCOPED_TRACE(start);
        lastId_ = "DataUser";
        auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        DataManager* m = BootOn("DataUser", std::string(R"({"isNoAd": true, "startTime": ")") + start +
                                                R"(", "startTimeString": "x", "isVibrationOn": false,
                                                    "isMusicOn": false, "isSoundOn": true})");
        const DataSaveUser& user = m->GetData<DataUser>()->DataSave();
        EXPECT_GE(user.startTime, before);
        EXPECT_TRUE(user.isNoAd);
        EXPECT_FALSE(user.isMusicOn);
        EXPECT_FALSE(user.isVibrationOn);
        EXPECT_TRUE(Logged("startTime"));
        ExpectNotSetAside("DataUser");
        Log::StopCapture();
    }
    // Past the year 2262 (where a nanosecond clock ends) up to the last moment
    // that parses, a time formats and reads back as itself.
    for (const char* text : {"2300-01-01T00:00:00", "9999-12-31T23:59:59"}) {
        SCOPED_TRACE(text);
        DateTime t, again;
        ASSERT_TRUE(ParseDateTimeIso(text, t));
        EXPECT_EQ(FormatDateTimeIso(t), text);
        ASSERT_TRUE(ParseDateTimeIso(FormatDateTimeIso(t), again));
        EXPECT_EQ(again, t);
    }
}

TEST_F(StoredValuesTest, AnOversizedRecordIsSetAsideAndRecreated) {
    lastId_ = "DataLevel";
    std::string huge = R"({"currentLevel": 3, "highestLevel": 2, "pad": ")" +
                       std::string(RecordStore::MAX_FILE_BYTES, 'x') + "\"}";
    DataManager* m = BootOn("DataLevel", huge);
    EXPECT_EQ(m->GetData<DataLevel>()->CurrentLevelId(), 1);
    EXPECT_TRUE(std::filesystem::exists(store_->PathOf("DataLevel") + ".corrupt"));
    EXPECT_TRUE(Log::CapturedContains("larger than"));
}

// A kill at any moment loses at most the frame it came in: changes that do not
// store themselves (preferences, currency, the level setters) are on disk once
// the frame that made them has ended.
TEST_F(StoredValuesTest, ChangesAreOnDiskByTheEndOfTheirFrame) {
    DataManager* m = Boot({Levels(5)});
    prefs_->SetInt("passTutorial", 1);
    prefs_->SetFloat("volunm", 0.25f);
    m->GetData<DataCurrency>()->Credit(CurrencyType::Gold, 40, false, "test");
    m->GetData<DataLevel>()->SetCurrentLevelId(4);
    scene_->Frame(1.0f / 60);
    EXPECT_FALSE(prefs_->IsDirty());
    // "Killed": read back from the folder only.
    Prefs reread;
    reread.Open(dir_.path().string());
    EXPECT_EQ(reread.GetInt("passTutorial"), 1);
    EXPECT_FLOAT_EQ(reread.GetFloat("volunm"), 0.25f);
    EXPECT_EQ((*Stored("DataCurrency"))["dataList"], (json{40}));
    EXPECT_EQ((*Stored("DataLevel"))["currentLevel"], 4);

    // A frame without changes writes nothing.
    auto stamp = std::filesystem::last_write_time(dir_.path() / Prefs::FILE_NAME);
    std::filesystem::remove(store_->PathOf("DataCurrency"));
    prefs_->SetInt("passTutorial", 1);  // the same value: no change
    scene_->Frame(1.0f / 60);
    EXPECT_EQ(std::filesystem::last_write_time(dir_.path() / Prefs::FILE_NAME), stamp);
    EXPECT_FALSE(std::filesystem::exists(store_->PathOf("DataCurrency")));
}

}  // namespace

#include "game/data/DataUser.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/services/NotificationService.h"
#include "game/data/DataManagerIO.h"

namespace ll {

namespace {

std::string FormatLocal(DateTime t, const char* pattern) {
    // Straight from the seconds: system_clock::to_time_t goes through the
    // clock's nanoseconds, which overflow after the year 2262.
    std::time_t tt = static_cast<std::time_t>(t.time_since_epoch().count());
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return {};
    char buf[64];
    if (std::strftime(buf, sizeof buf, pattern, &tm) == 0) return {};
    return buf;
}

}  // namespace

std::string FormatDateTimeIso(DateTime t) {
    return FormatLocal(t, "%Y-%m-%dT%H:%M:%S");
}
std::string FormatDateTimeText(DateTime t) {
    return FormatLocal(t, "%Y-%m-%d %H:%M:%S");
}

bool ParseDateTimeIso(const std::string& text, DateTime& out) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    if (!end || *end != '\0') return false;
    int year = tm.tm_year + 1900;
    if (year < MIN_YEAR || year > MAX_YEAR) return false;
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == -1) return false;
    // Kept in seconds throughout; see FormatLocal.
    out = DateTime(std::chrono::seconds(tt));
    return true;
}

void to_json(nlohmann::json& j, const DataSaveUser& d) {
    j = nlohmann::json{{"isNoAd", d.isNoAd},
                       {"startTime", FormatDateTimeIso(d.startTime)},
                       {"startTimeString", d.startTimeString},
                       {"isVibrationOn", d.isVibrationOn},
                       {"isMusicOn", d.isMusicOn},
                       {"isSoundOn", d.isSoundOn}};
}

void from_json(const nlohmann::json& j, DataSaveUser& d) {
    StoredFields f(j, "DataSaveUser");
    ReadFields(f, d);
}

void ReadFields(StoredFields& f, DataSaveUser& d) {
    const DataSaveUser def;
    d.isNoAd = f.Bool("isNoAd", def.isNoAd);
    std::string start = f.String("startTime", "");
    if (!start.empty() && !ParseDateTimeIso(start, d.startTime)) {
        f.Fault("startTime", "is \"" + start + "\", not a date and time of the years " +
                                 std::to_string(MIN_YEAR) + " to " + std::to_string(MAX_YEAR));
        start.clear();
    }
    // A record without a usable start counts from now, as a new one would.
    if (start.empty()) d.startTime = LocalClock::SystemTime();
    d.startTimeString = f.String("startTimeString", FormatDateTimeText(d.startTime));
    d.isVibrationOn = f.Bool("isVibrationOn", def.isVibrationOn);
    d.isMusicOn = f.Bool("isMusicOn", def.isMusicOn);
    d.isSoundOn = f.Bool("isSoundOn", def.isSoundOn);
}

void DataUser::SaveData() {
    if (auto* m = DataManager::Instance()) m->SaveData(GetName(), dataSave);
}

void DataUser::LoadData() {
    auto* m = DataManager::Instance();
    if (!m) return;
    bool repaired = false;
    if (auto loaded = m->LoadData<DataSaveUser>(GetName(), &repaired)) {
        dataSave = *loaded;
        if (repaired) SaveData();
    }
}

void DataUser::NewData() {
    dataSave = DataSaveUser{};
    dataSave.startTime = LocalClock::SystemTime();
    dataSave.startTimeString = FormatDateTimeText(dataSave.startTime);
}

void DataUser::SetNoAd(bool isNoAd) {
    dataSave.isNoAd = isNoAd;
    SaveData();
}
void DataUser::SetMusic(bool isOn) {
    dataSave.isMusicOn = isOn;
    SaveData();
}
void DataUser::SetSound(bool isOn) {
    dataSave.isSoundOn = isOn;
    SaveData();
}
void DataUser::SetVibration(bool isOn) {
    dataSave.isVibrationOn = isOn;
    SaveData();
}

}  // namespace ll

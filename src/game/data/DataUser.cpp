#include "game/data/DataUser.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "game/data/DataManagerIO.h"

namespace ll {

namespace {

std::string FormatLocal(DateTime t, const char* pattern) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, pattern, &tm);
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
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == -1) return false;
    out = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::from_time_t(tt));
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
    d.isNoAd = j.at("isNoAd").get<bool>();
    if (!ParseDateTimeIso(j.at("startTime").get<std::string>(), d.startTime))
        throw std::runtime_error("startTime is not a date and time");
    d.startTimeString = j.at("startTimeString").get<std::string>();
    d.isVibrationOn = j.at("isVibrationOn").get<bool>();
    d.isMusicOn = j.at("isMusicOn").get<bool>();
    d.isSoundOn = j.at("isSoundOn").get<bool>();
}

void DataUser::SaveData() {
    if (auto* m = DataManager::Instance()) m->SaveData(GetName(), dataSave);
}

void DataUser::LoadData() {
    auto* m = DataManager::Instance();
    if (!m) return;
    if (auto loaded = m->LoadData<DataSaveUser>(GetName())) dataSave = *loaded;
}

void DataUser::NewData() {
    dataSave = DataSaveUser{};
    dataSave.startTime = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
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

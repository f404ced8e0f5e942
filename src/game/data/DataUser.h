#pragma once
#include <chrono>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GameData.h"

namespace ll {

using DateTime = std::chrono::sys_seconds;

// The stored settings record.
struct DataSaveUser {
    bool isNoAd = false;
    DateTime startTime{};
    std::string startTimeString;
    bool isVibrationOn = true;
    bool isMusicOn = true;
    bool isSoundOn = true;
};

// Local date-time text forms: "YYYY-MM-DDTHH:MM:SS" for the stored date and
// "YYYY-MM-DD HH:MM:SS" for the display text.
std::string FormatDateTimeIso(DateTime t);
std::string FormatDateTimeText(DateTime t);
// Only the years MIN_YEAR .. MAX_YEAR parse: every such time fits the clocks.
bool ParseDateTimeIso(const std::string& text, DateTime& out);
inline constexpr int MIN_YEAR = 1970;
inline constexpr int MAX_YEAR = 9999;

// Owner of the settings record: no-ads, music, sound and vibration switches.
class DataUser : public GameData {
  public:
    DataSaveUser& DataSave() { return dataSave; }
    void SetDataSave(const DataSaveUser& save) { dataSave = save; }

    void SaveData() override;
    void LoadData() override;
    // A new record stamped with the current local time; not stored yet.
    void NewData() override;

    bool HasNoAd() const { return dataSave.isNoAd; }
    bool HasMusic() const { return dataSave.isMusicOn; }
    bool HasSound() const { return dataSave.isSoundOn; }
    bool HasVibration() const { return dataSave.isVibrationOn; }
    // Each setter stores at once, so a setting survives a killed app.
    void SetNoAd(bool isNoAd);
    void SetMusic(bool isOn);
    void SetSound(bool isOn);
    void SetVibration(bool isOn);

    DataSaveUser dataSave;
};

class StoredFields;
// The stored form, and the reader that keeps every usable field.
void to_json(nlohmann::json& j, const DataSaveUser& d);
void ReadFields(StoredFields& f, DataSaveUser& d);

}  // namespace ll

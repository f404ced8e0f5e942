#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GameAsset.h"
#include "game/data/GameData.h"
#include "game/framework/MonoSingleton.h"

namespace ll {

class RecordStore;
class Prefs;

// Owns the save records and hands out the configuration assets. Loads or
// creates every record when it initialises, writes whatever changed by the end
// of each frame, and writes them all back when the application goes to the
// background or quits.
class DataManager : public MonoSingleton<DataManager> {
  public:
    // Read-only configuration assets, shared with whoever loaded them.
    std::vector<std::shared_ptr<const GameAsset>> assetsList;
    // The records, in the order they are initialised (components of the scene).
    std::vector<GameData*> gameDatasList;

    // Builds the data manager's node with the game's four records, fills the
    // lists and only then activates it, so initialisation sees everything.
    static DataManager* Create(Scene& scene, std::vector<std::shared_ptr<const GameAsset>> assets);

    // Where records and preferences are kept. The app sets them at boot; tests
    // point them at a temporary folder. Without a record store nothing persists.
    static void SetStore(RecordStore* store) { store_ = store; }
    static RecordStore* Store() { return store_; }
    static void SetPrefs(Prefs* prefs) { prefs_ = prefs; }
    // The preferences store set above, or the process-wide one.
    static Prefs& PrefsStore();

    void Initiate() override;

    template <typename T>
    const T* GetAsset() const {
        for (auto& a : assetsList)
            if (auto* t = dynamic_cast<const T*>(a.get())) return t;
        Log::Error("Missing GameAsset: {}", TypeNameOf<T>());
        return nullptr;
    }
    template <typename T>
    T* GetData() const {
        for (auto* d : gameDatasList)
            if (auto* t = dynamic_cast<T*>(d)) return t;
        Log::Error("Missing GameData: {}", TypeNameOf<T>());
        return nullptr;
    }

    // Typed store access; defined in DataManagerIO.h, which brings in the JSON
    // library for the records that use it.
    template <typename T>
    void SaveData(const std::string& key, const T& userSaveData);
    // A stored field that cannot be used takes its default (logged); `repaired`
    // then tells the owner to store the record again.
    template <typename T>
    std::optional<T> LoadData(const std::string& key, bool* repaired = nullptr);
    bool HasData(const std::string& key) const;

    void SaveJson(const std::string& key, const nlohmann::json& value);
    // The stored object, or nothing. A stored object that is not JSON is moved
    // aside by the store and reads as nothing.
    std::optional<nlohmann::json> LoadJson(const std::string& key);
    // A stored record that could not be read back as its type: logged and set
    // aside, so the owner creates a new one.
    void DiscardUnreadable(const std::string& key, const std::string& what);
    // The file a record is stored in, for log lines.
    std::string FileOf(const std::string& key) const;

    // A record changed without storing itself (currency, the level setters):
    // it is written by the end of the frame with everything else that changed.
    void MarkDirty(GameData* data);
    // Writes the dirty records and, when changed, the preferences. Run at the
    // end of every frame, so a killed game loses at most the frame it died in.
    void FlushChanges();

    void LoadAllData();
    void SaveAllData();
    // New records everywhere and every preference deleted. Not used by the game.
    void DeleteAllData();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    std::vector<GameData*> dirty_;
    static inline RecordStore* store_ = nullptr;
    static inline Prefs* prefs_ = nullptr;
};

}  // namespace ll

#include "game/data/DataManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordStore.h"
#include "game/data/DataCurrency.h"
#include "game/data/DataLevel.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataUser.h"

namespace ll {

namespace {

// Runs the data manager's flush after everything else in the frame.
class DataFlushSystem : public SceneSystem {
  public:
    void EndOfFrame() override {
        if (DataManager::HasInstance()) DataManager::Instance()->FlushChanges();
    }
};

}  // namespace

DataManager* DataManager::Create(Scene& scene, std::vector<std::shared_ptr<const GameAsset>> assets) {
    if (!scene.GetSystem<DataFlushSystem>()) scene.AddSystem<DataFlushSystem>();
    Node* node = scene.CreateNode("DataManager");
    // Inactive while it is put together: Awake (and so Initiate) waits for the lists.
    node->SetActive(false);
    auto* manager = node->AddComponent<DataManager>();
    manager->assetsList = std::move(assets);
    manager->gameDatasList = {node->AddComponent<DataUser>(), node->AddComponent<DataLevel>(),
                              node->AddComponent<DataCurrency>(), node->AddComponent<DataPlayer>()};
    node->SetActive(true);
    return manager;
}

Prefs& DataManager::PrefsStore() {
    return prefs_ ? *prefs_ : Prefs::Instance();
}

void DataManager::Initiate() {
    MonoSingleton<DataManager>::Initiate();
    for (GameData* data : gameDatasList) {
        data->LoadData();
        if (data->HasData()) {
            if (data->HasUpdateData()) {
                data->UpdateData();
                Log::Error("{} has Update!!", data->GetName());
            }
        } else {
            data->NewData();
        }
        data->Initiate();
    }
}

bool DataManager::HasData(const std::string& key) const {
    return store_ && store_->Exists(key);
}

void DataManager::SaveJson(const std::string& key, const nlohmann::json& value) {
    if (!store_) {
        Log::Warning("No record store: {} is not saved", key);
        return;
    }
    store_->Save(key, value);
}

std::optional<nlohmann::json> DataManager::LoadJson(const std::string& key) {
    if (!store_) return std::nullopt;
    return store_->Load(key);
}

void DataManager::DiscardUnreadable(const std::string& key, const std::string& what) {
    if (!store_) return;
    // Kept aside for inspection; the owner then starts a new record.
    MoveAsideCorrupt(store_->PathOf(key), "cannot be read back as " + key + ": " + what);
}

std::string DataManager::FileOf(const std::string& key) const {
    return store_ ? store_->PathOf(key) : key;
}

void DataManager::MarkDirty(GameData* data) {
    if (std::find(dirty_.begin(), dirty_.end(), data) == dirty_.end()) dirty_.push_back(data);
}

void DataManager::FlushChanges() {
    if (!dirty_.empty()) {
        // Saving may mark again (a record that repairs itself); take the list first.
        std::vector<GameData*> pending;
        pending.swap(dirty_);
        for (GameData* data : pending) data->SaveData();
    }
    Prefs& prefs = PrefsStore();
    if (prefs.IsDirty()) prefs.Save();
    if (&prefs != &Prefs::Instance() && Prefs::Instance().IsDirty()) Prefs::Instance().Save();
}

void DataManager::LoadAllData() {
    for (GameData* data : gameDatasList) data->LoadData();
}

void DataManager::SaveAllData() {
    dirty_.clear();
    for (GameData* data : gameDatasList) data->SaveData();
}

void DataManager::DeleteAllData() {
    for (GameData* data : gameDatasList) data->NewData();
    PrefsStore().DeleteAll();
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused) SaveAllData();
}

void DataManager::OnApplicationQuit() {
    SaveAllData();
    MonoSingleton<DataManager>::OnApplicationQuit();
}

}  // namespace ll

#include "game/data/DataCurrency.h"

#include <nlohmann/json.hpp>

#include "game/data/DataManagerIO.h"

namespace ll {

void to_json(nlohmann::json& j, const CurrencySave& d) {
    j = nlohmann::json{{"dataList", d.dataList}};
}
void from_json(const nlohmann::json& j, CurrencySave& d) {
    d.dataList = j.at("dataList").get<std::vector<int>>();
}

int DataCurrency::GetCurrency(CurrencyType type) const {
    auto i = static_cast<size_t>(type);
    return i < dataSave.dataList.size() ? dataSave.dataList[i] : 0;
}

bool DataCurrency::Enough(CurrencyType type, int value) const {
    return GetCurrency(type) >= value;
}

void DataCurrency::Credit(CurrencyType type, int value, bool hasEffect, const std::string& /*source*/) {
    if (value == 0) return;
    auto i = static_cast<size_t>(type);
    if (dataSave.dataList.size() <= i) dataSave.dataList.resize(i + 1, 0);
    dataSave.dataList[i] += value;
    OnValueChange.Invoke(type, dataSave.dataList[i], hasEffect);
}

bool DataCurrency::Debit(CurrencyType type, int value, bool hasEffect, const std::string& /*reason*/) {
    if (!Enough(type, value)) return false;
    auto i = static_cast<size_t>(type);
    if (dataSave.dataList.size() <= i) dataSave.dataList.resize(i + 1, 0);
    dataSave.dataList[i] -= value;
    OnValueChange.Invoke(type, dataSave.dataList[i], hasEffect);
    return true;
}

void DataCurrency::NewData() {
    dataSave = CurrencySave{{0}};
    SaveData();
}

void DataCurrency::SaveData() {
    if (auto* m = DataManager::Instance()) m->SaveData(GetName(), dataSave);
}

void DataCurrency::LoadData() {
    auto* m = DataManager::Instance();
    if (!m) return;
    if (auto loaded = m->LoadData<CurrencySave>(GetName())) dataSave = *loaded;
}

}  // namespace ll

#include "game/data/DataCurrency.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "game/data/DataManagerIO.h"

namespace ll {

void to_json(nlohmann::json& j, const CurrencySave& d) {
    j = nlohmann::json{{"dataList", d.dataList}};
}
void from_json(const nlohmann::json& j, CurrencySave& d) {
    StoredFields f(j, "CurrencySave");
    ReadFields(f, d);
}

void ReadFields(StoredFields& f, CurrencySave& d) {
    // An amount is a count: never below 0. A list that cannot be read at all is
    // empty, which the manager answers with a new record.
    d.dataList = f.List<int>("dataList", [&](const std::string& name, const nlohmann::json& v, int& out) {
        out = f.IntOf(name, v, 0, 0, INT_MAX);
        return true;
    });
}

namespace {

// Amounts saturate instead of wrapping past the int range.
int AddClamped(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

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
    dataSave.dataList[i] = AddClamped(dataSave.dataList[i], value);
    if (auto* m = DataManager::Instance()) m->MarkDirty(this);
    OnValueChange.Invoke(type, dataSave.dataList[i], hasEffect);
}

bool DataCurrency::Debit(CurrencyType type, int value, bool hasEffect, const std::string& /*reason*/) {
    if (!Enough(type, value)) return false;
    auto i = static_cast<size_t>(type);
    if (dataSave.dataList.size() <= i) dataSave.dataList.resize(i + 1, 0);
    dataSave.dataList[i] = AddClamped(dataSave.dataList[i], -static_cast<long long>(value));
    if (auto* m = DataManager::Instance()) m->MarkDirty(this);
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
    bool repaired = false;
    if (auto loaded = m->LoadData<CurrencySave>(GetName(), &repaired)) {
        dataSave = *loaded;
        if (repaired && HasData()) SaveData();
    }
}

}  // namespace ll

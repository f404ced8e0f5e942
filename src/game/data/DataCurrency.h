#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GameData.h"
#include "game/data/GameTypes.h"

namespace ll {

// Amounts indexed by CurrencyType.
struct CurrencySave {
    std::vector<int> dataList;
};

// A list of listeners called in the order they were added.
template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    void Add(Listener l) { listeners_.push_back(std::move(l)); }
    void Clear() { listeners_.clear(); }
    void Invoke(Args... args) const {
        for (auto& l : listeners_)
            if (l) l(args...);
    }
    size_t Count() const { return listeners_.size(); }

  private:
    std::vector<Listener> listeners_;
};

// Owner of the currency record. Nothing spends currency yet; the record is kept
// like the others so that a later store can use it.
class DataCurrency : public GameData {
  public:
    CurrencySave& DataSave() { return dataSave; }
    void SetDataSave(const CurrencySave& save) { dataSave = save; }

    // Raised after every change: type, new amount, has-effect flag.
    Event<CurrencyType, int, bool> OnValueChange;

    int GetCurrency(CurrencyType type) const;
    bool Enough(CurrencyType type, int value) const;
    bool Enough(uint8_t type, int value) const { return Enough(static_cast<CurrencyType>(type), value); }
    // Stored by the end of the frame (coalesced with the frame's other changes).
    void Credit(CurrencyType type, int value, bool hasEffect, const std::string& source);
    bool Debit(CurrencyType type, int value, bool hasEffect, const std::string& reason);

    // Only a record with at least one amount counts as present.
    bool HasData() override { return !dataSave.dataList.empty(); }
    // One amount of 0, stored at once.
    void NewData() override;
    void SaveData() override;
    void LoadData() override;

    CurrencySave dataSave;
};

class StoredFields;
// The stored form, and the reader that keeps every usable field.
void to_json(nlohmann::json& j, const CurrencySave& d);
void ReadFields(StoredFields& f, CurrencySave& d);

}  // namespace ll

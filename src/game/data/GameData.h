#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ll {

// What the data manager asks of every save record.
class IGameData {
  public:
    virtual ~IGameData() = default;
    virtual void Initiate() = 0;
    virtual void NewData() = 0;
    virtual void UpdateData() = 0;
    virtual void Delete() = 0;
    virtual void SaveData() = 0;
    virtual void LoadData() = 0;
    virtual bool HasData() = 0;
    virtual bool HasUpdateData() = 0;
    virtual Routine ProcessData() = 0;
    virtual std::string GetName() = 0;
};

// Base of the save records. A record lives as a component next to the data
// manager and is stored whole under its class name.
class GameData : public Component, public IGameData {
  public:
    void Initiate() override {}
    void NewData() override {}
    void UpdateData() override {}
    void Delete() override {}
    void SaveData() override {}
    void LoadData() override {}
    // Whether the store holds a record under GetName().
    bool HasData() override;
    bool HasUpdateData() override { return false; }
    // Waits one frame and ends.
    Routine ProcessData() override;
    // The plain class name, which is also the record's identifier.
    std::string GetName() override { return TypeName(); }
};

}  // namespace ll

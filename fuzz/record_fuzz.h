#pragma once
// The property of every record kind: whatever loads (repaired or not) saves
// back to a file that loads as the same record, with nothing set aside.
#include "FuzzSupport.h"

namespace ll::fuzz {

template <typename Record, typename Save>
int FuzzRecord(const char* target, const char* id, const uint8_t* data, size_t size, Save stateOf) {
    Quiet();
    Cheat::isOn = false;
    ClearScratch();
    RecordStore probe(ScratchDir().string());
    WriteRaw(probe.PathOf(id), data, size);
    nlohmann::json first;
    {
        Booted boot;
        first = stateOf(*boot.manager->template GetData<Record>());
        boot.manager->SaveAllData();
    }
    std::error_code ec;
    std::filesystem::remove(probe.PathOf(id) + ".corrupt", ec);
    std::string saved;
    if (!ReadWholeFile(probe.PathOf(id), saved)) Fail(target, "nothing was stored");
    Booted again;
    nlohmann::json second = stateOf(*again.manager->template GetData<Record>());
    if (std::filesystem::exists(probe.PathOf(id) + ".corrupt"))
        Fail(target, "the saved record was set aside: " + saved);
    if (first != second) Fail(target, "loaded " + first.dump() + " but its save loads as " + second.dump());
    return 0;
}

}  // namespace ll::fuzz

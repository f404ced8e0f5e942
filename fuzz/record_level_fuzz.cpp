// Fuzz target: a stored DataLevel record.
#include "game/data/DataLevel.h"

#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ll::fuzz::FuzzRecord<ll::DataLevel>(
        "record_level", "DataLevel", data, size,
        [](const ll::DataLevel& r) { return nlohmann::json(r.levelSave); });
}

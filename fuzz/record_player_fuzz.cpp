// Fuzz target: a stored DataPlayer record.
#include "game/data/DataPlayer.h"

#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ll::fuzz::FuzzRecord<ll::DataPlayer>(
        "record_player", "DataPlayer", data, size,
        [](const ll::DataPlayer& r) { return nlohmann::json(r.dataSave); });
}

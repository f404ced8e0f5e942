// Fuzz target: a stored DataUser record.
#include "game/data/DataUser.h"

#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ll::fuzz::FuzzRecord<ll::DataUser>(
        "record_user", "DataUser", data, size,
        [](const ll::DataUser& r) { return nlohmann::json(r.dataSave); });
}

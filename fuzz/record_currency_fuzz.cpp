// Fuzz target: a stored DataCurrency record.
#include "game/data/DataCurrency.h"

#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ll::fuzz::FuzzRecord<ll::DataCurrency>(
        "record_currency", "DataCurrency", data, size,
        [](const ll::DataCurrency& r) { return nlohmann::json(r.dataSave); });
}

#pragma once
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/GameTypes.h"

namespace ll {

// Save files write enumerations by name; numbers are read too, so a record
// written by hand with values still loads.
template <typename E>
E EnumFromJson(const nlohmann::json& j) {
    if (j.is_string()) {
        auto v = EnumFromName<E>(j.get<std::string>());
        if (!v) throw std::runtime_error("unknown name \"" + j.get<std::string>() + "\"");
        return *v;
    }
    if (j.is_number_integer()) {
        // Only a number that is one of the values: anything else would be written back as a
        // name no reader knows.
        const bool negative = !j.is_number_unsigned() && j.get<long long>() < 0;
        for (E v : EnumValues<E>())
            if (negative ? static_cast<long long>(v) == j.get<long long>()
                         : static_cast<long long>(v) >= 0 &&
                               static_cast<unsigned long long>(v) == j.get<unsigned long long>())
                return v;
        throw std::runtime_error("unknown value " + j.dump());
    }
    throw std::runtime_error("expected a name, got " + std::string(j.type_name()));
}

inline void to_json(nlohmann::json& j, WeaponType v) {
    j = ToName(v);
}
inline void from_json(const nlohmann::json& j, WeaponType& v) {
    v = EnumFromJson<WeaponType>(j);
}

}  // namespace ll

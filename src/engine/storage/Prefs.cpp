#include "engine/storage/Prefs.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {
// One object per type keeps an int an int and a float a float across a reload
// (JSON alone cannot tell 1 from 1.0 reliably).
constexpr const char* INT_SECTION = "int";
constexpr const char* FLOAT_SECTION = "float";
constexpr const char* STRING_SECTION = "string";
}  // namespace

Prefs& Prefs::Instance() {
    static Prefs instance;
    return instance;
}

int Prefs::GetIntInRange(std::string_view key, int lo, int hi, int def) const {
    if (!HasKey(key)) return def;
    constexpr int NOT_INT = std::numeric_limits<int>::min();
    const int v = GetInt(key, NOT_INT);
    if (v == NOT_INT) {
        Log::Warning("{}: {}: not a whole number; using {}", FILE_NAME, key, def);
        return def;
    }
    if (v >= lo && v <= hi) return v;
    Log::Warning("{}: {}: {} is out of range ({} to {}); using {}", FILE_NAME, key, v, lo, hi, def);
    return def;
}

int Prefs::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

void Prefs::Set(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Setting the same value again (a slider held still) is no change to write.
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        values_.emplace(std::string(key), std::move(v));
    }
    dirty_ = true;
}

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Prefs::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool Prefs::Open(const std::string& dir) {
    values_.clear();
    dirty_ = false;
    path_ = (dir.empty() ? std::string(".") : dir) + "/" + FILE_NAME;
    std::string text;
    bool missing = false;
    bool tooLarge = false;
    if (!ReadWholeFile(path_, text, &missing, MAX_FILE_BYTES, &tooLarge)) {
        if (missing) return true;
        MoveAsideCorrupt(path_, tooLarge ? "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes"
                                         : std::string(std::strerror(errno ? errno : EIO)));
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        MoveAsideCorrupt(path_, j.is_discarded() ? "not valid JSON" : "not a JSON object");
        return false;
    }
    // A stray entry of the wrong kind is dropped on its own; the rest of the store survives.
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = j.find(name);
        if (it == j.end()) return nullptr;
        if (it->is_object()) return &*it;
        Log::Warning("Preferences {}: section \"{}\" is not an object; ignored", path_, name);
        return nullptr;
    };
    auto dropped = [&](const std::string& key, const char* type) {
        Log::Warning("Preferences {}: key \"{}\" is not a valid {}; ignored", path_, key, type);
    };
    if (const nlohmann::json* ints = section(INT_SECTION)) {
        for (auto& [key, v] : ints->items()) {
            // An unsigned number read as signed would wrap (2^64-1 became -1).
            if (v.is_number_unsigned() && v.get<unsigned long long>() <= std::numeric_limits<int>::max())
                values_[key] = static_cast<int>(v.get<unsigned long long>());
            else if (v.is_number_integer() && !v.is_number_unsigned() &&
                     v.get<long long>() >= std::numeric_limits<int>::min() &&
                     v.get<long long>() <= std::numeric_limits<int>::max())
                values_[key] = static_cast<int>(v.get<long long>());
            else
                dropped(key, "int");
        }
    }
    if (const nlohmann::json* floats = section(FLOAT_SECTION)) {
        for (auto& [key, v] : floats->items()) {
            // Beyond the float range the conversion is undefined; such a value was never saved.
            if (v.is_number() && std::isfinite(v.get<double>()) &&
                std::fabs(v.get<double>()) <= std::numeric_limits<float>::max())
                values_[key] = static_cast<float>(v.get<double>());
            else
                dropped(key, "float");
        }
    }
    if (const nlohmann::json* strings = section(STRING_SECTION)) {
        for (auto& [key, v] : strings->items()) {
            if (v.is_string())
                values_[key] = v.get<std::string>();
            else
                dropped(key, "string");
        }
    }
    return true;
}

bool Prefs::Save() {
    if (path_.empty()) return false;
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (auto& [key, v] : values_) {
        if (const int* i = std::get_if<int>(&v)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&v)) {
            // JSON has no NaN or infinity; such a value would make the whole file unreadable.
            if (std::isfinite(*f))
                floats[key] = *f;
            else
                Log::Warning("Preference \"{}\" is not a finite number; not saved", key);
        } else {
            strings[key] = std::get<std::string>(v);
        }
    }
    nlohmann::json j = {{INT_SECTION, std::move(ints)},
                        {FLOAT_SECTION, std::move(floats)},
                        {STRING_SECTION, std::move(strings)}};
    std::string text;
    try {
        // A string that is not UTF-8 would make the whole store unwritable; its bad bytes become U+FFFD.
        text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Cannot save preferences {}: {}", path_, e.what());
        return false;
    }
    text += '\n';
    if (text.size() > MAX_FILE_BYTES) {
        // It would be refused when read back; the stored file is kept instead.
        Log::Error("Cannot save preferences {}: {} bytes, more than the {} the store may hold", path_,
                   text.size(), MAX_FILE_BYTES);
        dirty_ = false;
        return false;
    }
    // A failed write (a full disk) is not retried every frame; the next change,
    // pause or quit tries again.
    dirty_ = false;
    return AtomicWriteFile(path_, text);
}

}  // namespace ll

#include "engine/storage/RecordStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace ll {

RecordStore::RecordStore(std::string dir) : dir_(dir.empty() ? std::string(".") : std::move(dir)) {}

bool RecordStore::IsValidId(std::string_view id) {
    if (id.empty() || id.front() == '.') return false;
    if (id.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    return id.find("..") == std::string_view::npos;
}

bool RecordStore::CheckId(std::string_view id, const char* action) const {
    if (IsValidId(id)) return true;
    Log::Error("Cannot {} record \"{}\": not a valid record name", action, id);
    return false;
}

std::string RecordStore::PathOf(std::string_view id) const {
    std::string p = dir_;
    p += '/';
    p += id;
    p += ".json";
    return p;
}

bool RecordStore::Save(std::string_view id, const nlohmann::json& object) {
    if (!CheckId(id, "save")) return false;
    if (!object.is_object()) {
        Log::Error("Cannot save record {}: a record must be a JSON object, not {}", id, object.type_name());
        return false;
    }
    std::string text;
    try {
        text = object.dump(2);
        if (text.size() > MAX_FILE_BYTES) {
            // It could not be read back; keep the stored one instead.
            Log::Error("Cannot save record {}: {} bytes, more than the {} a record may hold", id, text.size(),
                       MAX_FILE_BYTES);
            return false;
        }
    } catch (const nlohmann::json::exception& e) {
        // Strings that are not UTF-8 cannot be written as JSON.
        Log::Error("Cannot save record {}: {}", id, e.what());
        return false;
    }
    text += '\n';
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    return AtomicWriteFile(PathOf(id), text);
}

std::optional<nlohmann::json> RecordStore::Load(std::string_view id) {
    if (!CheckId(id, "load")) return std::nullopt;
    const std::string path = PathOf(id);
    std::string text;
    bool missing = false, tooLarge = false;
    if (!ReadWholeFile(path, text, &missing, MAX_FILE_BYTES, &tooLarge)) {
        if (!missing)
            MoveAsideCorrupt(path, tooLarge ? "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes"
                                            : std::string(std::strerror(errno ? errno : EIO)));
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        MoveAsideCorrupt(path, "not valid JSON");
        return std::nullopt;
    }
    if (!j.is_object()) {
        MoveAsideCorrupt(path, std::string("a JSON ") + j.type_name() + " instead of an object");
        return std::nullopt;
    }
    return j;
}

bool RecordStore::Exists(std::string_view id) {
    return Load(id).has_value();
}

bool RecordStore::Delete(std::string_view id) {
    if (!CheckId(id, "delete")) return false;
    const std::string path = PathOf(id);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        Log::Error("Cannot delete record file {}: {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace ll

#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ll {

// Save records, one pretty-printed JSON object per identifier in a folder:
// Save("DataUser", obj) writes "<dir>/DataUser.json" atomically. A file that
// cannot be read back as an object is moved aside as ".corrupt" and counts as
// nothing stored.
class RecordStore {
  public:
    explicit RecordStore(std::string dir);

    // A stored record larger than this is treated as corrupt: the game's
    // records are a few hundred bytes.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    bool Save(std::string_view id, const nlohmann::json& object);
    std::optional<nlohmann::json> Load(std::string_view id);
    // Whether a readable record is stored (a corrupt one is moved aside and is not).
    bool Exists(std::string_view id);
    // True when nothing is stored under `id` afterwards.
    bool Delete(std::string_view id);

    // Identifiers are plain class names: not empty, no path separators, no
    // "..", no leading '.', so an id can never change which folder is written.
    static bool IsValidId(std::string_view id);
    std::string PathOf(std::string_view id) const;
    const std::string& dir() const { return dir_; }

  private:
    bool CheckId(std::string_view id, const char* action) const;
    std::string dir_;
};

}  // namespace ll

#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace ll {

// The typed key-value preference store (int, float, string). Set* changes
// memory only and marks the store dirty; Save writes everything to
// "prefs.json" in the data folder at once (atomically). The game saves a dirty
// store at the end of the frame, so many changes in a frame cost one write. Each key keeps its type: reading
// a key with a getter of another type returns the caller's default, as the common engine rule has it.
class Prefs {
  public:
    static constexpr const char* FILE_NAME = "prefs.json";

    // Works in memory until Open.
    Prefs() = default;
    // The process-wide store the game uses.
    static Prefs& Instance();

    // Drops what is in memory and loads "<dir>/prefs.json"; later Saves write
    // there. A missing file starts empty; an unreadable one is moved aside as
    // ".corrupt", logged, and the store starts empty. False in that case.
    bool Open(const std::string& dir);
    const std::string& path() const { return path_; }

    int GetInt(std::string_view key, int def = 0) const;
    // The stored whole number under `key` when it lies in [lo, hi]; otherwise
    // `def`, with a line naming the file and the key. A missing key is `def`.
    int GetIntInRange(std::string_view key, int lo, int hi, int def) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    size_t size() const { return values_.size(); }

    // Writes the whole store. False when not opened on a folder or the write failed.
    bool Save();
    // Whether something changed since the last Open or Save.
    bool IsDirty() const { return dirty_; }

    // Stored files larger than this are treated as corrupt: no preference file
    // of the game comes near it, and reading one of any size would cost that much memory.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

  private:
    using Value = std::variant<int, float, std::string>;
    void Set(std::string_view key, Value v);
    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool dirty_ = false;
};

}  // namespace ll

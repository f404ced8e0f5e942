#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ll {

// Clips by name, synthesised from the patch files of content/sounds when loaded.
// Bad patches are reported as "<file>: <sound>: <field>: <what>" and skipped;
// the rest load.
class ClipLibrary {
  public:
    // The process-wide library the game loads at boot.
    static ClipLibrary& Shared();

    // Every *.json file of the folder, in name order. Returns the clips added.
    // With faults, every fault that skips a file or a sound is also kept there
    // as "<file>: <sound>: <field>: <what>" for a start-up check to refuse.
    size_t LoadDirectory(const std::string& dir, std::vector<std::string>* faults = nullptr);
    size_t LoadFile(const std::string& path, std::vector<std::string>* faults = nullptr);
    // A file's text; source names it in log lines.
    size_t LoadText(std::string_view source, std::string_view text,
                    std::vector<std::string>* faults = nullptr);

    // The named clip, or nothing with an error log line naming it.
    ClipPtr Get(std::string_view name) const;
    // The named clip or nothing, quietly.
    ClipPtr Find(std::string_view name) const;
    bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    // Replaces a clip of the same name.
    void Add(ClipPtr clip);
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }
    void Clear() {
        clips_.clear();
        sources_.clear();
    }

  private:
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> sources_;  // clip name → file it came from
};

}  // namespace ll

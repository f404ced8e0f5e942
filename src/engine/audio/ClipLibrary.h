#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Patch.h"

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
    bool Has(std::string_view name) const {
        return clips_.find(name) != clips_.end() || pending_.find(name) != pending_.end();
    }

    // Deferred, loading checks the patches and keeps them; the samples are
    // rendered by RenderPending (the loading screen spreads that over frames)
    // or when a clip is first asked for, so nothing ever sees a missing clip.
    void SetDeferRendering(bool defer) { defer_ = defer; }
    size_t PendingCount() const { return pending_.size(); }
    // Renders up to `count` kept patches; true once none is left.
    bool RenderPending(size_t count = 1);
    // Replaces a clip of the same name.
    void Add(ClipPtr clip);
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }
    void Clear() {
        clips_.clear();
        sources_.clear();
        pending_.clear();
    }

  private:
    struct PendingPatch {
        bool music = false;
        SoundPatch sound;
        MusicPatch musicPatch;
    };
    ClipPtr RenderNow(std::string_view name) const;

    bool defer_ = false;
    // Rendered on first use, so a const lookup may fill them in.
    mutable std::map<std::string, ClipPtr, std::less<>> clips_;
    mutable std::map<std::string, PendingPatch, std::less<>> pending_;
    std::map<std::string, std::string, std::less<>> sources_;  // clip name → file it came from
};

}  // namespace ll

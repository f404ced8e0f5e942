#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ll {

// Clips by name, from the patch files of content/sounds. Loading reads and checks
// the patches; a clip's samples are synthesised the first time they are asked for
// (a run with no audio device never asks), or all together on a worker thread once
// a device is open. With a cache folder set, each clip is synthesised once and
// read from there afterwards.
// Bad patches are reported as "<file>: <sound>: <field>: <what>" and skipped;
// the rest load.
class ClipLibrary {
  public:
    ClipLibrary();
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // The process-wide library the game loads at boot.
    static ClipLibrary& Shared();

    // Where rendered clips are kept (the data folder's sound cache); empty: nowhere.
    void SetCacheDir(const std::string& dir);
    // Renders every clip not rendered yet on a worker thread, the longest first.
    void RenderInBackground();
    // Waits for the worker, then writes what it had to say to the log.
    void FinishRendering();
    // Writes to the log what the rendering had to say (a corrupt cache file, say);
    // the log is the main thread's, so the worker keeps its lines until then.
    void FlushLog();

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
    void Clear();

    struct Synthesis;  // what the clips' renderers share: the cache folder and pending log lines

  private:
    void StopWorker();

    std::shared_ptr<Synthesis> synthesis_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> sources_;  // clip name → file it came from
};

}  // namespace ll

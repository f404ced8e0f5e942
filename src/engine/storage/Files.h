#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ll {

// The per-user data folder: `override` when given, else $XDG_DATA_HOME/lastlane,
// else $HOME/.local/share/lastlane. The folder is created when missing; a
// failure is logged and the path is returned anyway (writes will then fail and log).
std::string ResolveDataDir(const std::string& override = {});

// Replaces `path` with `bytes` so that a reader sees either the old file or the
// new one, never a mix: temp file in the same folder, fsync, rename, fsync of
// the folder. On any failure the old file is left as it was, the error is
// logged naming the file, and false is returned.
bool AtomicWriteFile(const std::string& path, std::string_view bytes);

// The temp file AtomicWriteFile writes before renaming it over `path`. It starts
// with '.' so no record name can collide with it.
std::string AtomicTempPath(const std::string& path);

// Reads a whole file. False (and `out` empty) when it cannot be opened or read;
// `missing` tells a file that is simply absent from one that failed; errno
// holds the reason on failure. A file (or anything that is not a regular file)
// holding more than `maxBytes` is not read: false, with `tooLarge` set.
bool ReadWholeFile(const std::string& path, std::string& out, bool* missing = nullptr,
                   size_t maxBytes = SIZE_MAX, bool* tooLarge = nullptr);

// Moves an unreadable file aside as "<path>.corrupt" (replacing an older one)
// and logs an error naming both, with `reason`. Returns the new name.
std::string MoveAsideCorrupt(const std::string& path, std::string_view reason);

// Creates `dir` if needed and proves a file can be written there: empty when
// usable, else one line naming the folder as "the <what> <dir>" and the reason.
std::string CheckWritableFolder(const std::string& dir, std::string_view what);

// Test hook: when set, AtomicWriteFile stops after the temp file is written and
// synced, as if the process died before the rename. The temp file stays behind
// and the call returns false.
struct AtomicWriteFaults {
    static inline bool crashBeforeRename = false;
};

}  // namespace ll

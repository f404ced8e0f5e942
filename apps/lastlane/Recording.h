#pragma once
#include <string>
#include <vector>

#include "CommandLine.h"

namespace ll {

// `--replay FILE`: reads the recording, checks that this program and its content are the ones
// that made it, and turns `options` into the recorded run's (its command line, seed, clock and
// size), keeping from this invocation only how it is shown (--headless, --capture,
// --frames, --log-level) and where its data goes (--data-dir, which must be empty or new; a
// fresh temporary folder otherwise), where the recorded start's saves are written. Starts
// the replay. Empty when it can run, else one line naming the file and what differs.
std::string PrepareReplay(CommandLine& options, const std::string& version);

// `--record FILE`: starts the recording of a run about to boot from `dataDir` with `contentDir`.
// `args` is the command line as typed. Empty on success, else one line naming the file.
std::string StartRecording(const CommandLine& options, const std::vector<std::string>& args,
                           const std::string& version, const std::string& contentDir,
                           const std::string& dataDir);

}  // namespace ll

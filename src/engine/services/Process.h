#pragma once
// Starting the desktop's own programs (the browser opener, the network
// settings): never through a shell, each argument passed as it is.
#include <string>
#include <vector>

namespace ll {

// Whether a program of this name is on PATH (a bare name; paths are refused).
bool IsOnPath(const std::string& program);

// Starts argv[0] (looked up on PATH) with these arguments, detached: its own
// session, nobody's child here, its output to /dev/null, so it outlives the
// game and leaves no zombie process. False when it could not be started.
bool StartDetached(const std::vector<std::string>& argv);

}  // namespace ll

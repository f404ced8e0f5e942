#pragma once
#include <string>

namespace ll {

// The source tree's content folder: the content of tests, tools and benchmarks. Kept out of
// line so that the checkout's folder reaches one object only, and a clone in another folder
// shares the build cache.
const std::string& SourceContentDir();

// The content a run uses when none is named: the installed content beside the program
// (<prefix>/bin/lastlane next to <prefix>/share/lastlane), else the content under the
// install prefix the build was configured with, else the source tree's.
const std::string& DefaultContentDir();

// The installed content folder for a program at `exePath`, or "" when there is none.
std::string InstalledContentDirFor(const std::string& exePath);

}  // namespace ll

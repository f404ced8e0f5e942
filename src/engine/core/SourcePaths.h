#pragma once
#include <string>

namespace ll {

// The source tree's content folder: the default content of a run and the content
// of tests, tools and benchmarks. Kept out of line so that the checkout's folder
// reaches one object only, and a clone in another folder shares the build cache.
const std::string& SourceContentDir();

}  // namespace ll

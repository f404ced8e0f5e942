#include "engine/anim/AnimJson.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ll::animjson {

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!FaultCollector::Report(path + ": cannot be read"))
            Log::Error("Animation content {}: cannot be read", path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::vector<std::string> JsonFilesUnder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        if (!FaultCollector::Report(dir + ": not a folder"))
            Log::Error("Animation content {}: not a folder", dir);
        return files;
    }
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace ll::animjson

// Fuzz target: the content reader. The first byte picks one of the data files
// ('0' is the first of CONTENT_FILES), the rest replaces it in a copy of the
// shipped content. The reader must never crash, and a load is the same every
// time: the same faults, or the same accepted level list.
#include "FuzzSupport.h"
#include "engine/core/SourcePaths.h"
#include "game/data/ContentLoader.h"

namespace {

// The shipped data files, read once.
const std::vector<std::pair<std::string, std::string>>& Shipped() {
    static const auto files = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const char* name : ll::CONTENT_FILES) {
            std::string text;
            ll::ReadWholeFile(std::string(ll::SourceContentDir()) + "/data/" + name, text);
            out.emplace_back(name, std::move(text));
        }
        return out;
    }();
    return files;
}

std::vector<std::string> Load(const std::filesystem::path& dir, ll::ContentSet& out) {
    return ll::LoadContent(
        dir, [](const std::string&) { return true; }, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ll;
    if (size == 0) return 0;
    fuzz::Quiet();
    fuzz::ClearScratch();
    const auto& files = Shipped();
    const size_t pick = static_cast<uint8_t>(data[0] - '0') % files.size();
    const std::filesystem::path dir = fuzz::ScratchDir() / "content";
    std::filesystem::create_directories(dir / "data");
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [name, text] = files[i];
        if (i == pick)
            fuzz::WriteRaw(dir / "data" / name, data + 1, size - 1);
        else
            fuzz::WriteRaw(dir / "data" / name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    ContentSet first, second;
    std::vector<std::string> errors = Load(dir, first);
    std::vector<std::string> again = Load(dir, second);
    if (errors != again) fuzz::Fail("content", "two loads of one folder disagree about its faults");
    if (errors.empty()) {
        if (!first.levels || !second.levels) fuzz::Fail("content", "content loaded without a level list");
        if (first.levels->LevelCount() != second.levels->LevelCount())
            fuzz::Fail("content", "two loads of one folder give different level counts");
    }
    return 0;
}

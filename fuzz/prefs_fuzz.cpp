// Fuzz target: a stored preferences file. Whatever opens saves back to a file
// that opens to the same store (the same saved text once more).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ll;
    fuzz::Quiet();
    fuzz::ClearScratch();
    const std::string dir = fuzz::ScratchDir().string();
    fuzz::WriteRaw(fuzz::ScratchDir() / Prefs::FILE_NAME, data, size);
    Prefs first;
    first.Open(dir);
    if (!first.Save()) fuzz::Fail("prefs", "the store that opened cannot be saved");
    std::string saved;
    ReadWholeFile(dir + "/" + Prefs::FILE_NAME, saved);
    Prefs second;
    if (!second.Open(dir)) fuzz::Fail("prefs", "its save does not open: " + saved);
    if (second.size() != first.size()) fuzz::Fail("prefs", "keys were lost on the way: " + saved);
    if (!second.Save()) fuzz::Fail("prefs", "the reopened store cannot be saved");
    std::string again;
    ReadWholeFile(dir + "/" + Prefs::FILE_NAME, again);
    if (again != saved) fuzz::Fail("prefs", "saved\n" + saved + "\nreopened and saved\n" + again);
    return 0;
}

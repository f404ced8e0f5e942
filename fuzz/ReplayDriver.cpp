// The main of a fuzz target when it is not built with libFuzzer (GCC, the test
// runs): replays every file of the seed corpus, then a fixed number of
// mutations of them chosen by a fixed seed, so each run checks the same inputs.
//
//   fuzz_<target> CORPUS_DIR [MUTATIONS]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Values that broke stored files before: wrapping integers, fractions, huge
// exponents, weapons outside the list, far-off dates, wrong kinds.
const char* const TOKENS[] = {"4294967298",
                              "1099511627776",
                              "2.5",
                              "1e20",
                              "-5",
                              "0",
                              "999999",
                              "-2147483649",
                              "18446744073709551615",
                              "1e39",
                              "9999",
                              "\"?\"",
                              "null",
                              "true",
                              "[]",
                              "{}",
                              "\"2300-01-01T00:00:00\"",
                              "\"99999-01-01T00:00:00\"",
                              "\"\"",
                              "-0",
                              "1e-400"};

struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }
};

std::string Mutate(std::string s, Lcg& rng) {
    int steps = 1 + static_cast<int>(rng.Below(3));
    for (int i = 0; i < steps; ++i) {
        size_t at = rng.Below(s.size() + 1);
        switch (rng.Below(6)) {
            case 0:  // flip a byte
                if (!s.empty()) s[rng.Below(s.size())] ^= static_cast<char>(1u << rng.Below(8));
                break;
            case 1:  // cut a span
                if (!s.empty()) s.erase(at, 1 + rng.Below(16));
                break;
            case 2:  // insert a byte that matters to JSON
                s.insert(at, 1, "{}[]\",:-.e0123456789 \\"[rng.Below(21)]);
                break;
            case 3:  // a number (or any token) replaced by one of the troublesome values
            case 4: {
                size_t start = s.find_first_of("-0123456789\"tfn", at);
                if (start == std::string::npos) start = at;
                size_t end = s.find_first_of(",}]", start);
                if (end == std::string::npos) end = s.size();
                s.replace(start, end - start, TOKENS[rng.Below(std::size(TOKENS))]);
                break;
            }
            case 5:  // a span doubled
                if (!s.empty()) {
                    size_t from = rng.Below(s.size());
                    s.insert(at, s.substr(from, 1 + rng.Below(32)));
                }
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS]\n", argv[0]);
        return 2;
    }
    const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 500;
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(argv[1], ec))
        if (e.is_regular_file()) paths.push_back(e.path());
    if (ec || paths.empty()) {
        std::fprintf(stderr, "%s: no seed files in %s\n", argv[0], argv[1]);
        return 2;
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> seeds;
    for (auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seeds.back().data()), seeds.back().size());
    }
    Lcg rng{0x4C4C46555A5AULL};
    for (long i = 0; i < mutations; ++i) {
        std::string input = Mutate(seeds[rng.Below(seeds.size())], rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("%s: %zu seeds and %ld mutations passed\n", argv[0], seeds.size(), mutations);
    return 0;
}

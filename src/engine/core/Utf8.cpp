#include "engine/core/Utf8.h"

namespace ll {

namespace Utf8 {

namespace {
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
// Bytes of the well-formed sequence starting at s[i], 0 when broken.
size_t SequenceAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!Continuation(static_cast<unsigned char>(s[i + k]))) return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if (n == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
    return n;
}
}  // namespace

int Length(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t k = SequenceAt(s, i);
        i += k ? k : 1;
        ++n;
    }
    return n;
}

size_t Offset(std::string_view s, int index) {
    size_t i = 0;
    for (int n = 0; n < index && i < s.size(); ++n) {
        const size_t k = SequenceAt(s, i);
        i += k ? k : 1;
    }
    return i;
}

std::string Printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t k = SequenceAt(s, i);
        if (k == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        // C0 controls, DEL and the C1 controls (U+0080..U+009F: C2 80..C2 9F).
        const bool control = (k == 1 && (c < 0x20 || c == 0x7F)) ||
                             (k == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
        if (!control) out.append(s.substr(i, k));
        i += k;
    }
    return out;
}

}  // namespace Utf8

}  // namespace ll

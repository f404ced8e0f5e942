/*
 * Reads hex colours, and builds and inverts the 2D affine transforms that nodes use for their
 * poses.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstring>

namespace ll {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // Two digits make one channel: "80" gives 8 * 16 + 0 = 128, stored as about 0.502.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// Scales first, then rotates, then translates.
Affine2 Affine2::TRS(Vec2 t, float deg, Vec2 s) {
    float r = deg * DEG2RAD, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Affine2::Inverse() const {
    float det = Det();
    // A nearly flat transform cannot be inverted, so only its translation is undone.
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty};
    float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    // Uses the inverted linear part just set.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace ll

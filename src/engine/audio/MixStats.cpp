/*
 * Reduces a buffer of interleaved stereo samples to a few figures in one pass and prints them as
 * one line of text. The level figures stay linear and become decibels only when printed.
 */
#include "engine/audio/MixStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ll {

MixStats MixStats::Of(const std::vector<float>& stereo) {
    MixStats m;
    m.frames = stereo.size() / 2;
    // Too few samples for one frame leave the defaults, so the divisions by n below are safe from
    // zero.
    if (m.frames == 0) return m;
    double sum[2] = {0, 0}, sq = 0, ll = 0, rr = 0, lr = 0, mid = 0, side = 0;
    float prev[2] = {0, 0};
    for (size_t i = 0; i < m.frames; ++i) {
        const float l = stereo[2 * i], r = stereo[2 * i + 1];
        for (int c = 0; c < 2; ++c) {
            const float x = c == 0 ? l : r;
            m.peak = std::max(m.peak, std::fabs(x));
            if (std::fabs(x) >= 32767.0f / 32768.0f) ++m.clipped;
            if (i > 0 && std::fabs(x - prev[c]) > 0.5f) ++m.jumps;
            prev[c] = x;
            sum[c] += x;
            sq += double(x) * x;
        }
        ll += double(l) * l;
        rr += double(r) * r;
        lr += double(l) * r;
        mid += double(l + r) * (l + r);
        side += double(l - r) * (l - r);
    }
    const double n = static_cast<double>(m.frames);
    m.dc[0] = sum[0] / n;
    m.dc[1] = sum[1] / n;
    m.rms = std::sqrt(sq / (2 * n));
    // A silent channel counts as mono, which avoids 0/0. Equal channels give 1 and opposite ones
    // -1.
    m.correlation = ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
    m.side = mid > 0 ? std::sqrt(side / mid) : 0.0;
    return m;
}

double MixStats::Db(double level) {
    // Zero has no logarithm, so -200 stands for silence; a level of 0.5 gives about -6.02.
    return level > 0 ? 20 * std::log10(level) : -200.0;
}

double MixStats::Dc() const {
    return std::fabs(dc[0]) > std::fabs(dc[1]) ? dc[0] : dc[1];
}

std::string MixStats::Line() const {
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "peak %.2f dBFS, rms %.1f dBFS, clipped %zu, DC %+.4f, jumps %zu, correlation %.3f, side %.1f dB",
        Db(peak), Db(rms), clipped, Dc(), jumps, correlation, Db(side));
    return buf;
}

}  // namespace ll

#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ll {

// Figures of a rendered stereo mix (interleaved frames in [-1, 1]), the ones a
// clean mix is held to: its peak and loudness, samples at full scale, DC offset,
// clicks (sample-to-sample jumps of over half full scale) and how stereo it is.
struct MixStats {
    size_t frames = 0;
    float peak = 0;          // the largest |sample| of either channel
    double rms = 0;          // over both channels
    size_t clipped = 0;      // samples at full scale
    double dc[2] = {0, 0};   // each channel's mean
    size_t jumps = 0;        // sample-to-sample steps over half full scale
    double correlation = 1;  // of left and right: 1 is mono
    double side = 0;         // level of L-R against L+R: 0 is mono

    static MixStats Of(const std::vector<float>& stereo);
    static double Db(double level);
    double Dc() const;  // the larger offset of the two channels
    // One line: "peak -1.6 dBFS, rms -19.8 dBFS, clipped 0, DC +0.0001, jumps 0, correlation 0.83, side -14.2
    // dB".
    std::string Line() const;
};

}  // namespace ll

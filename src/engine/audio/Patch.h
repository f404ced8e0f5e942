#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ll {

// Every clip is rendered at this rate, mono, and converted to the device's format on play.
constexpr int AUDIO_SAMPLE_RATE = 44100;

// Which bus of the mix a clip plays on: music sits under the effects and ducks under loud ones.
enum class AudioBus { Effects, Music };

enum class Wave { Sine, Square, Saw, Triangle, White, Pink, Brown };
enum class Curve { Linear, Exp };
enum class FilterType { None, LowPass, HighPass, BandPass };

// A value moving from start to end over `time` seconds (negative: the whole layer), then held.
struct Slide {
    float start = 440;
    float end = 440;
    float time = -1;
    Curve curve = Curve::Exp;
    float At(float t, float layerLength) const;
};

// Attack to full level, decay to the sustain level, hold it, release to silence.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0;
    float hold = 0;
    float release = 0;
    Curve curve = Curve::Linear;  // shape of decay and release
    float Length() const { return attack + decay + hold + release; }
    float At(float t) const;
};

struct Vibrato {
    float rate = 0;   // Hz
    float depth = 0;  // semitones either way
};

struct Filter {
    FilterType type = FilterType::None;
    Slide cutoff{1000, 1000, -1, Curve::Exp};
    float q = 0.707f;
};

struct Layer {
    Wave wave = Wave::Sine;
    Slide freq;
    bool noiseHasFreq = false;  // noise only: new random value at this rate (sample and hold)
    float duty = 0.5f;          // square only
    Envelope env;
    float gain = 1;
    float start = 0;  // seconds after the clip starts
    Vibrato vibrato;
    Filter filter;
    float drive = 0;  // soft-clip distortion, 0 = clean
    int bits = 0;     // bit crush to this many bits, 0 = off
    uint32_t seed = 1;
    float End() const { return start + env.Length(); }
};

// A sound effect: layers mixed together.
struct SoundPatch {
    std::vector<Layer> layers;
    float gain = 1;
    float length = -1;  // seconds; negative: until the last layer ends
    bool loop = false;  // rendered so the end joins the start (tails wrap around)
    AudioBus bus = AudioBus::Effects;
    bool ducksMusic = false;  // the music dips while it plays
    float Length() const;
};

// Music: instruments playing short patterns of steps, the patterns chained in a sequence.
struct NoteEvent {
    int step = 0;
    float freq = 0;  // 0: the instrument's own pitch (a drum hit)
    int length = 1;  // steps, ties included
};

struct MusicTrack {
    int instrument = 0;  // index into MusicPatch::instruments
    std::vector<NoteEvent> notes;
};

struct MusicPattern {
    std::string name;
    int steps = 0;
    std::vector<MusicTrack> tracks;
};

struct Instrument {
    std::string name;
    SoundPatch patch;
    float root = 440;  // the pitch the patch is tuned to; notes scale every layer's frequency
};

struct MusicPatch {
    float tempo = 120;  // beats per minute
    int stepsPerBeat = 4;
    float gain = 1;
    std::vector<Instrument> instruments;
    std::vector<MusicPattern> patterns;
    std::vector<int> sequence;  // indices into patterns
    int StepSamples(int sampleRate) const;
    int TotalSteps() const;
};

// Bumped whenever a change to the synthesis changes what a patch renders to, so
// rendered copies kept on disk are made again.
constexpr uint32_t SYNTH_VERSION = 2;

// How many samples a render makes, known without rendering.
size_t SoundFrames(const SoundPatch& patch, int sampleRate = AUDIO_SAMPLE_RATE);
size_t MusicFrames(const MusicPatch& music, int sampleRate = AUDIO_SAMPLE_RATE);

// Rendering. Output is mono in [-1, 1]: a mix that would exceed full scale is scaled down to fit.
// Its DC offset is removed, and a one-shot's last 2 ms fade to zero.
std::vector<float> RenderSound(const SoundPatch& patch, int sampleRate = AUDIO_SAMPLE_RATE);
// One pass of the sequence; tails past the end wrap to the start so it loops seamlessly.
std::vector<float> RenderMusic(const MusicPatch& music, int sampleRate = AUDIO_SAMPLE_RATE);

// A note name such as "A4", "C#3" or "Eb2" to Hz; false when it is not one.
bool NoteFrequency(std::string_view name, float& hz);

}  // namespace ll

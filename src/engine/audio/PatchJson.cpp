/*
 * Turns one JSON value into a SoundPatch or a MusicPatch, checking each field as it is read.
 * ParsePatch picks the kind from whether the value has layers or patterns, and PatchReader does
 * the reading. Its small helpers return a default for an absent key and send a fault to the shared
 * ContentReader for a bad one. Reading goes on after most faults, so one pass can report several,
 * and ParsePatch compares the fault count before and after to decide its result. Music reads its
 * instruments with the same code as a sound, then patterns, then the sequence, because each stage
 * looks up names indexed by the one before.
 */
#include "engine/audio/PatchJson.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <sstream>

#include "engine/content/ContentReader.h"

namespace ll {
namespace {

using nlohmann::json;

// Bounds each time field singly and also the whole sound. Times that are each in range can still
// add up to more, so SoundOf tests the total again.
constexpr float MAX_SOUND_SECONDS = 60;

constexpr EnumName<AudioBus> BUS_NAMES[] = {{AudioBus::Effects, "effects"}, {AudioBus::Music, "music"}};
constexpr EnumName<Curve> CURVE_NAMES[] = {{Curve::Linear, "linear"}, {Curve::Exp, "exp"}};
// White noise has two spellings, "noise" and "white", which give the same wave.
constexpr EnumName<Wave> WAVE_NAMES[] = {
    {Wave::Sine, "sine"},   {Wave::Square, "square"}, {Wave::Saw, "saw"},   {Wave::Triangle, "triangle"},
    {Wave::White, "noise"}, {Wave::White, "white"},   {Wave::Pink, "pink"}, {Wave::Brown, "brown"}};
// FilterType::None has no name here, so a patch goes without a filter by leaving out the filter
// object.
constexpr EnumName<FilterType> FILTER_NAMES[] = {
    {FilterType::LowPass, "lowpass"}, {FilterType::HighPass, "highpass"}, {FilterType::BandPass, "bandpass"}};
constexpr float MAX_MUSIC_SECONDS = 180;

// Stream output drops trailing zeros, so a limit of 60 reads as "60" in a message where
// std::to_string would give "60.000000".
std::string Fmt(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads one patch; every fault is reported against the sound's name with the
// field's path inside it, and what it concerns keeps its default.
class PatchReader {
  public:
    PatchReader(ContentReader& r, std::string_view name) : r_(r), name_(name) {}

    // An empty field means the fault concerns the patch as a whole rather than something inside
    // it.
    void Fail(const std::string& field, const std::string& what) {
        if (field.empty())
            r_.Fault(name_, what);
        else
            r_.FieldFault(name_, field, what);
    }

    // The value must already be known to be an object, since asking an array's iterator for its
    // key throws. Comment keys are passed over, so a patch may carry notes anywhere this is
    // called.
    void Keys(const json& obj, const std::string& path, std::initializer_list<std::string_view> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            if (ContentReader::IsComment(k)) continue;
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                Fail(JsonKey(path, k), "unknown field");
        }
    }

    bool Object(const json& v, const std::string& path) {
        if (v.is_object()) return true;
        Fail(path, "expected an object");
        return false;
    }

    // The default is not held to min and max. That lets a caller use one outside the range as a
    // mark for "not given": length defaults to -1 although the smallest value that can be written
    // is 0.001.
    float Number(const json& obj, const std::string& path, const char* key, float def, float min, float max) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        return NumberValue(*it, JsonKey(path, key), min, max, def);
    }

    // The result starts out as the default, so it is defined even if FloatValue writes nothing to
    // it.
    float NumberValue(const json& v, const std::string& field, float min, float max, float def = 0) {
        float out = def;
        r_.FloatValue(v, name_, field, out, Range::From(min, max));
        return out;
    }

    int Int(const json& obj, const std::string& path, const char* key, int def, int min, int max) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        int out = def;
        r_.IntValue(*it, name_, JsonKey(path, key), out, Range::From(min, max));
        return out;
    }

    // Only a JSON true or false will do; 0, 1 and "true" are faults and leave the default.
    bool Bool(const json& obj, const std::string& path, const char* key, bool def) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (it->is_boolean()) return it->get<bool>();
        Fail(JsonKey(path, key), "expected true or false, got " + it->dump());
        return def;
    }

    // The table type is deduced, so one function serves name tables of different enums and
    // lengths.
    template <typename Table, typename E>
    E Choice(const json& obj, const std::string& path, const char* key, E def, const Table& names,
             const char* kind) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        E out = def;
        r_.EnumValue(*it, name_, JsonKey(path, key), out, names, kind);
        return out;
    }

    Curve CurveOf(const json& obj, const std::string& path, Curve def) {
        return Choice(obj, path, "curve", def, CURVE_NAMES, "curve");
    }

    // A number (constant) or {"start", "end", "time", "curve"}.
    Slide SlideOf(const json& obj, const std::string& path, const char* key, Slide def, float min,
                  float max) {
        // An absent key keeps the caller's whole slide, including its time and curve.
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        const std::string field = JsonKey(path, key);
        Slide s = def;
        if (it->is_number()) {
            // With equal ends the slide has the same value at every moment, so the time and curve
            // left over from the default do not matter.
            s.start = s.end = NumberValue(*it, field, min, max);
            return s;
        }
        if (!it->is_object()) {
            Fail(field, "expected a number or {start, end, time, curve}");
            return def;
        }
        Keys(*it, field, {"start", "end", "time", "curve"});
        // The end falls back to the start just read, so {"start": 200} is a steady 200, while
        // {"start": 200, "end": 100} falls. This order matters: start must be read first. A
        // missing time becomes -1, which Slide::At takes as the whole layer; it can't be written
        // out, as the range begins at 0.
        s.start = Number(*it, field, "start", def.start, min, max);
        s.end = Number(*it, field, "end", s.start, min, max);
        s.time = Number(*it, field, "time", -1, 0, MAX_SOUND_SECONDS);
        s.curve = CurveOf(*it, field, Curve::Exp);
        return s;
    }

    // The seed passed in is only the fallback for a layer that names none of its own.
    Layer LayerOf(const json& v, const std::string& path, uint32_t seed) {
        Layer l;
        if (!Object(v, path)) return l;
        Keys(v, path,
             {"wave", "freq", "duty", "env", "gain", "start", "vibrato", "filter", "drive", "bits", "seed"});
        l.wave = Choice(v, path, "wave", Wave::Sine, WAVE_NAMES, "wave");
        const bool noise = l.wave == Wave::White || l.wave == Wave::Pink || l.wave == Wave::Brown;
        // For noise, the presence of freq is what switches on sample and hold; without it a new
        // value is drawn for each sample. A pitched wave with no freq takes the other branch and
        // keeps the default slide of 440 Hz.
        if (noise && !v.contains("freq")) {
            l.noiseHasFreq = false;
        } else {
            l.noiseHasFreq = noise;
            l.freq = SlideOf(v, path, "freq", l.freq, 1, 20000);
        }
        l.duty = Number(v, path, "duty", 0.5f, 0.01f, 0.99f);
        if (auto it = v.find("env"); it != v.end()) {
            const std::string f = JsonKey(path, "env");
            // After a failed Object check the reads below still run. Looking up a key in a value
            // that is not an object finds nothing, so each of them returns its default.
            if (Object(*it, f)) Keys(*it, f, {"attack", "decay", "sustain", "hold", "release", "curve"});
            l.env.attack = Number(*it, f, "attack", l.env.attack, 0, MAX_SOUND_SECONDS);
            l.env.decay = Number(*it, f, "decay", l.env.decay, 0, MAX_SOUND_SECONDS);
            l.env.sustain = Number(*it, f, "sustain", l.env.sustain, 0, 1);
            l.env.hold = Number(*it, f, "hold", l.env.hold, 0, MAX_SOUND_SECONDS);
            l.env.release = Number(*it, f, "release", l.env.release, 0, MAX_SOUND_SECONDS);
            l.env.curve = CurveOf(*it, f, Curve::Linear);
        }
        l.gain = Number(v, path, "gain", 1, 0, 4);
        l.start = Number(v, path, "start", 0, 0, MAX_SOUND_SECONDS);
        if (auto it = v.find("vibrato"); it != v.end()) {
            const std::string f = JsonKey(path, "vibrato");
            if (Object(*it, f)) Keys(*it, f, {"rate", "depth"});
            l.vibrato.rate = Number(*it, f, "rate", 0, 0, 100);
            l.vibrato.depth = Number(*it, f, "depth", 0, 0, 24);
        }
        if (auto it = v.find("filter"); it != v.end()) {
            const std::string f = JsonKey(path, "filter");
            if (Object(*it, f)) Keys(*it, f, {"type", "cutoff", "q"});
            // Choice would quietly accept a missing type as None and the filter would do nothing,
            // so its absence is reported here.
            if (!it->contains("type")) Fail(JsonKey(f, "type"), "missing (lowpass, highpass or bandpass)");
            l.filter.type = Choice(*it, f, "type", FilterType::None, FILTER_NAMES, "filter");
            l.filter.cutoff = SlideOf(*it, f, "cutoff", l.filter.cutoff, 10, 20000);
            l.filter.q = Number(*it, f, "q", 0.707f, 0.1f, 30);
        }
        l.drive = Number(v, path, "drive", 0, 0, 50);
        l.bits = Int(v, path, "bits", 0, 0, 16);
        // Int can check only one unbroken range, and 1 is a gap between "off" and the smallest
        // usable depth, so it is refused separately.
        if (l.bits == 1) {
            Fail(JsonKey(path, "bits"), "expected 0 (off) or 2 to 16");
            l.bits = 0;
        }
        // The mask brings a derived seed into the non-negative half of int, which is what Int
        // takes as a default: 0x80000005 becomes 5.
        l.seed =
            static_cast<uint32_t>(Int(v, path, "seed", static_cast<int>(seed & 0x7fffffff), 0, 0x7fffffff));
        // A zero, whether written or left by the mask, becomes 1, because a xorshift generator
        // started at zero gives nothing but zeros.
        if (l.seed == 0) l.seed = 1;
        return l;
    }

    // Reads a whole sound when path is empty, or an instrument nested in music. Keys that the
    // caller reads itself must be named in extraKeys, or they are reported as unknown.
    SoundPatch SoundOf(const json& v, const std::string& path, std::string_view name,
                       std::initializer_list<std::string_view> extraKeys = {}) {
        SoundPatch p;
        if (!Object(v, path)) return p;
        std::vector<std::string_view> keys = {"layers", "gain", "length", "loop"};
        keys.insert(keys.end(), extraKeys.begin(), extraKeys.end());
        // The same test as Keys, repeated because the joined list is a vector and Keys takes an
        // initializer_list.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            if (!ContentReader::IsComment(k) && std::find(keys.begin(), keys.end(), k) == keys.end())
                Fail(JsonKey(path, k), "unknown field");
        }
        auto layers = v.find("layers");
        const std::string lf = JsonKey(path, "layers");
        // Returning here leaves the layers empty, which MusicOf checks before it looks at the
        // first one.
        if (layers == v.end() || !layers->is_array() || layers->empty()) {
            Fail(lf, "expected a list of one or more layers");
            return p;
        }
        // Noise seeds come from the name, so a sound renders alike on each run but changes when it
        // is renamed. Stepping by 7919 gives each layer its own noise: layer 2 starts from base +
        // 15838, wrapping at 32 bits.
        const uint32_t base = Hash(name);
        for (size_t i = 0; i < layers->size(); ++i)
            p.layers.push_back(LayerOf((*layers)[i], lf + "[" + std::to_string(i) + "]",
                                       base + static_cast<uint32_t>(i) * 7919u));
        p.gain = Number(v, path, "gain", 1, 0, 4);
        p.length = Number(v, path, "length", -1, 0.001f, MAX_SOUND_SECONDS);
        p.loop = Bool(v, path, "loop", false);
        // A given length overrides where the layers end, so a long layer under a short length
        // passes. Without one, an attack of 40 and a decay of 30 are each allowed but make 70
        // seconds and fail here.
        if (p.Length() > MAX_SOUND_SECONDS)
            Fail(lf, "the layers run " + Fmt(p.Length()) + " s; at most " + Fmt(MAX_SOUND_SECONDS));
        else if (p.Length() <= 0)
            Fail(lf, "every layer is empty (envelope of length 0)");
        return p;
    }

    MusicPatch MusicOf(const json& v, std::string_view name) {
        Keys(v, "", {"tempo", "stepsPerBeat", "gain", "instruments", "patterns", "sequence"});
        MusicPatch m;
        m.tempo = Number(v, "", "tempo", 120, 20, 400);
        m.stepsPerBeat = Int(v, "", "stepsPerBeat", 4, 1, 16);
        m.gain = Number(v, "", "gain", 1, 0, 4);

        auto insts = v.find("instruments");
        if (insts == v.end() || !insts->is_object() || insts->empty()) {
            Fail("instruments", "expected an object of named instrument patches");
            return m;
        }
        // Maps each instrument's name to its position in m.instruments, which is what a track
        // stores.
        std::map<std::string, int> instIndex;
        for (auto it = insts->begin(); it != insts->end(); ++it) {
            if (ContentReader::IsComment(it.key())) continue;
            const std::string f = "instruments." + it.key();
            Instrument inst;
            inst.name = it.key();
            // The seed name joins the music's and the instrument's, as in "theme/hat", so
            // instruments of the same name in different music get separately derived noise.
            inst.patch = SoundOf(it.value(), f, std::string(name) + "/" + it.key(), {"root"});
            // A broken instrument is reported; it stays listed so its tracks are not faults too.
            if (!inst.patch.layers.empty()) inst.root = inst.patch.layers[0].freq.start;
            // A root may be a note name or a number in Hz. Without one the first layer's starting
            // frequency stands: if that is 110, the note A3 (220 Hz) doubles the patch's
            // frequencies. A string that is not a note goes on to NumberValue with the rest.
            if (auto r = it.value().find("root"); r != it.value().end()) {
                float hz = 0;
                if (r->is_string() && NoteFrequency(r->get_ref<const std::string&>(), hz))
                    inst.root = hz;
                else
                    inst.root = NumberValue(*r, JsonKey(f, "root"), 1, 20000, inst.root);
            }
            // The size before push_back is the index the instrument is about to get.
            instIndex[inst.name] = static_cast<int>(m.instruments.size());
            m.instruments.push_back(std::move(inst));
        }

        auto pats = v.find("patterns");
        if (pats == v.end() || !pats->is_object() || pats->empty()) {
            Fail("patterns", "expected an object of named patterns");
            return m;
        }
        std::map<std::string, int> patIndex;
        for (auto it = pats->begin(); it != pats->end(); ++it) {
            if (ContentReader::IsComment(it.key())) continue;
            const std::string f = "patterns." + it.key();
            if (!Object(it.value(), f)) continue;
            MusicPattern pat;
            pat.name = it.key();
            // Remembered so that "has no steps" is reported only when no fault in the tracks
            // already explains it.
            const size_t before = r_.faultCount();
            for (auto t = it.value().begin(); t != it.value().end(); ++t) {
                if (ContentReader::IsComment(t.key())) continue;
                const std::string tf = JsonKey(f, t.key());
                auto found = instIndex.find(t.key());
                if (found == instIndex.end()) {
                    Fail(tf, "no instrument named '" + t.key() + "'");
                    continue;
                }
                if (!t->is_string()) {
                    Fail(tf, "expected a string of steps");
                    continue;
                }
                MusicTrack track;
                track.instrument = found->second;
                const int steps = Steps(t->get_ref<const std::string&>(), tf, track.notes);
                // Zero means no track has set the length yet. Taking the larger count afterwards
                // keeps every note inside its pattern even when tracks disagree: 16 and then 12
                // steps is a fault, and the pattern stays at 16.
                if (pat.steps != 0 && steps != pat.steps)
                    Fail(tf, std::to_string(steps) + " steps where the pattern's other tracks have " +
                                 std::to_string(pat.steps));
                pat.steps = std::max(pat.steps, steps);
                pat.tracks.push_back(std::move(track));
            }
            // A pattern with a broken track stays listed, so the sequence naming it is no fault too.
            if (pat.steps == 0 && r_.faultCount() == before) Fail(f, "has no steps");
            patIndex[pat.name] = static_cast<int>(m.patterns.size());
            m.patterns.push_back(std::move(pat));
        }

        auto seq = v.find("sequence");
        if (seq == v.end() || !seq->is_array() || seq->empty()) {
            Fail("sequence", "expected a list of pattern names");
            return m;
        }
        for (size_t i = 0; i < seq->size(); ++i) {
            const json& e = (*seq)[i];
            const std::string f = "sequence[" + std::to_string(i) + "]";
            if (!e.is_string()) {
                Fail(f, "expected a pattern name");
                continue;
            }
            // Only names that were found are added, so each index in the sequence is valid.
            // TotalSteps depends on that, as it indexes patterns without a check.
            auto found = patIndex.find(e.get<std::string>());
            if (found == patIndex.end()) {
                Fail(f, "no pattern named '" + e.get<std::string>() + "'");
                continue;
            }
            m.sequence.push_back(found->second);
        }
        // 32 steps at 120 beats a minute and 4 steps a beat last 32 * 60 / 480 = 4 seconds.
        const double seconds = m.TotalSteps() * 60.0 / (m.tempo * m.stepsPerBeat);
        if (seconds > MAX_MUSIC_SECONDS)
            Fail("sequence",
                 "runs " + Fmt(static_cast<float>(seconds)) + " s; at most " + Fmt(MAX_MUSIC_SECONDS));
        return m;
    }

  private:
    // "A2 . - C3 | x . . ." : a note, a rest, a tie, a hit; bars are for the eye.
    int Steps(const std::string& text, const std::string& field, std::vector<NoteEvent>& notes) {
        // Tokens are split at white space. "A2 - . x" gives A2 at step 0 with length 2, a rest at
        // step 2 and a hit at step 3, and returns 4. The first bad token ends the reading, and the
        // steps counted so far are returned.
        std::istringstream in(text);
        std::string tok;
        int step = 0;
        bool open = false;  // the last step sounded or tied, so a tie may follow
        while (in >> tok) {
            // A bar takes no step and leaves open alone, so a tie can reach across it.
            if (tok == "|") continue;
            if (tok == ".") {
                open = false;
            } else if (tok == "-") {
                // Being open implies that a note has been added, which is what makes notes.back()
                // valid below.
                if (!open) {
                    Fail(field, "step " + std::to_string(step + 1) + ": a tie '-' with no note");
                    return step;
                }
                ++notes.back().length;
            } else if (tok == "x" || tok == "X") {
                // Frequency 0 marks a hit, which RenderMusic plays at the instrument's own pitch.
                notes.push_back({step, 0, 1});
                open = true;
            } else {
                float hz = 0;
                if (!NoteFrequency(tok, hz)) {
                    Fail(field, "step " + std::to_string(step + 1) + ": '" + tok +
                                    "' is not a note (like A2, C#3, Eb4), '.', '-' or 'x'");
                    return step;
                }
                notes.push_back({step, hz, 1});
                open = true;
            }
            ++step;
        }
        return step;
    }

    // FNV-1a, written out because std::hash may differ between standard libraries and would change
    // the seeds with it. The cast keeps bytes above 127 from being sign-extended where char is
    // signed.
    static uint32_t Hash(std::string_view s) {
        uint32_t h = 2166136261u;
        for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        return h;
    }

    // Held by reference, so the ContentReader must outlive this object.
    ContentReader& r_;
    std::string name_;
};

}  // namespace

// The result covers only faults added during this call, so one ContentReader can serve many
// patches. A false result may still leave a partly read patch in out.
bool ParsePatch(std::string_view name, const json& value, ContentReader& r, AnyPatch& out) {
    PatchReader p(r, name);
    const size_t before = r.faultCount();
    if (!value.is_object()) {
        p.Fail("", "expected an object with \"layers\" or \"patterns\"");
        return false;
    }
    const bool sound = value.contains("layers"), music = value.contains("patterns");
    // Equal flags cover both mistakes at once: having both keys and having neither.
    if (sound == music) {
        p.Fail(sound ? "patterns" : "layers",
               sound ? "a patch has either layers (a sound) or patterns (music), not both"
                     : "missing: a sound needs \"layers\", music needs \"patterns\"");
        return false;
    }
    if (sound) {
        // Bus and ducksMusic belong to a whole sound, so they are allowed here and are unknown
        // fields inside an instrument.
        SoundPatch patch = p.SoundOf(value, "", name, {"bus", "ducksMusic"});
        patch.bus = p.Choice(value, "", "bus", AudioBus::Effects, BUS_NAMES, "bus");
        patch.ducksMusic = p.Bool(value, "", "ducksMusic", false);
        out = std::move(patch);
    } else
        out = p.MusicOf(value, name);
    return r.faultCount() == before;
}

}  // namespace ll

/*
 * Turns JSON values into typed fields, and each refusal into one line of text for a sink. The
 * keyed reads look the key up with `Field` and pass what they find to a type check or the matching
 * `...Value` read, which writes `out` only after the last check has passed. Refusals funnel
 * through `Fault`, which puts the file name in front and hands the line to `ContentSink::Add`. No
 * read stops the others, so one pass can report many faults; the sink's running count is the only
 * state shared between reads.
 */
#include "engine/content/ContentReader.h"

#include <cerrno>
#include <cstdint>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace ll {

namespace {
// Far past any authored file; a bigger one is a mistake (a capture saved over it).
constexpr size_t MAX_CONTENT_BYTES = size_t{64} << 20;

// Prints a range bound for a fault message. The 1e15 limit keeps the cast to `long long` in range
// and sends infinities on to `Format`; 5.0 prints as "5".
std::string Num(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // A limit written as a float reads as it was written (0.1, not 0.10000000149011612).
    if (static_cast<double>(static_cast<float>(v)) == v) return Format("{}", static_cast<float>(v));
    return Format("{}", v);
}
}  // namespace

void ContentSink::Add(std::string line) {
    // Counted before the line is routed, so `faultCount()` rises even when a scope or the log
    // takes the line.
    ++count_;
    // A sink's own list wins over an open scope: the scope only collects from sinks that keep
    // nothing.
    if (keep_) {
        // Logging has to come before the move below, which leaves `line` without its text.
        if (log_) Log::Error(line);
        keep_->push_back(std::move(line));
    } else if (ContentFaultScope* scope = ContentFaultScope::current_) {
        scope->out_.push_back(std::move(line));
    } else {
        Log::Error(line);
    }
}

// Words the rule that `Holds` applies, to follow "must be": `POSITIVE` gives "above 0",
// `NON_NEGATIVE` "0 or more", `FRACTION` "from 0 to 1". The number reads never ask for the text of
// `ANY_NUMBER`, since it holds every finite value.
std::string Range::Text() const {
    if (std::isinf(max)) return aboveMin ? "above " + Num(min) : Num(min) + " or more";
    return aboveMin ? "above " + Num(min) + " and at most " + Num(max)
                    : "from " + Num(min) + " to " + Num(max);
}

// An empty path gives the bare key, so top-level entries get no leading dot.
std::string JsonKey(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

std::string JsonIndex(std::string_view path, size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

bool ReadContentText(const std::string& path, std::string& text, std::string& error) {
    bool missing = false, tooLarge = false;
    if (ReadWholeFile(path, text, &missing, MAX_CONTENT_BYTES, &tooLarge)) return true;
    // The two flags are tested before `errno`, which counts only when neither explains the
    // failure. No other call may come between the read and this test, as it could overwrite
    // `errno`.
    error = missing           ? "missing"
            : tooLarge        ? "too large"
            : errno == EISDIR ? "is a folder, not a file"
                              : "cannot be read";
    return false;
}

void ContentReader::Fault(std::string_view entry, std::string_view what) {
    std::string line = file_ + ": ";
    if (!entry.empty()) line += std::string(entry) + ": ";
    line += what;
    sink_.Add(std::move(line));
}

void ContentReader::FieldFault(std::string_view entry, std::string_view field, std::string_view what) {
    Fault(entry, std::string(field) + ": " + std::string(what));
}

bool ContentReader::ReadFile(Json& out) {
    std::string text, error;
    if (!ReadContentText(file_, text, error)) {
        Fault("", error);
        return false;
    }
    return Parse(text, out);
}

// Callers must go by the result, not by `out`: a syntax error leaves `out` as it was, but a top
// that is a list or a number has already been stored there when it is refused.
bool ContentReader::Parse(std::string_view text, Json& out) {
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        Fault("", std::string("malformed JSON: ") + e.what());
        return false;
    }
    if (!out.is_object()) {
        Fault("", std::string("expected an object at the top, got ") + out.type_name());
        return false;
    }
    return true;
}

bool ContentReader::IsObject(const Json& j, std::string_view entry) {
    if (j.is_object()) return true;
    Fault(entry, std::string("expected an object, got ") + j.type_name());
    return false;
}

// Reports every unknown key rather than the first. With `speed` as the one known key, {"_note": 1,
// "sped": 2, "sise": 3} gives two faults.
void ContentReader::CheckKeys(const Json& obj, std::initializer_list<std::string_view> keys,
                              std::string_view entry) {
    // Iterators over anything but an object throw when asked for `key()`. The wrong type is not
    // reported here; that is left to `IsObject` or `Object`.
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (IsComment(it.key())) continue;
        bool known = false;
        for (std::string_view k : keys) known = known || it.key() == k;
        if (!known) Fault(entry, "unknown field \"" + it.key() + "\"");
    }
}

// The result points into `obj`, so it lasts only as long as `obj` lives unchanged. A value that is
// not an object counts as lacking the key, while an explicit null counts as present and is then
// refused by the typed reads.
const ContentReader::Json* ContentReader::Field(const Json& obj, const char* key, std::string_view entry,
                                                bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) FieldFault(entry, key, "missing");
        return nullptr;
    }
    return &*it;
}

bool ContentReader::Float(const Json& obj, const char* key, float& out, std::string_view entry, bool required,
                          const Range& range) {
    const Json* f = Field(obj, key, entry, required);
    // An absent optional field is a success with `out` untouched, so true does not prove that a
    // value was read. The other keyed reads that return bool do the same.
    if (!f) return !required;
    return FloatValue(*f, entry, key, out, range);
}

bool ContentReader::Int(const Json& obj, const char* key, int& out, std::string_view entry, bool required,
                        const Range& range) {
    const Json* f = Field(obj, key, entry, required);
    if (!f) return !required;
    return IntValue(*f, entry, key, out, range);
}

bool ContentReader::Bool(const Json& obj, const char* key, bool& out, std::string_view entry, bool required) {
    const Json* f = Field(obj, key, entry, required);
    if (!f) return !required;
    if (!f->is_boolean()) return WrongType(entry, key, "true or false", *f);
    out = f->get<bool>();
    return true;
}

bool ContentReader::String(const Json& obj, const char* key, std::string& out, std::string_view entry,
                           bool required) {
    const Json* f = Field(obj, key, entry, required);
    if (!f) return !required;
    if (!f->is_string()) return WrongType(entry, key, "a string", *f);
    out = f->get<std::string>();
    return true;
}

bool ContentReader::Vector(const Json& obj, const char* key, Vec2& out, std::string_view entry, bool required,
                           bool uniform) {
    const Json* f = Field(obj, key, entry, required);
    if (!f) return !required;
    return VectorValue(*f, entry, key, out, uniform);
}

bool ContentReader::Colour(const Json& obj, const char* key, Color& out, std::string_view entry,
                           bool required) {
    const Json* f = Field(obj, key, entry, required);
    if (!f) return !required;
    return ColourValue(*f, entry, key, out);
}

const ContentReader::Json* ContentReader::Array(const Json& obj, const char* key, std::string_view entry,
                                                bool required) {
    const Json* f = Field(obj, key, entry, required);
    // `WrongType` returns false after reporting, so a value of the wrong type yields null just as
    // an absent one does; only the fault count tells the two apart.
    return f && (f->is_array() || WrongType(entry, key, "a list", *f)) ? f : nullptr;
}

const ContentReader::Json* ContentReader::Object(const Json& obj, const char* key, std::string_view entry,
                                                 bool required) {
    const Json* f = Field(obj, key, entry, required);
    return f && (f->is_object() || WrongType(entry, key, "an object", *f)) ? f : nullptr;
}

bool ContentReader::FloatValue(const Json& v, std::string_view entry, std::string_view field, float& out,
                               const Range& range) {
    if (!v.is_number()) return WrongType(entry, field, "a number", v);
    const double d = v.get<double>();
    // Checked as a double before narrowing: 1e300 is a fine double, but converting it to float is
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        FieldFault(entry, field, "out of range, got " + v.dump());
        return false;
    }
    if (!range.Holds(d)) {
        FieldFault(entry, field, "must be " + range.Text() + ", got " + v.dump());
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ContentReader::IntValue(const Json& v, std::string_view entry, std::string_view field, int& out,
                             const Range& range) {
    // Goes by how the number is written: 3 passes, 3.0 is stored as a float and refused.
    if (!v.is_number_integer()) return WrongType(entry, field, "an integer", v);
    // Read wide first: a narrowing read would wrap 2^32 + 100 to 100.
    const bool fits = v.is_number_unsigned()
                          ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                v.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        FieldFault(entry, field, "out of range, got " + v.dump());
        return false;
    }
    // Every `int` is exact as a double, so the comparison with the bounds loses nothing.
    if (!range.Holds(static_cast<double>(v.get<int64_t>()))) {
        FieldFault(entry, field, "must be " + range.Text() + ", got " + v.dump());
        return false;
    }
    out = v.get<int>();
    return true;
}

bool ContentReader::VectorValue(const Json& v, std::string_view entry, std::string_view field, Vec2& out,
                                bool uniform) {
    // With `uniform`, 2 becomes {2, 2}. Without it, a lone number falls through to the shape check
    // and is refused.
    if (uniform && v.is_number()) {
        float f = 0;
        if (!FloatValue(v, entry, field, f)) return false;
        out = {f, f};
        return true;
    }
    // The order matters: indexing is valid only once the value is known to be a list of two.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return WrongType(entry, field, uniform ? "[x, y] or a number" : "[x, y]", v);
    // Both parts go through locals so that `out` is never half written: [1, 1e300] reports the
    // second part and leaves `out` alone.
    float x = 0, y = 0;
    if (!FloatValue(v[0], entry, field, x) || !FloatValue(v[1], entry, field, y)) return false;
    out = {x, y};
    return true;
}

bool ContentReader::ColourValue(const Json& v, std::string_view entry, std::string_view field, Color& out) {
    Color c;
    // A string that `FromHex` rejects gets the same message as a value that is no string at all.
    if (!v.is_string() || !Color::FromHex(v.get_ref<const std::string&>().c_str(), c))
        return WrongType(entry, field, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
    out = c;
    return true;
}

// Always false, so a read can report and fail in one return. The value is dumped as JSON, which
// keeps the quotes: "5" given for a number shows up as a string.
bool ContentReader::WrongType(std::string_view entry, std::string_view field, std::string_view expected,
                              const Json& got) {
    FieldFault(entry, field, "expected " + std::string(expected) + ", got " + got.dump());
    return false;
}

}  // namespace ll

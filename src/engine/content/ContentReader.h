#pragma once
// The one way authored content (JSON) is read. Every fault becomes one line
// "file: entry: field: what" in a ContentSink; the field it concerns keeps its
// default, so the caller carries on and a broken file is fixed in one pass.
// Keys starting with '_' are comments and allowed everywhere; any other key a
// reader does not know is a fault (most often a typo that would silently fall
// back to a default).
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

namespace ll {

// Where content faults go. A sink that keeps its lines serves a start-up check,
// which prints them; one that keeps none logs each line as an error, or hands it
// to the ContentFaultScope open on this thread.
class ContentSink {
  public:
    ContentSink() = default;
    explicit ContentSink(std::vector<std::string>& keep, bool alsoLog = false)
        : keep_(&keep), log_(alsoLog) {}

    void Add(std::string line);
    size_t count() const { return count_; }

  private:
    std::vector<std::string>* keep_ = nullptr;
    bool log_ = false;
    size_t count_ = 0;
};

// While one is alive on this thread, every logging sink keeps its lines here
// instead: loaders deep inside others (animations, sounds) then report to the
// start-up check without a sink passed through every call.
class ContentFaultScope {
  public:
    explicit ContentFaultScope(std::vector<std::string>& out) : previous_(current_), out_(out) {
        current_ = this;
    }
    ~ContentFaultScope() { current_ = previous_; }
    ContentFaultScope(const ContentFaultScope&) = delete;
    ContentFaultScope& operator=(const ContentFaultScope&) = delete;

  private:
    friend class ContentSink;
    static inline thread_local ContentFaultScope* current_ = nullptr;
    ContentFaultScope* previous_;
    std::vector<std::string>& out_;
};

// What a number field may hold. Values outside it would load and then break
// play (a zero magazine, a negative speed, a wave that waits for years).
struct Range {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool aboveMin = false;  // min itself is refused

    static constexpr Range From(double lo, double hi) { return {lo, hi, false}; }
    static constexpr Range Above(double lo, double hi = std::numeric_limits<double>::infinity()) {
        return {lo, hi, true};
    }
    std::string Text() const;
    bool Holds(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
};

inline constexpr Range ANY_NUMBER{};
inline constexpr Range POSITIVE = Range::Above(0);
inline constexpr Range NON_NEGATIVE = Range::From(0, std::numeric_limits<double>::infinity());
inline constexpr Range FRACTION = Range::From(0, 1);

// JSON paths for entries: JsonKey("sprites", "hero") is "sprites.hero", JsonIndex("shapes", 2) is
// "shapes[2]".
std::string JsonKey(std::string_view path, std::string_view key);
std::string JsonIndex(std::string_view path, size_t index);

// A content file's whole text; false with a short reason ("missing", "is a
// folder, not a file", "too large", "cannot be read") when it cannot be had.
bool ReadContentText(const std::string& path, std::string& text, std::string& error);

// Reads the fields of one content file. Every read takes the object, the key,
// where to put the value and the entry (a JSON path or a label such as
// "weapon 1 (AKM), gunConfig") that messages name. Reads return false when the
// field was refused, or is required and missing; `out` is then left as it was.
class ContentReader {
  public:
    using Json = nlohmann::json;

    ContentReader(std::string file, ContentSink& sink) : file_(std::move(file)), sink_(sink) {}

    const std::string& file() const { return file_; }
    size_t faultCount() const { return sink_.count(); }

    // "file: entry: what"; an empty entry is left out.
    void Fault(std::string_view entry, std::string_view what);
    // "file: entry: field: what".
    void FieldFault(std::string_view entry, std::string_view field, std::string_view what);

    // The file read and parsed; its top must be an object.
    bool ReadFile(Json& out);
    bool Parse(std::string_view text, Json& out);

    bool IsObject(const Json& j, std::string_view entry);
    void CheckKeys(const Json& obj, std::initializer_list<std::string_view> keys, std::string_view entry);
    static bool IsComment(std::string_view key) { return !key.empty() && key[0] == '_'; }

    // The field, or nothing when absent (a fault when required).
    const Json* Field(const Json& obj, const char* key, std::string_view entry, bool required = false);

    bool Float(const Json& obj, const char* key, float& out, std::string_view entry, bool required = false,
               const Range& range = ANY_NUMBER);
    bool Int(const Json& obj, const char* key, int& out, std::string_view entry, bool required = false,
             const Range& range = ANY_NUMBER);
    bool Bool(const Json& obj, const char* key, bool& out, std::string_view entry, bool required = false);
    bool String(const Json& obj, const char* key, std::string& out, std::string_view entry,
                bool required = false);
    // [x, y]; with `uniform` a single number stands for both.
    bool Vector(const Json& obj, const char* key, Vec2& out, std::string_view entry, bool required = false,
                bool uniform = false);
    // "#RRGGBB" or "#RRGGBBAA".
    bool Colour(const Json& obj, const char* key, Color& out, std::string_view entry, bool required = false);
    // A name of `table`; `kind` names the enumeration in messages.
    template <typename Table, typename E>
    bool Enum(const Json& obj, const char* key, E& out, std::string_view entry, const Table& table,
              const char* kind, bool required = false) {
        const Json* f = Field(obj, key, entry, required);
        if (!f) return !required;
        return EnumValue(*f, entry, key, out, table, kind);
    }
    // A list or an object field; nothing when absent or refused.
    const Json* Array(const Json& obj, const char* key, std::string_view entry, bool required = false);
    const Json* Object(const Json& obj, const char* key, std::string_view entry, bool required = false);

    // The same reads of a value already in hand (a list element, a field read
    // in more than one form); `field` names it in messages.
    bool FloatValue(const Json& v, std::string_view entry, std::string_view field, float& out,
                    const Range& range = ANY_NUMBER);
    bool IntValue(const Json& v, std::string_view entry, std::string_view field, int& out,
                  const Range& range = ANY_NUMBER);
    bool VectorValue(const Json& v, std::string_view entry, std::string_view field, Vec2& out,
                     bool uniform = false);
    bool ColourValue(const Json& v, std::string_view entry, std::string_view field, Color& out);
    template <typename Table, typename E>
    bool EnumValue(const Json& v, std::string_view entry, std::string_view field, E& out, const Table& table,
                   const char* kind) {
        if (!v.is_string()) return WrongType(entry, field, std::string("a ") + kind + " name", v);
        auto found = EnumFromName(table, v.get_ref<const std::string&>());
        if (!found) {
            FieldFault(entry, field,
                       "unknown " + std::string(kind) + " \"" + v.get<std::string>() + "\" (one of " +
                           EnumNameList(table) + ")");
            return false;
        }
        out = *found;
        return true;
    }

  private:
    bool WrongType(std::string_view entry, std::string_view field, std::string_view expected,
                   const Json& got);

    std::string file_;
    ContentSink& sink_;
};

}  // namespace ll

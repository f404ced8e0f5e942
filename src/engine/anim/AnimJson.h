#pragma once
// Shared reading helpers for the animation content files. Every problem is one
// content fault line "<file>: <entry>: <field>: <what>" and the caller skips
// the bad element.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/content/ContentReader.h"
#include "engine/core/Math.h"

namespace ll::animjson {

using Json = nlohmann::json;

// The animation readers' calls on the content reader. Fields are written as
// paths ("tracks[0].keys[1].value"); a fault line names the object's path as
// the entry and the last key as the field. Lines go to the ContentFaultScope
// open on this thread (the start-up check) or to the log.
struct Reader {
    explicit Reader(std::string source) : reader(std::move(source), sink) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    ContentSink sink;
    ContentReader reader;

    size_t errors() const { return sink.count(); }

    void Error(const std::string& field, std::string_view what);
    // Unknown keys of an object at `field` ("" or ending in '.').
    void Keys(const Json& obj, const std::string& field, std::initializer_list<std::string_view> keys);

    // Reads return false when the field was refused or is required and
    // missing; out is then left untouched.
    bool Number(const Json& obj, const char* key, const std::string& field, float& out,
                bool required = false);
    bool Int(const Json& obj, const char* key, const std::string& field, int& out);
    bool Bool(const Json& obj, const char* key, const std::string& field, bool& out);
    bool String(const Json& obj, const char* key, const std::string& field, std::string& out,
                bool required = false);
    // [x, y], {"x": .., "y": ..}, or a single number for both when uniform is allowed.
    bool Vector(const Json& v, const std::string& field, Vec2& out, bool allowUniform);
    // An array field; absent is an empty list.
    const Json* Array(const Json& obj, const char* key, const std::string& field, bool required = false);
};

// Parses text; a syntax error is reported against the source.
bool Parse(std::string_view text, Reader& r, Json& out);

// Reads a whole file; a fault is reported.
bool ReadText(const std::string& path, std::string& out);
// Every *.json file under dir, sorted for a stable load order.
std::vector<std::string> JsonFilesUnder(const std::string& dir);
std::string StemOf(const std::string& path);

}  // namespace ll::animjson

#pragma once
// Shared reading helpers for the animation content files. Every problem is logged
// as "<file>: <field>: <what>" and the caller skips the bad element.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace ll::animjson {

using Json = nlohmann::json;

// While one is alive on this thread, every animation content fault is also
// kept as a line "<file>: <field>: <what>", so a start-up check can refuse
// content that would otherwise load with parts missing.
class FaultCollector {
  public:
    explicit FaultCollector(std::vector<std::string>& out) : previous_(current_), out_(out) {
        current_ = this;
    }
    ~FaultCollector() { current_ = previous_; }
    FaultCollector(const FaultCollector&) = delete;
    FaultCollector& operator=(const FaultCollector&) = delete;

    // True when a collector took the line; the caller then logs nothing, as
    // the check prints its faults itself.
    static bool Report(std::string line) {
        if (!current_) return false;
        current_->out_.push_back(std::move(line));
        return true;
    }

  private:
    static inline thread_local FaultCollector* current_ = nullptr;
    FaultCollector* previous_;
    std::vector<std::string>& out_;
};

struct Reader {
    std::string source;
    int errors = 0;

    void Error(const std::string& field, std::string_view what) {
        ++errors;
        if (!FaultCollector::Report(source + ": " + field + ": " + std::string(what)))
            Log::Error("Animation content {}: {}: {}", source, field, what);
    }

    // Optional number; present but not a number is an error and leaves out untouched.
    bool Number(const Json& obj, const char* key, const std::string& field, float& out,
                bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(field + key, "missing");
            return !required;
        }
        if (!it->is_number()) {
            Error(field + key, "expected a number");
            return false;
        }
        out = it->get<float>();
        return true;
    }
    bool Int(const Json& obj, const char* key, const std::string& field, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_number()) {
            Error(field + key, "expected a number");
            return false;
        }
        out = it->is_number_integer() ? it->get<int>() : static_cast<int>(it->get<float>());
        return true;
    }
    bool Bool(const Json& obj, const char* key, const std::string& field, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) {
            Error(field + key, "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }
    bool String(const Json& obj, const char* key, const std::string& field, std::string& out,
                bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(field + key, "missing");
            return !required;
        }
        if (!it->is_string()) {
            Error(field + key, "expected a string");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
    // [x, y], {"x": .., "y": ..}, or a single number for both when uniform is allowed.
    bool Vector(const Json& v, const std::string& field, Vec2& out, bool allowUniform) {
        if (allowUniform && v.is_number()) {
            out = {v.get<float>(), v.get<float>()};
            return true;
        }
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
            out = {v[0].get<float>(), v[1].get<float>()};
            return true;
        }
        if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() && v["y"].is_number()) {
            out = {v["x"].get<float>(), v["y"].get<float>()};
            return true;
        }
        Error(field, allowUniform ? "expected [x, y] or a number" : "expected [x, y]");
        return false;
    }
    // An array field; absent is an empty list.
    const Json* Array(const Json& obj, const char* key, const std::string& field, bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(field + key, "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            Error(field + key, "expected a list");
            return nullptr;
        }
        return &*it;
    }
};

// Parses text; a syntax error is logged against the source.
inline bool Parse(std::string_view text, Reader& r, Json& out) {
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        // Parse again with exceptions on, only to learn where it broke.
        std::string where;
        try {
            [[maybe_unused]] Json again = Json::parse(text);
        } catch (const Json::parse_error& e) {
            where = std::string(": ") + e.what();
        }
        r.Error("(file)", "not valid JSON" + where);
        return false;
    }
    if (!out.is_object()) {
        r.Error("(file)", "expected an object at the top");
        return false;
    }
    return true;
}

// Reads a whole file; a missing file is logged.
bool ReadText(const std::string& path, std::string& out);
// Every *.json file under dir, sorted for a stable load order.
std::vector<std::string> JsonFilesUnder(const std::string& dir);
std::string StemOf(const std::string& path);

}  // namespace ll::animjson

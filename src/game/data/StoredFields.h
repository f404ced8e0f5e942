#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace ll {

// Reads a stored record one field at a time. A field that is missing, of the
// wrong kind or out of range is replaced by its default (or pulled into range)
// with a log line naming the file and the field, and the rest of the record is
// kept: one bad value must not cost the player the whole record.
class StoredFields {
  public:
    StoredFields(const nlohmann::json& object, std::string file) : j_(object), file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    // Whether any field was replaced; the owner then stores the repaired record.
    bool Repaired() const { return repaired_; }

    // The field's value, or nullptr (with a log line when `required`) when absent.
    const nlohmann::json* Find(const char* field, bool required = true) {
        if (j_.is_object()) {
            auto it = j_.find(field);
            if (it != j_.end()) return &*it;
        }
        if (required) Fault(field, "is missing");
        return nullptr;
    }

    void Fault(const std::string& field, const std::string& what) {
        repaired_ = true;
        Log::Warning("{}: field \"{}\" {}; using the default", file_, field, what);
    }

    bool Bool(const char* field, bool def, bool required = true) {
        const nlohmann::json* v = Find(field, required);
        if (!v) return def;
        if (v->is_boolean()) return v->get<bool>();
        Fault(field, std::string("is a ") + v->type_name() + ", not true or false");
        return def;
    }

    std::string String(const char* field, const std::string& def, bool required = true) {
        const nlohmann::json* v = Find(field, required);
        if (!v) return def;
        if (v->is_string()) return v->get<std::string>();
        Fault(field, std::string("is a ") + v->type_name() + ", not a string");
        return def;
    }

    // A whole number is pulled into [lo, hi]; anything else (a fraction, a
    // string, a number too large to be exact) takes the default.
    int IntOf(const std::string& field, const nlohmann::json& v, int def, int lo, int hi) {
        long long n = 0;
        if (!ToInteger(v, n)) {
            Fault(field, "is " + Describe(v) + ", not a whole number");
            return def;
        }
        return Clamp(field, n, lo, hi);
    }
    int Int(const char* field, int def, int lo, int hi, bool required = true) {
        const nlohmann::json* v = Find(field, required);
        return v ? IntOf(field, *v, def, lo, hi) : def;
    }

    // `n` pulled into [lo, hi], with a log line when it was outside.
    int Clamp(const std::string& field, long long n, int lo, int hi) {
        if (n >= lo && n <= hi) return static_cast<int>(n);
        int to = n < lo ? lo : hi;
        repaired_ = true;
        Log::Warning("{}: field \"{}\" is {}, outside {} to {}; using {}", file_, field, n, lo, hi, to);
        return to;
    }

    // Elements that cannot be used are dropped one by one; `read` returns
    // false for such an element (after its own Fault line or none).
    template <typename T, typename Read>
    std::vector<T> List(const char* field, Read read, bool required = true) {
        std::vector<T> out;
        const nlohmann::json* v = Find(field, required);
        if (!v) return out;
        if (!v->is_array()) {
            Fault(field, std::string("is a ") + v->type_name() + ", not a list");
            return out;
        }
        for (size_t i = 0; i < v->size(); ++i) {
            T item{};
            std::string name = std::string(field) + "[" + std::to_string(i) + "]";
            if (read(name, (*v)[i], item))
                out.push_back(std::move(item));
            else {
                repaired_ = true;
                Log::Warning("{}: field \"{}\" cannot be used; dropped", file_, name);
            }
        }
        return out;
    }

    // A whole number that fits a long long, from an integer or an exact float.
    static bool ToInteger(const nlohmann::json& v, long long& out) {
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            out = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                      ? std::numeric_limits<long long>::max()
                      : static_cast<long long>(u);
            return true;
        }
        if (v.is_number_integer()) {
            out = v.get<long long>();
            return true;
        }
        return false;
    }

    static std::string Describe(const nlohmann::json& v) {
        if (v.is_number()) return v.dump();
        return std::string("a ") + v.type_name();
    }

  private:
    const nlohmann::json& j_;
    std::string file_;
    bool repaired_ = false;
};

}  // namespace ll

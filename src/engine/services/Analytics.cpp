/*
 * Turns events, user properties and attributions into JSON lines stamped with Time::unscaledTime.
 * All three meet in Write, which keeps and counts the line before it looks at the path, so both
 * are kept up even with no file or a failed open. Open only sets the path; the file is opened
 * afresh for each line.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ll {

AnalyticsService& AnalyticsService::Instance() {
    static AnalyticsService s;
    return s;
}

void AnalyticsService::Open(const std::string& dataDir) {
    path_ = dataDir.empty() ? std::string() : dataDir + "/analytics.jsonl";
}

static nlohmann::json ToJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

void AnalyticsService::LogEvent(const std::string& name, const AnalyticsParams& params) {
    nlohmann::json j{{"kind", "event"}, {"name", name}, {"time", Time::unscaledTime}};
    // Starts as an object, since a default json value is null and an event without parameters
    // would write null instead of {}.
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [k, v] : params) p[k] = ToJson(v);
    j["params"] = std::move(p);
    Write(j.dump());
}

void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    Write(nlohmann::json{
        {"kind", "user_property"}, {"name", name}, {"value", value}, {"time", Time::unscaledTime}}
              .dump());
}

void AnalyticsService::LogAttribution(const std::string& name, const AnalyticsParams& params) {
    nlohmann::json j{{"kind", "attribution"}, {"name", name}, {"time", Time::unscaledTime}};
    // Unlike an event, an attribution without parameters has no params key at all.
    if (!params.empty()) {
        nlohmann::json p = nlohmann::json::object();
        for (const auto& [k, v] : params) p[k] = ToJson(v);
        j["params"] = std::move(p);
    }
    Write(j.dump());
}

void AnalyticsService::Write(const std::string& line) {
    lastLine_ = line;
    ++lines_;
    if (path_.empty()) return;
    // Appending one short line per event; a lost line is not worth an fsync.
    std::ofstream out(path_, std::ios::app);
    if (!out) {
        Log::Warning("Analytics: cannot append to {}", path_);
        return;
    }
    out << line << '\n';
}

}  // namespace ll

/*
 * Filters log lines by a switch and a minimum level and hands those that pass to a spdlog logger.
 * The settings and captured lines are file-wide state shared by the static methods. Write stores a
 * line for capture before it filters, so a test can see lines that are not printed.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/EnumNames.h"

namespace ll {
namespace {
bool g_enabled = true;
LogLevel g_min = LogLevel::Info;
bool g_capture = false;
std::vector<std::string> g_captured;

// Built when the first line is printed. The _st sink takes no lock, so writes must come from one
// thread at a time.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_st("lastlane");
        l->set_pattern("[%H:%M:%S.%e] [%l] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}
}  // namespace

void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Log::IsEnabled() {
    return g_enabled;
}
void Log::SetMinLevel(LogLevel level) {
    g_min = level;
}
LogLevel Log::MinLevel() {
    return g_min;
}

bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    static constexpr EnumName<LogLevel> NAMES[] = {
        {LogLevel::Info, "info"}, {LogLevel::Warning, "warning"}, {LogLevel::Error, "error"}};
    auto found = EnumFromName(NAMES, text);
    // An unknown name leaves out as it was. Matching is exact, so "Info" is refused.
    if (found) out = *found;
    return found.has_value();
}

bool Log::Wanted(LogLevel level) {
    return g_capture || (g_enabled && level >= g_min);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (g_capture) g_captured.emplace_back(message);
    if (!g_enabled || level < g_min) return;
    switch (level) {
        case LogLevel::Info:
            // The message is passed as an argument, so braces in it are not read as format fields.
            Logger().info("{}", message);
            break;
        case LogLevel::Warning:
            Logger().warn("{}", message);
            break;
        case LogLevel::Error:
            Logger().error("{}", message);
            break;
    }
}

void Log::Exception(const std::exception& e) {
    Exception(std::string_view(e.what()));
}
void Log::Exception(std::string_view what) {
    Write(LogLevel::Error, Format("[Exception]{0}", what));
}

void Log::StartCapture() {
    g_captured.clear();
    g_capture = true;
}
// The captured lines stay readable until the next StartCapture.
void Log::StopCapture() {
    g_capture = false;
}
const std::vector<std::string>& Log::Captured() {
    return g_captured;
}
bool Log::CapturedContains(std::string_view text) {
    for (auto& l : g_captured)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ll

#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Format.h"

namespace ll {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The game's log: three levels, a switch that mutes everything, and an optional
// capture of recent lines for tests.
class Log {
  public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    static bool ParseLevel(std::string_view text, LogLevel& out);

    static void Write(LogLevel level, std::string_view message);
    // The line would be written or captured: a line nobody keeps is not
    // formatted, so muted logging costs no string.
    static bool Wanted(LogLevel level);
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }

    template <typename... Args>
    static void Info(FormatString<std::type_identity_t<Args>...> f, const Args&... args) {
        if (Wanted(LogLevel::Info)) Write(LogLevel::Info, VFormat(f.text, {MakeFormatArg(args)...}));
    }
    template <typename... Args>
    static void Warning(FormatString<std::type_identity_t<Args>...> f, const Args&... args) {
        if (Wanted(LogLevel::Warning)) Write(LogLevel::Warning, VFormat(f.text, {MakeFormatArg(args)...}));
    }
    template <typename... Args>
    static void Error(FormatString<std::type_identity_t<Args>...> f, const Args&... args) {
        if (Wanted(LogLevel::Error)) Write(LogLevel::Error, VFormat(f.text, {MakeFormatArg(args)...}));
    }

    // Writes "[Exception]{0}" with the exception's text at error level.
    static void Exception(const std::exception& e);
    static void Exception(std::string_view what);

    // Test support: every line written (even while muted) is also kept here
    // while capturing is on.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<std::string>& Captured();
    static bool CapturedContains(std::string_view text);
};

}  // namespace ll

#pragma once
#include <map>
#include <string>
#include <variant>

namespace ll {

using AnalyticsValue = std::variant<std::string, long long, double>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

// The desktop build's analytics and attribution service: every event and user
// property becomes one JSON line in analytics.jsonl in the data folder.
class AnalyticsService {
  public:
    static AnalyticsService& Instance();

    // Empty folder: events are kept in memory only (tests, or before boot).
    void Open(const std::string& dataDir);
    void LogEvent(const std::string& name, const AnalyticsParams& params = {});
    void SetUserProperty(const std::string& name, const std::string& value);
    // An attribution event (its own kind in the log); revenue reports carry parameters.
    void LogAttribution(const std::string& name, const AnalyticsParams& params = {});

    // The last line written, for tests.
    const std::string& lastLine() const { return lastLine_; }
    int lineCount() const { return lines_; }

  private:
    void Write(const std::string& line);
    std::string path_;
    std::string lastLine_;
    int lines_ = 0;
};

}  // namespace ll

#include "game/analytics/AnalyticsManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace ll {
namespace {
template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}
}  // namespace

AnalyticsManager& AnalyticsManager::instance() {
    static AnalyticsManager m;
    return m;
}

void AnalyticsManager::LogLevelStartEvent(const std::string& level) {
    Guarded([&] { AnalyticsService::Instance().LogEvent(AnalyticsEvent::LEVEL_START, {{"level", level}}); });
}
void AnalyticsManager::LogLevelCompleteEvent(const std::string& level) {
    Guarded([&] {
        AnalyticsService::Instance().LogEvent(AnalyticsEvent::LEVEL_COMPLETE, {{"level", level}});
    });
}
void AnalyticsManager::LogLevelFailEvent(const std::string& level) {
    Guarded([&] { AnalyticsService::Instance().LogEvent(AnalyticsEvent::LEVEL_FAIL, {{"level", level}}); });
}
void AnalyticsManager::LogEventCheckPoint(int level) {
    Guarded([&] {
        AnalyticsService::Instance().LogEvent(std::string(AnalyticsEvent::COMPLETE_LEVEL) +
                                              std::to_string(level));
    });
}
void AnalyticsManager::SetUserproperties(const std::string& level) {
    Guarded([&] { AnalyticsService::Instance().SetUserProperty("level", level); });
}
void AnalyticsManager::LogLevelPassTutorial() {
    Guarded([&] { AnalyticsService::Instance().LogEvent(AnalyticsEvent::PASS_TUTORIAL); });
}
void AnalyticsManager::LogEventAdsShow(const std::string& eventName, const std::string& position) {
    Guarded([&] { AnalyticsService::Instance().LogEvent(eventName, {{"placement", position}}); });
}
void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
    Guarded([&] {
        AnalyticsParams p{{"placement", placement}};
        if (!error.empty()) p["error"] = error;
        AnalyticsService::Instance().LogEvent(eventName, p);
    });
}

}  // namespace ll

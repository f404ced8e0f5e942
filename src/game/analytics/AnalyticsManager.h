#pragma once
#include <string>

namespace ll {

// Names of the game's analytics events.
struct AnalyticsEvent {
    static constexpr const char* TIMES_PER_FIRST_SECTION = "times_per_first_section";
    static constexpr const char* LEVEL_START = "level_start";
    static constexpr const char* LEVEL_COMPLETE = "level_complete";
    static constexpr const char* LEVEL_FAIL = "level_fail";
    static constexpr const char* COMPLETE_LEVEL = "complete_start";
    static constexpr const char* PASS_TUTORIAL = "pass_tutorial";
    static constexpr const char* ADS_INTER_SHOWS = "ads_inter_shows";
    static constexpr const char* ADS_REWARD_SHOWS = "ads_reward_shows";
};

enum class VirtualCurrencySource { pick_up_in_game = 0, watch_ad_shop = 1 };

// The game's analytics calls. Errors of the service are caught and logged.
class AnalyticsManager {
  public:
    static AnalyticsManager& instance();

    void LogLevelStartEvent(const std::string& level);
    void LogLevelCompleteEvent(const std::string& level);
    void LogLevelFailEvent(const std::string& level);
    // "complete_start" followed by the level number: complete_start5.
    void LogEventCheckPoint(int level);
    void SetUserproperties(const std::string& level);
    void LogLevelPassTutorial();
    void LogEventAdsShow(const std::string& eventName, const std::string& position);
    void LogAdsEvent(const std::string& eventName, const std::string& placement, const std::string& error);
};

}  // namespace ll

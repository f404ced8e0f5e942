#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ll {

enum class NotiType {
    NONE = 0,
    DAILY_12_AM = 1,
    DAILY_9_PM = 2,
    DAILY_RW_AVAILABLE_12 = 3,
    DAILY_RW_AVAILABLE_9 = 4,
    OFFLINE_3_DAY = 5,
    STAGE_REQUIRE_12 = 6,
    STAGE_REQUIRE_9 = 7,
    WEEKEND_11AM = 8,
    WEEKEND_15PM = 9,
    WEEKEND_19PM = 10,
    WEEKEND_22PM = 11,
};

const char* NotiTypeName(NotiType type);
std::optional<NotiType> NotiTypeFromName(const std::string& name);
// The kinds the monthly schedule sends: each needs an authored entry.
inline constexpr NotiType SCHEDULED_NOTI_TYPES[] = {NotiType::DAILY_12_AM,  NotiType::DAILY_9_PM,
                                                    NotiType::WEEKEND_11AM, NotiType::WEEKEND_15PM,
                                                    NotiType::WEEKEND_19PM, NotiType::WEEKEND_22PM};

// One authored notification kind; each entry is also one channel.
class NotiData {
  public:
    std::string channelID;
    std::string channelName;
    std::string channelDes;
    // Authored for the device's channel settings; the game does not read them.
    bool canShowBadge = true;
    bool canBypassDnd = false;
    bool enableLights = false;
    bool enableVibration = true;
    std::vector<int64_t> virationPattern;
    int32_t explicitID = 0;
    std::string title;
    std::string content;
    std::string group;
    std::string smallIconName;
    std::string largeIconName;
    ::ll::NotiType notiType = ::ll::NotiType::NONE;

    const std::string& ChannelID() const { return channelID; }
    void ChannelID(std::string v) { channelID = std::move(v); }
    const std::string& ChannelName() const { return channelName; }
    void ChannelName(std::string v) { channelName = std::move(v); }
    const std::string& ChannelDes() const { return channelDes; }
    void ChannelDes(std::string v) { channelDes = std::move(v); }
    const std::string& Title() const { return title; }
    void Title(std::string v) { title = std::move(v); }
    const std::string& Content() const { return content; }
    void Content(std::string v) { content = std::move(v); }
    const std::string& Group() const { return group; }
    void Group(std::string v) { group = std::move(v); }
    const std::string& SmallIconName() const { return smallIconName; }
    void SmallIconName(std::string v) { smallIconName = std::move(v); }
    const std::string& LargeIconName() const { return largeIconName; }
    void LargeIconName(std::string v) { largeIconName = std::move(v); }
    // Named after the field's type, as the data's accessors are.
    ::ll::NotiType NotiType() const { return notiType; }
    void NotiType(::ll::NotiType v) { notiType = v; }
};

// The notification kinds and their channels (read-only).
class NotificationConfig {
  public:
    std::vector<NotiData> dataList;

    // The first entry of this kind; nothing when none matches.
    const NotiData* FindByType(NotiType type) const;
};

// One weekend slot: its kind and its hour of the day.
struct NotiDataConfig {
    NotiDataConfig(NotiType type_, int time_) : time(time_), type(type_) {}
    int32_t time = 0;
    NotiType type = NotiType::NONE;
};

// The month a schedule was made for (kept as a record; the scheduler uses the
// preferences).
struct ScheduleNotificationProfile {
    ScheduleNotificationProfile(int32_t month_, int32_t year_) : month(month_), year(year_) {}
    int32_t month = 0;
    int32_t year = 0;
};

// The authored notifications file: the kinds and the body texts.
struct NotificationContent {
    NotificationConfig config;
    std::vector<std::string> contents;
};

// Limits of authored texts: a notification shows a line or two.
inline constexpr size_t MAX_NOTI_TEXT_BYTES = 200;
inline constexpr size_t MIN_NOTI_CONTENTS = 1;

// Reads content/data/notifications.json. Every fault found is appended to
// `errors` as "FILE: ENTRY: FIELD: message"; `out` is replaced only when the
// file has none.
void ReadNotificationContent(const std::string& file, NotificationContent& out,
                             std::vector<std::string>& errors);

}  // namespace ll

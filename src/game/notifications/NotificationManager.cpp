#include "game/notifications/NotificationManager.h"

#include <exception>
#include <random>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {
namespace {

// Body texts draw from their own generator: how many reminders a start makes
// depends on the date, and a seeded run's gameplay must not. A seeded run (a test, a
// replay) picks the same texts every time; any other start picks afresh.
std::mt19937& BodyRandom() {
    static std::mt19937 engine{Random::seeded()
                                   ? static_cast<uint32_t>((Random::seed() * 0x9E3779B97F4A7C15ull) >> 32)
                                   : std::random_device{}()};
    return engine;
}

}  // namespace

NotificationManager::NotificationManager() {
    const LocalDateTime now = LocalClock::Now();
    currentDay = now.day;
    currentMonth = now.month;
    currentYear = now.year;
    dateValue = now;
}

void NotificationManager::Start() {
    if (!instance) {
        instance = this;
    } else if (instance != this) {
        scene().Destroy(GetNode());
        return;
    }
    // The game has one scene for the whole run, so this manager outlives
    // everything that could load another.
    if (!isInited) OnInitChannelNoti();
    I_OnInit();
}

void NotificationManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool NotificationManager::HasSettings(const char* action) const {
    if (data && manager) return true;
    Log::Error("NotificationManager: no {} is set; {}", data ? "notification service" : "notification data",
               action);
    return false;
}

void NotificationManager::OnInitChannelNoti() {
    if (!HasSettings("no channel is registered")) return;
    std::vector<NotificationChannel> channels;
    for (const NotiData& d : data->dataList) channels.push_back({d.channelID, d.channelName, d.channelDes});
    manager->RegisterChannels(channels);
    isInited = true;
}

void NotificationManager::I_OnInit() {
    Prefs& prefs = Prefs::Instance();
    monthNoti = prefs.GetInt(PrefKey::monthNoti, 0);
    yearNoti = prefs.GetInt(PrefKey::yearNoti, 0);
    const bool never = monthNoti == 0 && yearNoti == 0;
    if (never || currentYear > yearNoti || (currentYear == yearNoti && currentMonth > monthNoti))
        ScheduleNotification();
    if (manager && manager->OpenedFromNotification()) manager->ClearDisplayed();
}

void NotificationManager::ScheduleNotification() {
    if (!isInited) OnInitChannelNoti();
    if (!HasSettings("nothing is scheduled")) return;
    StartRoutine(NotificationSchedule());
}

Routine NotificationManager::NotificationSchedule() {
    ScheduleMonth();
    co_await NextFrame{};
}

void NotificationManager::ScheduleMonth() {
    // The whole month is one change to the device's schedule.
    struct Changes {
        NotificationService* service;
        explicit Changes(NotificationService* s) : service(s) { service->BeginChanges(); }
        ~Changes() { service->EndChanges(); }
    } changes(manager);
    manager->CancelAllPending();
    const LocalDateTime now = LocalClock::Now();
    const int hour = now.hour;
    const int days = LocalDateTime::DaysInMonth(currentYear, currentMonth);
    monthNoti = currentMonth;
    yearNoti = currentYear;
    ScheduleNotiSaveData();
    const NotiDataConfig weekendSlots[] = {{NotiType::WEEKEND_11AM, 11},
                                           {NotiType::WEEKEND_15PM, 15},
                                           {NotiType::WEEKEND_19PM, 19},
                                           {NotiType::WEEKEND_22PM, 22}};
    for (int d = currentDay; d <= days; ++d) {
        dateValue = LocalDateTime{currentYear, currentMonth, d, 0, 0, 0};
        const bool today = d == now.day;
        if (!CheckWeekend(dateValue)) {
            if (!today || hour <= 11)
                SetUpNoti12amAnd9pm(NotiType::DAILY_12_AM, NotiType::DAILY_9_PM, false);
            else if (hour <= 20)
                SetUpNoti12amAnd9pm(NotiType::NONE, NotiType::DAILY_9_PM, false);
            continue;
        }
        Log::Error("===date: {}", dateValue.DayOfWeekName());
        std::vector<NotiDataConfig> list;
        for (const NotiDataConfig& slot : weekendSlots)
            if (!today || slot.time > hour) list.push_back(slot);
        SetUpNotiWeekend(list, false);
    }
}

bool NotificationManager::CheckWeekend(const LocalDateTime& date) {
    const int dow = date.DayOfWeek();
    return dow == 0 || dow == 6;
}

void NotificationManager::SetUpNoti12amAnd9pm(NotiType type12, NotiType type9, bool isNexMonth) {
    if (type12 != NotiType::NONE) SendNotification(type12, FireTime(target12am, isNexMonth));
    SendNotification(type9, FireTime(target9pm, isNexMonth));
}

void NotificationManager::SetUpNotiWeekend(const std::vector<NotiDataConfig>& listData, bool isNexMonth) {
    for (const NotiDataConfig& slot : listData) SendNotification(slot.type, FireTime(slot.time, isNexMonth));
}

LocalDateTime NotificationManager::FireTime(int hourTarget, bool isNexMonth) const {
    LocalDateTime now = LocalClock::Now();
    const int hour = now.hour, minute = now.minute, second = now.second;
    if (isNexMonth) now = now.AddMonths(1);
    return now.AddDays(dateValue.day - currentDay)
        .AddHours(hourTarget - hour)
        .AddMinutes(-minute)
        .AddSeconds(-second);
}

void NotificationManager::ScheduleNotiSaveData() {
    Prefs& prefs = Prefs::Instance();
    prefs.SetInt(PrefKey::monthNoti, monthNoti);
    prefs.SetInt(PrefKey::yearNoti, yearNoti);
}

void NotificationManager::SendNotification(NotiType notiType, const LocalDateTime& fireTime) {
    // One notification that cannot be made is lost alone; the schedule goes on.
    try {
        const NotiData* entry = data ? data->FindByType(notiType) : nullptr;
        if (!entry) return;
        if (contents.empty()) throw std::out_of_range("no body texts in contents");
        std::uniform_int_distribution<size_t> pick(0, contents.size() - 1);
        const std::string& body = contents[pick(BodyRandom())];
        SendNotification(APP_DISPLAY_NAME, body, fireTime, std::nullopt, false, entry->channelID,
                         entry->smallIconName, entry->largeIconName);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           const LocalDateTime& deliveryTime, std::optional<int> badgeNumber,
                                           bool /*reschedule*/, const std::string& channel,
                                           const std::string& smallIcon, const std::string& largeIcon) {
    if (!manager) throw std::logic_error("no notification service");
    NotificationRequest n;
    n.title = title;
    n.body = body;
    n.group = channel.empty() ? channelId : channel;
    n.deliveryTime = deliveryTime;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    if (badgeNumber) n.badgeNumber = badgeNumber;
    manager->Schedule(n);
}

void NotificationManager::CancelPendingNotificationItem(int item) {
    if (manager) manager->CancelPending(item);
}

}  // namespace ll

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/NotificationService.h"
#include "game/notifications/NotiData.h"

namespace ll {

// Schedules the month's reminders at the first start of the game in a
// calendar month: two a weekday, four a day at weekends, from now to the end of
// the month. Starts by itself; nothing else calls it.
class NotificationManager : public Component {
  public:
    static inline NotificationManager* instance = nullptr;
    // The title of every notification.
    static constexpr const char* APP_DISPLAY_NAME = "Last Lane";

    std::shared_ptr<const NotificationConfig> data;
    std::vector<std::string> contents;
    NotificationService* manager = nullptr;
    bool isInited = false;
    std::string channelId = "default_channel";
    int32_t monthNoti = 0;
    int32_t yearNoti = 0;
    int32_t target12am = 12;  // noon, whatever the name says
    int32_t target9pm = 21;
    // The day the schedule starts from: the local date when the manager is made.
    int32_t currentDay = 0;
    int32_t currentMonth = 0;
    int32_t currentYear = 0;
    LocalDateTime dateValue;

    NotificationManager();

    void Start() override;
    void OnDestroy() override;

    void I_OnInit();
    void OnInitChannelNoti();
    void ScheduleNotification();
    Routine NotificationSchedule();
    static bool CheckWeekend(const LocalDateTime& date);
    void SetUpNoti12amAnd9pm(NotiType type12, NotiType type9, bool isNexMonth);
    void SetUpNotiWeekend(const std::vector<NotiDataConfig>& listData, bool isNexMonth);
    LocalDateTime FireTime(int hourTarget, bool isNexMonth) const;
    void ScheduleNotiSaveData();
    void SendNotification(NotiType notiType, const LocalDateTime& fireTime);
    void SendNotification(const std::string& title, const std::string& body,
                          const LocalDateTime& deliveryTime, std::optional<int> badgeNumber, bool reschedule,
                          const std::string& channelId, const std::string& smallIcon,
                          const std::string& largeIcon);
    void CancelPendingNotificationItem(int item);

  private:
    // The schedule's work, done at once in the routine's first step.
    void ScheduleMonth();
    bool HasSettings(const char* action) const;
};

}  // namespace ll

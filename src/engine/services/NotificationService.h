#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ll {

// A local wall-clock date and time (no time zone: what the player's clock shows).
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    // The machine's local time now.
    static LocalDateTime SystemNow();
    // "YYYY-MM-DD HH:MM" (seconds optional as ":SS"); nothing when malformed
    // or not a real date (years 1970 to 9999).
    static std::optional<LocalDateTime> Parse(const std::string& text);
    // "YYYY-MM-DD HH:MM".
    std::string Format() const;
    // "YYYY-MM-DD HH:MM:SS", the form systemd calendars take.
    std::string FormatSeconds() const;
    bool IsValid() const;

    // Days of a month (month 1-12), leap years counted.
    static int DaysInMonth(int year, int month);
    // 0 Sunday, 1 Monday ... 6 Saturday.
    int DayOfWeek() const;
    // "Monday" ... "Sunday".
    std::string DayOfWeekName() const;

    LocalDateTime AddDays(int days) const;
    LocalDateTime AddHours(int hours) const;
    LocalDateTime AddMinutes(long long minutes) const;
    LocalDateTime AddSeconds(long long seconds) const;
    // One calendar month later keeps the day, clamped to the month's last day.
    LocalDateTime AddMonths(int months) const;

    // Seconds since 1970-01-01 00:00 of this same clock; orders two readings.
    long long SerialSeconds() const;
    static LocalDateTime FromSerialSeconds(long long seconds);

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Where "now" comes from: the system clock, unless a run (--now) or a test
// fixes it.
class LocalClock {
  public:
    static LocalDateTime Now();
    // The same moment on the system clock (seconds): now, or the fixed time read as local time.
    static std::chrono::sys_seconds SystemTime();
    static void SetFixed(std::optional<LocalDateTime> fixed);
};

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

// One notification to deliver at a local time.
struct NotificationRequest {
    int id = 0;  // given by the service when scheduled
    std::string title;
    std::string body;
    std::string group;  // the channel identifier
    LocalDateTime deliveryTime;
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int> badgeNumber;
};

// The platform's local notifications, shown while the app is closed.
class NotificationService {
  public:
    virtual ~NotificationService() = default;

    virtual void RegisterChannels(const std::vector<NotificationChannel>& channels) = 0;
    virtual void CancelAllPending() = 0;
    // Schedules one; returns its identifier.
    virtual int Schedule(const NotificationRequest& request) = 0;
    virtual void CancelPending(int id) = 0;
    // Whether this run was started by tapping a notification.
    virtual bool OpenedFromNotification() const = 0;
    // Clears every notification already on display.
    virtual void ClearDisplayed() = 0;

    // Brackets many changes made at once (a whole schedule); a service that
    // stores them may write once at the end instead of after each.
    virtual void BeginChanges() {}
    virtual void EndChanges() {}

    // The installed service; an in-memory schedule when none is. Never null.
    static NotificationService& Get();
    // Installs a service for the lifetime of the program or a test; nullptr
    // returns to the default.
    static void Install(NotificationService* service);
};

// Starts a program from an argument list; false when it could not be started.
using NotificationSpawnFn = std::function<bool(const std::vector<std::string>& argv)>;

// Delivery while the game is closed on a Linux desktop: one per-user systemd
// timer per pending notification, running notify-send through the game's own
// "--deliver-notification" mode so a click can start the game. Every program
// is started with a fixed argument vector, never through a shell.
class DesktopTimers {
  public:
    static constexpr const char* UNIT_PREFIX = "lastlane-reminder-";

    DesktopTimers(std::string gameExecutable, std::vector<std::string> gameArgs, NotificationSpawnFn spawn);
    // Whether systemd-run and notify-send are on PATH and the user's service
    // manager answers.
    static bool Available();

    // The systemd-run command for one notification.
    std::vector<std::string> ScheduleCommand(const NotificationRequest& request) const;
    // The systemctl command that stops one notification's timer.
    std::vector<std::string> CancelCommand(int id) const;

    // Stops the unit that shows one delivered notification, which takes its
    // bubble down.
    std::vector<std::string> DismissCommand(int id) const;

    void Schedule(const NotificationRequest& request);
    void Cancel(int id);
    void Dismiss(int id);

  private:
    std::string gameExecutable_;
    std::vector<std::string> gameArgs_;  // passed along to the started game (the data folder)
    NotificationSpawnFn spawn_;
};

// Shows one notification with notify-send and waits; when the player clicks
// it, replaces this process with the game started with "--from-notification"
// and `gameArgs`. Returns the exit status for the delivering process.
int DeliverNotification(const std::string& gameExecutable, const std::vector<std::string>& gameArgs,
                        const std::string& title, const std::string& body, const std::string& icon);

// The schedule kept in "notifications.json" in the data folder: always kept,
// whatever else delivers the notifications, so the game can list it. Each
// change is written at once (atomically). Optional desktop timers follow it.
// Made on an empty folder it keeps the schedule in memory only.
class StoredNotificationService : public NotificationService {
  public:
    static constexpr const char* FILE_NAME = "notifications.json";
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;
    // Limits a stored entry must keep to be used.
    static constexpr size_t MAX_TEXT_BYTES = 1024;
    static constexpr int MAX_PENDING = 1000;

    explicit StoredNotificationService(std::string dir);

    // Reads the stored schedule. A file that cannot be read is moved aside as
    // ".corrupt"; an entry with a value out of range is dropped with a line
    // naming the file, the entry and the field. False when something was wrong.
    bool Load();
    bool Save();

    void SetTimers(std::unique_ptr<DesktopTimers> timers);
    void SetOpenedFromNotification(bool opened) { openedFromNotification_ = opened; }

    void RegisterChannels(const std::vector<NotificationChannel>& channels) override;
    void CancelAllPending() override;
    int Schedule(const NotificationRequest& request) override;
    void CancelPending(int id) override;
    bool OpenedFromNotification() const override { return openedFromNotification_; }
    void BeginChanges() override { ++batchDepth_; }
    void EndChanges() override;
    // The stored schedule knows no tray: the notifications whose time has
    // come (by LocalClock) count as displayed and are dropped.
    void ClearDisplayed() override;

    const std::vector<NotificationRequest>& pending() const { return pending_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    std::string path() const;

  private:
    std::string dir_;
    std::vector<NotificationChannel> channels_;
    std::vector<NotificationRequest> pending_;
    int nextId_ = 1;
    bool openedFromNotification_ = false;
    int batchDepth_ = 0;
    bool unsaved_ = false;
    // Writes now, or at the end of the open batch.
    void Changed();
    std::unique_ptr<DesktopTimers> timers_;
};

// The schedule as a table: delivery time, kind (the channel), title, body;
// in delivery order.
std::string FormatNotificationTable(const std::vector<NotificationRequest>& pending);

}  // namespace ll

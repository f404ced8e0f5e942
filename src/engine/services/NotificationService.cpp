/*
 * Keeps the list of reminders due at local times, mirrors it to a JSON file and, when desktop
 * timers are attached, to systemd user units. A scheduled request is checked, given an id and
 * stored; its timer is then started and the file written, the write waiting while a batch is open.
 * When a timer fires, the game executable runs in delivery mode, which shows the bubble and starts
 * the game on a click. The date arithmetic underneath works on a wall clock without time zones,
 * and one replaceable "now" decides which reminders count as displayed. The fixed time and the
 * installed service are plain globals with no locking.
 */
#include "engine/services/NotificationService.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/Process.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {

// While this is empty the system clock is read; once set, the time stands still at that value
// until it is changed.
std::optional<LocalDateTime> g_fixedNow;
// Not owned: whoever installs a service must keep it alive until another one, or nullptr, is
// installed.
NotificationService* g_notifications = nullptr;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int y, int m, int d) {
    // Counts years from March, so a leap day falls at the end of its year and no later month has
    // to allow for it. January and February belong to the year before.
    y -= m <= 2;
    // Splits time into 400-year cycles. The 399 makes the division round down for negative years,
    // which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Day of the March-based year. The factor 153/5 reproduces the 31, 30, 31, 30, 31 day pattern
    // of the months: 1 March gives 0 and 1 April gives (153 + 2) / 5 = 31.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A cycle has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil step by step: shift to the March-based origin, find the cycle, then the
// year, month and day within it. The two must keep the same constants, or a date will not survive
// the trip through serial seconds.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not
    // spill into the next one. Day 0 has doe 135080: (135080 - 92 + 3 - 0) / 365 = 369.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous year, so they get the one back.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Division rounding towards negative infinity, where C++ rounds towards zero. FloorDiv(-1, 86400)
// is 0 - 1 = -1, so a moment just before 1970 lands on the day before. The divisor must not be
// zero.
long long FloorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Takes exactly `digits` decimal digits and no sign or space. On failure `out` may hold a partial
// value, so callers must discard it. The callers ask for at most four digits, which cannot
// overflow an int.
bool ReadNumber(const std::string& s, size_t at, size_t digits, int& out) {
    if (at + digits > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

// ---- LocalDateTime ----

LocalDateTime LocalDateTime::SystemNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second may be reported as 60, which IsValid would refuse, so it is held at 59.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)};
}

std::optional<LocalDateTime> LocalDateTime::Parse(const std::string& text) {
    LocalDateTime t;
    // The two accepted lengths are without and with ":SS". This test has to come first, because
    // the lines below index fixed positions.
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
    if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) ||
        !ReadNumber(text, 8, 2, t.day) || !ReadNumber(text, 11, 2, t.hour) ||
        !ReadNumber(text, 14, 2, t.minute))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !ReadNumber(text, 17, 2, t.second))) return std::nullopt;
    // Digits in the right places are not yet a date: "2024-02-30 10:00" gets this far and is
    // refused, as that February has 29 days.
    if (!t.IsValid()) return std::nullopt;
    return t;
}

bool LocalDateTime::IsValid() const {
    return year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

std::string LocalDateTime::Format() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    return buf;
}

std::string LocalDateTime::FormatSeconds() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

int LocalDateTime::DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Answers 0 for an impossible month instead of reading outside the table.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The remainder lies between -6 and 6 for dates on either side of 1970, and adding 11 makes it
// positive. 11 is 4 (Thursday) plus a full week, so day 0 gives 11 % 7 = 4.
int LocalDateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((DaysFromCivil(year, month, day) % 7) + 11) % 7);
}

std::string LocalDateTime::DayOfWeekName() const {
    static constexpr const char* NAMES[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    return NAMES[DayOfWeek()];
}

// Treats every day as 86400 seconds, with no daylight saving changes. Differences are therefore
// wall-clock differences, not necessarily elapsed time.
long long LocalDateTime::SerialSeconds() const {
    return DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::FromSerialSeconds(long long s) {
    LocalDateTime t;
    // Rounding down keeps the rest within 0 to 86399 for negative input too: -1 gives day -1 and
    // rest 86399, which is 1969-12-31 23:59:59.
    const long long days = FloorDiv(s, 86400);
    long long rest = s - days * 86400;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// The minute, hour and day variants all come through here, so carries over midnight, month ends
// and years are handled in one place. Adding days keeps the time of day, since a day has a fixed
// length here.
LocalDateTime LocalDateTime::AddSeconds(long long seconds) const {
    return FromSerialSeconds(SerialSeconds() + seconds);
}
LocalDateTime LocalDateTime::AddMinutes(long long minutes) const {
    return AddSeconds(minutes * 60);
}
LocalDateTime LocalDateTime::AddHours(int hours) const {
    return AddSeconds(hours * 3600LL);
}
LocalDateTime LocalDateTime::AddDays(int days) const {
    return AddSeconds(days * 86400LL);
}

LocalDateTime LocalDateTime::AddMonths(int months) const {
    LocalDateTime t = *this;
    // Numbers the months continuously from year 0, so a negative step crosses the year correctly:
    // January 2024 minus one is 24287, which is year 2023 and month 12.
    const long long index = static_cast<long long>(year) * 12 + (month - 1) + months;
    t.year = static_cast<int>(FloorDiv(index, 12));
    t.month = static_cast<int>(index - static_cast<long long>(t.year) * 12) + 1;
    // 2024-01-31 plus one month becomes 2024-02-29. The original day is not remembered, so another
    // month from there gives 03-29; to repeat a monthly date, add the months to the first date.
    t.day = std::min(day, DaysInMonth(t.year, t.month));
    return t;
}

LocalDateTime LocalClock::Now() {
    return g_fixedNow ? *g_fixedNow : LocalDateTime::SystemNow();
}

std::chrono::sys_seconds LocalClock::SystemTime() {
    using namespace std::chrono;
    if (!g_fixedNow) return floor<seconds>(system_clock::now());
    std::tm tm{};
    tm.tm_year = g_fixedNow->year - 1900;
    tm.tm_mon = g_fixedNow->month - 1;
    tm.tm_mday = g_fixedNow->day;
    tm.tm_hour = g_fixedNow->hour;
    tm.tm_min = g_fixedNow->minute;
    tm.tm_sec = g_fixedNow->second;
    tm.tm_isdst = -1;  // whatever the zone says for that date
    // mktime reads the fields in the machine's time zone, so the same fixed time can give
    // different system times on machines in different zones.
    return sys_seconds{seconds{std::mktime(&tm)}};
}

void LocalClock::SetFixed(std::optional<LocalDateTime> fixed) {
    g_fixedNow = fixed;
}

// ---- Desktop timers ----

DesktopTimers::DesktopTimers(std::string gameExecutable, std::vector<std::string> gameArgs,
                             NotificationSpawnFn spawn)
    : gameExecutable_(std::move(gameExecutable)), gameArgs_(std::move(gameArgs)), spawn_(std::move(spawn)) {}

namespace {

// Runs a program with a fixed argument vector and waits for it; its output
// goes to `out` (or /dev/null). The exit status, or -1 when it did not start.
int RunAndWait(const std::vector<std::string>& argv, std::string* out) {
    // Without a program name args[0] would be the null terminator.
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the call. The array is built before the fork
    // so that the child has nothing to allocate.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 puts on
    // descriptor 1 does not inherit the flag and stays open.
    if (out && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    pid_t child = ::fork();
    if (child < 0) {
        if (out) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
        }
        return -1;
    }
    // The child leaves through exec or _exit and never returns into the game's code. _exit skips
    // the exit handlers and stdio buffers copied from the parent. A program that cannot be
    // executed shows up as status 127, while -1 stands for a failed pipe or fork.
    if (child == 0) {
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(out ? pipeFds[1] : null, 1);
            ::dup2(null, 2);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // The parent must close its own write end, or read would never see the end of the output. The
    // pipe is emptied before waiting, because a child blocked on a full pipe would never exit.
    if (out) {
        ::close(pipeFds[1]);
        char buf[256];
        ssize_t got;
        while ((got = ::read(pipeFds[0], buf, sizeof buf)) != 0) {
            if (got < 0) {
                if (errno == EINTR) continue;
                break;
            }
            out->append(buf, static_cast<size_t>(got));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    // A signal can interrupt the wait; trying again gets the status and leaves no zombie behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool DesktopTimers::Available() {
    if (!IsOnPath("systemd-run") || !IsOnPath("notify-send") || !IsOnPath("systemctl")) return false;
    // Any answer (running, degraded, starting) means a user manager is there;
    // none means there is no session to hold the timers.
    std::string state;
    // The exit status is ignored on purpose: systemctl also exits non-zero for states such as
    // "degraded", in which timers can still be held. The printed word decides.
    RunAndWait({"systemctl", "--user", "is-system-running"}, &state);
    while (!state.empty() && (state.back() == '\n' || state.back() == ' ')) state.pop_back();
    return !state.empty() && state != "offline";
}

// The unit name carries the notification's id, and CancelCommand and DismissCommand rebuild the
// same name, so the three must change together. What follows the executable is the game's own
// command line: its usual arguments, then the delivery switch with title, body and icon.
// AccuracySec lets systemd fire up to a minute late.
std::vector<std::string> DesktopTimers::ScheduleCommand(const NotificationRequest& n) const {
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--on-calendar=" + n.deliveryTime.FormatSeconds(),
                                     "--timer-property=AccuracySec=1min",
                                     "--unit=" + std::string(UNIT_PREFIX) + std::to_string(n.id),
                                     gameExecutable_};
    argv.insert(argv.end(), gameArgs_.begin(), gameArgs_.end());
    argv.insert(argv.end(), {"--deliver-notification", n.title, n.body, n.smallIcon});
    return argv;
}

std::vector<std::string> DesktopTimers::CancelCommand(int id) const {
    return {"systemctl", "--user", "stop", std::string(UNIT_PREFIX) + std::to_string(id) + ".timer"};
}

// A timer that cannot be set is logged and not thrown, so the notification stays in the stored
// schedule.
void DesktopTimers::Schedule(const NotificationRequest& request) {
    if (!spawn_ || !spawn_(ScheduleCommand(request)))
        Log::Warning("Could not set the desktop timer of the notification at {}",
                     request.deliveryTime.Format());
}

// Stops the ".timer" unit, which prevents a delivery still to come; Dismiss stops the ".service"
// unit of one already running. Neither looks at the result of the start.
void DesktopTimers::Cancel(int id) {
    if (spawn_) spawn_(CancelCommand(id));
}

std::vector<std::string> DesktopTimers::DismissCommand(int id) const {
    return {"systemctl", "--user", "stop", std::string(UNIT_PREFIX) + std::to_string(id) + ".service"};
}

void DesktopTimers::Dismiss(int id) {
    if (spawn_) spawn_(DismissCommand(id));
}

int DeliverNotification(const std::string& gameExecutable, const std::vector<std::string>& gameArgs,
                        const std::string& title, const std::string& body, const std::string& icon) {
    std::string clicked;
    // With an action given, notify-send stays until the bubble is closed and prints the name of
    // the chosen action, so this call can block for as long as the bubble is open.
    const int status = RunAndWait(
        {"notify-send", "--app-name=" + title, "--icon=" + icon, "--action=open=Play", title, body},
        &clicked);
    // An older notify-send knows no actions: the reminder is still shown, without the click.
    if (status != 0)
        return RunAndWait({"notify-send", "--app-name=" + title, "--icon=" + icon, title, body}, nullptr) == 0
                   ? 0
                   : 1;
    // The output ends in a newline, hence the comparison of the start only. Empty output means the
    // bubble went away without a click, which is still a successful delivery.
    if (clicked.rfind("open", 0) != 0) return 0;
    std::vector<std::string> argv = {gameExecutable, "--from-notification"};
    argv.insert(argv.end(), gameArgs.begin(), gameArgs.end());
    return StartDetached(argv) ? 0 : 1;
}

// ---- Stored schedule ----

NotificationService& NotificationService::Get() {
    // An empty folder name means memory only: Load and Save return true without touching a file.
    // The object lives until the program ends, so its schedule is shared by all who call Get while
    // nothing is installed.
    static StoredNotificationService inMemory{std::string()};
    return g_notifications ? *g_notifications : inMemory;
}

void NotificationService::Install(NotificationService* service) {
    g_notifications = service;
}

StoredNotificationService::StoredNotificationService(std::string dir) : dir_(std::move(dir)) {}

std::string StoredNotificationService::path() const {
    return dir_.empty() ? std::string() : dir_ + "/" + FILE_NAME;
}

// Entries already pending get no timer from this; the timers hear of later changes only. Passing
// null detaches them.
void StoredNotificationService::SetTimers(std::unique_ptr<DesktopTimers> timers) {
    timers_ = std::move(timers);
}

bool StoredNotificationService::Load() {
    // Cleared before reading, so a load that fails leaves an empty, usable schedule and not a
    // mixture with the old one.
    channels_.clear();
    pending_.clear();
    nextId_ = 1;
    if (dir_.empty()) return true;
    const std::string file = path();
    std::string text;
    bool missing = false, tooLarge = false;
    if (!ReadWholeFile(file, text, &missing, MAX_FILE_BYTES, &tooLarge)) {
        // No file yet is the normal first start, not an error.
        if (missing) return true;
        MoveAsideCorrupt(file, tooLarge ? "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes"
                                        : std::string(std::strerror(errno ? errno : EIO)));
        return false;
    }
    // The false argument makes the parser return a discarded value on bad input instead of
    // throwing.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        MoveAsideCorrupt(file, j.is_discarded() ? "not valid JSON" : "not a JSON object");
        return false;
    }
    bool clean = true;
    // Reads one text field and logs its own error, so callers just drop the entry. An absent
    // optional field leaves `out` as it was, but one that is present with the wrong type or size
    // still fails.
    auto textOf = [&](const nlohmann::json& e, const char* key, const std::string& where, std::string& out,
                      bool required) {
        auto it = e.find(key);
        if (it == e.end() && !required) return true;
        if (it == e.end() || !it->is_string() || it->get_ref<const std::string&>().size() > MAX_TEXT_BYTES) {
            Log::Error("{}: {}: {}: must be a text of at most {} bytes; the entry is dropped", file, where,
                       key, MAX_TEXT_BYTES);
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    // A field that should be a list and is not: reported, and read as empty.
    auto listOf = [&](const char* key) -> const nlohmann::json* {
        auto it = j.find(key);
        // An absent list reads as empty and does not mark the file as damaged.
        if (it == j.end()) return nullptr;
        if (it->is_array()) return &*it;
        Log::Error("{}: {}: not a list; its entries are dropped", file, key);
        clean = false;
        return nullptr;
    };
    if (const nlohmann::json* it = listOf("channels")) {
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& e = (*it)[i];
            const std::string where = "channels[" + std::to_string(i) + "]";
            NotificationChannel c;
            if (!e.is_object() || !textOf(e, "id", where, c.id, true) ||
                !textOf(e, "name", where, c.name, true) ||
                !textOf(e, "description", where, c.description, false)) {
                clean = false;
                continue;
            }
            channels_.push_back(std::move(c));
        }
    }
    int maxId = 0;
    if (const nlohmann::json* it = listOf("pending")) {
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& e = (*it)[i];
            const std::string where = "pending[" + std::to_string(i) + "]";
            NotificationRequest n;
            std::string when;
            // The chain stops at the first bad field, so an entry is reported once.
            bool ok = e.is_object() && textOf(e, "title", where, n.title, true) &&
                      textOf(e, "body", where, n.body, true) && textOf(e, "group", where, n.group, true) &&
                      textOf(e, "smallIcon", where, n.smallIcon, false) &&
                      textOf(e, "largeIcon", where, n.largeIcon, false) &&
                      textOf(e, "deliveryTime", where, when, true);
            if (ok) {
                auto id = e.find("id");
                std::optional<LocalDateTime> t = LocalDateTime::Parse(when);
                // The type is tested before the value is fetched. The upper bound leaves room for
                // the next id, one above the largest, to fit in an int.
                if (id == e.end() || !id->is_number_integer() || id->get<long long>() < 1 ||
                    id->get<long long>() > 1'000'000'000) {
                    Log::Error("{}: {}: id: must be a whole number from 1; the entry is dropped", file,
                               where);
                    ok = false;
                } else if (!t) {
                    Log::Error(
                        "{}: {}: deliveryTime: \"{}\" is not a date \"YYYY-MM-DD HH:MM\"; the entry is "
                        "dropped",
                        file, where, when);
                    ok = false;
                } else if (auto b = e.find("badge");
                           b != e.end() && (!b->is_number_integer() || b->get<long long>() < 0 ||
                                            b->get<long long>() > 9999)) {
                    Log::Error("{}: {}: badge: must be a whole number from 0 to 9999; the entry is dropped",
                               file, where);
                    ok = false;
                } else {
                    n.id = id->get<int>();
                    n.deliveryTime = *t;
                    // `b` was declared in the condition above and is still in scope here. Without
                    // a badge in the file the number stays unset, which differs from 0.
                    if (b != e.end()) n.badgeNumber = b->get<int>();
                }
            } else if (!e.is_object()) {
                Log::Error("{}: {}: not an object; the entry is dropped", file, where);
            }
            // Counts entries kept so far, so dropped ones do not use up the limit and the earliest
            // valid ones in the file win.
            if (ok && static_cast<int>(pending_.size()) >= MAX_PENDING) {
                Log::Error("{}: {}: more than {} pending; the entry is dropped", file, where, MAX_PENDING);
                ok = false;
            }
            if (!ok) {
                clean = false;
                continue;
            }
            maxId = std::max(maxId, n.id);
            pending_.push_back(std::move(n));
        }
    }
    // New ids start above every id kept: 3 and 7 give 8, and an empty list gives 1. A repeated id
    // would also mean a repeated systemd unit name.
    nextId_ = maxId + 1;
    if (!clean) Save();  // keep what could be used
    return clean;
}

bool StoredNotificationService::Save() {
    if (dir_.empty()) return true;
    nlohmann::json channels = nlohmann::json::array();
    for (const NotificationChannel& c : channels_)
        channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    nlohmann::json pending = nlohmann::json::array();
    for (const NotificationRequest& n : pending_) {
        // The keys must match those Load looks for. The time is written without seconds, so it
        // reads back at the full minute.
        nlohmann::json e = {{"id", n.id},
                            {"deliveryTime", n.deliveryTime.Format()},
                            {"group", n.group},
                            {"title", n.title},
                            {"body", n.body},
                            {"smallIcon", n.smallIcon},
                            {"largeIcon", n.largeIcon}};
        if (n.badgeNumber) e["badge"] = *n.badgeNumber;
        pending.push_back(std::move(e));
    }
    std::string text;
    // dump throws when a text is not valid UTF-8. Building the whole text first means such a
    // failure leaves the existing file untouched.
    try {
        text = nlohmann::json{{"channels", channels}, {"pending", pending}}.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Cannot save {}: {}", path(), e.what());
        return false;
    }
    std::error_code ec;
    // The error code is not examined; the result of the write below is what the caller gets.
    std::filesystem::create_directories(dir_, ec);
    return AtomicWriteFile(path(), text);
}

// Every change to the lists passes through here. A batch postpones only the file; timers are
// started and stopped at once even inside one.
void StoredNotificationService::Changed() {
    if (batchDepth_ > 0)
        unsaved_ = true;
    else
        Save();
}

void StoredNotificationService::EndChanges() {
    // Batches nest, and only the outermost end writes: after two begins and a change, the first
    // end lowers the depth to 1 and the second one saves. An end without a begin does nothing, and
    // neither does a batch without changes.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && unsaved_) {
        unsaved_ = false;
        Save();
    }
}

void StoredNotificationService::RegisterChannels(const std::vector<NotificationChannel>& channels) {
    channels_ = channels;
    Changed();
}

void StoredNotificationService::CancelAllPending() {
    // The ids are needed to name the timers, so this must come before the list is cleared. The id
    // counter is not reset, so later notifications get fresh ids.
    if (timers_)
        for (const NotificationRequest& n : pending_) timers_->Cancel(n.id);
    pending_.clear();
    Changed();
}

int StoredNotificationService::Schedule(const NotificationRequest& request) {
    // Both checks come before any change, so a throw leaves the list, the timers and the id
    // counter as they were. A date in the past is accepted.
    if (!request.deliveryTime.IsValid())
        throw std::invalid_argument("notification delivery time " + request.deliveryTime.Format() +
                                    " is not a date");
    if (static_cast<int>(pending_.size()) >= MAX_PENDING)
        throw std::length_error("more than " + std::to_string(MAX_PENDING) + " pending notifications");
    NotificationRequest n = request;
    // Whatever id the caller put in the request is replaced.
    n.id = nextId_++;
    pending_.push_back(n);
    if (timers_) timers_->Schedule(n);
    Changed();
    return n.id;
}

void StoredNotificationService::CancelPending(int id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const auto& n) { return n.id == id; });
    // An unknown id, for instance one already cleared as displayed, is ignored and causes no
    // write.
    if (it == pending_.end()) return;
    if (timers_) timers_->Cancel(id);
    pending_.erase(it);
    Changed();
}

void StoredNotificationService::ClearDisplayed() {
    // Read once, so all entries are measured against the same moment. An entry due exactly now
    // counts as displayed.
    const long long now = LocalClock::Now().SerialSeconds();
    const size_t before = pending_.size();
    // The predicate also takes the bubble down. That is sound because erase_if applies it exactly
    // once to each element.
    std::erase_if(pending_, [&](const NotificationRequest& n) {
        if (n.deliveryTime.SerialSeconds() > now) return false;
        if (timers_) timers_->Dismiss(n.id);
        return true;
    });
    if (pending_.size() != before) Changed();
}

std::string FormatNotificationTable(const std::vector<NotificationRequest>& pending) {
    // Sorts pointers, so the caller's list keeps its order and no text is copied. The stable sort
    // leaves notifications with equal times in the order they were given.
    std::vector<const NotificationRequest*> sorted;
    for (const NotificationRequest& n : pending) sorted.push_back(&n);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return a->deliveryTime.SerialSeconds() < b->deliveryTime.SerialSeconds();
    });
    // The starting widths are the lengths of the headings "kind" and "title", so the headings fit
    // even when the list is empty.
    size_t kindWidth = 4, titleWidth = 5;
    for (const auto* n : sorted) {
        kindWidth = std::max(kindWidth, n->group.size());
        titleWidth = std::max(titleWidth, n->title.size());
    }
    // Each column padded to its widest cell, two spaces apart.
    auto cell = [](std::string& out, const std::string& text, size_t width) {
        out += text;
        if (text.size() < width) out.append(width - text.size(), ' ');
        out += "  ";
    };
    std::string out;
    cell(out, "delivery", 20);
    cell(out, "kind", kindWidth);
    cell(out, "title", titleWidth);
    out += "body\n";
    for (const auto* n : sorted) {
        // 16 characters of date and time, a space and three letters of the weekday, as in
        // "2024-05-06 09:00 Mon", fill the 20 columns exactly.
        cell(out, n->deliveryTime.Format() + " " + n->deliveryTime.DayOfWeekName().substr(0, 3), 20);
        cell(out, n->group, kindWidth);
        cell(out, n->title, titleWidth);
        out += n->body;
        out += '\n';
    }
    out += std::to_string(sorted.size()) + (sorted.size() == 1 ? " notification" : " notifications") +
           " pending\n";
    return out;
}

}  // namespace ll

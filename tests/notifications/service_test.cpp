/*
 * Checks what lies beneath the reminder schedule: local date arithmetic, the schedule kept in
 * notifications.json, the systemd user timers for the desktop and the reader of the authored
 * content. The storage tests write with one StoredNotificationService and read with another on the
 * same folder, so only what reached the disk counts. Load answers false when it had to drop or
 * move something aside, and a second load after a repair answers true. The content tests damage
 * copies of the shipped file one at a time and look for the matching error line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"
#include "engine/services/NotificationService.h"
#include "game/notifications/NotiData.h"
#include "lastlane/CommandLine.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace ll;
namespace fs = std::filesystem;
using nlohmann::json;
using test::ReadText;
using test::WriteText;

namespace {

// Reports a bad text without stopping, since a function with a return value cannot use an ASSERT
// macro. The caller then gets a default date.
LocalDateTime ServiceAt(const char* text) {
    auto t = LocalDateTime::Parse(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(LocalDateTime{});
}

// Leaves the id and the badge alone: the service hands out the id when it schedules, and a missing
// badge must stay missing.
NotificationRequest Request(const char* when, const char* body, const char* group = "noon") {
    NotificationRequest n;
    n.title = "Last Lane";
    n.body = body;
    n.group = group;
    n.deliveryTime = ServiceAt(when);
    n.smallIcon = "small";
    n.largeIcon = "large";
    return n;
}

class TempDirTest : public ::testing::Test {
  protected:
    // Some of these tests pin the shared clock. Releasing it here works even when an assertion
    // ends the test early.
    void TearDown() override { LocalClock::SetFixed(std::nullopt); }
    // Must stay above dir, which is initialised from it.
    test::TempDir tempDir;
    const fs::path dir = tempDir.path();
    test::MutedLog log;
};

// ---- Local date and time ----

TEST(LocalDateTime, ParsesOnlyRealDatesInTheDocumentedForm) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The form is strict: two digits for month and day, a space between date and time, optional
    // seconds and nothing after them. The numbers must also name a real day, so 29 February passes
    // in 2028 but not in 2027, and hour 24 is refused. A date before 1970 is refused as well.
    const Case cases[] = {
        {"2027-03-06 16:00", true},
        {"2028-02-29 00:00", true},
        {"2027-12-31 23:59", true},
        {"2027-03-06 16:00:30", true},
        {"2027-02-29 10:00", false},
        {"2027-13-01 10:00", false},
        {"2027-03-06 24:00", false},
        {"2027-03-06 16:60", false},
        {"2027-3-6 16:00", false},
        {"2027-03-06T16:00", false},
        {"2027-03-06", false},
        {"1969-12-31 23:00", false},
        {"", false},
        {"2027-03-06 16:00 ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalDateTime::Parse(c.text).has_value(), c.ok) << c.text;
}

TEST(LocalDateTime, CalendarArithmetic) {
    EXPECT_EQ(ServiceAt("2027-03-06 16:00").DayOfWeekName(), "Saturday");
    EXPECT_EQ(ServiceAt("2027-01-01 00:00").DayOfWeekName(), "Friday");
    EXPECT_EQ(ServiceAt("2000-02-29 00:00").DayOfWeekName(), "Tuesday");
    EXPECT_EQ(LocalDateTime::DaysInMonth(2027, 2), 28);
    EXPECT_EQ(LocalDateTime::DaysInMonth(2028, 2), 29);
    // A year divisible by 100 is a leap year only if 400 divides it too, so 2100 has 28 days in
    // February and 2000 has 29.
    EXPECT_EQ(LocalDateTime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(LocalDateTime::DaysInMonth(2000, 2), 29);
    // Three hours from 22:30 carry over the day, the month and the year at once.
    EXPECT_EQ(ServiceAt("2027-12-31 22:30").AddHours(3).Format(), "2028-01-01 01:30");
    EXPECT_EQ(ServiceAt("2027-03-01 00:10").AddMinutes(-20).Format(), "2027-02-28 23:50");
    EXPECT_EQ(ServiceAt("2027-12-15 08:00").AddMonths(1).Format(), "2028-01-15 08:00");
    // There is no 31 February, so the day is cut back to the last one of the month, the 29th in a
    // leap year.
    EXPECT_EQ(ServiceAt("2028-01-31 08:00").AddMonths(1).Format(), "2028-02-29 08:00");
}

// ---- The stored schedule ----

using StoredScheduleTest = TempDirTest;

TEST_F(StoredScheduleTest, RoundTripsChannelsAndPendingAndKeepsCountingIds) {
    {
        StoredNotificationService s(dir.string());
        ASSERT_TRUE(s.Load());
        s.RegisterChannels({{"noon", "Midday", "at noon"}, {"w22", "Nights", ""}});
        // The quotation marks and the comma in the body would come back changed if the text were
        // not escaped properly in the file.
        NotificationRequest badged = Request("2027-03-06 22:00", "Boss incoming, \"hold\" the lane", "w22");
        badged.badgeNumber = 3;
        EXPECT_EQ(s.Schedule(Request("2027-03-08 12:00", "Reload!")), 1);
        EXPECT_EQ(s.Schedule(badged), 2);
    }
    StoredNotificationService again(dir.string());
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.channels().size(), 2u);
    EXPECT_EQ(again.channels()[0].name, "Midday");
    ASSERT_EQ(again.pending().size(), 2u);
    // The list keeps the order of scheduling, not of delivery: this one is due two days before the
    // entry at index 0.
    const NotificationRequest& n = again.pending()[1];
    EXPECT_EQ(n.id, 2);
    EXPECT_EQ(n.body, "Boss incoming, \"hold\" the lane");
    EXPECT_EQ(n.group, "w22");
    EXPECT_EQ(n.deliveryTime.Format(), "2027-03-06 22:00");
    EXPECT_EQ(n.badgeNumber, 3);
    // A request without a badge must come back without one, not with a badge of 0.
    EXPECT_FALSE(again.pending()[0].badgeNumber);
    // The next id has to lie above the stored ones. Starting again at 1 would give two
    // notifications the same id, and cancelling and the timer names both go by id.
    EXPECT_EQ(again.Schedule(Request("2027-03-09 12:00", "x")), 3) << "ids go on after the stored ones";
    again.CancelPending(1);
    again.CancelAllPending();
    StoredNotificationService third(dir.string());
    ASSERT_TRUE(third.Load());
    EXPECT_TRUE(third.pending().empty());
    // Cancelling empties the pending list only, the channels stay registered.
    EXPECT_EQ(third.channels().size(), 2u);
}

TEST_F(StoredScheduleTest, AnUnreadableFileIsMovedAsideAndTheScheduleStartsEmpty) {
    // The first text is broken JSON. The other two parse, but their top level is a list and a
    // string where an object is needed, and they are treated the same way.
    for (const char* text : {"{not json", "[1, 2]", "\"text\""}) {
        SCOPED_TRACE(text);
        WriteText(dir / "notifications.json", text);
        StoredNotificationService s(dir.string());
        EXPECT_FALSE(s.Load());
        EXPECT_TRUE(s.pending().empty());
        // The bytes are kept unchanged under the new name. From the second round on, a file of
        // that name already exists and has to be replaced.
        EXPECT_EQ(ReadText(dir / "notifications.json.corrupt"), text);
        EXPECT_FALSE(fs::exists(dir / "notifications.json"));
    }
}

TEST_F(StoredScheduleTest, AnEntryOutOfRangeIsDroppedWithALineNamingItAndTheRestIsKept) {
    struct Case {
        const char* field;
        json value;
        const char* message;
    };
    // Each row damages one field of the second entry. An id must be a number from 1 up, so both 0
    // and the text "7" are refused, and 30 February has the right form but is no real day.
    const Case cases[] = {
        {"deliveryTime", "2027-02-30 12:00", "pending[1]: deliveryTime"},
        {"id", 0, "pending[1]: id"},
        {"id", "7", "pending[1]: id"},
        {"badge", -1, "pending[1]: badge"},
        {"body", 5, "pending[1]: body"},
        {"body", std::string(2000, 'z'), "pending[1]: body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::string(" ") + c.value.dump().substr(0, 20));
        json good = {{"id", 1},
                     {"deliveryTime", "2027-03-08 12:00"},
                     {"group", "noon"},
                     {"title", "Last Lane"},
                     {"body", "Reload!"}};
        json bad = good;
        // A different id from the good entry's, so that a clash of ids cannot be the reason for
        // dropping it. The rows about ids overwrite it on the next line.
        bad["id"] = 2;
        bad[c.field] = c.value;
        // The JSON library turns a braced list into an object only if each element is a pair
        // starting with a string, so {good, bad} becomes a list of two entries.
        WriteText(dir / "notifications.json",
                  json{{"channels", json::array()}, {"pending", {good, bad}}}.dump());
        Log::StartCapture();
        StoredNotificationService s(dir.string());
        // False although one entry was kept: the result tells whether the file was read without
        // loss, not whether anything is usable.
        EXPECT_FALSE(s.Load());
        ASSERT_EQ(s.pending().size(), 1u);
        EXPECT_EQ(s.pending()[0].body, "Reload!");
        bool named = false;
        // File name and field must stand in the same line, or a reader of the log could not tell
        // where the fault is.
        for (const std::string& line : Log::Captured())
            named = named || (line.find("notifications.json") != std::string::npos &&
                              line.find(c.message) != std::string::npos);
        EXPECT_TRUE(named);
        // If the repair lived only in memory, the bad entry would still be in the file and this
        // load would fail again.
        StoredNotificationService reread(dir.string());
        EXPECT_TRUE(reread.Load()) << "the repaired schedule is stored";
        EXPECT_EQ(reread.pending().size(), 1u);
    }
}

TEST_F(StoredScheduleTest, AListThatIsNotOneIsReportedAndTheFileRewritten) {
    // One list is an object and the other a number. Both must be reported by the same load, so the
    // first fault does not end the check.
    WriteText(dir / "notifications.json", R"({"channels": {"id": "noon"}, "pending": 3})");
    StoredNotificationService s(dir.string());
    EXPECT_FALSE(s.Load());
    EXPECT_TRUE(s.pending().empty());
    EXPECT_TRUE(Log::CapturedContains("notifications.json: pending: not a list"));
    EXPECT_TRUE(Log::CapturedContains("notifications.json: channels: not a list"));
    StoredNotificationService reread(dir.string());
    EXPECT_TRUE(reread.Load());
}

TEST_F(StoredScheduleTest, ChangesInABatchAreWrittenOnceAtItsEnd) {
    StoredNotificationService s(dir.string());
    // Outside a batch a change is written at once, which puts this entry on the disk before the
    // batch opens.
    s.Schedule(Request("2027-03-06 19:00", "old"));
    s.BeginChanges();
    s.CancelAllPending();
    s.Schedule(Request("2027-03-07 11:00", "new 1"));
    s.Schedule(Request("2027-03-07 15:00", "new 2"));
    // A second reader in the middle of the batch sees the file as a restart would find it: the old
    // schedule whole, not an emptied or half-filled one.
    StoredNotificationService before(dir.string());
    ASSERT_TRUE(before.Load());
    ASSERT_EQ(before.pending().size(), 1u) << "nothing is written inside the batch";
    EXPECT_EQ(before.pending()[0].body, "old");
    s.EndChanges();
    StoredNotificationService after(dir.string());
    ASSERT_TRUE(after.Load());
    ASSERT_EQ(after.pending().size(), 2u);
    EXPECT_EQ(after.pending()[1].body, "new 2");
}

TEST_F(StoredScheduleTest, ClearingTheDisplayedDropsOnlyThoseWhoseTimeHasCome) {
    StoredNotificationService s(dir.string());
    s.Schedule(Request("2027-03-06 19:00", "shown"));
    s.Schedule(Request("2027-03-06 22:00", "to come"));
    // 20:15 lies between the two delivery times, so exactly one of them counts as already shown.
    LocalClock::SetFixed(ServiceAt("2027-03-06 20:15"));
    s.ClearDisplayed();
    ASSERT_EQ(s.pending().size(), 1u);
    EXPECT_EQ(s.pending()[0].body, "to come");
}

TEST_F(StoredScheduleTest, TheTableListsTimeKindTitleAndBodyInDeliveryOrder) {
    // Handed over latest first, so the order in the table can only come from sorting.
    std::vector<NotificationRequest> pending = {Request("2027-03-07 11:00", "Second", "w11"),
                                                Request("2027-03-06 19:00", "First", "w19")};
    const std::string table = FormatNotificationTable(pending);
    const size_t first = table.find("2027-03-06 19:00 Sat");
    const size_t second = table.find("2027-03-07 11:00 Sun");
    // Both must be found before they are compared, because npos is itself a number and could pass
    // the comparison.
    ASSERT_NE(first, std::string::npos) << table;
    ASSERT_NE(second, std::string::npos) << table;
    EXPECT_LT(first, second);
    EXPECT_NE(table.find("w19"), std::string::npos);
    EXPECT_NE(table.find("Last Lane"), std::string::npos);
    EXPECT_NE(table.find("First"), std::string::npos);
    EXPECT_NE(table.find("2 notifications pending"), std::string::npos);
}

TEST(DesktopTimers, OneUserTimerPerNotificationWithFixedArgumentsCancelledByUnitName) {
    std::vector<std::vector<std::string>> started;
    // The third argument stands in for starting a process: it notes the argument list and answers
    // true for success. Nothing runs on the machine, and each entry of the outer list is one
    // command.
    auto timers =
        std::make_unique<DesktopTimers>("/opt/game/lastlane", std::vector<std::string>{"--data-dir", "/d"},
                                        [&](const std::vector<std::string>& argv) {
                                            started.push_back(argv);
                                            return true;
                                        });
    StoredNotificationService s{std::string()};
    // The service owns the timers from here on. Their callback writes to the list declared above
    // them, which therefore outlives both.
    s.SetTimers(std::move(timers));
    // The body is full of characters a shell would act on. Since the command is a list of
    // arguments and no shell is in between, they must arrive unchanged.
    const int id = s.Schedule(Request("2027-03-06 19:00", "It's loaded; $(rm -rf ~) `x` 'quoted'"));
    ASSERT_EQ(started.size(), 1u);
    const std::vector<std::string>& argv = started[0];
    EXPECT_EQ(argv[0], "systemd-run");
    EXPECT_NE(std::find(argv.begin(), argv.end(), "--user"), argv.end());
    EXPECT_NE(std::find(argv.begin(), argv.end(), "--on-calendar=2027-03-06 19:00:00"), argv.end());
    // The unit name is built from the id alone, so a later cancel can find the timer without
    // storing anything more.
    EXPECT_NE(std::find(argv.begin(), argv.end(), "--unit=lastlane-reminder-" + std::to_string(id)),
              argv.end());
    EXPECT_NE(std::find(argv.begin(), argv.end(), "/opt/game/lastlane"), argv.end());
    EXPECT_EQ(std::find(argv.begin(), argv.end(), "sh"), argv.end()) << "never through a shell";
    // The last three arguments are title, body and icon, so they are counted from the end,
    // whatever options come before them.
    EXPECT_EQ(argv.back(), "small");
    EXPECT_EQ(argv[argv.size() - 2], "It's loaded; $(rm -rf ~) `x` 'quoted'")
        << "the body is one argument as it is";
    EXPECT_EQ(argv[argv.size() - 3], "Last Lane");
    // What the timer starts is the game's own delivery mode, with this run's data folder.
    auto game = std::find(argv.begin(), argv.end(), "/opt/game/lastlane");
    CommandLine o;
    // Everything after the program's path is fed to the game's own parser. This ties the two sides
    // together: a change to the option's form on one side only fails here.
    ASSERT_TRUE(ParseCommandLine(std::vector<std::string>(game + 1, argv.end()), o).ok);
    EXPECT_EQ(o.deliverNotification,
              (std::vector<std::string>{"Last Lane", "It's loaded; $(rm -rf ~) `x` 'quoted'", "small"}));
    EXPECT_EQ(o.dataDir, "/d");
    s.Schedule(Request("2027-03-06 22:00", "b"));
    // Forgets the two start commands, so that the list holds nothing but what cancelling runs.
    started.clear();
    s.CancelAllPending();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0],
              (std::vector<std::string>{"systemctl", "--user", "stop", "lastlane-reminder-1.timer"}));
    EXPECT_EQ(started[1],
              (std::vector<std::string>{"systemctl", "--user", "stop", "lastlane-reminder-2.timer"}));

    // Clearing the tray takes down what was shown, and only that.
    s.Schedule(Request("2027-03-06 19:00", "shown"));
    s.Schedule(Request("2027-03-06 22:00", "to come"));
    started.clear();
    LocalClock::SetFixed(ServiceAt("2027-03-06 20:00"));
    s.ClearDisplayed();
    LocalClock::SetFixed(std::nullopt);
    // The stop names the .service unit, not the .timer: the timer has fired by 20:00, and what is
    // on screen belongs to the service it started. Nothing is sent for id 4, which is due at
    // 22:00.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{
                           {"systemctl", "--user", "stop", "lastlane-reminder-3.service"}}));
}

// ---- The authored notifications ----

using NotificationContentTest = TempDirTest;

TEST_F(NotificationContentTest, TheShippedFileHasAnEntryPerScheduledKindAndTenTexts) {
    NotificationContent content;
    std::vector<std::string> errors;
    ReadNotificationContent(std::string(ll::SourceContentDir()) + "/data/notifications.json", content,
                            errors);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(content.contents.size(), 10u);
    // Goes through the game's own list of scheduled kinds, so a kind added there without an entry
    // in the shipped file fails here.
    for (NotiType type : SCHEDULED_NOTI_TYPES) {
        const NotiData* d = content.config.FindByType(type);
        ASSERT_NE(d, nullptr) << NotiTypeName(type);
        EXPECT_FALSE(d->ChannelID().empty());
        EXPECT_FALSE(d->ChannelName().empty());
        EXPECT_FALSE(d->SmallIconName().empty());
    }
    // Not every kind has an entry. The lookup answers null for one that is absent, and callers
    // have to expect that.
    EXPECT_EQ(content.config.FindByType(NotiType::OFFLINE_3_DAY), nullptr);
    EXPECT_EQ(NotificationConfig{}.FindByType(NotiType::DAILY_12_AM), nullptr);
}

TEST_F(NotificationContentTest, EachFaultIsOneLineNamingFileEntryAndField) {
    // Read once. The cases work on copies, so one fault does not carry over into the next.
    const json shipped =
        json::parse(ReadText(std::string(ll::SourceContentDir()) + "/data/notifications.json"));
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    // The expected texts hold positions from the shipped file, so reordering its entries can break
    // them; the duplicate row, for example, needs DAILY_12_AM to come first. The large id,
    // 5000000000, does not fit into 32 bits. The last row has no function, which marks the case
    // that writes broken text instead.
    const Case cases[] = {
        {"unknown kind", [](json& j) { j["dataList"][2]["notiType"] = "WEEKEND_99"; },
         "dataList[2]: notiType: unknown kind \"WEEKEND_99\""},
        {"kind NONE", [](json& j) { j["dataList"][0]["notiType"] = "NONE"; },
         "dataList[0]: notiType: unknown kind"},
        {"missing icon", [](json& j) { j["dataList"][1].erase("smallIconName"); },
         "dataList[1]: smallIconName: missing"},
        {"id out of range", [](json& j) { j["dataList"][0]["explicitID"] = 5000000000LL; },
         "dataList[0]: explicitID"},
        {"negative vibration",
         [](json& j) {
             // Only the second number is wrong, and the message must give its index inside the
             // pattern as well as that of the entry.
             j["dataList"][3]["virationPattern"] = {0, -5};
         },
         "dataList[3]: virationPattern[1]"},
        {"typo", [](json& j) { j["dataList"][4]["chanelName"] = "x"; },
         "dataList[4]: unknown field \"chanelName\""},
        {"duplicate kind", [](json& j) { j["dataList"][1]["notiType"] = j["dataList"][0]["notiType"]; },
         "dataList[1]: notiType: DAILY_12_AM has an entry already"},
        {"empty body", [](json& j) { j["contents"][3] = ""; }, "contents[3]: expected a text"},
        {"body too long", [](json& j) { j["contents"][0] = std::string(300, 'a'); }, "contents[0]"},
        {"no texts", [](json& j) { j["contents"] = json::array(); },
         "contents: needs at least one body text"},
        {"not JSON", nullptr, "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "notifications.json";
        if (c.breakIt) {
            json j = shipped;
            c.breakIt(j);
            WriteText(file, j.dump(2));
        } else {
            WriteText(file, "{\"dataList\": [");
        }
        NotificationContent content;
        // A marker that a failed read must leave in place.
        content.contents = {"kept"};
        std::vector<std::string> errors;
        ReadNotificationContent(file.string(), content, errors);
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // The form is checked for each reported line, while the expected text has to appear in at
        // least one: a single fault may lead to more than one message.
        for (const std::string& e : errors) {
            EXPECT_EQ(e.rfind(file.string() + ": ", 0), 0u) << e;
            EXPECT_EQ(e.find('\n'), std::string::npos);
            found = found || e.find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << errors.front();
        // The result is handed over only when the whole file is good, so a caller keeps what it
        // had and never gets half of a broken file.
        EXPECT_EQ(content.contents, std::vector<std::string>{"kept"}) << "a broken file changes nothing";
    }
}

}  // namespace

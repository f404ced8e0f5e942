/*
 * Checks which reminders NotificationManager asks the platform for from a given moment to the end
 * of that month. Start pins the local clock, makes the manager, gives it data, texts and a fake
 * service, and runs one frame, in which the manager does its work. The tests then read the
 * requests kept by the fake and the month and year stored in Prefs. Those stored values stop a
 * second schedule in the same month, so a table of cases calls Fresh before each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/services/NotificationService.h"
#include "engine/storage/Prefs.h"
#include "game/notifications/NotificationManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace ll;
namespace fs = std::filesystem;

namespace {

// Keeps what the manager asks of the platform.
class FakeNotifications : public NotificationService {
  public:
    // Replaces the list instead of adding to it, so its size is that of the latest registration.
    void RegisterChannels(const std::vector<NotificationChannel>& c) override { channels = c; }
    void CancelAllPending() override {
        ++cancelAllCount;
        pending.clear();
    }
    // Throws before anything is stored, so a refused request leaves no trace in the pending list.
    // The returned id is the position in the list counted from 1.
    int Schedule(const NotificationRequest& request) override {
        if (failAt && request.deliveryTime == *failAt) throw std::runtime_error("the device refused it");
        pending.push_back(request);
        return static_cast<int>(pending.size());
    }
    void CancelPending(int id) override { cancelled.push_back(id); }
    bool OpenedFromNotification() const override { return opened; }
    void ClearDisplayed() override { ++clearCount; }

    std::vector<NotificationChannel> channels;
    std::vector<NotificationRequest> pending;
    std::vector<int> cancelled;
    // The exact moment to refuse. While it is unset, every request is accepted.
    std::optional<LocalDateTime> failAt;
    int cancelAllCount = 0;
    int clearCount = 0;
    bool opened = false;
};

// The channel id doubles as a tag: it comes back as the request's group, so a slot's text shows
// which entry produced it. The large icon carries the same id, which lets a test prove that icon
// and group were taken from one entry.
std::shared_ptr<NotificationConfig> TestConfig() {
    auto config = std::make_shared<NotificationConfig>();
    const std::pair<NotiType, const char*> kinds[] = {
        {NotiType::DAILY_12_AM, "noon"}, {NotiType::DAILY_9_PM, "nine"},  {NotiType::WEEKEND_11AM, "w11"},
        {NotiType::WEEKEND_15PM, "w15"}, {NotiType::WEEKEND_19PM, "w19"}, {NotiType::WEEKEND_22PM, "w22"},
    };
    for (auto [type, id] : kinds) {
        NotiData d;
        d.channelID = id;
        d.channelName = std::string("Channel ") + id;
        d.channelDes = "about " + std::string(id);
        d.smallIconName = "small";
        d.largeIconName = std::string("large_") + id;
        d.notiType = type;
        config->dataList.push_back(d);
    }
    return config;
}

LocalDateTime At(const char* text) {
    auto t = LocalDateTime::Parse(text);
    // An ASSERT macro cannot be used in a function that returns a value, so a bad text is reported
    // here and a default date is handed back.
    EXPECT_TRUE(t) << text;
    return t.value_or(LocalDateTime{});
}

// The schedule's slots as "YYYY-MM-DD HH:MM group", in the order sent.
std::vector<std::string> Slots(const std::vector<NotificationRequest>& pending) {
    std::vector<std::string> out;
    for (const auto& n : pending) out.push_back(n.deliveryTime.Format() + " " + n.group);
    return out;
}
// Compares only the start of the text, so a whole day such as "2027-03-06" and a whole month such
// as "2027-04" both work as the filter. The cut at 11 drops the ten characters of the date and the
// space: "2027-03-06 19:00" becomes "19:00".
std::vector<std::string> SlotsOn(const std::vector<NotificationRequest>& pending, const std::string& day) {
    std::vector<std::string> out;
    for (const auto& n : pending)
        if (n.deliveryTime.Format().rfind(day, 0) == 0)
            out.push_back(n.deliveryTime.Format().substr(11) + " " + n.group);
    return out;
}

class NotificationScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override { Prefs::Instance().Open(dir.string()); }
    void TearDown() override {
        scene.reset();
        // Gives the real clock back. The fixed one is shared by the whole program and would
        // otherwise leak into later tests.
        LocalClock::SetFixed(std::nullopt);
    }
    // A machine that never ran the game, for each case of a table.
    void Fresh() {
        scene.reset();
        // While this points to a manager, the next one takes itself for a copy and destroys
        // itself.
        NotificationManager::instance = nullptr;
        Prefs::Instance().DeleteAll();
        // Assigning a new value clears the counters, the lists and the failure setting but keeps
        // the object's address, which is what managers are given. Anything a case wants on the
        // fake must be set after this call.
        service = FakeNotifications{};
    }
    void Store(int month, int year) {
        // These two keys have to match, letter for letter, the ones the manager reads and writes.
        Prefs::Instance().SetInt("monthNoti", month);
        Prefs::Instance().SetInt("YeahNoti", year);
    }
    // Starts the game at `now`: the manager is made, then runs its first frame.
    NotificationManager* Start(const char* now,
                               std::shared_ptr<const NotificationConfig> config = TestConfig(),
                               std::vector<std::string> contents = {"Zombies!", "Reload!"}) {
        LocalClock::SetFixed(At(now));
        // An existing scene is kept, so calling this twice in a row puts two managers side by
        // side. To play a restart, the caller must reset the scene first.
        if (!scene) scene = std::make_unique<Scene>();
        auto* m = scene->CreateNode("Notifications")->AddComponent<NotificationManager>();
        // The fields must be filled before the first frame, because that is when the manager reads
        // them.
        m->data = std::move(config);
        m->contents = std::move(contents);
        m->manager = &service;
        scene->Frame(1.0f / 60);
        return m;
    }

    // The order of these members matters. The folder path is taken from tempDir, so tempDir has to
    // be built first, and the scene comes last so that it is destroyed before the service its
    // manager points to.
    test::TempDir tempDir;
    const fs::path dir = tempDir.path();
    test::MutedLog log;
    FakeNotifications service;
    std::unique_ptr<Scene> scene;
};

struct StartCase {
    const char* name;
    const char* now;
    int storedMonth, storedYear;  // 0, 0: never scheduled
    bool schedules;
    size_t count;  // notifications made when it schedules
};

TEST_F(NotificationScheduleTest, SchedulesOnlyAtTheFirstStartOfACalendarMonth) {
    // A full weekday has two slots and a full weekend day four, so March gives 23 * 2 + 8 * 4 =
    // 78. The stored rows show that the year is compared before the month: 12/2026 is older than
    // 1/2027 although 12 is greater than 1, and 1/2030 is newer than 3/2027 although 1 is smaller
    // than 3.
    const StartCase cases[] = {
        // March 2027: 23 weekdays, 8 weekend days.
        {"first start ever", "2027-03-01 08:00", 0, 0, true, 23 * 2 + 8 * 4},
        {"second start in the same month", "2027-03-20 10:00", 3, 2027, false, 0},
        {"a later month of the same year", "2027-03-01 08:00", 2, 2027, true, 23 * 2 + 8 * 4},
        // 2027-01-05 is a Tuesday; 19 weekdays and 8 weekend days follow from it.
        {"december to january", "2027-01-05 09:00", 12, 2026, true, 19 * 2 + 8 * 4},
        {"a stored year in the future", "2027-03-06 16:00", 1, 2030, false, 0},
        {"a stored later month this year", "2027-03-06 16:00", 5, 2027, false, 0},
        // Wednesday the 31st after the evening slot: nothing left, yet the month counts.
        {"the last day of a month at 22:00", "2027-03-31 22:00", 0, 0, true, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.storedMonth || c.storedYear) Store(c.storedMonth, c.storedYear);
        const LocalDateTime now = At(c.now);
        Start(c.now);
        EXPECT_EQ(service.cancelAllCount, c.schedules ? 1 : 0)
            << "a new schedule replaces the old one, only then";
        EXPECT_EQ(service.pending.size(), c.count);
        // When nothing is scheduled the stored pair must be left as it was, even if it lies in the
        // future.
        const int month = c.schedules ? now.month : c.storedMonth;
        const int year = c.schedules ? now.year : c.storedYear;
        EXPECT_EQ(Prefs::Instance().GetInt("monthNoti"), month);
        EXPECT_EQ(Prefs::Instance().GetInt("YeahNoti"), year);
        EXPECT_EQ(service.channels.size(), 6u) << "the channels are registered at every start";
    }
}

TEST_F(NotificationScheduleTest, SaturdayAtFourGetsItsEveningSlotsAndTheRestOfTheMonthInFull) {
    Start("2027-03-06 16:00");
    const auto& p = service.pending;
    EXPECT_EQ(SlotsOn(p, "2027-03-06"), (std::vector<std::string>{"19:00 w19", "22:00 w22"}));
    EXPECT_EQ(SlotsOn(p, "2027-03-07"),
              (std::vector<std::string>{"11:00 w11", "15:00 w15", "19:00 w19", "22:00 w22"}));
    EXPECT_EQ(SlotsOn(p, "2027-03-08"), (std::vector<std::string>{"12:00 noon", "21:00 nine"}));
    EXPECT_EQ(SlotsOn(p, "2027-03-31"), (std::vector<std::string>{"12:00 noon", "21:00 nine"}));
    // Two slots are left on Saturday and four on Sunday. The 8th to the 31st hold 18 weekdays and
    // 6 weekend days, so the sum is 2 + 4 + 36 + 24 = 66.
    EXPECT_EQ(p.size(), 2u + 4 + 18 * 2 + 6 * 4);
    EXPECT_TRUE(SlotsOn(p, "2027-04").empty()) << "the schedule ends with the month";
    EXPECT_TRUE(Log::CapturedContains("===date: Saturday"));
    EXPECT_TRUE(Log::CapturedContains("===date: Sunday"));
    for (const NotificationRequest& n : p) {
        EXPECT_EQ(n.title, "Last Lane");
        EXPECT_TRUE(n.body == "Zombies!" || n.body == "Reload!") << n.body;
        EXPECT_EQ(n.smallIcon, "small");
        // Holds only if group and icon come from the same entry.
        EXPECT_EQ(n.largeIcon, "large_" + n.group);
        EXPECT_FALSE(n.badgeNumber);
        EXPECT_EQ(n.deliveryTime.minute, 0);
        EXPECT_EQ(n.deliveryTime.second, 0);
    }
}

TEST_F(NotificationScheduleTest, TodayKeepsOnlyTheSlotsWhoseHourIsStillToCome) {
    struct Case {
        const char* now;
        std::vector<std::string> today;
    };
    // 2027-03-03 is a Wednesday, 2027-03-06 a Saturday, 2027-03-07 a Sunday.
    const Case cases[] = {
        {"2027-03-03 00:00", {"12:00 noon", "21:00 nine"}},
        {"2027-03-03 11:59", {"12:00 noon", "21:00 nine"}},
        {"2027-03-03 12:00", {"21:00 nine"}},
        {"2027-03-03 13:30", {"21:00 nine"}},
        {"2027-03-03 20:59", {"21:00 nine"}},
        {"2027-03-03 21:00", {}},
        {"2027-03-06 10:59", {"11:00 w11", "15:00 w15", "19:00 w19", "22:00 w22"}},
        {"2027-03-06 11:00", {"15:00 w15", "19:00 w19", "22:00 w22"}},
        {"2027-03-06 14:59", {"15:00 w15", "19:00 w19", "22:00 w22"}},
        {"2027-03-06 15:00", {"19:00 w19", "22:00 w22"}},
        {"2027-03-06 18:30", {"19:00 w19", "22:00 w22"}},
        {"2027-03-07 19:00", {"22:00 w22"}},
        {"2027-03-07 21:59", {"22:00 w22"}},
        {"2027-03-07 22:00", {}},
        {"2027-03-07 23:59", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        Fresh();
        Start(c.now);
        EXPECT_EQ(SlotsOn(service.pending, std::string(c.now).substr(0, 10)), c.today);
    }
}

TEST_F(NotificationScheduleTest, WeekdayAtHalfPastOneStartsWithTheEveningSlotThenFullDays) {
    Start("2027-03-03 13:30");
    const auto slots = Slots(service.pending);
    // The range below takes the first seven items and would run past the end of a shorter list.
    ASSERT_GE(slots.size(), 7u);
    EXPECT_EQ(
        std::vector<std::string>(slots.begin(), slots.begin() + 7),
        (std::vector<std::string>{"2027-03-03 21:00 nine", "2027-03-04 12:00 noon", "2027-03-04 21:00 nine",
                                  "2027-03-05 12:00 noon", "2027-03-05 21:00 nine", "2027-03-06 11:00 w11",
                                  "2027-03-06 15:00 w15"}));
    // One slot is left on Wednesday. The 4th to the 31st hold 20 weekdays and 8 weekend days, so 1
    // + 40 + 32 = 73.
    EXPECT_EQ(slots.size(), 1u + 20 * 2 + 8 * 4);
}

TEST_F(NotificationScheduleTest, ASecondStartInTheSameMonthLeavesTheFirstScheduleAlone) {
    Start("2027-03-06 16:00");
    ASSERT_EQ(service.cancelAllCount, 1);
    const size_t made = service.pending.size();
    // Plays a restart of the game: the manager is gone, but Prefs and the platform's pending list
    // live on. Fresh would wipe those two and defeat the test.
    scene.reset();
    NotificationManager::instance = nullptr;
    Start("2027-03-28 09:00");
    EXPECT_EQ(service.cancelAllCount, 1);
    EXPECT_EQ(service.pending.size(), made);
}

TEST_F(NotificationScheduleTest, OpenedFromANotificationClearsTheTrayWhetherOrNotItSchedules) {
    struct Case {
        bool opened;
        bool alreadyScheduled;
    };
    for (Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "opened " << c.opened << " scheduled " << c.alreadyScheduled);
        Fresh();
        service.opened = c.opened;
        // The same month and year as the start below, so the manager finds its work already done.
        if (c.alreadyScheduled) Store(3, 2027);
        Start("2027-03-10 10:00");
        EXPECT_EQ(service.clearCount, c.opened ? 1 : 0);
        EXPECT_EQ(service.cancelAllCount, c.alreadyScheduled ? 0 : 1);
    }
}

TEST_F(NotificationScheduleTest, BodiesAreDrawnFromEveryTextWithoutTouchingTheGamesSeededRandom) {
    Random::Seed(42);
    // The first draw after seeding is the reference. The seed is then set again and the manager
    // runs before the next draw: had it taken even one number from this generator, the value would
    // differ.
    const int expected = Random::Range(0, 1000000);
    Random::Seed(42);
    Start("2027-03-01 08:00", TestConfig(), {"a", "b", "c"});
    EXPECT_EQ(Random::Range(0, 1000000), expected) << "a seeded run plays the same whatever the date";
    std::set<std::string> bodies;
    for (const NotificationRequest& n : service.pending) bodies.insert(n.body);
    // 78 requests share three texts, so with even draws the chance of one text never coming up is
    // negligible.
    EXPECT_EQ(bodies, (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(NotificationScheduleTest, AFailedNotificationIsLoggedAndOnlyThatOneIsLost) {
    // Noon on the Monday, a slot with others before and after it. The 21:00 slot of that day still
    // arriving shows that the error is caught for each notification and the loop goes on.
    service.failAt = At("2027-03-08 12:00");
    Start("2027-03-06 16:00");
    EXPECT_EQ(service.pending.size(), 2u + 4 + 18 * 2 + 6 * 4 - 1);
    EXPECT_EQ(SlotsOn(service.pending, "2027-03-08"), (std::vector<std::string>{"21:00 nine"}));
    EXPECT_TRUE(Log::CapturedContains("[Exception]the device refused it"));
}

// With no text to draw, each notification fails by itself and is logged. The month is stored all
// the same, so another start in March would not try again.
TEST_F(NotificationScheduleTest, NoBodyTextsLosesEveryNotificationButStillCountsTheMonth) {
    Start("2027-03-30 10:00", TestConfig(), {});
    EXPECT_TRUE(service.pending.empty());
    EXPECT_TRUE(Log::CapturedContains("[Exception]"));
    EXPECT_EQ(Prefs::Instance().GetInt("monthNoti"), 3);
}

TEST_F(NotificationScheduleTest, AKindWithoutAnEntryIsSkippedAndAnEmptyChannelUsesTheDefault) {
    auto config = TestConfig();
    // Four slots are left from Tuesday the 30th at 10:00. Without the noon entry only the two at
    // 21:00 remain, and the cleared id below makes those fall back to the default channel.
    std::erase_if(config->dataList, [](const NotiData& d) { return d.notiType == NotiType::DAILY_12_AM; });
    for (NotiData& d : config->dataList)
        if (d.notiType == NotiType::DAILY_9_PM) d.channelID.clear();
    Start("2027-03-30 10:00", config);
    EXPECT_EQ(Slots(service.pending), (std::vector<std::string>{"2027-03-30 21:00 default_channel",
                                                                "2027-03-31 21:00 default_channel"}));
}

TEST_F(NotificationScheduleTest, WithoutDataOrServiceNothingIsRegisteredOrScheduled) {
    LocalClock::SetFixed(At("2027-03-06 16:00"));
    scene = std::make_unique<Scene>();
    // Built by hand because Start always has a config to set. Here the data stays null, and the
    // manager must stop before it touches the service.
    auto* m = scene->CreateNode("Notifications")->AddComponent<NotificationManager>();
    m->contents = {"x"};
    m->manager = &service;
    scene->Frame(1.0f / 60);
    EXPECT_FALSE(m->isInited);
    EXPECT_TRUE(service.channels.empty());
    EXPECT_EQ(service.cancelAllCount, 0);
    EXPECT_TRUE(service.pending.empty());
    EXPECT_TRUE(Log::CapturedContains("no notification data is set"));
}

TEST_F(NotificationScheduleTest, ALaterManagerDestroysItselfAndTheFirstStays) {
    NotificationManager* first = Start("2027-03-06 16:00");
    // The scene still exists, so this adds a second manager next to the first.
    Start("2027-03-06 16:00");
    EXPECT_EQ(NotificationManager::instance, first);
    EXPECT_EQ(service.cancelAllCount, 1) << "the copy schedules nothing";
    // One more frame lets the copy's removal take effect before the search.
    scene->Frame(1.0f / 60);
    EXPECT_EQ(scene->FindObjectOfType<NotificationManager>(true), first);
}

TEST_F(NotificationScheduleTest, FireTimeIsTheSlotHourOnTheScheduledDayOrAMonthLater) {
    LocalClock::SetFixed(At("2027-01-31 13:47"));
    scene = std::make_unique<Scene>();
    auto* m = scene->CreateNode("n")->AddComponent<NotificationManager>();
    // The day comes from this field and not from the clock, which stands at 13:47. No frame is
    // run, so FireTime is tested alone.
    m->dateValue = At("2027-01-31 00:00");
    EXPECT_EQ(m->FireTime(21, false).Format(), "2027-01-31 21:00");
    // An hour already past on the clock is still returned: leaving out past slots is not done
    // here.
    EXPECT_EQ(m->FireTime(12, false).Format(), "2027-01-31 12:00");
    EXPECT_EQ(m->FireTime(21, true).Format(), "2027-02-28 21:00") << "a month later, on its last day";
    // The fields still describe the scheduled day after the call that moved a month ahead, so they
    // follow dateValue and not the returned time.
    EXPECT_EQ(m->currentDay, 31);
    EXPECT_EQ(m->currentMonth, 1);
    EXPECT_EQ(m->currentYear, 2027);
}

}  // namespace

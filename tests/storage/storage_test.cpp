/*
 * Exercises the preference store, the record store, the atomic file write and the choice of data
 * folder against real files in a temporary folder. Many tests save through one object and read
 * through a second one opened on the same folder, so the file is checked and not the writer's
 * memory. Damaged input is planted with WriteText and should end up under a .corrupt name. A
 * static switch imitates a crash between the temporary write and the rename; it is shared by the
 * tests, so it must be off again before a write that should succeed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace ll;
namespace fs = std::filesystem;
using nlohmann::json;
using test::ReadText;
using test::WriteText;

namespace {

// A fresh folder per test, removed afterwards; the log is captured (and muted:
// the refusals are expected).
class StorageTest : public ::testing::Test {
  protected:
    // A failed ASSERT leaves the test body early, so the switch is cleared here too; left on, it
    // would make later saves fail.
    void TearDown() override { AtomicWriteFaults::crashBeforeRename = false; }
    // Must stay above dir: members are initialised in order of declaration, and dir reads
    // tempDir.path().
    test::TempDir tempDir;
    const fs::path dir = tempDir.path();
    test::MutedLog log;
};

// ---- Preferences ----

TEST_F(StorageTest, PrefsRoundTripKeepsEachKeysType) {
    {
        Prefs p;
        ASSERT_TRUE(p.Open(dir.string()));
        p.SetInt("rate", 1);
        p.SetInt("negative", -7);
        p.SetFloat("volunm", 0.35f);
        p.SetFloat("whole", 2.0f);  // integral float: must not come back as an int
        p.SetString("monthNoti", "2024-05");
        p.SetString("empty", "");
        ASSERT_TRUE(p.Save());
    }
    Prefs q;
    ASSERT_TRUE(q.Open(dir.string()));
    EXPECT_EQ(q.size(), 6u);
    EXPECT_EQ(q.GetInt("rate"), 1);
    EXPECT_EQ(q.GetInt("negative"), -7);
    // Compared exactly, although 0.35 has no exact binary form: the text in the file must lead
    // back to the same float.
    EXPECT_EQ(q.GetFloat("volunm"), 0.35f);
    EXPECT_EQ(q.GetFloat("whole"), 2.0f);
    EXPECT_EQ(q.GetString("monthNoti"), "2024-05");
    EXPECT_TRUE(q.HasKey("empty"));
    EXPECT_EQ(q.GetString("empty", "def"), "");

    // A getter of another type gives the caller's default.
    EXPECT_EQ(q.GetFloat("rate", 9.5f), 9.5f);
    // 2.0 would convert to 2 without loss, yet the result is 42: the stored type decides, not the
    // value.
    EXPECT_EQ(q.GetInt("whole", 42), 42);
    EXPECT_EQ(q.GetString("rate", "none"), "none");
    EXPECT_EQ(q.GetInt("monthNoti", -1), -1);
    // Missing keys too.
    EXPECT_EQ(q.GetInt("missing", 5), 5);
    EXPECT_EQ(q.GetFloat("missing", 1.0f), 1.0f);
    EXPECT_FALSE(q.HasKey("missing"));
}

// A key has one type at a time. If the int entry stayed in the file beside the float, the second
// store would read 3 here instead of the default -1.
TEST_F(StorageTest, PrefsSetWithAnotherTypeReplacesTheType) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    p.SetInt("k", 3);
    p.SetFloat("k", 3.5f);
    ASSERT_TRUE(p.Save());
    Prefs q;
    ASSERT_TRUE(q.Open(dir.string()));
    EXPECT_EQ(q.GetInt("k", -1), -1);
    EXPECT_EQ(q.GetFloat("k"), 3.5f);
}

TEST_F(StorageTest, PrefsDeleteKeyAndDeleteAllPersistOnlyAfterSave) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    p.SetInt("a", 1);
    p.SetFloat("b", 2.5f);
    p.SetString("c", "x");
    ASSERT_TRUE(p.Save());

    p.DeleteKey("b");
    p.DeleteKey("never-there");
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_EQ(p.GetFloat("b", -1.0f), -1.0f);
    {
        Prefs before;  // not saved yet: the file still has it
        before.Open(dir.string());
        EXPECT_TRUE(before.HasKey("b"));
    }
    ASSERT_TRUE(p.Save());
    {
        Prefs after;
        after.Open(dir.string());
        EXPECT_FALSE(after.HasKey("b"));
        EXPECT_EQ(after.GetInt("a"), 1);
        EXPECT_EQ(after.GetString("c"), "x");
    }
    p.DeleteAll();
    EXPECT_EQ(p.size(), 0u);
    ASSERT_TRUE(p.Save());
    // Saving an emptied store has to give a file that opens cleanly with no entries, not one taken
    // for corrupt.
    Prefs empty;
    ASSERT_TRUE(empty.Open(dir.string()));
    EXPECT_EQ(empty.size(), 0u);
}

TEST_F(StorageTest, PrefsWorkInMemoryUntilOpenedAndOpenReplacesMemory) {
    Prefs p;
    p.SetInt("a", 4);
    EXPECT_EQ(p.GetInt("a"), 4);
    EXPECT_FALSE(p.Save());  // nowhere to write yet
    EXPECT_TRUE(fs::is_empty(dir));

    // Open discards what was set before it, so the 4 under "a" is gone; values meant to last must
    // be set after Open.
    ASSERT_TRUE(p.Open(dir.string()));  // no file yet: starts empty
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.path(), (dir / "prefs.json").string());
}

// Open returns false to report the damage but leaves the store usable: empty, tied to the folder
// and able to save. The damaged text is kept unchanged under the new name.
TEST_F(StorageTest, UnreadablePrefsFileIsMovedAsideAndTheStoreStartsEmpty) {
    const fs::path file = dir / "prefs.json";
    WriteText(file, "{\"int\": {\"rate\": 1");  // cut short
    Prefs p;
    EXPECT_FALSE(p.Open(dir.string()));
    EXPECT_EQ(p.size(), 0u);
    EXPECT_EQ(p.GetInt("rate", 0), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), "{\"int\": {\"rate\": 1");
    EXPECT_TRUE(Log::CapturedContains(file.string()));
    EXPECT_TRUE(Log::CapturedContains((dir / "prefs.json.corrupt").string()));

    // The store recreates the file on the next save.
    p.SetInt("rate", 2);
    ASSERT_TRUE(p.Save());
    Prefs q;
    ASSERT_TRUE(q.Open(dir.string()));
    EXPECT_EQ(q.GetInt("rate"), 2);
}

TEST_F(StorageTest, PrefsEntriesOfTheWrongKindAreDroppedAlone) {
    // Good entries sit beside bad ones: 1.5 is not whole, 99999999999 is above the int limit of
    // 2147483647, and the rest have the wrong JSON type. The unknown section is not even an object
    // and must not stop the load.
    WriteText(dir / "prefs.json", R"({
        "int": {"good": 3, "text": "x", "fraction": 1.5, "huge": 99999999999},
        "float": {"vol": 0.5, "wholeNumber": 1, "bad": "y"},
        "string": {"name": "z", "num": 4},
        "unknownSection": 12
    })");
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_EQ(p.GetInt("good"), 3);
    EXPECT_FALSE(p.HasKey("text"));
    EXPECT_FALSE(p.HasKey("fraction"));
    EXPECT_FALSE(p.HasKey("huge"));
    EXPECT_EQ(p.GetFloat("vol"), 0.5f);
    EXPECT_EQ(p.GetFloat("wholeNumber"), 1.0f);  // the section decides the type
    EXPECT_FALSE(p.HasKey("bad"));
    EXPECT_EQ(p.GetString("name"), "z");
    EXPECT_FALSE(p.HasKey("num"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));  // not treated as corrupt
}

TEST_F(StorageTest, PrefsNumbersOutsideTheirTypeAreDroppedNotWrapped) {
    // The ints lie on and just past both ends of the 32-bit range. A plain cast would turn
    // 2147483648 into -2147483648, and 18446744073709551615 into -1. A float reaches about 3.4e38,
    // so 3.0e38 fits while 1e39 and -1e300 do not.
    WriteText(dir / "prefs.json", R"({
        "int": {"top": 2147483647, "bottom": -2147483648, "allOnes": 18446744073709551615,
                "over": 2147483648, "under": -2147483649},
        "float": {"big": 3.0e38, "tooBig": 1e39, "tooSmall": -1e300}
    })");
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_EQ(p.GetInt("top"), 2147483647);
    // Written as a subtraction because the literal 2147483648 does not fit an int.
    EXPECT_EQ(p.GetInt("bottom"), -2147483647 - 1);
    for (const char* key : {"allOnes", "over", "under", "tooBig", "tooSmall"})
        EXPECT_FALSE(p.HasKey(key)) << key;
    EXPECT_FLOAT_EQ(p.GetFloat("big"), 3.0e38f);
}

TEST_F(StorageTest, OversizedStoredFilesAreTreatedAsCorrupt) {
    // Spaces after the closing brace keep the JSON valid, so only the size can cause the refusal.
    // The pad alone fills the limit and the text before it goes past it.
    const std::string pad(Prefs::MAX_FILE_BYTES, ' ');
    WriteText(dir / "prefs.json", R"({"int": {"rate": 1}})" + pad);
    Prefs p;
    EXPECT_FALSE(p.Open(dir.string()));
    EXPECT_EQ(p.size(), 0u);
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
    EXPECT_TRUE(Log::CapturedContains("larger than"));

    RecordStore store(dir.string());
    WriteText(store.PathOf("Big"), R"({"a": 1})" + pad);
    EXPECT_FALSE(store.Load("Big").has_value());
    EXPECT_TRUE(fs::exists(store.PathOf("Big") + ".corrupt"));

    // Nothing is written that the store would refuse to read back.
    ASSERT_TRUE(store.Save("Big", json{{"a", 1}}));
    // The value alone is as long as the limit, so its key and quotes push the record over. The
    // refusal must leave the stored record alone: the next load still gives 1.
    EXPECT_FALSE(store.Save("Big", json{{"a", std::string(RecordStore::MAX_FILE_BYTES, 'x')}}));
    EXPECT_EQ((*store.Load("Big"))["a"], 1);
    p.SetString("pad", std::string(Prefs::MAX_FILE_BYTES, 'x'));
    EXPECT_FALSE(p.Save());
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
}

// Setting a key to the value it already has, or deleting one that is absent, changes nothing and
// must not mark the store dirty.
TEST_F(StorageTest, PrefsKnowWhetherThereIsSomethingToWrite) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_FALSE(p.IsDirty());
    p.SetInt("rate", 1);
    EXPECT_TRUE(p.IsDirty());
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.IsDirty());
    p.SetInt("rate", 1);  // unchanged
    p.DeleteKey("absent");
    EXPECT_FALSE(p.IsDirty());
    p.DeleteKey("rate");
    EXPECT_TRUE(p.IsDirty());
}

TEST_F(StorageTest, PrefsStringThatIsNotUtf8StillSavesTheStore) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    p.SetInt("rate", 3);
    // The bytes ff and fe never occur in UTF-8, and nlohmann's dump throws on such text by
    // default. One bad string must not cost the other keys their save.
    p.SetString("name", std::string("ab\xff\xfe", 4));
    ASSERT_TRUE(p.Save());
    Prefs q;
    ASSERT_TRUE(q.Open(dir.string()));
    EXPECT_EQ(q.GetInt("rate"), 3);
    // Only the readable start is compared; what takes the place of the two bad bytes is left open.
    EXPECT_EQ(q.GetString("name").substr(0, 2), "ab");
}

// ---- Records ----

TEST_F(StorageTest, RecordRoundTripAndDelete) {
    RecordStore store(dir.string());
    EXPECT_FALSE(store.Exists("DataUser"));
    EXPECT_EQ(store.Load("DataUser"), std::nullopt);

    // nlohmann makes an object of a braced list whose elements are all pairs starting with a
    // string, so user is an object while {1, 2, 3} becomes an array.
    json user = {{"isFirstOpen", false}, {"countOpen", 3}, {"name", "Ann"}, {"list", {1, 2, 3}}};
    ASSERT_TRUE(store.Save("DataUser", user));
    EXPECT_TRUE(fs::exists(dir / "DataUser.json"));
    EXPECT_NE(ReadText(dir / "DataUser.json").find("\n  \"countOpen\": 3"), std::string::npos);  // pretty
    EXPECT_TRUE(store.Exists("DataUser"));
    EXPECT_EQ(store.Load("DataUser"), user);

    // A save replaces the record whole.
    json smaller = {{"countOpen", 4}};
    ASSERT_TRUE(store.Save("DataUser", smaller));
    // A merge with the old record would leave "name" and "list" behind and compare unequal.
    EXPECT_EQ(store.Load("DataUser"), smaller);

    EXPECT_TRUE(store.Delete("DataUser"));
    EXPECT_FALSE(store.Exists("DataUser"));
    EXPECT_TRUE(store.Delete("DataUser"));  // nothing stored is already the goal
    // The folder must be empty by now, so a leftover temporary or .corrupt file fails the test by
    // name.
    for (auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "left behind: " << e.path();
}

// Load treats valid JSON that is not an object as corrupt, so a record saved in such a form would
// be lost at the next read.
TEST_F(StorageTest, RecordSaveRefusesNonObjects) {
    RecordStore store(dir.string());
    for (const json& j : {json::array({1, 2}), json(5), json("text"), json(nullptr)}) {
        EXPECT_FALSE(store.Save("DataLevel", j)) << j.dump();
        EXPECT_FALSE(fs::exists(dir / "DataLevel.json"));
    }
}

TEST_F(StorageTest, WritersOnTwoThreadsNeverShareATempFile) {
    // The quit watchdog may save a record while the stuck main thread is halfway through the same one.
    const std::string target = (dir / "DataLevel.json").string();
    // The temporary name depends on the calling thread as well as the target, so each thread has
    // to ask for its own.
    const std::string mainTmp = AtomicTempPath(target);
    std::string otherTmp;
    bool otherWrote = false;
    // The join comes before the checks, so both variables can be read afterwards without a lock.
    std::thread([&] {
        otherTmp = AtomicTempPath(target);
        otherWrote = AtomicWriteFile(target, R"({"level":2})");
    }).join();
    EXPECT_NE(mainTmp, otherTmp);
    EXPECT_EQ(fs::path(otherTmp).parent_path(), dir);  // same folder, so the rename stays atomic
    EXPECT_TRUE(otherWrote);
    EXPECT_FALSE(fs::exists(otherTmp));
    EXPECT_EQ(AtomicTempPath(target), mainTmp);  // stable on one thread
}

TEST_F(StorageTest, CrashBetweenTempWriteAndRenameKeepsTheOldRecord) {
    RecordStore store(dir.string());
    json v1 = {{"level", 1}};
    ASSERT_TRUE(store.Save("DataLevel", v1));

    // Save now stops after the temporary file is written and reports failure, with level 2 in that
    // file and level 1 still under the record's name.
    AtomicWriteFaults::crashBeforeRename = true;
    EXPECT_FALSE(store.Save("DataLevel", json{{"level", 2}}));
    AtomicWriteFaults::crashBeforeRename = false;

    // The half-finished temp file is there, as after a real crash...
    const fs::path tmp = AtomicTempPath((dir / "DataLevel.json").string());
    EXPECT_TRUE(fs::exists(tmp));
    // ...and the next run still reads the old record, undisturbed by it.
    RecordStore next(dir.string());
    EXPECT_TRUE(next.Exists("DataLevel"));
    EXPECT_EQ(next.Load("DataLevel"), v1);
    EXPECT_FALSE(fs::exists(dir / "DataLevel.json.corrupt"));

    json v3 = {{"level", 3}};
    // The same thread gets the same temporary name, so the leftover is overwritten and then
    // renamed away.
    ASSERT_TRUE(next.Save("DataLevel", v3));
    EXPECT_EQ(next.Load("DataLevel"), v3);
    EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(StorageTest, CrashBeforeRenameKeepsTheOldPreferences) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    p.SetInt("passTutorial", 1);
    ASSERT_TRUE(p.Save());
    // Memory now holds 0 and the file 1; after the failed save a new store must read 1.
    p.SetInt("passTutorial", 0);
    AtomicWriteFaults::crashBeforeRename = true;
    EXPECT_FALSE(p.Save());
    AtomicWriteFaults::crashBeforeRename = false;

    Prefs q;
    ASSERT_TRUE(q.Open(dir.string()));
    EXPECT_EQ(q.GetInt("passTutorial"), 1);
}

TEST_F(StorageTest, FailedAtomicWritesLeaveTheTargetAsItWasAndNameIt) {
    struct Case {
        const char* what;
        void (*arrange)(const fs::path& file);  // after "old" has been written
        void (*check)(const fs::path& file);
    };
    // A folder under the temporary name keeps that file from being opened. In the second case the
    // temporary file is written, but a file cannot be renamed over a folder, so it has to be
    // removed again.
    const Case cases[] = {
        {"temp file cannot be created",
         [](const fs::path& file) { fs::create_directory(AtomicTempPath(file.string())); },
         [](const fs::path& file) { EXPECT_EQ(ReadText(file), "old"); }},
        {"rename over a folder fails",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directories(file / "inside");
         },
         [](const fs::path& file) {
             EXPECT_TRUE(fs::is_directory(file / "inside"));
             EXPECT_FALSE(fs::exists(AtomicTempPath(file.string())));  // cleaned up
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / (std::string(c.what) + ".json");
        ASSERT_TRUE(AtomicWriteFile(file.string(), "old"));
        c.arrange(file);
        Log::StartCapture();
        EXPECT_FALSE(AtomicWriteFile(file.string(), "new"));
        EXPECT_TRUE(Log::CapturedContains(file.string()));
        c.check(file);
    }

    Log::StartCapture();
    // AtomicWriteFile does not create missing parent folders; it fails and logs the target's path.
    const fs::path nowhere = dir / "no-such-folder" / "x.json";
    EXPECT_FALSE(AtomicWriteFile(nowhere.string(), "data"));
    EXPECT_TRUE(Log::CapturedContains(nowhere.string()));
}

TEST_F(StorageTest, UnreadableRecordsAreMovedAsideAndReadAsNothing) {
    // Some of these do not parse, while [1, 2, 3], 42 and null do but are not objects. Load treats
    // both kinds as corrupt.
    const char* contents[] = {"{\"level\": ", "",    "not json at all", "[1, 2, 3]", "42",
                              "\"DataUser\"", "null"};
    RecordStore store(dir.string());
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        const fs::path file = dir / "DataUser.json";
        const fs::path aside = dir / "DataUser.json.corrupt";
        // Planted anew in each round, so every move meets a name that is already taken.
        WriteText(aside, "an older corrupt copy");
        WriteText(file, text);
        Log::StartCapture();

        EXPECT_EQ(store.Load("DataUser"), std::nullopt);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadText(aside), text);  // the older copy is replaced
        // One line has to hold both paths, so each captured line is searched for the two together.
        bool named = false;
        for (const std::string& line : Log::Captured())
            named |= line.find(file.string()) != std::string::npos &&
                     line.find(aside.string()) != std::string::npos;
        EXPECT_TRUE(named) << "no log line names both the file and its new name";
        EXPECT_FALSE(store.Exists("DataUser"));
    }
    // The caller recreates it with defaults.
    ASSERT_TRUE(store.Save("DataUser", json{{"countOpen", 0}}));
    EXPECT_TRUE(store.Exists("DataUser"));
}

// Exists judges the contents and not just the presence of a file, so even this query can rename
// one.
TEST_F(StorageTest, ExistsAlsoMovesACorruptRecordAside) {
    WriteText(dir / "DataCurrency.json", "{{");
    RecordStore store(dir.string());
    EXPECT_FALSE(store.Exists("DataCurrency"));
    EXPECT_TRUE(fs::exists(dir / "DataCurrency.json.corrupt"));
}

TEST_F(StorageTest, BadRecordIdsAreRefused) {
    // The store sits one level down, so "../outside" would lead to outside.json within the test's
    // own folder.
    fs::create_directories(dir / "inner");
    RecordStore store((dir / "inner").string());
    // A record outside the store that a bad id could reach.
    WriteText(dir / "outside.json", "{\"keep\": true}");
    // The length 9 keeps the zero byte and "User" in the last id; without it the string would end
    // at "Data". Two dots in a row are refused even inside a name, while the single dot of "a.b"
    // below is accepted.
    const std::string ids[] = {"",        "../outside", "a/b",  "a\\b",
                               ".hidden", "..",         "a..b", std::string("Data\0User", 9)};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        Log::StartCapture();
        EXPECT_FALSE(RecordStore::IsValidId(id));
        EXPECT_FALSE(store.Save(id, json{{"x", 1}}));
        EXPECT_EQ(store.Load(id), std::nullopt);
        EXPECT_FALSE(store.Exists(id));
        // False here, whereas a valid id with nothing stored gives true.
        EXPECT_FALSE(store.Delete(id));
        EXPECT_FALSE(Log::Captured().empty());
    }
    EXPECT_TRUE(fs::is_empty(dir / "inner"));
    EXPECT_EQ(ReadText(dir / "outside.json"), "{\"keep\": true}");
    for (const char* good : {"DataUser", "DataPlayer", "Data_Level-2", "a.b"})
        EXPECT_TRUE(RecordStore::IsValidId(good));
}

// ---- Data folder ----

// Sets or clears an environment variable for one scope.
class EnvGuard {
  public:
    // A null value removes the variable for the scope. The old text is copied before the change,
    // since setenv may invalidate the pointer from getenv.
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty old_ means the variable was not set, so it is removed again and not left as an
    // empty string.
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(StorageTest, DataDirFollowsOverrideThenXdgThenHome) {
    const std::string xdg = (dir / "xdg").string();
    const std::string home = (dir / "home").string();
    struct Case {
        const char* what;
        std::string override;
        // Null means unset, which a std::string could not tell from empty.
        const char* xdgValue;
        std::string expected;
    };
    // The override is used as given, while the other roots get a suffix: <dir>/xdg becomes
    // <dir>/xdg/lastlane. The XDG rules call for an absolute path, so "relative/path" falls
    // through to the home folder.
    const Case cases[] = {
        {"override wins", (dir / "custom" / "deep").string(), xdg.c_str(),
         (dir / "custom" / "deep").string()},
        {"xdg data home", "", xdg.c_str(), xdg + "/lastlane"},
        {"no xdg: home", "", nullptr, home + "/.local/share/lastlane"},
        {"empty xdg is unset", "", "", home + "/.local/share/lastlane"},
        {"relative xdg is invalid", "", "relative/path", home + "/.local/share/lastlane"},
    };
    // Redirected for all cases, so that folders made by the fallback land in the test's folder and
    // not in the real home.
    EnvGuard homeGuard("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so each case's value is undone before the next one is set.
        EnvGuard xdgGuard("XDG_DATA_HOME", c.xdgValue);
        EXPECT_EQ(ResolveDataDir(c.override), c.expected);
        // ResolveDataDir also creates the folder, with missing parents such as .local/share.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(StorageTest, DataDirThatCannotBeCreatedIsLogged) {
    // A regular file cannot contain a folder, so creating "file/sub" must fail. The returned path
    // is not checked, only that the log names the folder.
    WriteText(dir / "file", "x");
    const std::string bad = (dir / "file" / "sub").string();
    ResolveDataDir(bad);
    EXPECT_TRUE(Log::CapturedContains(bad));
}

}  // namespace

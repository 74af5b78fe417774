/*
 * Tests the settings store against real SQLite files in a temporary folder. Most tests write
 * through one store, close it, and look again through a second store or a plain SQLite connection,
 * so what counts is what reached the disk. Others give the store damaged, foreign, locked or
 * read-only files and check that it keeps going with an empty store, keeps its changes for later,
 * or refuses to open. The last groups cover the installation into a World, which commits as the
 * world steps, and the choice of the data folder from environment variables.
 */
#include "support/PlainUser.h"
#include "platform/store/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/base/SavedJson.h"
#include "platform/runtime/World.h"
#include "platform/store/DataFolder.h"
#include "platform/store/InstallStore.h"
#include "support/TempFolder.h"

using platform::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any existing content. The stream closes on return, so the bytes are in the file before
// a store opens it.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A second, plain SQLite connection to the store file: sees only what was committed.
class RawDb {
public:
    // sqlite3_open creates a missing file, which the makers of bad files below rely on.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    // Returns the first column of the first row, or -1 if there is none. A failed query is thus
    // never mistaken for a count of zero.
    long long Count(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        long long n = -1;
        if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
        // Finalizing ends the read, so the next call sees commits made in between.
        sqlite3_finalize(s);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir_{"armybase-store"};
    // The path inside the temporary folder where the store keeps its database; tests use it to get
    // at the file behind the store's back.
    fs::path File() const { return dir_ / SqliteSettingsStore::kFileName; }
};

// Keys and values are outside input: quotes, SQL, NUL bytes and any UTF-8
// must go in and come out unchanged.
struct Entry {
    std::string key;
    std::string text;
};
// The two entries with a NUL give their lengths, 7 and 9 bytes, because a plain literal would stop
// at the NUL. An empty key and an empty value are both legal and must stay apart from a missing
// entry.
const Entry kAwkwardEntries[] = {
    {"SoftCurrency", R"({"_value":250})"},
    {"", "empty key"},
    {"quote'key", "it's"},
    {"x'); DROP TABLE settings; --", "still here"},
    {std::string("nul\0key", 7), std::string("nul\0value", 9)},
    {"Ünïcödé 🔑", "значение"},
    {"empty value", ""},
};

}  // namespace

TEST_F(SettingsStoreTest, CommittedStringsAndIntegersSurviveReopening) {
    {
        // The inner scope closes this store, so the checks below read from the file and not from
        // its memory.
        SqliteSettingsStore store(dir_.Path());
        for (const Entry& e : kAwkwardEntries) store.SetString(e.key, e.text);
        store.SetInt("TutorialCompleted", 1);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        store.Commit();
    }
    SqliteSettingsStore store(dir_.Path());
    for (const Entry& e : kAwkwardEntries) {
        EXPECT_TRUE(store.HasKey(e.key)) << e.key;
        // The fallback differs from each stored text, so an empty stored value must come back as
        // empty and not be taken for missing.
        EXPECT_EQ(store.GetString(e.key, "fallback"), e.text) << e.key;
    }
    EXPECT_EQ(store.GetInt("TutorialCompleted"), 1);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_FALSE(store.HasKey("CurrentLevelIdKey"));
    EXPECT_EQ(store.GetInt("CurrentLevelIdKey", 1), 1);
    EXPECT_EQ(store.GetString("LastLoadedLevelNameKey", "Level_1"), "Level_1");
}

TEST_F(SettingsStoreTest, WritesAreReadableAtOnceAndReachDiskOnlyAtCommit) {
    SqliteSettingsStore store(dir_.Path());
    store.SetString("SoftCurrency", R"({"_value":5})");
    EXPECT_EQ(store.GetString("SoftCurrency"), R"({"_value":5})");
    RawDb raw(File());
    // A count of 0 rather than -1 also shows that the table itself exists on disk as soon as the
    // store is open.
    EXPECT_EQ(raw.Count("SELECT count(*) FROM settings"), 0);
    store.Commit();
    EXPECT_EQ(raw.Count("SELECT count(*) FROM settings"), 1);
}

TEST_F(SettingsStoreTest, SettingOneKindReplacesTheOtherAndTheWrongGetterGivesTheFallback) {
    {
        SqliteSettingsStore store(dir_.Path());
        // k goes from integer to string and j the other way, within one commit, so the last kind
        // set must win in both directions.
        store.SetInt("k", 7);
        store.SetString("k", "seven");
        store.SetString("j", "8");
        store.SetInt("j", 8);
        store.Commit();
    }
    SqliteSettingsStore store(dir_.Path());
    EXPECT_EQ(store.GetString("k"), "seven");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetInt("j"), 8);
    // The stored 8 is not turned into "8": a getter of the other kind treats the key as absent.
    EXPECT_EQ(store.GetString("j", "none"), "none");
}

TEST_F(SettingsStoreTest, TwoOpensOfOneDataFolderSeeEachOthersCommits) {
    {
        SqliteSettingsStore first(dir_.Path());
        first.SetString("SoftCurrency", R"({"_value":10})");
        first.Commit();
        // Opened while the first store is still open. The first has nothing pending when it
        // closes, so it must not bring back the key deleted here.
        SqliteSettingsStore second(dir_.Path());
        EXPECT_EQ(second.GetString("SoftCurrency"), R"({"_value":10})");
        second.SetInt("TutorialCompleted", 1);
        second.DeleteKey("SoftCurrency");
        second.Commit();
    }
    SqliteSettingsStore third(dir_.Path());
    EXPECT_EQ(third.GetInt("TutorialCompleted"), 1);
    EXPECT_FALSE(third.HasKey("SoftCurrency"));
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheStoreAndKeepsLaterWritesOfTheSameFrame) {
    {
        SqliteSettingsStore store(dir_.Path());
        store.SetString("a", "1");
        store.SetInt("b", 2);
        store.Commit();
        store.DeleteAll();
        // The deletion shows at once, before any commit.
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        store.SetInt("c", 3);  // after DeleteAll, in the same frame
        store.Commit();
    }
    SqliteSettingsStore store(dir_.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    // The commit has to apply the deletion before the later write; in the other order this key
    // would be lost too.
    EXPECT_EQ(store.GetInt("c"), 3);
}

// Counts the rows the store writes, from a trigger inside the database, so
// "written once" is seen from outside the store's own bookkeeping.
TEST_F(SettingsStoreTest, CommitWritesEveryChangedKeyOnceInOneTransaction) {
    SqliteSettingsStore store(dir_.Path());
    // Committed before the triggers exist, so this insert is not counted, and the later DeleteKey
    // has a real row to remove.
    store.SetString("gone", "x");
    store.Commit();
    RawDb raw(File());
    // Triggers belong to the database file, so they also fire for writes made through the store's
    // own connection.
    raw.Exec("CREATE TABLE writes(key); "
             "CREATE TRIGGER w1 AFTER INSERT ON settings BEGIN INSERT INTO writes VALUES(new.key); END; "
             "CREATE TRIGGER w2 AFTER UPDATE ON settings BEGIN INSERT INTO writes VALUES(new.key); END; "
             "CREATE TRIGGER w3 AFTER DELETE ON settings BEGIN INSERT INTO writes VALUES(old.key); END;");
    // The commits so far are taken as the base, so only those made after this point count.
    const auto before = store.TransactionsCommitted();

    for (int i = 1; i <= 10; ++i) store.SetString("SoftCurrency", "{\"_value\":" + std::to_string(i) + "}");
    store.SetInt("TutorialCompleted", 1);
    store.SetString("zone-a", R"({"_dynamicCost":{"_currentCost":40}})");
    store.DeleteKey("gone");
    store.Commit();

    EXPECT_EQ(store.TransactionsCommitted() - before, 1u);
    // One row each for SoftCurrency, TutorialCompleted, zone-a and gone. The ten writes to
    // SoftCurrency collapse into one that holds the last value, 10.
    EXPECT_EQ(raw.Count("SELECT count(*) FROM writes"), 4);
    EXPECT_EQ(raw.Count("SELECT count(*) FROM writes WHERE key = 'SoftCurrency'"), 1);
    EXPECT_EQ(raw.Count("SELECT count(*) FROM settings WHERE key = 'SoftCurrency' AND value = '{\"_value\":10}'"), 1);
    EXPECT_EQ(raw.Count("SELECT count(*) FROM settings WHERE key = 'gone'"), 0);

    // Nothing changed, or a value set to what it already is: no transaction.
    store.Commit();
    store.SetInt("TutorialCompleted", 1);
    store.Commit();
    EXPECT_EQ(store.TransactionsCommitted() - before, 1u);
    EXPECT_EQ(raw.Count("SELECT count(*) FROM writes"), 4);
}

TEST_F(SettingsStoreTest, AFailedCommitKeepsTheChangesAndTheNextCommitWritesThem) {
    SqliteSettingsStore store(dir_.Path());
    store.SetInt("level", 2);
    {
        RawDb locker(File());
        locker.Exec("BEGIN IMMEDIATE");  // another writer holds the lock
        store.Commit();                  // gives up after the busy timeout
        // The failed commit throws nothing and keeps the change queued, so a frame that meets a
        // lock loses no progress.
        EXPECT_EQ(store.PendingCount(), 1u);
        // Releases the write lock; without this the next commit would fail in the same way.
        locker.Exec("ROLLBACK");
    }
    store.Commit();
    EXPECT_EQ(store.PendingCount(), 0u);
    SqliteSettingsStore reopened(dir_.Path());
    EXPECT_EQ(reopened.GetInt("level"), 2);
}

TEST_F(SettingsStoreTest, MissingDataFoldersAreCreated) {
    const fs::path nested = dir_ / "a/b/c";
    SqliteSettingsStore store(nested);
    // The file is there right after opening, with no write or commit.
    EXPECT_TRUE(fs::exists(nested / SqliteSettingsStore::kFileName));
}

TEST_F(SettingsStoreTest, ADataFolderThatCannotBeCreatedIsAClearError) {
    // A regular file stands where a folder is needed, so no folder can be created below it.
    WriteFile(dir_ / "plainfile", "x");
    EXPECT_THROW(SqliteSettingsStore(dir_ / "plainfile" / "sub"), platform::SettingsStoreError);
}

TEST_F(SettingsStoreTest, TheStoreFileIsInWalMode) {
    { SqliteSettingsStore store(dir_.Path()); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // WAL mode is recorded in the database file, so a plain connection that never asked for it
    // reports it too.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// --- unreadable files -------------------------------------------------------

struct BadFile {
    const char* name;
    // Gets the path because two of the makers let SQLite build a real file there and then read its
    // bytes back; the others ignore it.
    std::string (*make)(const fs::path& file);
};

std::string RandomBytes(const fs::path&) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

std::string HeaderThenGarbage(const fs::path&) {
    // These 15 characters and the NUL form the 16-byte mark that starts a SQLite file, so a check
    // of the mark alone would accept it.
    std::string bytes = "SQLite format 3";
    bytes.push_back('\0');
    bytes += std::string(4096, '\x7f');
    return bytes;
}

// A real database, but not one of ours: "settings" has other columns.
std::string ForeignDatabase(const fs::path& file) {
    {
        RawDb raw(file);
        raw.Exec("CREATE TABLE settings(name TEXT, payload BLOB); INSERT INTO settings VALUES('a', x'00');");
    }
    return ReadFile(file);
}

// Our store with a page in the middle overwritten.
std::string DamagedPages(const fs::path& file) {
    {
        RawDb raw(file);
        // The page size must be set before the first table is created, or it has no effect on the
        // new file.
        raw.Exec("PRAGMA page_size=1024; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);");
        // 200 rows of more than 100 bytes need over 20 kB, so the table is well longer than the
        // stretch overwritten below.
        for (int i = 0; i < 200; ++i)
            raw.Exec("INSERT INTO settings VALUES('key" + std::to_string(i) + "', '" + std::string(100, 'v') + "')");
    }
    std::string bytes = ReadFile(file);
    // With pages of 1024 bytes this overwrites pages 3 to 6. Page 1, with the header and the
    // schema, stays whole, so the damage shows only when the table's content is read.
    for (std::size_t i = 2048; i < 6144 && i < bytes.size(); ++i) bytes[i] = '\xA5';
    return bytes;
}

const BadFile kBadFiles[] = {
    {"PlainText", [](const fs::path&) { return std::string("this is not a database\n"); }},
    {"RandomBytes", &RandomBytes},
    {"HeaderThenGarbage", &HeaderThenGarbage},
    {"ForeignDatabase", &ForeignDatabase},
    {"DamagedPages", &DamagedPages},
};

class UnreadableStoreFile : public SettingsStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableStoreFile, IsMovedAsideAndTheGameStartsWithAnEmptyStore) {
    // The bytes are kept for the later comparison with the file that was moved aside.
    const std::string bytes = GetParam().make(File());
    WriteFile(File(), bytes);
    {
        SqliteSettingsStore store(dir_.Path());
        // key1 is a key of the damaged database and a is the value in the foreign one, so neither
        // may leak into the new store.
        EXPECT_FALSE(store.HasKey("key1"));
        EXPECT_FALSE(store.HasKey("a"));
        const fs::path aside = store.MovedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), dir_.Path());
        EXPECT_TRUE(aside.filename().string().starts_with("settings.db.corrupt-")) << aside;
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
        EXPECT_TRUE(ReadFile(aside) == bytes);  // kept as it was, for inspection
        store.SetInt("TutorialCompleted", 1);
        store.Commit();
    }
    SqliteSettingsStore reopened(dir_.Path());
    // The replacement is a good database, so the second start moves nothing and finds the value
    // committed in the first.
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetInt("TutorialCompleted"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStoreFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsStoreTest, AnEmptyFileIsAnEmptyStoreNotACorruptOne) {
    // SQLite takes a file of zero bytes as a new database, so there is nothing here to rescue.
    WriteFile(File(), "");
    SqliteSettingsStore store(dir_.Path());
    EXPECT_TRUE(store.MovedAsidePath().empty());
}

// --- sqlite3 command-line tool --------------------------------------------

TEST_F(SettingsStoreTest, TheSqliteToolShowsKeysAndValues) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 not installed";
    {
        SqliteSettingsStore store(dir_.Path());
        store.SetString("SoftCurrency", R"({"_value":250})");
        store.SetInt("TutorialCompleted", 1);
        store.Commit();
    }
    // ORDER BY fixes the order of the rows, which the exact comparison below depends on.
    const std::string cmd = "sqlite3 '" + File().string() + "' 'SELECT key, value FROM settings ORDER BY key'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ASSERT_EQ(pclose(p), 0);
    // The tool separates columns with a bar by default. The integer shows as a bare 1 and the text
    // as the JSON that was stored.
    EXPECT_EQ(out, "SoftCurrency|{\"_value\":250}\nTutorialCompleted|1\n");
}

// --- the frame loop ---------------------------------------------------------

TEST_F(SettingsStoreTest, InstalledStoreCommitsAtFrameEndAndBeforeASceneIsTornDown) {
    platform::World world;
    auto installed = platform::InstallStore(&world, dir_.Path());
    ASSERT_EQ(platform::ISettingsStore::Current(), &installed->Store());
    ASSERT_NE(platform::ISavedJsonCodec::Current(), nullptr);

    // Opens a new connection for each question, so it sees only committed rows. The key is pasted
    // into the SQL, so it must not contain a quote.
    auto onDisk = [&](const std::string& key) {
        RawDb raw(File());
        return raw.Count("SELECT count(*) FROM settings WHERE key = '" + key + "'") == 1;
    };

    platform::ISettingsStore::Current()->SetInt("frame", 1);
    EXPECT_FALSE(onDisk("frame"));
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(onDisk("frame"));

    platform::ISettingsStore::Current()->SetString("LastLoadedLevelNameKey", "Level_2");
    bool seenWhileLoading = false;
    // Runs during the next Step. It asks the disk while the new scene is loading, so the value
    // must be committed before that and not merely by the end of the frame.
    world.RequestSceneChange([&](platform::World&) { seenWhileLoading = onDisk("LastLoadedLevelNameKey"); });
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(seenWhileLoading);

    // Must clear the global pointer, which would otherwise refer to a destroyed store. The world
    // lives on and is stepped once more to show that it no longer uses the store.
    installed.reset();
    EXPECT_EQ(platform::ISettingsStore::Current(), nullptr);
    world.Step(1.0f / 60.0f);  // the commit system is gone with it
}

// --- where the data folder is -----------------------------------------------

struct EnvCase {
    const char* name;
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    const char* expected;
};

class DefaultDataFolderTest : public ::testing::TestWithParam<EnvCase> {
protected:
    void SetUp() override {
        // Copies the values into strings, because the pointers from getenv may not survive later
        // changes to the environment. A variable that is unset gets no entry.
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    }
    void TearDown() override {
        // Both are removed first, so a variable that was unset before the test is unset again;
        // only the saved ones are then put back.
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        for (auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    // Keeps null and "" apart: null removes the variable, while an empty string sets it to
    // nothing, which the table tests as its own case.
    static void Set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(DefaultDataFolderTest, FollowsTheXdgRule) {
    Set("XDG_DATA_HOME", GetParam().xdg);
    Set("HOME", GetParam().home);
    EXPECT_EQ(platform::DefaultDataFolder(), fs::path(GetParam().expected));
}

// Only an absolute XDG_DATA_HOME counts. When it is unset, empty or relative, the folder falls
// back to .local/share under HOME.
INSTANTIATE_TEST_SUITE_P(Env, DefaultDataFolderTest,
                         ::testing::Values(EnvCase{"AbsoluteXdg", "/data", "/home/p", "/data/armybase"},
                                           EnvCase{"NoXdg", nullptr, "/home/p", "/home/p/.local/share/armybase"},
                                           EnvCase{"EmptyXdg", "", "/home/p", "/home/p/.local/share/armybase"},
                                           EnvCase{"RelativeXdg", "relative/dir", "/home/p", "/home/p/.local/share/armybase"}),
                         [](const auto& p) { return std::string(p.param.name); });

// SQLite opens a file it may not write read-only without an error; the store
// must refuse it rather than play on saving nothing. Root may write any file,
// so the open runs in a child that has given up root first.
TEST_F(SettingsStoreTest, AReadOnlyStoreFileIsRefusedAtOpenNamingTheFile) {
    if (!testsupport::PlainUserCanReach(dir_.Path()))
        GTEST_SKIP() << "uid 65534 cannot reach the test folder (a private folder above it), so a read-only file cannot be shown to a plain user here";
    {
        SqliteSettingsStore store(dir_.Path());
        // There is no Commit here, yet the last check of the test expects the value, so closing
        // the store has to write what is pending.
        store.SetString("SoftCurrency", R"({"_value":250})");
    }
    fs::permissions(dir_.Path(), fs::perms::all);  // the folder stays writable, for anyone
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The statement runs in a child process, so giving up root does not affect the other tests.
    // The group is dropped before the user, since a plain user may no longer change it. Exit code
    // 9 means root could not be given up, 0 that the store opened after all, and 3 that it
    // refused; only 3 passes.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
            try {
                SqliteSettingsStore store(dir_.Path());
            } catch (const platform::SettingsStoreError& e) {
                // EXPECT_EXIT matches its pattern against the child's stderr, so the message has
                // to be printed there.
                std::fprintf(stderr, "%s\n", e.what());
                _exit(3);
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "settings.db' is read-only.*writable");
    // Gives the owner write access again; the same file must then open normally with its content
    // untouched.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    SqliteSettingsStore store(dir_.Path());
    EXPECT_EQ(store.GetString("SoftCurrency"), R"({"_value":250})") << "the refused file is left as it was";
}

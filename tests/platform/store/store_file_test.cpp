/*
 * Checks KeyValueStore against real files on disk, in a temporary folder that belongs to the
 * running test. Most tests write through one store, let it go out of scope, and read through a
 * second store opened on the same folder, so what they compare came from the file and not from
 * memory. Other tests prepare a broken, locked or unreachable location first, then check the open
 * status, the log text and what is left on disk. The last test covers how the default save folder
 * follows the environment.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/save_dir.h"
#include "store_test_dir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Reads the whole file unchanged. A file that cannot be opened yields an empty string, because the
// stream iterator is then already at its end.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so a store opened next sees all
// the bytes.
void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Builds a database without going through KeyValueStore; sqlite3_open creates the file when it is
// absent. A failed ASSERT here returns from this helper only, not from the test that called it.
void exec(const fs::path& db_path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class StoreFile : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path db() const { return dir.path() / KeyValueStore::kFileName; }
};

TEST_F(StoreFile, ValuesSurviveSaveAndReopenExactly) {
    // The length is given because a plain C string would end at the NUL and leave just "a". The
    // seven bytes are a, NUL, b, 0xFF, newline, bar and comma.
    const std::string bytes("a\0b\xff\n|,", 7);
    const std::string big(1 << 20, 'z');
    {
        auto store = KeyValueStore::open(dir.path());
        EXPECT_EQ(store->open_status(), StoreOpenStatus::Created);
        EXPECT_TRUE(store->persistent());
        store->set_int("min", std::numeric_limits<std::int32_t>::min());
        store->set_int("max", std::numeric_limits<std::int32_t>::max());
        // One third has no exact binary form, so the exact comparison after reopening fails if the
        // stored value was rounded on the way, as short decimal text would do.
        store->set_float("third", 1.0f / 3.0f);
        store->set_float("tiny", std::numeric_limits<float>::denorm_min());
        store->set_float("inf", -std::numeric_limits<float>::infinity());
        store->set_float("nan", std::numeric_limits<float>::quiet_NaN());
        store->set_string("bytes", bytes);
        store->set_string("empty", "");
        store->set_string("big", big);
        store->set_string("", "empty key");
        // The quote and semicolon would end the statement early if keys were pasted into SQL text;
        // the key has to come back as plain data.
        store->set_string("Gun_2'; DROP TABLE prefs; --", "quoted");
        EXPECT_TRUE(store->save());
        EXPECT_EQ(store->pending_count(), 0u);
    }
    auto store = KeyValueStore::open(dir.path());
    EXPECT_EQ(store->open_status(), StoreOpenStatus::Opened);
    // Two integers, four floats and five strings.
    EXPECT_EQ(store->size(), 11u);
    EXPECT_EQ(store->get_int("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->get_int("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->get_float("third"), 1.0f / 3.0f);
    EXPECT_EQ(store->get_float("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->get_float("inf"), -std::numeric_limits<float>::infinity());
    // NaN never equals itself, so EXPECT_EQ cannot be used. The 0.0f default makes a missing key
    // fail the check.
    EXPECT_TRUE(std::isnan(store->get_float("nan", 0.0f)));
    EXPECT_EQ(store->get_string("bytes"), bytes);
    EXPECT_TRUE(store->has("empty"));
    EXPECT_EQ(store->get_string("big"), big);
    EXPECT_EQ(store->get_string(""), "empty key");
    EXPECT_EQ(store->get_string("Gun_2'; DROP TABLE prefs; --"), "quoted");
}

TEST_F(StoreFile, OnlySavedChangesReachTheFile) {
    {
        auto store = KeyValueStore::open(dir.path());
        store->set_int("kept", 1);
        store->set_int("deleted", 2);
        store->set_int("retyped", 3);
        ASSERT_TRUE(store->save());
        // The first save already put all three keys in the file, so the second has to delete one
        // row and change the type of another, not merely add rows.
        store->remove("deleted");
        store->set_string("retyped", "three");
        ASSERT_TRUE(store->save());
        store->set_int("kept", 99);  // never saved
        store->set_int("unsaved", 5);
    }
    {
        auto store = KeyValueStore::open(dir.path());
        EXPECT_EQ(store->get_int("kept"), 1);
        EXPECT_FALSE(store->has("deleted"));
        EXPECT_FALSE(store->has("unsaved"));
        EXPECT_EQ(store->get_string("retyped"), "three");
        // The clearing and the new value go out in one save. If the order were lost, "after" would
        // be wiped too or the old keys would remain; the size of 1 below rules out both.
        store->remove_all();
        store->set_int("after", 7);
        ASSERT_TRUE(store->save());
    }
    auto store = KeyValueStore::open(dir.path());
    EXPECT_EQ(store->size(), 1u);
    EXPECT_EQ(store->get_int("after"), 7);
}

// One way to spoil a save file. The name labels failures, and make receives the full path of the
// database file inside a folder that already exists.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& db);
};

const BadFile kBadFiles[] = {
    {"text", [](const fs::path& db) { write_file(db, "this is not a database\n"); }},
    {"damaged pages",
     [](const fs::path& db) {
         {
             // open takes the folder, not the file. The braces close this store before its file is
             // read and overwritten below.
             auto store = KeyValueStore::open(db.parent_path());
             // Enough entries to make the file longer than 4096 bytes, so the loop below has
             // something to damage.
             for (int i = 0; i < 400; ++i) store->set_string("k" + std::to_string(i), "value");
             store->save();
         }
         std::string bytes = read_file(db);
         // The first 4096 bytes stay intact, including the SQLite header, so the file still looks
         // like a database at its start. The rest becomes the low byte of i * 7: 0, 7, 14 and so
         // on from offset 4096.
         for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         write_file(db, bytes);
     }},
    {"other layout", [](const fs::path& db) { exec(db, "CREATE TABLE scores(x INTEGER);"); }},
    {"other version",
     [](const fs::path& db) {
         exec(db,
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
              "PRAGMA user_version=9;");
     }},
    {"unknown value type",
     [](const fs::path& db) {
         // The table is the same as in the entry above, with user_version 1 instead of 9, so the
         // row is what makes this file unreadable. The value column has no declared type, so
         // SQLite accepts the text.
         exec(db,
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
              "PRAGMA user_version=1; INSERT INTO prefs VALUES('Coins', 0, 'lots');");
     }},
};

TEST_F(StoreFile, UnreadableFilesAreKeptAsideAndTheStoreStartsEmpty) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A folder for each case, since the names of files set aside are numbered within a folder
        // and each case expects number 1.
        test::TempDir here;
        fs::path file = here.path() / KeyValueStore::kFileName;
        bad.make(file);
        // Must be read before open, which moves the file away.
        const std::string original = read_file(file);

        LogCapture cap;
        auto store = KeyValueStore::open(here.path());
        EXPECT_EQ(store->open_status(), StoreOpenStatus::Recovered);
        EXPECT_EQ(store->size(), 0u);
        fs::path aside = here.path() / "progress.db.corrupt-1";
        EXPECT_EQ(store->set_aside_path(), aside);
        EXPECT_TRUE(read_file(aside) == original) << "the file moved aside was changed";
        EXPECT_TRUE(cap.contains("could not be read"));
        EXPECT_TRUE(cap.contains(aside.string()));

        store->set_int("Coins", 4);
        ASSERT_TRUE(store->save());
        // Closes the recovered store so that the next open reads the replacement file. Opened,
        // rather than Recovered, shows that the replacement is itself readable.
        store.reset();
        auto again = KeyValueStore::open(here.path());
        EXPECT_EQ(again->open_status(), StoreOpenStatus::Opened);
        EXPECT_EQ(again->get_int("Coins"), 4);
    }
}

TEST_F(StoreFile, ASecondBadFileTakesTheNextFreeName) {
    write_file(db(), "junk one");
    // The returned store is destroyed at once; the call is made for its effect of moving "junk
    // one" to corrupt-1, which frees the original name for the second bad file.
    KeyValueStore::open(dir.path());
    write_file(db(), "junk two");
    auto store = KeyValueStore::open(dir.path());
    EXPECT_EQ(store->set_aside_path(), dir.path() / "progress.db.corrupt-2");
    EXPECT_EQ(read_file(dir.path() / "progress.db.corrupt-1"), "junk one");
    EXPECT_EQ(read_file(dir.path() / "progress.db.corrupt-2"), "junk two");
}

TEST_F(StoreFile, ALockedFileIsLeftAloneAndTheRunContinuesInMemory) {
    {
        auto store = KeyValueStore::open(dir.path());
        store->set_int("Coins", 50);
        ASSERT_TRUE(store->save());
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &holder), SQLITE_OK);
    // The journal mode is set first because in WAL mode an exclusive transaction would not keep
    // readers out. With a rollback journal it blocks reads from other connections too.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    LogCapture cap;
    auto store = KeyValueStore::open(dir.path());
    // The lock is released only after open has returned. The store stays in memory even so: save
    // still fails below although the file is free again, and the file keeps its 50.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_EQ(store->open_status(), StoreOpenStatus::MemoryOnly);
    EXPECT_TRUE(cap.contains("could not open the save file"));
    EXPECT_FALSE(fs::exists(dir.path() / "progress.db.corrupt-1"));
    store->set_int("Coins", 1);
    EXPECT_FALSE(store->save());
    EXPECT_EQ(KeyValueStore::open(dir.path())->get_int("Coins"), 50);
}

TEST_F(StoreFile, AnUncreatableFolderGivesAMemoryStore) {
    write_file(dir.path() / "plain-file", "x");
    LogCapture cap;
    // The parent is a regular file, so no folder can be created beneath it.
    auto store = KeyValueStore::open(dir.path() / "plain-file" / "saves");
    EXPECT_EQ(store->open_status(), StoreOpenStatus::MemoryOnly);
    EXPECT_TRUE(cap.contains("could not create the save folder"));
    store->set_int("a", 1);
    EXPECT_EQ(store->get_int("a"), 1);
    EXPECT_FALSE(store->save());  // never reported as saved
    EXPECT_TRUE(cap.contains("not being saved"));
}

// Restores one environment variable when the test ends.
class EnvGuard {
public:
    // Copies the old value, since a later setenv may invalidate the pointer from getenv. The name
    // is kept as a pointer and must outlive the guard, as a string literal does.
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = getenv(name);
        had_ = v != nullptr;
        if (had_) old_ = v;
    }
    // had_ tells a variable that was unset from one that was set but empty, so each goes back to
    // its own state.
    ~EnvGuard() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(SaveDir, FollowsXdgDataHomeElseHome) {
    // Both guards must exist before the first setenv, or they would record the test's values as
    // the old ones.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(default_save_dir(), fs::path("/data/xdg/pathstrike"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(default_save_dir(), fs::path("/home/player/.local/share/pathstrike"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(default_save_dir(), fs::path("/home/player/.local/share/pathstrike"));
}

}  // namespace
}  // namespace pf

/*
 * Stores the progress in one SQLite table and builds the KeyValueStore on top of it.
 * KeyValueStore::open has SqliteBackend::open check the file and load its rows: a usable file
 * becomes the backend, an unreadable one is renamed with its journals and a new file is tried
 * once, and one that cannot be opened leaves the store in memory. Later saves come through
 * commit(), which applies a batch in one transaction with the statements prepare() compiled.
 */
#include "platform/store/sqlite_backend.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/save_dir.h"

namespace pf {

namespace {

namespace fs = std::filesystem;

// Owns a prepared statement for the length of one query.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Joins the general text of the code with the connection's own detail when they differ, as in "SQL
// logic error (no such table: prefs)".
std::string sqlite_message(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
}

bool is_unreadable_code(int rc) {
    // The low byte is the primary code; the bits above it refine it. SQLITE_CORRUPT_VTAB, 267,
    // gives 267 & 0xff = 11, which is SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Runs `sql`, calling `row(stmt)` for each result row (when given). Returns the SQLite code.
template <typename RowFn>
int run(sqlite3* db, const char* sql, RowFn&& row) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        // A callback that returns false ends the query early, and SQLITE_ABORT is how open()
        // recognises a row it refused.
        if (!row(s.stmt)) return SQLITE_ABORT;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3* db, const char* sql) {
    return run(db, sql, [](sqlite3_stmt*) { return true; });
}

std::string column_text(sqlite3_stmt* stmt, int column) {
    // The pointer is fetched before the size because fetching may convert the value. It is null
    // for NULL and for zero-length data, and the explicit size keeps zero bytes inside the text.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

SqliteBackend::SqliteBackend(sqlite3* db, fs::path path) : db_(db), path_(std::move(path)) {}

SqliteBackend::~SqliteBackend() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(clear_);
    sqlite3_close_v2(db_);
}

// Unreadable means the content is wrong and lets the caller move the file aside; Unavailable means
// the file could not be used now and stays where it is. out is filled only on Ok, and contents is
// left empty on the other results.
SqliteBackend::OpenResult SqliteBackend::open(const fs::path& path,
                                              std::unique_ptr<SqliteBackend>& out,
                                              std::map<std::string, StoreValue>& contents,
                                              bool& created, std::string& error) {
    out.reset();
    contents.clear();
    created = false;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // From here the backend owns the connection and closes it on every early return.
    std::unique_ptr<SqliteBackend> backend(new SqliteBackend(raw, path));
    // SQLite reads the file lazily, so a file that is not a database usually passes here and is
    // found by the check below.
    if (rc != SQLITE_OK) {
        error = sqlite_message(raw, rc);
        return OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);

    auto fail = [&](int code, const std::string& what) {
        error = what + ": " + sqlite_message(raw, code);
        return is_unreadable_code(code) ? OpenResult::Unreadable : OpenResult::Unavailable;
    };

    // Reading the whole file once finds damage now rather than in the middle of a later save.
    std::string check;
    // The check gives a single row "ok" for a sound file, or one row for each problem, joined here
    // with semicolons.
    rc = run(raw, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (!check.empty()) check += "; ";
        check += column_text(s, 0);
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc, "it is not a readable database");
    if (check != "ok") {
        error = "the database is damaged (" + check.substr(0, 200) + ")";
        return OpenResult::Unreadable;
    }

    int version = -1;
    rc = run(raw, "PRAGMA user_version", [&](sqlite3_stmt* s) {
        version = sqlite3_column_int(s, 0);
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc, "could not read its version");
    int objects = 0;
    rc = run(raw, "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* s) {
        objects = sqlite3_column_int(s, 0);
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc, "could not read its layout");

    // A new or empty file has version 0 and no objects. Version 0 with tables in it is some other
    // database, so it skips creation and is refused by the version check.
    if (version == 0 && objects == 0) {
        char* message = nullptr;
        // One transaction makes the table and the version number appear together, so an
        // interrupted start leaves no half-made layout. The value column has no declared type, so
        // SQLite keeps each value in the kind it was bound as, which the row checks rely on.
        rc = sqlite3_exec(raw,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
                          " type INTEGER NOT NULL, value) WITHOUT ROWID;"
                          "PRAGMA user_version=1;"
                          "COMMIT;",
                          nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, "could not create the table of values");
        }
        created = true;
        // The script sets user_version with a literal 1, so it has to change together with
        // kSchemaVersion, or a file made here is refused at its next opening.
        version = kSchemaVersion;
    }
    if (version != kSchemaVersion) {
        error = "it is not a progress file of this game (layout version " +
                std::to_string(version) + ", expected " + std::to_string(kSchemaVersion) + ")";
        return OpenResult::Unreadable;
    }

    std::vector<std::string> columns;
    // A missing table gives no rows rather than an error, so the comparison of names catches that
    // case as well.
    rc = run(raw, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        columns.push_back(column_text(s, 1));
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc, "could not read its layout");
    if (columns != std::vector<std::string>{"key", "type", "value"}) {
        error = "its table of values is missing or has other columns";
        return OpenResult::Unreadable;
    }

    std::string bad_row;
    rc = run(raw, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
        std::string key = column_text(s, 0);
        int kind = sqlite3_column_type(s, 2);
        // commit() writes the index of the value in StoreValue as this number, so StoreType has to
        // follow the same order.
        switch (sqlite3_column_int(s, 1)) {
            case static_cast<int>(StoreType::Int): {
                // Read as 64 bits so the range test can work: 2147483648 is refused here, while a
                // 32-bit read would wrap it to -2147483648.
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (kind != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    bad_row = key;
                    return false;
                }
                contents[key] = StoreValue(std::in_place_index<0>, static_cast<std::int32_t>(v));
                return true;
            }
            case static_cast<int>(StoreType::Float): {
                // SQLite keeps NaN as NULL.
                float v = kind == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                              : static_cast<float>(sqlite3_column_double(s, 2));
                if (kind != SQLITE_NULL && kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) {
                    bad_row = key;
                    return false;
                }
                contents[key] = StoreValue(std::in_place_index<1>, v);
                return true;
            }
            case static_cast<int>(StoreType::String):
                if (kind != SQLITE_TEXT && kind != SQLITE_BLOB) {
                    bad_row = key;
                    return false;
                }
                contents[key] = StoreValue(std::in_place_index<2>, column_text(s, 2));
                return true;
            default:
                bad_row = key;
                return false;
        }
    });
    // Rows before the bad one are already in contents, so they are dropped; one bad row refuses
    // the whole file.
    if (rc == SQLITE_ABORT) {
        error = "the value of key \"" + bad_row.substr(0, 80) + "\" is not of a known type";
        contents.clear();
        return OpenResult::Unreadable;
    }
    if (rc != SQLITE_OK) {
        contents.clear();
        return fail(rc, "could not read its values");
    }
    // Switched only once the file is known to be ours, so a file moved aside stays as it was.
    std::string mode;
    rc = run(raw, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
        mode = column_text(s, 0);
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc, "could not set its journal");
    if (mode != "wal") {
        log_warning("Progress store: " + path.string() + " uses the \"" + mode +
                    "\" journal (write-ahead logging is not available there).");
    }
    // With WAL, FULL syncs the log at each commit, so a finished save survives a power cut; NORMAL
    // could lose the latest ones.
    rc = run(raw, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "could not make its writes durable");

    if (!backend->prepare(error)) {
        contents.clear();
        return OpenResult::Unavailable;
    }
    out = std::move(backend);
    return OpenResult::Ok;
}

// Compiles the three statements once for reuse by each commit. They name the prefs table, so this
// can run only after the table exists.
bool SqliteBackend::prepare(std::string& error) {
    const char* upsert =
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    int rc = sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1,
                                SQLITE_PREPARE_PERSISTENT, &erase_, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &clear_,
                                nullptr);
    }
    if (rc != SQLITE_OK) error = "could not prepare its statements: " + sqlite_message(db_, rc);
    return rc == SQLITE_OK;
}

bool SqliteBackend::commit(bool clear_all, const std::vector<StoreChange>& changes,
                           std::string& error) {
    auto step = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        // The reset readies the statement for the next change, and clearing the bindings drops
        // pointers into the caller's strings, which SQLITE_STATIC bound without a copy.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite_message(db_, rc);
        return false;
    }
    // The wipe comes first; after the changes it would delete keys that were set after
    // remove_all().
    if (clear_all) rc = step(clear_);
    for (std::size_t i = 0; rc == SQLITE_OK && i < changes.size(); ++i) {
        const StoreChange& change = changes[i];
        if (!change.value) {
            sqlite3_bind_text(erase_, 1, change.key.data(), static_cast<int>(change.key.size()),
                              SQLITE_STATIC);
            rc = step(erase_);
            continue;
        }
        const StoreValue& value = *change.value;
        sqlite3_bind_text(upsert_, 1, change.key.data(), static_cast<int>(change.key.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
        if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(upsert_, 3, *i32);
        } else if (const auto* f = std::get_if<float>(&value)) {
            if (std::isnan(*f)) {
                sqlite3_bind_null(upsert_, 3);
            } else {
                // Each float has an exact double, so the cast back in open() gives the same value.
                sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
            }
        } else {
            const auto& s = std::get<std::string>(value);
            // An empty string still has a non-null data pointer, so it is stored as empty text and
            // not as NULL, which open() would refuse for a string.
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        rc = step(upsert_);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite_message(db_, rc);
        // Some failures, such as a full disk, may already have ended the transaction; autocommit
        // is then on again and a ROLLBACK would itself be an error.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

namespace {

// The first "<file>.corrupt-<n>" for which neither the file nor its journals exist.
fs::path free_set_aside_name(const fs::path& file) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        bool taken = false;
        // The journal names are tested too, since set_aside() renames journals to them and would
        // replace what is there. With only ".corrupt-1-wal" left over, number 1 counts as taken
        // and 2 is tried.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            fs::path p = candidate;
            p += suffix;
            if (fs::exists(fs::symlink_status(p, ec))) taken = true;
        }
        if (!taken) return candidate;
    }
}

// Moves the database and its journals aside; false when the database itself could not move.
bool set_aside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = free_set_aside_name(file);
    std::error_code ec;
    // The database moves first, so a failure here leaves it and its journals together in place.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A journal left behind would be replayed into the new file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path from = file;
        from += suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::path to = aside;
        to += suffix;
        fs::rename(from, to, ec);
        if (ec) fs::remove(from, ec);
    }
    return true;
}

// The reason is kept by the store, so each save() returns false and the first one repeats it in a
// warning. It has to be a full sentence, as more text follows it in the log.
std::unique_ptr<KeyValueStore> memory_store(const std::string& why) {
    log_error("Progress store: " + why + " Progress made in this run will not be kept.");
    return std::make_unique<KeyValueStore>(why);
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& dir_given) {
    fs::path dir = dir_given.empty() ? default_save_dir() : dir_given;
    if (dir.empty()) return memory_store("no folder for the save file was found (HOME is unset).");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return memory_store("could not create the save folder " + dir.string() + ": " +
                            ec.message() + ".");
    }
    fs::path file = dir / kFileName;

    std::unique_ptr<SqliteBackend> backend;
    std::map<std::string, StoreValue> contents;
    bool created = false;
    std::string error;
    auto result = SqliteBackend::open(file, backend, contents, created, error);
    // The file is left alone here, so a save that is only locked or not permitted can be read in a
    // later run.
    if (result == SqliteBackend::OpenResult::Unavailable) {
        return memory_store("could not open the save file " + file.string() + ": " + error + ".");
    }
    fs::path aside;
    if (result == SqliteBackend::OpenResult::Unreadable) {
        backend.reset();
        std::string move_error;
        if (!set_aside(file, aside, move_error)) {
            return memory_store("the save file " + file.string() + " could not be read (" + error +
                                ") and could not be moved aside (" + move_error + ").");
        }
        log_error("Progress store: the save file " + file.string() + " could not be read (" +
                  error + "). It was kept as " + aside.string() +
                  " and the game starts with default progress.");
        // The name is free again, so this normally creates a new file; a second failure of either
        // kind ends in memory.
        result = SqliteBackend::open(file, backend, contents, created, error);
        if (result != SqliteBackend::OpenResult::Ok) {
            auto store = memory_store("could not create a new save file " + file.string() + ": " +
                                      error + ".");
            store->set_set_aside_path(aside);
            return store;
        }
    }
    // aside is tested first because the second opening normally sets created as well, which would
    // otherwise hide the recovery.
    StoreOpenStatus status = !aside.empty() ? StoreOpenStatus::Recovered
                             : created      ? StoreOpenStatus::Created
                                            : StoreOpenStatus::Opened;
    auto store = std::make_unique<KeyValueStore>(std::move(backend), std::move(contents), status);
    store->set_set_aside_path(aside);
    return store;
}

}  // namespace pf

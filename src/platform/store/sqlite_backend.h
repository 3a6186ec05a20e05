// The progress store's save file: an SQLite database (WAL journal, synchronous=FULL) holding one
// table of typed values. Owned by its KeyValueStore; main thread only; never throws.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/store/store_backend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pf {

class SqliteBackend final : public StoreBackend {
public:
    enum class OpenResult {
        Ok,          // opened; `contents` holds every stored value
        Unreadable,  // not a database, corrupted or of another layout: safe to move aside
        Unavailable  // could not be opened now (permissions, disk, locked); leave the file alone
    };
    // Opens or creates the database at `path`. On failure `error` says why in plain words.
    static OpenResult open(const std::filesystem::path& path, std::unique_ptr<SqliteBackend>& out,
                           std::map<std::string, StoreValue>& contents, bool& created,
                           std::string& error);

    ~SqliteBackend() override;
    bool commit(bool clear_all, const std::vector<StoreChange>& changes,
                std::string& error) override;
    std::string describe() const override { return path_.string(); }

    static constexpr int kSchemaVersion = 1;

private:
    SqliteBackend(sqlite3* db, std::filesystem::path path);
    bool prepare(std::string& error);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

}  // namespace pf

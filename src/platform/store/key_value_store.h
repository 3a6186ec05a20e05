// The persistent key-value store of integers, floats and strings under string keys.
// Reads come from an in-memory copy, so a write is visible at once; save() sends every pending
// write to the backend in one transaction. Owns its backend; main thread only; never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/store_backend.h"
#include "platform/store/store_value.h"

namespace pf {

// How a store came to be, for the caller's messages and for tests.
enum class StoreOpenStatus {
    MemoryOnly,  // no backing file (by request, or the file could not be opened: see the log)
    Opened,      // an existing save file was read
    Created,     // no save file existed; a new one was made
    Recovered,   // the save file could not be read; it was moved aside and a new one made
};

class KeyValueStore {
public:
    // A store that lives only in memory: save() succeeds and keeps nothing.
    KeyValueStore();
    // A store in memory because its save file could not be used: save() fails, naming `reason`.
    explicit KeyValueStore(std::string unsaved_reason);
    // A store over `backend`, starting from `contents` (what the backend holds now).
    KeyValueStore(std::unique_ptr<StoreBackend> backend, std::map<std::string, StoreValue> contents,
                  StoreOpenStatus status);
    ~KeyValueStore();  // does not save: call save() first (the engine does on quit and pause)
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) "progress.db" in `dir`, or in default_save_dir() when `dir` is empty.
    // Never fails: an unreadable file is moved aside (see set_aside_path()) and the store starts
    // empty; when no file can be used at all the store runs in memory and the problem is logged.
    // Defined with the SQLite backend (sqlite_backend.cpp).
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& dir = {});
    static constexpr const char* kFileName = "progress.db";

    // Getters of a missing key, or of a key holding another type, return `fallback`.
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    std::optional<StoreValue> get(std::string_view key) const;
    bool has(std::string_view key) const;

    // Each key holds one value: a set replaces whatever the key held, whatever its type.
    // False (and a logged error) when the store refuses the value (a string over kMaxValueBytes).
    bool set_int(std::string_view key, std::int32_t value);
    bool set_float(std::string_view key, float value);
    bool set_string(std::string_view key, std::string_view value);
    bool set(std::string_view key, StoreValue value);
    void remove(std::string_view key);
    void remove_all();

    // Commits every write since the last successful save in one transaction. On failure the
    // writes stay pending (and visible), the problem is logged, and false is returned. A plain
    // memory store succeeds; one left in memory by a failed open() fails.
    bool save();

    std::size_t size() const { return values_.size(); }
    std::size_t pending_count() const { return pending_.size() + (clear_pending_ ? 1 : 0); }
    bool persistent() const { return backend_ != nullptr; }
    StoreOpenStatus open_status() const { return status_; }
    // Where an unreadable save file was moved when this store was opened (empty otherwise).
    const std::filesystem::path& set_aside_path() const { return set_aside_; }
    void set_set_aside_path(std::filesystem::path path) { set_aside_ = std::move(path); }
    std::string describe() const;

    static constexpr std::size_t kMaxValueBytes = 16u << 20;

private:
    std::unique_ptr<StoreBackend> backend_;
    std::map<std::string, StoreValue, std::less<>> values_;
    // Latest change per key since the last save (nullopt: deleted).
    std::map<std::string, std::optional<StoreValue>, std::less<>> pending_;
    bool clear_pending_ = false;
    StoreOpenStatus status_ = StoreOpenStatus::MemoryOnly;
    std::filesystem::path set_aside_;
    std::string unsaved_reason_;  // non-empty: saving is impossible, for this reason
    bool unsaved_reported_ = false;
};

}  // namespace pf

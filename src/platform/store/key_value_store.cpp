/*
 * Serves reads from a map in memory and notes each write both there and in a list of pending
 * changes, which save() hands to the backend. values_ is what the caller sees, pending_ holds the
 * last change per key, and clear_pending_ says the backend must be emptied before those changes.
 * Without a backend the store either works purely in memory or, when it was given a reason,
 * refuses to save.
 */
#include "platform/store/key_value_store.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace pf {

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::string unsaved_reason)
    : unsaved_reason_(std::move(unsaved_reason)) {}

KeyValueStore::KeyValueStore(std::unique_ptr<StoreBackend> backend,
                             std::map<std::string, StoreValue> contents, StoreOpenStatus status)
    : backend_(std::move(backend)), status_(status) {
    // The contents are not put in pending_, since the backend already holds them and a first save
    // has nothing to write.
    for (auto& [key, value] : contents) values_.emplace(key, std::move(value));
    if (!backend_) status_ = StoreOpenStatus::MemoryOnly;
}

KeyValueStore::~KeyValueStore() = default;

std::optional<StoreValue> KeyValueStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool KeyValueStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t KeyValueStore::get_int(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::get_float(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool KeyValueStore::set(std::string_view key, StoreValue value) {
    // The check comes before either map changes, so a refused value leaves the old one in place.
    // Exactly 16777216 bytes is still accepted.
    if (const auto* s = std::get_if<std::string>(&value); s && s->size() > kMaxValueBytes) {
        char text[160];
        std::snprintf(text, sizeof text, "%zu bytes (the limit is %zu)", s->size(), kMaxValueBytes);
        log_error("Progress store: refused to keep the value of key \"" + std::string(key) +
                  "\": it is " + text + ".");
        return false;
    }
    if (key.size() > kMaxValueBytes) {
        log_error("Progress store: refused a key of " + std::to_string(key.size()) +
                  " bytes (the limit is " + std::to_string(kMaxValueBytes) + ").");
        return false;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    // Setting a key twice before a save leaves one entry, so 1 and then 2 sends only 2; a pending
    // deletion is overwritten in the same way.
    auto p = pending_.find(key);
    if (p == pending_.end()) {
        pending_.emplace(std::string(key), std::move(value));
    } else {
        p->second = std::move(value);
    }
    return true;
}

bool KeyValueStore::set_int(std::string_view key, std::int32_t value) {
    // The index picks the alternative outright, and the SQLite backend stores it as the type
    // number, so the order int, float, string is part of the file format.
    return set(key, StoreValue(std::in_place_index<0>, value));
}

bool KeyValueStore::set_float(std::string_view key, float value) {
    return set(key, StoreValue(std::in_place_index<1>, value));
}

bool KeyValueStore::set_string(std::string_view key, std::string_view value) {
    return set(key, StoreValue(std::in_place_index<2>, std::string(value)));
}

void KeyValueStore::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    auto p = pending_.find(key);
    if (p == pending_.end()) {
        // An empty value marks a deletion. It is noted even for a key set since the last save,
        // because the backend may hold an older value.
        pending_.emplace(std::string(key), std::nullopt);
    } else {
        p->second = std::nullopt;
    }
}

void KeyValueStore::remove_all() {
    values_.clear();
    pending_.clear();
    // Earlier changes can be dropped because the wipe covers them, while keys set from now on are
    // committed after it.
    clear_pending_ = true;
}

bool KeyValueStore::save() {
    if (!backend_ && !unsaved_reason_.empty()) {
        if (!unsaved_reported_) {
            log_warning("Progress store: progress is not being saved: " + unsaved_reason_);
            unsaved_reported_ = true;
        }
        return false;
    }
    if (!backend_) {
        // Dropped so that pending_count() returns to zero and the list does not grow from save to
        // save.
        pending_.clear();
        clear_pending_ = false;
        return true;
    }
    if (pending_.empty() && !clear_pending_) return true;
    std::vector<StoreChange> changes;
    changes.reserve(pending_.size());
    for (const auto& [key, value] : pending_) changes.push_back({key, value});
    std::string error;
    if (!backend_->commit(clear_pending_, changes, error)) {
        log_error("Progress store: could not save to " + backend_->describe() + ": " + error +
                  ". The changes are kept in memory and will be saved next time.");
        return false;
    }
    // Only a successful commit gets here; clearing sooner would lose the changes that a failed one
    // must retry.
    pending_.clear();
    clear_pending_ = false;
    return true;
}

std::string KeyValueStore::describe() const {
    return backend_ ? backend_->describe() : std::string("memory (not saved between runs)");
}

}  // namespace pf

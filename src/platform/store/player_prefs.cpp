/*
 * Forwards each call to one process-wide store: the one last given to use(), or a private
 * in-memory store while none is set. Only the pointer is switched, so values are not carried from
 * one store to the other.
 */
#include "platform/store/player_prefs.h"

namespace pf {

namespace {

KeyValueStore* g_active = nullptr;

KeyValueStore& memory_store() {
    // Built on first use and kept until the program ends, so values set in it survive a switch to
    // another store and back.
    static KeyValueStore store;
    return store;
}

}  // namespace

void PlayerPrefs::use(KeyValueStore* store) {
    g_active = store;
}

KeyValueStore& PlayerPrefs::active() {
    return g_active ? *g_active : memory_store();
}

std::int32_t PlayerPrefs::get_int(std::string_view key, std::int32_t defaultValue) {
    return active().get_int(key, defaultValue);
}
float PlayerPrefs::get_float(std::string_view key, float defaultValue) {
    return active().get_float(key, defaultValue);
}
std::string PlayerPrefs::get_string(std::string_view key, std::string_view defaultValue) {
    return active().get_string(key, defaultValue);
}
bool PlayerPrefs::set_int(std::string_view key, std::int32_t value) {
    return active().set_int(key, value);
}
bool PlayerPrefs::set_float(std::string_view key, float value) {
    return active().set_float(key, value);
}
bool PlayerPrefs::set_string(std::string_view key, std::string_view value) {
    return active().set_string(key, value);
}
bool PlayerPrefs::has_key(std::string_view key) {
    return active().has(key);
}
void PlayerPrefs::delete_key(std::string_view key) {
    active().remove(key);
}
void PlayerPrefs::delete_all() {
    active().remove_all();
}
bool PlayerPrefs::save() {
    return active().save();
}

}  // namespace pf

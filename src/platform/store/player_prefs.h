// Static access to the active progress store, named as game code expects. Does not own the store
// it is given; main thread only. With no store set it uses a private in-memory store (tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

namespace pf {

class PlayerPrefs {
public:
    // Routes every call to `store` (not owned; must outlive its use). nullptr: the in-memory store.
    static void use(KeyValueStore* store);
    static KeyValueStore& active();

    static std::int32_t get_int(std::string_view key, std::int32_t defaultValue = 0);
    static float get_float(std::string_view key, float defaultValue = 0.0f);
    static std::string get_string(std::string_view key, std::string_view defaultValue = {});
    // Setters return false (with a logged error) when the store refuses the value.
    static bool set_int(std::string_view key, std::int32_t value);
    static bool set_float(std::string_view key, float value);
    static bool set_string(std::string_view key, std::string_view value);
    static bool has_key(std::string_view key);
    static void delete_key(std::string_view key);
    static void delete_all();
    static bool save();
};

}  // namespace pf

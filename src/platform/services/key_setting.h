// Where the attribution SDK key is configured: the environment variable
// PATHSTRIKE_ATTRIBUTION_KEY, else "attributionSdkKey" in the services settings file
// ($XDG_CONFIG_HOME/pathstrike/services.json, else ~/.config/pathstrike/services.json).
// Messages name the source, never the key. Reads the environment and files; main thread.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services/sdk_key.h"

namespace pf::services {

inline constexpr const char* kAttributionKeyVariable = "PATHSTRIKE_ATTRIBUTION_KEY";
inline constexpr const char* kAttributionKeyField = "attributionSdkKey";

struct KeySetting {
    std::string variable = kAttributionKeyVariable;  // empty: the environment is not read
    std::filesystem::path settings_file;             // empty: default_services_settings_file()
};

struct LoadedKey {
    SdkKey key;           // empty when none is configured or it was refused
    std::string source;   // "environment variable X" or "settings file P"; empty when none
    std::string problem;  // why no usable key was found (safe to log); empty when found
    bool missing = false;  // no key is set anywhere (a notice, not a fault of the setting)
};

// $XDG_CONFIG_HOME/pathstrike/services.json (an absolute XDG_CONFIG_HOME only), else
// ~/.config/pathstrike/services.json; empty when neither can be found.
std::filesystem::path default_services_settings_file();

// The first source that sets a key wins. A key that is not 32 upper-case letters and digits is
// refused, with the source named in `problem`.
LoadedKey load_attribution_key(const KeySetting& setting = {});

}  // namespace pf::services

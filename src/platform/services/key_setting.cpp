/*
 * Looks for the attribution SDK key in the environment, then in the settings file, and returns it
 * with its source or with the reason there is none. A value found in either place goes through
 * checked, which lets only a well-formed key out. The missing flag separates a key that is set
 * nowhere from a source that is present but unusable.
 */
#include "platform/services/key_setting.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pf::services {
namespace fs = std::filesystem;

fs::path default_services_settings_file() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Unset, empty and relative values fall through to HOME; a relative path would depend on the
    // working directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "pathstrike" / "services.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "pathstrike" / "services.json";
    return {};
}

namespace {

LoadedKey checked(SdkKey key, std::string source) {
    LoadedKey out;
    out.source = std::move(source);
    // A refused key leaves missing false, so callers can tell it from an absent one.
    if (!key.well_formed()) {
        out.problem = "the attribution SDK key in " + out.source + " is " + key.describe() +
                      ", not 32 upper-case letters and digits; it is not used";
        return out;
    }
    out.key = std::move(key);
    return out;
}

}  // namespace

LoadedKey load_attribution_key(const KeySetting& setting) {
    if (!setting.variable.empty()) {
        const char* v = std::getenv(setting.variable.c_str());
        // A non-empty variable settles the matter: if its value is malformed, the settings file is
        // not tried.
        if (v && *v) return checked(SdkKey(v), "environment variable " + setting.variable);
    }
    const fs::path file =
        setting.settings_file.empty() ? default_services_settings_file() : setting.settings_file;
    // Prepared early because it answers two cases, no file and no field in the file; the other
    // failures replace its problem text.
    LoadedKey none;
    none.missing = true;
    none.problem =
        "no attribution SDK key is configured (set " +
        (setting.variable.empty() ? std::string("\"") + kAttributionKeyField + "\""
                                  : setting.variable + " or \"" + kAttributionKeyField + "\"") +
        " in " + (file.empty() ? std::string("the services settings file") : file.string()) + ")";
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return none;
    none.missing = false;

    const std::string source = "settings file " + file.string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it passes here and is reported as
    // invalid JSON.
    if (!in) {
        none.problem = "cannot read the " + source;
        return none;
    }
    // The parser's own messages quote the text near the fault, which may be the key: report
    // only where the fault is.
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        none.problem =
            "the " + source + " is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return none;
    } catch (const nlohmann::json::exception&) {  // a number too large for a double (1e400)
        none.problem = "the " + source + " is not valid JSON (a number out of range)";
        return none;
    }
    if (!j.is_object()) {
        none.problem = "the " + source + " is not a JSON object";
        return none;
    }
    auto it = j.find(kAttributionKeyField);
    if (it == j.end()) {
        none.missing = true;
        return none;
    }
    if (!it->is_string()) {
        none.problem =
            "\"" + std::string(kAttributionKeyField) + "\" in the " + source + " is not a string";
        return none;
    }
    return checked(SdkKey(it->get<std::string>()), source);
}

}  // namespace pf::services

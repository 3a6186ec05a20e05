/*
 * Checks a key's form and describes it by length alone, so a key of five characters reads "a
 * 5-character key".
 */
#include "platform/services/sdk_key.h"

namespace pf::services {

bool SdkKey::well_formed() const {
    if (secret_.size() != 32) return false;
    for (char c : secret_)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string SdkKey::describe() const {
    if (secret_.empty()) return "no key";
    return "a " + std::to_string(secret_.size()) + "-character key";
}

}  // namespace pf::services

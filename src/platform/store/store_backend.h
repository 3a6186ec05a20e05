// Where a KeyValueStore keeps its values between runs. Owned by its store; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/store/store_value.h"

namespace pf {

// One pending change: a value to write, or no value to delete the key.
struct StoreChange {
    std::string key;
    std::optional<StoreValue> value;
};

class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Applies every change in one all-or-nothing step: first removes every key when `clear_all`,
    // then the changes in order. On failure nothing is applied and `error` says why.
    virtual bool commit(bool clear_all, const std::vector<StoreChange>& changes,
                        std::string& error) = 0;
    // Human-readable location for messages (a file path).
    virtual std::string describe() const = 0;
};

}  // namespace pf

// The world as JSON (objects, transforms, reflected fields) and a hash of it, for replays
// and tests. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace pf {
class Engine;
}

nlohmann::json dump_state(pf::Engine& engine);
uint64_t state_hash(const nlohmann::json& state);

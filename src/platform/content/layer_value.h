// Layers and layer masks in content, by the names of the project's layer table
// (platform/core/layers.h): "layer": "Enemy" or 9; "lineCheckLM": ["Ground"], "Ground" or 256.
// Unknown names are errors listing the names there are. Main thread only.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/content/load_context.h"

namespace pf {

// False (with the error in ctx, `out` unchanged) when the value is no layer.
bool read_layer(const nlohmann::json& v, int& out, LoadContext& ctx);
bool read_layer_mask(const nlohmann::json& v, uint32_t& out, LoadContext& ctx);

}  // namespace pf

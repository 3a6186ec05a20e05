// The physics world's names for the engine's layer table (platform/core/layers.h) and the
// masks its queries use by default.
#pragma once

#include <cstdint>

#include "platform/core/layers.h"

namespace pf::physics {

using pf::LayerTable;

constexpr int kLayerCount = pf::layer_count;
constexpr uint32_t kAllLayers = 0xffffffffu;

// The default mask of queries: every layer except "Ignore Raycast" (2).
constexpr uint32_t kDefaultQueryMask = kAllLayers & ~(1u << 2);

}  // namespace pf::physics

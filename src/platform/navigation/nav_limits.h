// Limits shared by the navigation baker and world (internal to pf_navigation): counts and metres.
#pragma once

namespace pf::nav {

// Detour polygon ids are 32 bits: 10 bits of tile, 12 of polygon, 10 of reuse salt.
inline constexpr int kMaxTiles = 1024;
inline constexpr int kMaxPolysPerTile = 4096;
inline constexpr double kMaxTilesPerBake = kMaxTiles;
inline constexpr float kMinTileCells = 16.0f;
inline constexpr float kMaxTileCells = 1024.0f;
inline constexpr float kMaxCoordinate = 1.0e6f;

}  // namespace pf::nav

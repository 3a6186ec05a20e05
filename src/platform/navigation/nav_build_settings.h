// Settings for baking navigation data: metres and degrees; a plain value, safe on any thread.
#pragma once

namespace pf::nav {

// Side of one square navigation tile in metres. Data baked for a world must use the world's tile
// size, so that pieces baked apart share one grid.
inline constexpr float kDefaultTileSize = 12.8f;

struct NavBuildSettings {
    float cell_size = 0.2f;    // horizontal size of one voxel of the walkable-area sampling (m)
    float cell_height = 0.1f;  // vertical size of one voxel (m)

    float agent_radius = 0.5f;      // walkable area keeps this far from walls and edges (m)
    float agent_height = 2.0f;      // free height needed above the floor (m)
    float agent_max_climb = 0.4f;   // highest step the agent walks up or down (m)
    float agent_max_slope = 45.0f;  // steepest walkable floor (degrees, below 90)

    float tile_size = kDefaultTileSize;  // a whole number of cells (m)

    float min_region_area = 2.0f;          // walkable islands smaller than this are dropped (m²)
    float merge_region_area = 16.0f;       // regions smaller than this merge with neighbours (m²)
    float max_edge_length = 12.0f;         // longest polygon edge along walls (m, 0 = no limit)
    float max_edge_error = 1.3f;           // how far outlines may stray from the voxel edge (cells)
    float detail_sample_distance = 6.0f;   // height-detail sample spacing (cells, 0 = off)
    float detail_sample_max_error = 1.0f;  // height-detail tolerance (cell heights)
};

}  // namespace pf::nav

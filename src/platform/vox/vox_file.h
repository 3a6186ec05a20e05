// Parsed contents of a .vox voxel model file: plain values owned by the VoxFile, no threading.
// Cells are voxel units with z up (the file's convention); colours are 0-255 per channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace pf::vox {

// One filled cell of a model: its position in the model box and its colour index (1-255;
// 0 never names a colour in files that follow the format).
struct ModelVoxel {
    std::uint8_t x = 0, y = 0, z = 0, colour_index = 0;
};
static_assert(sizeof(ModelVoxel) == 4, "ModelVoxel mirrors the 4-byte XYZI record");

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// One SIZE + XYZI pair, in file order. Each size component is 1-256.
struct Model {
    glm::ivec3 size{0};
    std::vector<ModelVoxel> voxels;  // file order, each inside size; later ones on a cell win
};

// One placement of a model by the scene graph: a transform node owning a shape node, for each
// model that shape references. Translations are whole voxels (first animation frame).
struct Placement {
    int model_index = 0;         // into VoxFile::models
    int transform_node_id = -1;  // -1 for the implicit placements of a file without scene graph
    int shape_node_id = -1;
    std::string name;     // the transform node's "_name", may be empty
    bool hidden = false;  // "_hidden" is "1" on the transform node or one of its ancestors
    int layer_id = -1;
    glm::ivec3 translation{0};          // this transform's own "_t"
    std::uint8_t rotation_bits = 4;     // this transform's own "_r" (4 = identity)
    glm::mat3 rotation{1.0f};           // this transform's own rotation, decoded
    glm::vec3 world_translation{0.0f};  // sum of this node's and its ancestors' translations
    glm::mat3 world_rotation{1.0f};     // product of ancestors' rotations (parent * child)
};

struct VoxFile {
    int version = 0;
    std::vector<Model> models;
    // Entry k is the colour of colour index k + 1 (entry 255 is index 0), as the RGBA chunk
    // stores it; the format's default palette when the file has none.
    std::array<Rgba, 256> palette{};
    bool has_palette = false;
    bool has_scene_graph = false;   // the file holds transform, group or shape nodes
    int declared_model_count = -1;  // PACK chunk value, -1 without PACK
    // The models in the order the scene graph places them: transform nodes in file order, each
    // owning a shape node giving one placement per model reference (a shape placed twice
    // appears twice). Without scene graph, one placement per model in file order.
    std::vector<Placement> placements;

    // Colour of a voxel's colour index (index i is palette entry i - 1; 0 wraps to entry 255).
    Rgba colour(std::uint8_t colour_index) const {
        return palette[static_cast<std::uint8_t>(colour_index - 1)];
    }
    // Position of a voxel in the scene: the placement's summed translation plus the cell,
    // minus half the model size (no rotation applied).
    glm::vec3 global_position(const Placement& p, const ModelVoxel& v) const;
};

// The format's palette for files without an RGBA chunk, in the same entry order as
// VoxFile::palette.
const std::array<Rgba, 256>& default_palette();

}  // namespace pf::vox

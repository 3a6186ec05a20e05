// The engine's one layer table: 32 named layers and their 32x32 collision matrix. Each physics
// world owns a copy; the project's table (layer names set by the game at start-up) is what
// content names layers and masks by. A layer mask has bit i set for layer i. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pf {

constexpr int layer_count = 32;

class LayerTable {
public:
    // Names "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5, others blank;
    // every pair of layers collides.
    LayerTable();

    // Blank for an index outside 0..31.
    const std::string& name(int layer) const;
    // False (and nothing changes) for an index outside 0..31.
    bool set_name(int layer, std::string_view name);
    // Index of the first layer with this name, -1 when no layer has it (or the name is blank).
    int index_of(std::string_view name) const;

    // Symmetric: setting (a, b) sets (b, a). Out-of-range layers are ignored.
    void set_collides(int a, int b, bool collide);
    bool collides(int a, int b) const;
    // Layers that `layer` collides with, as a mask (0 for an out-of-range layer).
    uint32_t collision_mask(int layer) const;

    // Mask of the named layers; unknown names add nothing.
    uint32_t mask(std::initializer_list<std::string_view> names) const;

    // Counts changes to the matrix so a world can refilter its pairs.
    uint64_t revision() const { return revision_; }

    static bool valid(int layer) { return layer >= 0 && layer < layer_count; }

private:
    std::array<std::string, layer_count> names_;
    std::array<uint32_t, layer_count> matrix_;
    uint64_t revision_ = 0;
};

// The project's table: the names content and the physics system use.
LayerTable& project_layers();

// Shorthands on the project's table. -1 when no layer has that name.
int layer_from_name(std::string_view name);
const std::string& layer_name(int layer);
void set_layer_name(int layer, std::string name);
// Bit mask of the named layers (unknown names are ignored).
uint32_t layer_mask(std::initializer_list<std::string_view> names);

}  // namespace pf

// The 32 named physics layers and their 32x32 collision matrix. Plain data, owned by a World (or
// standalone); main thread only. A layer mask has bit i set for layer i.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pf::physics {

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xffffffffu;

// The default mask of queries: every layer except "Ignore Raycast" (2).
constexpr uint32_t kDefaultQueryMask = kAllLayers & ~(1u << 2);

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

    static bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }

private:
    std::array<std::string, kLayerCount> names_;
    std::array<uint32_t, kLayerCount> matrix_;
    uint64_t revision_ = 0;
};

}  // namespace pf::physics

/*
 * Holds the names of the layers and a matrix with one row of bits per layer, where bit b of row a
 * says whether a and b collide. At the start all pairs collide.
 */
#include "platform/physics/layers.h"

namespace pf::physics {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    matrix_.fill(kAllLayers);
}

const std::string& LayerTable::name(int layer) const {
    // Static, so the reference returned for an invalid layer stays valid.
    static const std::string blank;
    return valid(layer) ? names_[layer] : blank;
}

bool LayerTable::set_name(int layer, std::string_view name) {
    if (!valid(layer)) return false;
    names_[layer] = std::string(name);
    return true;
}

int LayerTable::index_of(std::string_view name) const {
    // Unnamed layers such as 3 hold an empty name and would otherwise match.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i) {
        if (names_[i] == name) return i;
    }
    return -1;
}

void LayerTable::set_collides(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    if (collide) {
        // Both rows change together to keep the matrix symmetric, so collides(a, b) equals
        // collides(b, a).
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    ++revision_;
}

bool LayerTable::collides(int a, int b) const {
    if (!valid(a) || !valid(b)) return false;
    return (matrix_[a] >> b) & 1u;
}

uint32_t LayerTable::collision_mask(int layer) const {
    return valid(layer) ? matrix_[layer] : 0;
}

uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (std::string_view n : names) {
        int i = index_of(n);
        // Unknown names add no bit: "Default" and "Water" give 1 | 16 = 17.
        if (i >= 0) m |= 1u << i;
    }
    return m;
}

}  // namespace pf::physics

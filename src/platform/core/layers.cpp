/*
 * Holds one process-wide array of layer names, built on first use, and serves lookups from name to
 * index, index to name and names to bit mask. A rename writes to the same array, so later lookups
 * and masks see it at once.
 */
#include "platform/core/layers.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace pf {
namespace {
std::array<std::string, layer_count>& names() {
    static std::array<std::string, layer_count> n = [] {
        std::array<std::string, layer_count> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[16] = "UICamera";  // objects that only the interface cameras draw (showcases)
        return a;
    }();
    return n;
}
}  // namespace

int layer_from_name(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < layer_count; ++i)
        if (names()[size_t(i)] == name) return i;
    return -1;
}

const std::string& layer_name(int layer) {
    static const std::string none;
    return layer >= 0 && layer < layer_count ? names()[size_t(layer)] : none;
}

void set_layer_name(int layer, std::string name) {
    if (layer >= 0 && layer < layer_count) names()[size_t(layer)] = std::move(name);
}

uint32_t layer_mask(std::initializer_list<std::string_view> list) {
    uint32_t m = 0;
    for (auto n : list) {
        int l = layer_from_name(n);
        // Skipping -1 matters because a negative shift is undefined. "Water" and "UI" give 1 << 4
        // | 1 << 5 = 48.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace pf

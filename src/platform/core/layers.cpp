#include "platform/core/layers.h"

namespace pf {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    matrix_.fill(0xffffffffu);
}

const std::string& LayerTable::name(int layer) const {
    static const std::string blank;
    return valid(layer) ? names_[size_t(layer)] : blank;
}

bool LayerTable::set_name(int layer, std::string_view name) {
    if (!valid(layer)) return false;
    names_[size_t(layer)] = std::string(name);
    return true;
}

int LayerTable::index_of(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < layer_count; ++i)
        if (names_[size_t(i)] == name) return i;
    return -1;
}

void LayerTable::set_collides(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    if (collide) {
        matrix_[size_t(a)] |= 1u << b;
        matrix_[size_t(b)] |= 1u << a;
    } else {
        matrix_[size_t(a)] &= ~(1u << b);
        matrix_[size_t(b)] &= ~(1u << a);
    }
    ++revision_;
}

bool LayerTable::collides(int a, int b) const {
    if (!valid(a) || !valid(b)) return false;
    return (matrix_[size_t(a)] >> b) & 1u;
}

uint32_t LayerTable::collision_mask(int layer) const {
    return valid(layer) ? matrix_[size_t(layer)] : 0;
}

uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (std::string_view n : names) {
        const int i = index_of(n);
        if (i >= 0) m |= 1u << i;
    }
    return m;
}

LayerTable& project_layers() {
    static LayerTable table;
    return table;
}

int layer_from_name(std::string_view name) {
    return project_layers().index_of(name);
}

const std::string& layer_name(int layer) {
    return project_layers().name(layer);
}

void set_layer_name(int layer, std::string name) {
    project_layers().set_name(layer, name);
}

uint32_t layer_mask(std::initializer_list<std::string_view> names) {
    return project_layers().mask(names);
}

}  // namespace pf

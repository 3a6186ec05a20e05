// The 32 named object layers shared by physics, cameras and content. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <cstdint>
#include <initializer_list>

namespace pf {

constexpr int layer_count = 32;
// -1 when no layer has that name.
int layer_from_name(std::string_view name);
const std::string& layer_name(int layer);
void set_layer_name(int layer, std::string name);
// Bit mask of the named layers (unknown names are ignored).
uint32_t layer_mask(std::initializer_list<std::string_view> names);

}  // namespace pf

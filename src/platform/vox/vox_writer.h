// Writes a VoxFile as .vox bytes (the version it names, 150 when 0): SIZE/XYZI per model, an RGBA
// chunk when has_palette, and for version 200 a scene graph placing `placements` (or every model
// once). For tools, tests and benchmarks; not used at run time. No threading concerns.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vox/vox_file.h"

namespace pf::vox {

std::vector<std::uint8_t> write_vox(const VoxFile& file);

}  // namespace pf::vox

// Human-readable summaries of .vox files for the developer command `--vox-info FILE`.
// Main thread; writes only to the given stream.
#pragma once

#include <ostream>
#include <string>

#include "platform/vox/vox_file.h"

namespace pf::vox {

// Version, palette source, each model's size and voxel count, and the placements in order.
std::string describe(const VoxFile& file);

// Reads `path`, prints describe() or the reader's error to `out`; returns 0 on success, 1 when
// the file cannot be read or is not a valid .vox file.
int vox_info_main(const std::string& path, std::ostream& out);

}  // namespace pf::vox

// Reads .vox bytes (versions 150 and 200) into a VoxFile. Pure function of its input, never reads
// past it and never throws; safe to call from any thread. Refused with an error naming the chunk
// and byte: a file without models, a voxel outside its model's size, and a scene graph that is
// not one tree (cycles, missing or second parents; only shapes may be shared).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/vox/vox_file.h"

namespace pf::vox {

struct VoxError {
    std::string chunk;       // chunk id ("SIZE", "nTRN", ...) or "header"
    std::size_t offset = 0;  // byte offset of the faulty field in the input
    std::string message;     // one line naming the chunk, the offset and the problem
};

struct VoxResult {
    std::optional<VoxFile> file;  // set on success
    VoxError error;               // set on failure
    bool ok() const { return file.has_value(); }
};

VoxResult read_vox(std::span<const std::uint8_t> bytes);

}  // namespace pf::vox

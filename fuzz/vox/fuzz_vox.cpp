// Feeds arbitrary bytes to the .vox reader. A file it accepts must be self-consistent: it holds
// models, every voxel lies in its model's box, every placement names an existing model, and
// writing it back and reading again gives the same models.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/vox/vox_info.h"
#include "platform/vox/vox_reader.h"
#include "platform/vox/vox_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::vox::VoxResult r = pf::vox::read_vox({data, size});
    if (!r.ok()) {
        if (r.error.message.empty() || r.error.chunk.empty() || r.error.offset > size) std::abort();
        return 0;
    }
    const pf::vox::VoxFile& f = *r.file;
    for (const auto& p : f.placements)
        if (p.model_index < 0 || static_cast<std::size_t>(p.model_index) >= f.models.size())
            std::abort();
    if (f.models.empty()) std::abort();
    for (const auto& m : f.models) {
        if (m.size.x < 1 || m.size.x > 256 || m.size.y < 1 || m.size.y > 256 || m.size.z < 1 ||
            m.size.z > 256)
            std::abort();
        for (const auto& v : m.voxels)
            if (v.x >= m.size.x || v.y >= m.size.y || v.z >= m.size.z) std::abort();
    }
    (void)pf::vox::describe(f);

    const pf::vox::VoxResult again = pf::vox::read_vox(pf::vox::write_vox(f));
    if (!again.ok() || again.file->models.size() != f.models.size()) std::abort();
    for (std::size_t i = 0; i < f.models.size(); ++i) {
        const auto& a = f.models[i].voxels;
        const auto& b = again.file->models[i].voxels;
        if (a.size() != b.size() ||
            (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) != 0))
            std::abort();
    }
    return 0;
}

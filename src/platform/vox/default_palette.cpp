#include "platform/vox/vox_file.h"

namespace pf::vox {

namespace {

// The format's default palette, indexed by colour index: index 0 is transparent black, then a
// 6x6x6 colour cube (levels ff, cc, 99, 66, 33, 00; blue changes fastest, red slowest) without
// its black corner, then ten-step ramps of red, green, blue and grey (ee down to 11).
std::array<Rgba, 256> build_by_index() {
    std::array<Rgba, 256> t{};
    const std::uint8_t cube[6] = {0xff, 0xcc, 0x99, 0x66, 0x33, 0x00};
    const std::uint8_t ramp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    int i = 1;
    for (std::uint8_t r : cube)
        for (std::uint8_t g : cube)
            for (std::uint8_t b : cube)
                if (r || g || b) t[i++] = Rgba{r, g, b, 0xff};
    for (std::uint8_t v : ramp) t[i++] = Rgba{v, 0, 0, 0xff};
    for (std::uint8_t v : ramp) t[i++] = Rgba{0, v, 0, 0xff};
    for (std::uint8_t v : ramp) t[i++] = Rgba{0, 0, v, 0xff};
    for (std::uint8_t v : ramp) t[i++] = Rgba{v, v, v, 0xff};
    return t;
}

std::array<Rgba, 256> build_by_entry() {
    const std::array<Rgba, 256> by_index = build_by_index();
    std::array<Rgba, 256> entries{};
    for (int k = 0; k < 256; ++k) entries[k] = by_index[(k + 1) & 255];
    return entries;
}

}  // namespace

const std::array<Rgba, 256>& default_palette() {
    static const std::array<Rgba, 256> palette = build_by_entry();
    return palette;
}

glm::vec3 VoxFile::global_position(const Placement& p, const ModelVoxel& v) const {
    glm::vec3 half(0.0f);
    if (p.model_index >= 0 && static_cast<std::size_t>(p.model_index) < models.size())
        half = glm::vec3(models[p.model_index].size) * 0.5f;
    return p.world_translation + glm::vec3(v.x, v.y, v.z) - half;
}

}  // namespace pf::vox

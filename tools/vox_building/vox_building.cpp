// Writes the voxel demo's building: a four-storey block with brick walls, concrete floor slabs,
// corner pillars, glazed windows on every storey, a door and a roof parapet (z up, one voxel per
// cell). Usage: vox_building [output file, default data/voxel/building.vox]
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/vox/vox_file.h"
#include "platform/vox/vox_writer.h"

namespace {

constexpr int X = 20, Y = 14, Z = 19;
constexpr int kStorey = 4;  // floor slab + three cells of room
constexpr int kStoreys = 4;

// Palette entries (colour index = entry + 1).
enum Colour : std::uint8_t {
    Brick = 1,
    BrickDark = 2,
    Slab = 3,
    Pillar = 4,
    Glass = 5,
    Door = 6,
    Roof = 7
};

bool Window(int along, int height, int length) {
    // Windows 2 cells wide every 4 cells, on the 2nd and 3rd cell above each slab.
    const int floorLevel = height % kStorey;
    if (floorLevel < 2 || height >= kStorey * kStoreys) return false;
    const int m = (along - 2) % 4;
    return along >= 2 && along < length - 2 && (m == 0 || m == 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "data/voxel/building.vox";
    pf::vox::VoxFile file;
    file.version = 150;
    file.has_palette = true;
    file.palette = pf::vox::default_palette();
    auto set = [&](Colour c, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        file.palette[c - 1] = {r, g, b, 255};
    };
    set(Brick, 170, 86, 62);
    set(BrickDark, 140, 68, 50);
    set(Slab, 150, 150, 145);
    set(Pillar, 96, 92, 88);
    set(Glass, 120, 170, 200);
    set(Door, 90, 60, 36);
    set(Roof, 70, 70, 74);

    pf::vox::Model model;
    model.size = {X, Y, Z};
    auto put = [&](int x, int y, int z, Colour c) {
        model.voxels.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(z), c});
    };
    const int top = kStorey * kStoreys;  // the roof slab
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x) {
                const bool edgeX = x == 0 || x == X - 1, edgeY = y == 0 || y == Y - 1;
                const bool slab = z % kStorey == 0 && z <= top;
                if (z > top) {
                    // Parapet around the roof.
                    if (edgeX || edgeY) put(x, y, z, Roof);
                    continue;
                }
                if (slab) {
                    put(x, y, z, z == top ? Roof : Slab);
                    continue;
                }
                if (edgeX && edgeY) {
                    put(x, y, z, Pillar);
                    continue;
                }
                if (!edgeX && !edgeY) continue;  // inside: empty rooms
                const int along = edgeY ? x : y;
                const int length = edgeY ? X : Y;
                // A door in the middle of the front (y = 0) on the ground storey.
                if (y == 0 && z < 3 && (x == X / 2 - 1 || x == X / 2)) {
                    if (z == 2) put(x, y, z, Door);
                    continue;
                }
                if (Window(along, z, length)) {
                    put(x, y, z, Glass);
                    continue;
                }
                put(x, y, z, (x + y + z) % 3 == 0 ? BrickDark : Brick);
            }
    file.models.push_back(model);

    const std::vector<std::uint8_t> bytes = pf::vox::write_vox(file);
    std::ofstream f(out, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "vox_building: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("vox_building: %zu voxels in %dx%dx%d written to %s\n", model.voxels.size(), X, Y,
                Z, out.c_str());
    return 0;
}

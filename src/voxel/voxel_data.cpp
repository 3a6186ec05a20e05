/*
 * Builds dense voxel grids and converts between flat indices and cells. MakeEmptyGrid is the
 * common base: MakeGrid fills its result from flat arrays, GenerateVoxelData from a list of placed
 * voxels, and both yield nothing rather than a partly filled grid. The counting and listing
 * methods read the occupancy bits directly, 64 cells to a word, with cell i at bit i mod 64 of
 * word i / 64.
 */
#include "voxel/voxel_data.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "platform/log/log.h"

namespace {

bool SizeFits(const glm::ivec3& size) {
    if (size.x < 0 || size.y < 0 || size.z < 0) return false;
    const std::int64_t n = std::int64_t{size.x} * size.y * size.z;
    return n <= INT_MAX;
}

// Rounds towards zero, so 2.9 gives 2 and -0.5 gives 0. The condition is written as a negated
// range test so that NaN, which fails every comparison, also ends up as INT_MIN instead of
// reaching the cast.
int TruncateToInt(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::vector<int> VoxelData::GetVoxels() const {
    std::vector<int> out(Blocks.size());
    const std::uint64_t* bits = Blocks.ActiveWords();
    for (std::size_t i = 0; i < Blocks.size(); ++i)
        out[i] = static_cast<int>((bits[i >> 6] >> (i & 63)) & 1u);
    return out;
}

// The size test comes first, so CellCount does not multiply a size that SizeFits has turned down.
bool VoxelData::IsValid() const {
    return SizeFits(Size) && Blocks.size() == static_cast<std::size_t>(CellCount());
}

// Inverse of Index. With Size 4/3/2, index 17 has plane 12 and r 5, giving cell (1, 1, 1), and
// Index gives 1 + (1 + 1*3)*4 = 17 again. Size.x and Size.y must not be zero, as both are
// divisors.
glm::ivec3 VoxelData::Cell(int index) const {
    const int plane = Size.x * Size.y;
    const int r = index % plane;
    return {r % Size.x, r / Size.x, index / plane};
}

int VoxelData::GetVoxelCount() const {
    // Bits past the last cell are always clear.
    const std::uint64_t* bits = Blocks.ActiveWords();
    std::size_t n = 0;
    // The word count is rounded up: 70 cells take two words, the second holding six of them.
    for (std::size_t w = 0, words = (Blocks.size() + 63) / 64; w < words; ++w)
        n += static_cast<std::size_t>(std::popcount(bits[w]));
    return static_cast<int>(n);
}

bool VoxelData::Exists() const {
    const std::uint64_t* bits = Blocks.ActiveWords();
    for (std::size_t w = 0, words = (Blocks.size() + 63) / 64; w < words; ++w)
        if (bits[w]) return true;
    return false;
}

std::optional<VoxelData> MakeEmptyGrid(const glm::ivec3& size) {
    if (!SizeFits(size)) return std::nullopt;
    return VoxelData(size, VoxelBlocks(static_cast<std::size_t>(size.x) * size.y * size.z));
}

std::optional<VoxelData> MakeGrid(const glm::ivec3& size, const std::vector<glm::vec4>& colors,
                                  const std::vector<bool>& active, std::string* error) {
    auto grid = MakeEmptyGrid(size);
    if (!grid) {
        if (error) *error = "grid size must be non-negative and hold at most 2^31-1 cells";
        return std::nullopt;
    }
    const std::size_t n = grid->Blocks.size();
    // Checked before the loop, which reads both arrays at every cell index without a further test.
    if (colors.size() != n || active.size() != n) {
        if (error) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "expected %zu colours and flags, got %zu and %zu", n,
                          colors.size(), active.size());
            *error = buf;
        }
        return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) {
        grid->Blocks.SetColor(i, colors[i]);
        grid->Blocks.SetActive(i, active[i]);
    }
    return grid;
}

// Truncation happens once, on the final sum, so fractions can carry over: cell (0.5, 0.5, 0) in a
// grid 4 wide gives 0.5 + 2 = 2.5 and thus 2, whereas truncating the cell first would give 0.
int VoxToVoxelData::To1D(const glm::vec3& cell, const glm::ivec3& size) {
    const float flat =
        cell.x + (cell.y + cell.z * static_cast<float>(size.y)) * static_cast<float>(size.x);
    return TruncateToInt(flat);
}

glm::vec3 To3D(int index, int xMax, int yMax) {
    // Integer maths in 64 bits so that no product or INT_MIN / -1 can overflow.
    const auto mod = [](std::int64_t a, std::int64_t b) { return b == 0 ? a : a % b; };
    const auto div = [](std::int64_t a, std::int64_t b) { return b == 0 ? 0 : a / b; };
    // With xMax 0, s is 0 too, so index 7 comes back as (7, 0, 0).
    const std::int64_t s = std::int64_t{xMax} * yMax;
    const std::int64_t r = mod(index, s);
    return {static_cast<float>(mod(r, xMax)), static_cast<float>(div(r, xMax)),
            static_cast<float>(div(index, s))};
}

std::optional<VoxelData> VoxToVoxelData::GenerateVoxelData(const glm::vec3& modelSize,
                                                           const std::vector<ModelVoxel>& voxels) {
    const glm::ivec3 size(TruncateToInt(modelSize.x), TruncateToInt(modelSize.y),
                          TruncateToInt(modelSize.z));
    auto grid = MakeEmptyGrid(size);
    if (!grid) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "Error sorting Voxel Array! \n Model size %d/%d/%d is not a valid grid size",
                      size.x, size.y, size.z);
        pf::log_warning(buf);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < voxels.size(); ++i) {
        const glm::vec3& p = voxels[i].position;
        const int x = TruncateToInt(p.x), y = TruncateToInt(p.y), z = TruncateToInt(p.z);
        // Index does no range check: in a grid 4 wide, x = 4 with y = 0 would silently land on
        // cell (0, 1, 0). Contains must therefore pass first.
        if (!grid->Contains(x, y, z)) {
            char buf[256];
            std::snprintf(buf, sizeof buf,
                          "Error sorting Voxel Array! \n Voxel: %zu, Array Position: %d/%d/%d"
                          "Cell lies outside the model size %d/%d/%d",
                          i, x, y, z, size.x, size.y, size.z);
            pf::log_warning(buf);
            return std::nullopt;
        }
        grid->Blocks.Set(static_cast<std::size_t>(grid->Index(x, y, z)),
                         Voxel(voxels[i].color255, true));
    }
    return grid;
}

/*
 * Finds the active grid cell closest to a point, by a plain scan or by a search over 4x4x4 bricks,
 * each packed into one 64-bit word. The search starts at the brick nearest the point and widens in
 * cubic shells until the next shell is too far to matter. A switched-off cell met on the way has
 * its bit cleared, while a cell switched on in a grid of unchanged size stays unseen until
 * Rebuild. A separate function picks an active face neighbour.
 */
#include "voxel/nearest_voxel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/common.hpp>

namespace voxel {

int GetNearestVoxelLinear(const VoxelData& grid, const glm::vec3& p, float maxDistance) {
    if (!grid.IsValid()) return -1;
    float best = kNearestSearchLimitSq;
    int bestIndex = -1;
    const int n = grid.CellCount();
    for (int i = 0; i < n; ++i) {
        if (!grid.Blocks[i].active) continue;
        const glm::ivec3 c = grid.Cell(i);
        const float d = CellDistanceSq(p, c.x, c.y, c.z);
        // Strict less-than keeps the lowest index among equal distances and rejects NaN distances.
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    if (bestIndex < 0 || std::sqrt(best) > maxDistance) return -1;
    return bestIndex;
}

void NearestVoxelFinder::Rebuild(const VoxelData& grid) {
    bits_.clear();
    size_ = grid.Size;
    if (!grid.IsValid()) {
        bricks_ = {0, 0, 0};
        return;
    }
    // Rounds up so a partly filled last brick is kept: 10 cells give (10 + 3) / 4 = 3 bricks.
    bricks_ = (grid.Size + (kBrick - 1)) / kBrick;
    bits_.assign(static_cast<std::size_t>(bricks_.x) * bricks_.y * bricks_.z, 0);
    for (int z = 0; z < size_.z; ++z)
        for (int y = 0; y < size_.y; ++y)
            for (int x = 0; x < size_.x; ++x) {
                if (!grid.Blocks[grid.Index(x, y, z)].active) continue;
                const int b = x / kBrick + (y / kBrick + z / kBrick * bricks_.y) * bricks_.x;
                // Cell (5, 2, 7) lies in brick (1, 0, 1) at local (1, 2, 3), so its bit is 1 + 4 *
                // (2 + 4 * 3) = 57.
                bits_[b] |= 1ull << (x % kBrick + kBrick * (y % kBrick + kBrick * (z % kBrick)));
            }
}

void NearestVoxelFinder::Remove(int index) {
    if (bits_.empty() || index < 0) return;
    const int plane = size_.x * size_.y;
    if (index >= plane * size_.z) return;
    const int z = index / plane, r = index % plane, y = r / size_.x, x = r % size_.x;
    const int b = x / kBrick + (y / kBrick + z / kBrick * bricks_.y) * bricks_.x;
    bits_[b] &= ~(1ull << (x % kBrick + kBrick * (y % kBrick + kBrick * (z % kBrick))));
}

int NearestVoxelFinder::GetNearestVoxel(const VoxelData& grid, const glm::vec3& p,
                                        float maxDistance) {
    if (!grid.IsValid()) return -1;
    if (grid.Size != size_) Rebuild(grid);
    if (bits_.empty()) return -1;
    // Non-finite points give no distance below the limit; no distance is below a negative limit.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return -1;
    if (maxDistance < 0.0f) return -1;

    // Bricks are skipped only when every cell in them is surely farther than the best so far
    // (or the limits); the margins cover single-precision rounding of the cell distances.
    double cap = kNearestSearchLimitSq;
    // A NaN maxDistance adds no cap, in line with the final test, where comparing with NaN rejects
    // nothing.
    if (!std::isnan(maxDistance)) cap = std::min(cap, double(maxDistance) * maxDistance);
    const auto farther = [](double lowerSq, double boundSq) {
        return lowerSq > boundSq * (1.0 + 1e-5) + 1e-5;
    };

    float best = kNearestSearchLimitSq;
    int bestIndex = -1;
    const glm::ivec3 hi = size_ - 1;
    // An outside point gets the nearest border brick as its home, and the integer conversion stays
    // in range; distances still use the unclamped p.
    const glm::vec3 clamped = glm::clamp(p, glm::vec3(0.0f), glm::vec3(hi));
    const glm::ivec3 home = glm::ivec3(clamped) / kBrick;
    const int maxRing = std::max({bricks_.x, bricks_.y, bricks_.z});

    const auto scanBrick = [&](int bx, int by, int bz) {
        std::uint64_t& word = bits_[bx + (by + bz * bricks_.y) * bricks_.x];
        if (word == 0) return;
        // Lower bound of the distance from p to the brick's cell box.
        double lower = 0.0;
        const int lo[3] = {bx * kBrick, by * kBrick, bz * kBrick};
        const int top[3] = {std::min(lo[0] + kBrick - 1, hi.x), std::min(lo[1] + kBrick - 1, hi.y),
                            std::min(lo[2] + kBrick - 1, hi.z)};
        for (int a = 0; a < 3; ++a) {
            const double c = p[a];
            // Gap along one axis, zero within the brick's span: 9.5 against cells 4 to 7 gives
            // 2.5.
            const double g = c < lo[a] ? lo[a] - c : (c > top[a] ? c - top[a] : 0.0);
            lower += g * g;
        }
        if (farther(lower, std::min<double>(best, cap))) return;
        std::uint64_t w = word;
        while (w) {
            const int bit = std::countr_zero(w);
            w &= w - 1;
            const int x = lo[0] + bit % kBrick, y = lo[1] + bit / kBrick % kBrick,
                      z = lo[2] + bit / (kBrick * kBrick);
            const int index = grid.Index(x, y, z);
            if (!grid.Blocks[index].active) {
                word &= ~(1ull << bit);  // switched off since the last rebuild
                continue;
            }
            const float d = CellDistanceSq(p, x, y, z);
            // Bricks are not visited in index order, so ties are settled by index explicitly. With
            // nothing found yet bestIndex is -1, so a distance equal to the limit is still
            // refused.
            if (d < best || (d == best && index < bestIndex)) {
                best = d;
                bestIndex = index;
            }
        }
    };

    for (int r = 0; r <= maxRing; ++r) {
        if (r >= 2) {
            // Ring r lies at least (r - 1) bricks from the point, since the point may sit at the
            // very edge of its home brick: from x = 3.9, ring 2 begins at cell 8, 4.1 away, and
            // the bound is 4. Later rings are only farther, so the loop can stop.
            const double ringLower = double(r - 1) * kBrick;
            if (farther(ringLower * ringLower, std::min<double>(best, cap))) break;
        }
        for (int bz = std::max(home.z - r, 0); bz <= std::min(home.z + r, bricks_.z - 1); ++bz)
            for (int by = std::max(home.y - r, 0); by <= std::min(home.y + r, bricks_.y - 1);
                 ++by) {
                // On an outer y or z face the whole x row belongs to the shell. Ring 0 takes this
                // branch too, so the home brick is scanned once.
                const bool edge = std::abs(bz - home.z) == r || std::abs(by - home.y) == r;
                if (edge) {
                    for (int bx = std::max(home.x - r, 0);
                         bx <= std::min(home.x + r, bricks_.x - 1); ++bx)
                        scanBrick(bx, by, bz);
                } else {
                    // Inside the shell only the two x ends belong to ring r.
                    if (home.x - r >= 0) scanBrick(home.x - r, by, bz);
                    if (home.x + r < bricks_.x) scanBrick(home.x + r, by, bz);
                }
            }
    }
    if (bestIndex < 0 || std::sqrt(best) > maxDistance) return -1;
    return bestIndex;
}

int GetRandomNeighboar(const VoxelData& grid, int cell, int startDirection) {
    if (!grid.IsValid() || cell < 0 || cell >= grid.CellCount()) return -1;
    const glm::ivec3 c = grid.Cell(cell);
    // The second modulo brings negative directions into 0-5: -1 becomes 5.
    const int start = ((startDirection % 6) + 6) % 6;
    for (int t = 0; t < 6; ++t) {
        const int k = (start + t) % 6;
        glm::ivec3 n = c;
        n[k % 3] += k > 2 ? -1 : 1;
        if (!grid.Contains(n.x, n.y, n.z)) continue;
        const int i = grid.Index(n.x, n.y, n.z);
        if (grid.Blocks[i].active) return i;
    }
    return -1;
}

}  // namespace voxel

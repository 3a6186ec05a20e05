// Plain, unoptimised versions of the voxel algorithms, written step by step as the game's design
// describes them. Tests compare the fast code with these; the benchmarks time against them.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <vector>

#include "voxel/mesh_quad.h"
#include "voxel/temp_block.h"
#include "voxel/voxel_data.h"

namespace reference {

// Textbook greedy mesher: a TempBlock per cell, a TempBlock mask per plane, merge by Equals.
inline std::vector<MeshQuad> GreedyMesh(const VoxelData& grid) {
    std::vector<MeshQuad> out;
    const glm::ivec3 size = grid.Size;
    // Only active cells are copied, so an inactive cell keeps a default TempBlock whatever colour
    // it still carries in the grid.
    std::vector<TempBlock> blocks(grid.Blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (grid.Blocks[i].active) {
            blocks[i].color = grid.Blocks[i].color;
            blocks[i].active = true;
        }
    }
    // x runs fastest, then y, then z. In a grid of size (3, 4, 5), cell (1, 2, 3) is at 1 + (2 + 3
    // * 4) * 3 = 43.
    const auto at = [&](const int x[3]) -> const TempBlock& {
        return blocks[x[0] + (x[1] + x[2] * size.y) * size.x];
    };
    const TempBlock empty{};
    for (int d = 0; d < 3; ++d) {
        // u and v follow d cyclically: d = 0 gives (1, 2), d = 1 gives (2, 0) and d = 2 gives (0,
        // 1). The mask has u as its fast axis, so entry (i, j) is at i + j * size[u].
        const int u = (d + 1) % 3, v = (d + 2) % 3;
        std::vector<TempBlock> mask(static_cast<std::size_t>(size[u]) * size[v]);
        int x[3] = {0, 0, 0};
        int q[3] = {0, 0, 0};
        q[d] = 1;
        // Starting at -1 puts a plane in front of the first layer, and the last pass puts one
        // behind the last layer. A size of 3 gives four planes, for x[d] = -1, 0, 1 and 2. The
        // step is made in the body, between filling the mask and emitting its quads.
        for (x[d] = -1; x[d] < size[d];) {
            int n = 0;
            for (x[v] = 0; x[v] < size[v]; ++x[v]) {
                for (x[u] = 0; x[u] < size[u]; ++x[u]) {
                    // Beyond either end of the axis the neighbour counts as empty, which closes
                    // the surface at the grid's border and keeps both lookups inside the array.
                    const TempBlock& current = x[d] >= 0 ? at(x) : empty;
                    int y[3] = {x[0] + q[0], x[1] + q[1], x[2] + q[2]};
                    const TempBlock& compare = x[d] < size[d] - 1 ? at(y) : empty;
                    TempBlock entry;
                    // A face exists only where exactly one side is active. It takes the colour of
                    // that side, with normal -1 when the nearer cell is the solid one and 1 when
                    // the farther one is. Two equal sides leave a default entry, which the merge
                    // loop skips.
                    if (current.active != compare.active) {
                        entry.color = current.active ? current.color : compare.color;
                        entry.normal = current.active ? -1 : 1;
                    }
                    mask[n++] = entry;
                }
            }
            // Stepping before the quads are made turns x[d] into the coordinate of the farther
            // cell. Between cells 0 and 1 it is 1, and the 0.5 taken off below puts the face at
            // 0.5, halfway between the two cell centres.
            ++x[d];
            n = 0;
            for (int j = 0; j < size[v]; ++j) {
                for (int i = 0; i < size[u];) {
                    if (mask[n].normal == 0) {
                        ++i;
                        ++n;
                        continue;
                    }
                    int w = 1;
                    while (i + w < size[u] && mask[n + w].Equals(mask[n])) ++w;
                    // The rectangle grows by whole rows: one entry that differs among the w below
                    // ends the growth, and that row stays in the mask for a later quad.
                    int h = 1;
                    bool done = false;
                    for (; j + h < size[v]; ++h) {
                        for (int k = 0; k < w; ++k) {
                            if (!mask[n + k + h * size[u]].Equals(mask[n])) {
                                done = true;
                                break;
                            }
                        }
                        if (done) break;
                    }
                    x[u] = i;
                    x[v] = j;
                    glm::vec3 b(x[0] - 0.5f, x[1] - 0.5f, x[2] - 0.5f);
                    glm::vec3 du(0.0f), dv(0.0f);
                    du[u] = static_cast<float>(w);
                    dv[v] = static_cast<float>(h);
                    out.emplace_back(b, b + du, b + du + dv, b + dv, mask[n]);
                    // The merged entries are cleared only after mask[n] has been handed to the
                    // quad. Left in place, the rows below would give the same faces again.
                    for (int l = 0; l < h; ++l)
                        for (int k = 0; k < w; ++k) mask[n + k + l * size[u]] = TempBlock{};
                    i += w;
                    n += w;
                }
            }
        }
    }
    return out;
}

// Collapse job as described: an open list grown in passes, membership by searching the list.
inline std::vector<int> Collapse(const std::vector<int>& voxels, const glm::ivec3& size) {
    std::vector<int> output;
    // The sum counts the occupied cells as long as the input holds only 0 and 1. Each cell that
    // joins a group takes one off, so zero ends all the loops early.
    int left = 0;
    for (int v : voxels) left += v;
    const auto contains = [](const std::vector<int>& list, int c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    while (left > 0) {
        int start = -1;
        // Each group starts from the lowest occupied index that no finished group holds. The -1
        // separators in the output never match an index.
        for (int i = 0; i < static_cast<int>(voxels.size()) && start < 0; ++i)
            if (voxels[i] == 1 && !contains(output, i)) start = i;
        if (start < 0) break;
        std::vector<int> open{start};
        --left;
        std::size_t expanded = 0;
        while (left > 0) {
            const std::size_t passEnd = open.size();
            bool added = false;
            for (; expanded < passEnd && left > 0; ++expanded) {
                const int c = open[expanded];
                const int x = c % size.x, y = c / size.x % size.y, z = c / (size.x * size.y);
                for (int k = 0; k < 6; ++k) {
                    int p[3] = {x, y, z};
                    // k = 0, 1, 2 step by +1 along x, y, z, and k = 3, 4, 5 by -1. For k = 4, 4 %
                    // 3 picks y and the step is -1.
                    p[k % 3] += k > 2 ? -1 : 1;
                    // The test has to be on coordinates: with a width of 3, stepping from x = 2 to
                    // x = 3 would otherwise give the index of the first cell in the next row.
                    if (p[0] < 0 || p[1] < 0 || p[2] < 0 || p[0] >= size.x || p[1] >= size.y ||
                        p[2] >= size.z)
                        continue;
                    const int n = p[0] + (p[1] + p[2] * size.y) * size.x;
                    // Searching the current group is enough. An earlier group stopped growing only
                    // when it had no occupied neighbour left, so it can't touch this one.
                    if (voxels[n] == 1 && !contains(open, n)) {
                        open.push_back(n);
                        --left;
                        added = true;
                    }
                }
            }
            if (!added) break;
        }
        output.insert(output.end(), open.begin(), open.end());
        // The separator goes between groups and not after the last. A row of 1, 0, 1 gives 0, -1,
        // 2.
        if (left > 0) output.push_back(-1);
    }
    return output;
}

// GetNearestVoxel as described: every active cell in index order.
inline int NearestLinear(const VoxelData& g, const glm::vec3& p, float maxDistance) {
    // Distances stay squared until the final check. A cell has to beat 999, about 31.6 units away,
    // to become a candidate.
    float best = 999.0f;
    int bestIndex = -1;
    for (int i = 0; i < g.CellCount(); ++i) {
        if (!g.Blocks[i].active) continue;
        const glm::vec3 c = To3D(i, g.Size.x, g.Size.y);
        const glm::vec3 d = p - c;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        // The strict comparison lets the lowest index win when two cells are equally near.
        if (sq < best) {
            best = sq;
            bestIndex = i;
        }
    }
    // An empty grid and a nearest cell out of range both give -1; a cell at exactly maxDistance is
    // accepted.
    if (bestIndex == -1 || std::sqrt(best) > maxDistance) return -1;
    return bestIndex;
}

// Fragment computation as described, with the plain GetNext and a scan of every cell.
inline std::vector<std::vector<int>> Fragments(VoxelData g, const std::vector<float>& radii) {
    std::vector<std::vector<int>> out;
    // A later cell replaces the candidate when it is lower on any one axis, so the result depends
    // on index order and isn't simply the smallest corner. With (1, 0, 0), (0, 1, 0) and (2, 0, 1)
    // active, the second wins on x, then the third wins on y and is returned.
    const auto next = [&] {
        int cand = -1;
        glm::ivec3 c(0);
        for (int i = 0; i < g.CellCount(); ++i) {
            if (!g.Blocks[i].active) continue;
            const glm::ivec3 p = g.Cell(i);
            if (cand < 0 || p.x < c.x || p.y < c.y || p.z < c.z) {
                cand = i;
                c = p;
            }
        }
        return cand;
    };
    int seed = next();
    std::size_t k = 0;
    while (seed != -1) {
        // The radii are reused in a cycle, one per fragment, so the list must not be empty.
        const float r = radii[k % radii.size()];
        const glm::vec3 centre = To3D(seed, g.Size.x, g.Size.y);
        std::vector<int> f;
        for (int i = 0; i < g.CellCount(); ++i) {
            if (!g.Blocks[i].active) continue;
            const glm::vec3 d = To3D(i, g.Size.x, g.Size.y) - centre;
            if (d.x * d.x + d.y * d.y + d.z * d.z <= r * r) {
                f.push_back(i);
                // Taking a cell also clears it in this function's own copy of the grid, so no
                // later fragment can hold it. The seed is at distance 0 and is always taken, which
                // means each round shrinks the grid and the loop ends.
                g.Blocks[i] = Voxel();
            }
        }
        out.push_back(f);
        seed = next();
        ++k;
    }
    return out;
}

}  // namespace reference

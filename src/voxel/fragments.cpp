/*
 * Splits a voxel grid into fragments, reads and writes them as text, and finds those nearest to a
 * point. ComputeFragments works on a bit-per-cell copy of the occupancy, carving one sphere after
 * another from the seed that RowGrid::Next picks. In the text form and in the searches a fragment
 * is known by its position in the list, so empty slots are kept rather than closed up.
 * FragmentBuilder runs NearestFragments as a job on data it shares with that job, and waits for
 * the job before touching the result.
 */
#include "voxel/fragments.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <glm/common.hpp>
#include <memory>

#include "platform/jobs/job_system.h"
#include "platform/log/log.h"

namespace voxel {

int GetNext(const VoxelData& grid) {
    if (!grid.IsValid()) return -1;
    int candidate = -1;
    glm::ivec3 c(0);
    for (int i = 0; i < grid.CellCount(); ++i) {
        if (!grid.Blocks[i].active) continue;
        const glm::ivec3 p = grid.Cell(i);
        // This is not a minimum over the cells; the result depends on scan order. With active
        // cells (2,0,0), (1,1,0) and (5,0,1), the second replaces the first on x and the third
        // replaces the second on y, so (5,0,1) wins. RowGrid::Next must keep the same rule.
        if (candidate < 0 || p.x < c.x || p.y < c.y || p.z < c.z) {
            candidate = i;
            c = p;
        }
    }
    return candidate;
}

namespace {

// Working copy for fragment computation: occupancy as bit rows along x, one per (y, z).
struct RowGrid {
    glm::ivec3 size;
    // 64-bit words per row, rounded up: a row of 70 cells takes 2. The spare bits of the last word
    // stay 0, so FirstInRow cannot report a cell beyond the row.
    int words = 0;
    std::vector<std::uint64_t> bits;

    explicit RowGrid(const VoxelData& g) : size(g.Size), words((g.Size.x + 63) / 64) {
        bits.assign(static_cast<std::size_t>(size.y) * size.z * words, 0);
        for (int i = 0; i < g.CellCount(); ++i)
            if (g.Blocks[i].active) {
                // Flat indices run along x first, so division gives the row and the remainder
                // gives x. With size.x 70, index 135 is row 1, x 65: word 1 * 2 + 1 = 3, bit 1.
                const int row = i / std::max(size.x, 1), x = i % std::max(size.x, 1);
                bits[static_cast<std::size_t>(row) * words + x / 64] |= 1ull << (x % 64);
            }
    }
    bool Test(int x, int y, int z) const {
        return (bits[static_cast<std::size_t>(z * size.y + y) * words + x / 64] >> (x % 64)) & 1;
    }
    void Clear(int x, int y, int z) {
        bits[static_cast<std::size_t>(z * size.y + y) * words + x / 64] &= ~(1ull << (x % 64));
    }
    int FirstInRow(int row) const {
        const std::uint64_t* r = bits.data() + static_cast<std::size_t>(row) * words;
        for (int w = 0; w < words; ++w)
            if (r[w]) return w * 64 + std::countr_zero(r[w]);
        return -1;
    }
    // GetNext over the rows: along one row x only grows and y, z stay, so only the first active
    // cell of each row can replace the candidate.
    int Next() const {
        int cand = -1;
        glm::ivec3 c(0);
        for (int z = 0; z < size.z; ++z)
            for (int y = 0; y < size.y; ++y) {
                const int x = FirstInRow(z * size.y + y);
                if (x < 0) continue;
                if (cand < 0 || x < c.x || y < c.y || z < c.z) {
                    cand = x + (y + z * size.y) * size.x;
                    c = {x, y, z};
                }
            }
        return cand;
    }
};

}  // namespace

std::optional<std::vector<std::vector<int>>> ComputeFragments(
    const VoxelData& grid, const std::function<float()>& drawRadius) {
    std::vector<std::vector<int>> fragments;
    // An invalid grid gives an empty list, while nullopt is kept for the logged failure below.
    if (!grid.IsValid()) return fragments;
    RowGrid work(grid);
    const long long M = grid.CellCount();
    int seed = work.Next();
    long long k = 0;
    while (seed != -1 && k < M) {
        const float radius = drawRadius ? drawRadius() : 0.0f;
        // Squaring drops the sign, so a radius of -2 acts like 2. The seed is at distance 0 and
        // therefore joins its fragment whatever the radius, unless r2 is NaN; then an empty
        // fragment is recorded and the same seed is tried with the next draw.
        const float r2 = radius * radius;
        const glm::ivec3 c = grid.Cell(seed);
        std::vector<int> fragment;
        if (!std::isnan(r2)) {
            // Only the sphere's bounding box can hold members; walked in index order.
            const double reach = std::min(std::sqrt(double(r2)) + 1.0, 1e9);
            // A radius of 2.5 gives a reach of 3.5 and e = 3. The cap of 1e9 keeps the cast
            // defined when the radius is infinite.
            const int e = static_cast<int>(reach);
            const glm::ivec3 lo = glm::max(c - e, glm::ivec3(0));
            const glm::ivec3 hi = glm::min(c + e, grid.Size - 1);
            for (int z = lo.z; z <= hi.z; ++z)
                for (int y = lo.y; y <= hi.y; ++y)
                    for (int x = lo.x; x <= hi.x; ++x) {
                        if (!work.Test(x, y, z)) continue;
                        const float dx = float(x - c.x), dy = float(y - c.y), dz = float(z - c.z);
                        // The limit is inclusive: radius 1 takes the seed and its active face
                        // neighbours, but not the diagonal ones at squared distance 2.
                        if (dx * dx + dy * dy + dz * dz <= r2) {
                            fragment.push_back(grid.Index(x, y, z));
                            // Clearing the bit keeps the cell out of later fragments, so no index
                            // appears twice.
                            work.Clear(x, y, z);
                        }
                    }
        }
        const bool changed = !fragment.empty();
        fragments.push_back(std::move(fragment));
        ++k;
        if (changed) seed = work.Next();  // nothing taken: the seed stays the same
    }
    // Reaching M fragments is an error only if cells remain. A radius of 0 on a full grid makes
    // exactly M one-cell fragments and succeeds.
    if (k >= M && seed != -1) {
        pf::log_error("Calculating fragments caused Stackoverflow, make sure values are correct!");
        return std::nullopt;
    }
    return fragments;
}

namespace {

bool Blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

// Slot numbers follow the entries, so "0,1;;5" for 10 cells gives {0,1}, an empty slot and {5}.
// Empty text gives one empty slot, and a trailing ';' adds one.
FragmentText ParseFragmentText(std::string_view text, int cellCount) {
    FragmentText out;
    std::size_t start = 0;
    int entry = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        const std::string_view e = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::optional<std::vector<int>> slot;
        if (!Blank(e)) {
            std::vector<int> indices;
            std::string problem;
            std::size_t p = 0;
            // p may equal e.size() after a trailing comma; find and substr accept that position,
            // and the resulting empty token is skipped.
            while (p <= e.size() && problem.empty()) {
                const std::size_t comma = e.find(',', p);
                const std::string_view token = Trim(e.substr(
                    p, comma == std::string_view::npos ? std::string_view::npos : comma - p));
                if (!token.empty()) {
                    std::string_view digits = token;
                    // std::from_chars does not accept a leading plus sign, so it is taken off
                    // first.
                    if (digits.front() == '+') digits.remove_prefix(1);
                    int value = 0;
                    const auto [ptr, ec] =
                        std::from_chars(digits.data(), digits.data() + digits.size(), value);
                    // ec catches missing digits and values too large for int; the pointer test
                    // catches leftovers such as the "a" in "12a".
                    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
                        problem =
                            "'" + std::string(token.substr(0, 40)) + "' is not a whole number";
                    } else if (value < 0 || value >= cellCount) {
                        problem = "cell index " + std::to_string(value) + " is outside 0.." +
                                  std::to_string(cellCount - 1);
                    } else {
                        indices.push_back(value);
                    }
                }
                if (comma == std::string_view::npos) break;
                p = comma + 1;
            }
            // One bad token drops the whole entry, including the indices read before it.
            // badEntries goes on counting after the list of messages is full at 8.
            if (!problem.empty()) {
                ++out.badEntries;
                if (out.problems.size() < 8)
                    out.problems.push_back("entry " + std::to_string(entry) + ": " + problem);
            } else if (!indices.empty()) {
                slot = std::move(indices);
            }
        }
        out.fragments.push_back(std::move(slot));
        ++entry;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// An empty fragment writes nothing between its separators, so the fragments after it keep their
// numbers when the text is parsed again.
std::string FormatFragmentText(const std::vector<std::vector<int>>& fragments) {
    std::string s;
    for (std::size_t f = 0; f < fragments.size(); ++f) {
        if (f) s += ';';
        for (std::size_t i = 0; i < fragments[f].size(); ++i) {
            if (i) s += ',';
            s += std::to_string(fragments[f][i]);
        }
    }
    return s;
}

std::string FragmentTextPath(std::string_view voxPath, int modelIndex) {
    std::string base(voxPath);
    constexpr std::string_view ext = ".vox";
    // The comparison is case-sensitive: model 2 of "tree.vox" gives "tree_2.txt", but "tree.VOX"
    // gives "tree.VOX_2.txt".
    if (base.size() >= ext.size() && base.compare(base.size() - ext.size(), ext.size(), ext) == 0)
        base.resize(base.size() - ext.size());
    return base + "_" + std::to_string(modelIndex) + ".txt";
}

int NearestFragment(const std::vector<std::optional<glm::vec3>>& positions,
                    const std::vector<bool>& candidate, const glm::vec3& target,
                    float maxDistance) {
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t f = 0; f < positions.size(); ++f) {
        // A fragment beyond the end of a shorter candidate list counts as not a candidate.
        if (!positions[f] || f >= candidate.size() || !candidate[f]) continue;
        const glm::vec3 d = *positions[f] - target;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (best < 0 || dist < bestDistance) {
            best = static_cast<int>(f);
            bestDistance = dist;
        }
    }
    // The limit is tested only on the winner, and a distance equal to maxDistance is still
    // accepted.
    if (best < 0 || bestDistance > maxDistance) return -1;
    return best;
}

std::vector<int> NearestFragments(const std::vector<std::optional<glm::vec3>>& positions,
                                  int getCount, const glm::vec3& target) {
    std::size_t present = 0;
    for (const auto& p : positions) present += p.has_value();
    // Negative counts become 0, and no more slots are made than there are positions, so each slot
    // gets filled when the distances are ordinary numbers.
    const std::size_t slots = std::min<std::size_t>(std::max(getCount, 0), present);
    std::vector<int> out(slots, -1);
    std::vector<float> dist(slots, 0.0f);
    for (std::size_t f = 0; f < positions.size() && slots > 0; ++f) {
        if (!positions[f]) continue;
        const glm::vec3 v = *positions[f] - target;
        // Squared distances sort in the same order as real ones, which saves the square root.
        const float d = v.x * v.x + v.y * v.y + v.z * v.z;
        for (std::size_t s = 0; s < slots; ++s) {
            // The strict comparison puts equal distances behind those already placed. With two
            // slots and squared distances 4, 1, 3, the slots go from 0 to 1,0 and then to 1,2.
            if (out[s] == -1 || dist[s] > d) {
                // Insert here; later entries move down one slot, the last one falls out.
                for (std::size_t t = slots - 1; t > s; --t) {
                    out[t] = out[t - 1];
                    dist[t] = dist[t - 1];
                }
                out[s] = static_cast<int>(f);
                dist[s] = d;
                break;
            }
        }
    }
    return out;
}

}  // namespace voxel

// The search's inputs and result, owned jointly by the builder and the scheduled job. The worker
// writes output, so it may be read only after handle.complete().
struct FragmentBuilder::Job {
    std::vector<std::optional<glm::vec3>> positions;
    int getCount = 0;
    glm::vec3 target{0.0f};
    std::vector<int> output;
};

FragmentBuilder::FragmentBuilder(const std::vector<std::optional<glm::vec3>>& positions,
                                 int getCount, const glm::vec3& target) {
    job_ = std::make_shared<Job>();
    // Copied, so the caller may change or free its list while the job runs.
    job_->positions = positions;
    job_->getCount = getCount;
    job_->target = target;
    // The job captures this pointer rather than the builder, because a builder can be moved while
    // its job is running.
    std::shared_ptr<Job> job = job_;
    handle = pf::jobs::schedule([job] {
        job->output = voxel::NearestFragments(job->positions, job->getCount, job->target);
    });
}

// Yields the result once: the first call moves it out and drops the shared block, so later calls,
// or a call after Dispose, return an empty list.
std::vector<int> FragmentBuilder::GetFragments() {
    handle.complete();
    if (!job_) return {};
    std::vector<int> out = std::move(job_->output);
    job_.reset();
    return out;
}

// Waits for a running job instead of cancelling it, then drops its result. The destructor relies
// on this too, so destroying a builder can block.
void FragmentBuilder::Dispose() {
    handle.complete();
    handle = {};
    job_.reset();
}

// Pre-cut fragments: computing them from a grid, the fragment text format, and the worker job
// that finds the fragments nearest to a hit. Computing and text run on the calling thread;
// FragmentBuilder runs its search on pf::jobs and is harvested from the main thread.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jobs/job_handle.h"
#include "voxel/voxel_data.h"

namespace voxel {

// Seed of the next computed fragment: scanning cells in index order, the first active cell is the
// candidate and a later active cell replaces it when any of its coordinates is smaller. -1 when
// no cell is active.
int GetNext(const VoxelData& grid);

// Fragments computed when no fragment text exists: from each seed (GetNext), every active cell
// within a sphere of radius drawRadius() (compared squared, in index order) joins the fragment
// and leaves the working copy, until no cell is left. After as many fragments as cells the error
// "Calculating fragments caused Stackoverflow, make sure values are correct!" is logged and
// nothing is returned. `grid` itself is not changed.
std::optional<std::vector<std::vector<int>>> ComputeFragments(
    const VoxelData& grid, const std::function<float()>& drawRadius);

// Fragment text: fragments separated by ';', each a list of flat cell indices separated by ','.
// One slot per ';'-separated entry; an entry with nothing but blanks leaves its slot empty.
struct FragmentText {
    std::vector<std::optional<std::vector<int>>> fragments;
    // Entries that were not lists of cell indices of the grid; their slots stay empty.
    int badEntries = 0;
    std::vector<std::string> problems;  // the first few, "entry 3: ..." in plain words
};

// Reads a fragment text for a grid of cellCount cells (indices must be in [0, cellCount)). Never
// fails on malformed text: bad entries are reported and left out.
FragmentText ParseFragmentText(std::string_view text, int cellCount);
// The text of a list of fragments (no trailing separator).
std::string FormatFragmentText(const std::vector<std::vector<int>>& fragments);
// Where the fragment text of model `modelIndex` of a ".vox" file lives: the ".vox" ending
// replaced by "_<modelIndex>.txt" (appended when the path has no such ending).
std::string FragmentTextPath(std::string_view voxPath, int modelIndex);

// Without job fragmentation: the fragment nearest to target among the candidates (world
// distance, the first found winning ties), or -1 when there is none or it is farther than
// maxDistance. Empty slots are never candidates.
int NearestFragment(const std::vector<std::optional<glm::vec3>>& positions,
                    const std::vector<bool>& candidate, const glm::vec3& target, float maxDistance);

// The job's search as a plain function (the same insertion into sorted slots).
std::vector<int> NearestFragments(const std::vector<std::optional<glm::vec3>>& positions,
                                  int getCount, const glm::vec3& target);

}  // namespace voxel

// Finds, on a worker thread, up to getCount fragment numbers nearest to target, nearest first
// (equally distant ones in number order). Empty slots are ignored. Owned by one voxel object.
class FragmentBuilder {
public:
    FragmentBuilder() = default;
    FragmentBuilder(const std::vector<std::optional<glm::vec3>>& positions, int getCount,
                    const glm::vec3& target);
    FragmentBuilder(const FragmentBuilder&) = delete;
    FragmentBuilder& operator=(const FragmentBuilder&) = delete;
    FragmentBuilder(FragmentBuilder&&) = default;
    FragmentBuilder& operator=(FragmentBuilder&&) = default;
    ~FragmentBuilder() { Dispose(); }

    bool IsCompleted() const { return handle.is_completed(); }
    // Waits for the job; the slots, -1 where fewer fragments exist (at most one slot per
    // fragment, so a huge getCount costs nothing).
    std::vector<int> GetFragments();
    void Dispose();

    pf::jobs::JobHandle handle;

private:
    struct Job;
    std::shared_ptr<Job> job_;
};

// The rules of the execution rank as plain functions: which execution a rank-up offers, the
// rank and progress texts, and which rank image shows. Pure; any thread.
#pragma once

#include <string>
#include <vector>

namespace progression {

// The execution a rank-up offers: `executionLevel` when it is inside the catalogue, else 0,
// moved on (wrapping round) past every unlocked index. -1 when every execution is unlocked.
// Unlocked indices outside the catalogue are ignored.
int offered_execution(int executionLevel, int catalogueLength, const std::vector<int>& unlocked);
// "RANK " followed by the rank number (executionLevel - startingUnlocked + 2).
std::string rank_text(int executionLevel, int startingUnlocked);
// floor(progress x 100) followed by " %"; progress is 0 to 1.
std::string progress_text(float progress);
// The rank image index executionLevel - startingUnlocked + 1, kept inside 0 .. rankCount - 1
// (stored values from elsewhere never index past the list); -1 when there are no images.
int rank_image_index(int executionLevel, int startingUnlocked, int rankCount);

}  // namespace progression

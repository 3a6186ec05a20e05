/*
 * Turns the execution level, the unlocked indices and the catalogue sizes into an offer, texts and
 * an image index, keeping no state of its own.
 */
#include "progression/execution_offer.h"

#include <algorithm>
#include <cmath>

namespace progression {

int offered_execution(int executionLevel, int catalogueLength, const std::vector<int>& unlocked) {
    if (catalogueLength <= 0) return -1;
    // One flag per execution keeps duplicates from counting twice: unlocked 0, 0, 1 counts as two.
    std::vector<bool> taken(size_t(catalogueLength), false);
    int count = 0;
    for (int i : unlocked)
        if (i >= 0 && i < catalogueLength && !taken[size_t(i)]) taken[size_t(i)] = true, ++count;
    if (count >= catalogueLength) return -1;
    // The count test above leaves at least one free index, so the loop ends. With five executions,
    // level 4 and 0, 1, 4 unlocked, it goes 4, 0, 1 and stops at 2.
    int index = executionLevel >= 0 && executionLevel < catalogueLength ? executionLevel : 0;
    while (taken[size_t(index)]) index = (index + 1) % catalogueLength;
    return index;
}

std::string rank_text(int executionLevel, int startingUnlocked) {
    return "RANK " + std::to_string(executionLevel - startingUnlocked + 2);
}

std::string progress_text(float progress) {
    return std::to_string(int(std::floor(progress * 100.0f))) + " %";
}

// With three unlocked at the start, level 2 gives index 0, beside the text RANK 1.
int rank_image_index(int executionLevel, int startingUnlocked, int rankCount) {
    if (rankCount <= 0) return -1;
    return std::clamp(executionLevel - startingUnlocked + 1, 0, rankCount - 1);
}

}  // namespace progression

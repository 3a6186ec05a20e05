// Feeds arbitrary text to the fragment-text reader. The first two bytes give the grid's cell
// count; the rest is the text. Every kept index lies in the grid, there is one slot per
// ';'-separated entry, and what was kept writes out as text that reads back the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "voxel/fragments.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int cells = data[0] | data[1] << 8;  // 0 included: a grid with no cells
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const voxel::FragmentText parsed = voxel::ParseFragmentText(text, cells);

    const std::size_t entries =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), ';')) + 1;
    check(parsed.fragments.size() == entries);
    check(parsed.badEntries >= 0 && static_cast<std::size_t>(parsed.badEntries) <= entries);
    check(parsed.problems.size() == std::min<std::size_t>(parsed.badEntries, 8));
    std::vector<std::vector<int>> kept;
    for (const auto& slot : parsed.fragments) {
        if (!slot) continue;
        check(!slot->empty());
        for (int index : *slot) check(index >= 0 && index < cells);
        kept.push_back(*slot);
    }
    if (kept.empty()) return 0;
    const voxel::FragmentText again =
        voxel::ParseFragmentText(voxel::FormatFragmentText(kept), cells);
    check(again.badEntries == 0 && again.fragments.size() == kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        check(again.fragments[i] && *again.fragments[i] == kept[i]);
    return 0;
}

/*
 * Fills the icons once with the page that holds the overall level: PageStart finds the page's
 * first number, and each icon then gets its own number and the catalogue's type for it.
 */
#include "flow/level_map.h"

#include "flow/level_icon.h"
#include "framework/level_manager.h"
#include "platform/content/type_registry.h"

int LevelMap::PageStart(int overallLevel, int n) {
    if (n <= 0) return 1;
    const int index = overallLevel - 1;  // 0-based
    // With 5 icons, level 5 has index 4 and stays on the page starting at 1, while level 6 has
    // index 5 and opens the page starting at 6.
    const int page = index >= 0 ? index / n : 0;
    return page * n + 1;
}

void LevelMap::Awake() {
    const int n = int(icons.size());
    if (n == 0) return;
    Tarsel::LevelManager::EnsureLoaded();
    const int base = PageStart(Tarsel::LevelManager::OverallLevel(), n) - 1;
    const LevelData* data = levelData.get();
    for (int i = 0; i < n; ++i) {
        LevelIcon* icon = icons[size_t(i)].get();
        // An empty slot still uses up its level number.
        if (!icon) continue;
        // The icon counts from 1 and the catalogue from 0, so only the first argument adds 1.
        icon->SetLevel(base + i + 1, data ? data->GetLevelType(base + i) : ::LevelType::EXECUTE);
    }
}

namespace {
const pf::ComponentRegistrar<LevelMap> level_map_type("LevelMap", [](pf::TypeBuilder<LevelMap>& t) {
    t.field("levelData", &LevelMap::levelData).field("icons", &LevelMap::icons);
});
}  // namespace

/*
 * Looks up level templates in the catalogue by number, reads a template's type straight from its
 * content, and registers the names under which the catalogue is loaded. GetCurrentLevel works from
 * the stored counters, which start at 1, while GetLevelType takes an index from 0 that runs
 * through the tutorials first. Both pass regular levels through wrap, so a number past the end
 * begins the list again.
 */
#include "flow/level_data.h"

#include "framework/level_manager.h"
#include "platform/content/type_registry.h"
#include "platform/log/log.h"

namespace {

// The remainder kept in 0 to count - 1 for negative values too, where % alone would give a
// negative index: wrap(-1, 5) is 4. count must not be 0, so both callers test for an empty list
// first.
int wrap(int value, int count) {
    const int r = value % count;
    return r < 0 ? r + count : r;
}

const pf::RecordRegistrar<Mission> mission_type("Mission", [](pf::TypeBuilder<Mission>& t) {
    t.field("Name", &Mission::Name).field("CashReward", &Mission::CashReward).field("Prefab", &Mission::Prefab);
});

const pf::RecordRegistrar<LevelData> level_data_type("LevelData", [](pf::TypeBuilder<LevelData>& t) {
    t.field("tutorialLevels", &LevelData::tutorialLevels)
        .field("levels", &LevelData::levels)
        .field("missionSelectLevel", &LevelData::missionSelectLevel)
        .field("missionLevels", &LevelData::missionLevels)
        .field("HideMissionsUntilLevel", &LevelData::HideMissionsUntilLevel);
});

// These numbers repeat the values of LevelType and must change together with them.
const pf::EnumRegistrar<LevelType> level_type_names(
    {{"EXECUTE", 0}, {"COMBO", 1}, {"BOSS", 2}, {"SNIPER", 3}, {"HOSTAGE", 4}});

}  // namespace

LevelData::CurrentLevel LevelData::GetCurrentLevel() const {
    Tarsel::LevelManager::EnsureLoaded();
    const int tutorial = Tarsel::LevelManager::CurrentTutorialLevel;
    // A counter past the list, such as 4 with three tutorials, means the tutorials are over.
    if (tutorial >= 1 && tutorial <= int(tutorialLevels.size()))
        return {tutorialLevels[size_t(tutorial - 1)].get(), true};
    if (levels.empty()) {
        pf::log_error("the level catalogue has no regular levels to play");
        return {};
    }
    // With 10 levels, CurrentLevel 11 gives wrap(10, 10) = 0, the first level again.
    const int index = wrap(Tarsel::LevelManager::CurrentLevel - 1, int(levels.size()));
    return {levels[size_t(index)].get(), false};
}

LevelType LevelData::GetLevelType(int levelNum) const {
    const int t = int(tutorialLevels.size());
    const pf::Template* level = nullptr;
    // With 3 tutorials and 10 levels, 2 is the last tutorial, and 13 becomes wrap(10, 10) = 0, the
    // first regular level.
    if (levelNum >= 0 && levelNum < t)
        level = tutorialLevels[size_t(levelNum)].get();
    else if (!levels.empty())
        level = levels[size_t(wrap(levelNum - t, int(levels.size())))].get();
    return level ? level_type_of(*level) : LevelType::EXECUTE;
}

LevelType level_type_of(const pf::Template& level) {
    const auto& root = level.root;
    if (root.contains("components") && root["components"].is_array())
        for (const auto& c : root["components"])
            if (c.is_object() && c.value("type", "") == "LevelSettings" && c.contains("LevelType")) {
                // Stays EXECUTE if the read below leaves it unset.
                LevelType type = LevelType::EXECUTE;
                pf::LoadContext ignore(level.file);
                pf::ContentValue<LevelType>::read(c["LevelType"], type, ignore);
                return type;
            }
    return LevelType::EXECUTE;
}

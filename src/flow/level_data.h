// The level catalogue asset: tutorial levels, regular levels (wrapping round), missions and
// the mission-select level. Immutable once loaded; main thread only.
#pragma once

#include <string>
#include <vector>

#include "flow/level_type.h"
#include "platform/content/scene_loader.h"

struct Mission {
    using pf_record = void;
    std::string Name;
    int CashReward = 0;
    pf::TemplateRef Prefab;
};

struct LevelData {
    using pf_record = void;
    std::vector<pf::TemplateRef> tutorialLevels;
    std::vector<pf::TemplateRef> levels;
    pf::TemplateRef missionSelectLevel;
    std::vector<Mission> missionLevels;
    int HideMissionsUntilLevel = 0;

    struct CurrentLevel {
        const pf::Template* level = nullptr;  // null when the catalogue has no level to give
        bool isTutorial = false;
    };
    // From the stored counters: the next tutorial level, else the regular levels in a cycle.
    CurrentLevel GetCurrentLevel() const;
    // levelNum: 0-based over tutorial levels then regular levels (wrapping round).
    LevelType GetLevelType(int levelNum) const;
};

// The LevelType authored on a template's root LevelSettings (EXECUTE when it has none).
LevelType level_type_of(const pf::Template& level);

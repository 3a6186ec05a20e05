// The level map: a page of level icons, the block of as many levels as there are icons that
// holds the current level. Set up once when it is created. Behaviour; main thread only.
#pragma once

#include <vector>

#include "flow/level_data.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class LevelIcon;

class LevelMap : public pf::Behaviour {
public:
    pf::AssetRef<LevelData> levelData;
    std::vector<pf::Ref<LevelIcon>> icons;  // in display order; their count is the page size

    void Awake() override;

    // The first overall level number of the page that holds `overallLevel` with n icons.
    static int PageStart(int overallLevel, int n);
};

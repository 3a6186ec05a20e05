// The level map's missions button: hidden below the catalogue's HideMissionsUntilLevel, and
// with its new-item marker until the missions screen has been opened once. Set up when it
// starts. Behaviour; main thread only.
#pragma once

#include "flow/level_data.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
}  // namespace pf

class MissionTutorialManager : public pf::Behaviour {
public:
    pf::AssetRef<LevelData> levelData;
    pf::Ref<pf::Object> missionsButton;
    pf::Ref<pf::Object> alertIcon;  // the button's new-item marker

    void Start() override;
};

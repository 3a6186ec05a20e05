// On the root of every level template: its type and presentation switches. Behaviour; main
// thread only.
#pragma once

#include <string>

#include "flow/level_type.h"
#include "platform/core/behaviour.h"

class LevelSettings : public pf::Behaviour {
public:
    ::LevelType LevelType = ::LevelType::EXECUTE;
    bool MoveCameraOnXAxis = false;
    bool FixedDrawPosition = false;
    std::string CustomEnemyMesh;       // mesh asset name; empty: the enemies keep theirs
    std::string CustomEnemyMaterial;   // material asset name; empty: none
    std::string CustomEnemyMaterial2;  // optional second material
    bool EnableEnemySunglasses = true;

    void Awake() override;
};

#include "flow/level_settings.h"

#include "platform/content/type_registry.h"

void (*LevelSettings::applyToCamera)(const LevelSettings&) = nullptr;
void (*LevelSettings::applyToEnemies)(LevelSettings&) = nullptr;

void LevelSettings::Awake() {
    if (applyToCamera) applyToCamera(*this);
    if (CustomEnemyMesh.empty() && CustomEnemyMaterial.empty()) return;
    if (applyToEnemies) applyToEnemies(*this);
}

namespace {
const pf::ComponentRegistrar<LevelSettings> level_settings_type(
    "LevelSettings", [](pf::TypeBuilder<LevelSettings>& t) {
        t.field("LevelType", &LevelSettings::LevelType)
            .field("MoveCameraOnXAxis", &LevelSettings::MoveCameraOnXAxis)
            .field("FixedDrawPosition", &LevelSettings::FixedDrawPosition)
            .field("CustomEnemyMesh", &LevelSettings::CustomEnemyMesh)
            .field("CustomEnemyMaterial", &LevelSettings::CustomEnemyMaterial)
            .field("CustomEnemyMaterial2", &LevelSettings::CustomEnemyMaterial2)
            .field("EnableEnemySunglasses", &LevelSettings::EnableEnemySunglasses);
    });
}  // namespace

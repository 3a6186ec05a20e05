/*
 * Hands the level's switches to the cameras found in its world when the level wakes, and registers
 * the fields that content can set.
 */
#include "flow/level_settings.h"

#include "flow/level_camera.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

void LevelSettings::Awake() {
    // The custom enemy mesh and materials are not applied by this build's enemies yet.
    for (LevelCamera* camera : object().world().find_objects_of_type<LevelCamera>(true))
        camera->ApplyLevelSettings(*this);
}

namespace {
// level_type_of reads a template's raw content by the strings "LevelSettings" and "LevelType", so
// renaming either here means changing it there too.
const pf::ComponentRegistrar<LevelSettings> level_settings_type(
    "LevelSettings", [](pf::TypeBuilder<LevelSettings>& t) {
        // Inside the class this member hides the enum of the same name, which is why the enum is
        // written ::LevelType.
        t.field("LevelType", &LevelSettings::LevelType)
            .field("MoveCameraOnXAxis", &LevelSettings::MoveCameraOnXAxis)
            .field("FixedDrawPosition", &LevelSettings::FixedDrawPosition)
            .field("CustomEnemyMesh", &LevelSettings::CustomEnemyMesh)
            .field("CustomEnemyMaterial", &LevelSettings::CustomEnemyMaterial)
            .field("CustomEnemyMaterial2", &LevelSettings::CustomEnemyMaterial2)
            .field("EnableEnemySunglasses", &LevelSettings::EnableEnemySunglasses);
    });
}  // namespace

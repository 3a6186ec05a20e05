/*
 * Asks the current engine's scene manager to load scene 0 when the return operation is called, and
 * does nothing if there is no engine.
 */
#include "flow/missions_scene_manager.h"

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

void MissionsSceneManager::ReturnToMainScene() {
    if (pf::Engine* e = pf::Engine::current()) e->scenes().load_scene(0);
}

namespace {
const pf::ComponentRegistrar<MissionsSceneManager> missions_scene_manager_type(
    "MissionsSceneManager", [](pf::TypeBuilder<MissionsSceneManager>& t) {
        t.operation("ReturnToMainScene", &MissionsSceneManager::ReturnToMainScene);
    });
}  // namespace

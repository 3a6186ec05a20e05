/*
 * Loads a scene by its build index while holding back its activation, and releases it once a flag
 * turns true. A single routine begun at Start does this, ending early when there is no engine, the
 * index is out of range or the load cannot begin.
 */
#include "flow/background_scene_loader.h"

#include <string>

#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/scene/scene_manager.h"

void BackgroundSceneLoader::Start() {
    start_routine(LoadInBackground());
}

pf::Routine BackgroundSceneLoader::LoadInBackground() {
    pf::Engine* engine = pf::Engine::current();
    if (!engine) co_return;
    pf::SceneManager& scenes = engine->scenes();
    // Valid indices run from 0 to scene_count() - 1: with 3 scenes listed, 2 passes and 3 is
    // refused.
    if (sceneToLoad < 0 || sceneToLoad >= scenes.scene_count()) {
        pf::log_error("the background scene loader names scene " + std::to_string(sceneToLoad) +
                      ", but the build lists " + std::to_string(scenes.scene_count()) +
                      " scenes: nothing is prepared");
        co_return;
    }
    _load = scenes.load_scene_async(sceneToLoad);
    if (!_load) co_return;
    // Held before the wait, so the scene cannot take over while the flag is still false.
    _load->allow_activation = false;
    co_await pf::WaitUntil([this] { return LoadNextScene; });
    // The prepared scene replaces this one when its loading completes.
    _load->allow_activation = true;
}

namespace {
const pf::ComponentRegistrar<BackgroundSceneLoader> background_scene_loader_type(
    "BackgroundSceneLoader", [](pf::TypeBuilder<BackgroundSceneLoader>& t) {
        t.field("sceneToLoad", &BackgroundSceneLoader::sceneToLoad, pf::non_negative())
            .field("LoadNextScene", &BackgroundSceneLoader::LoadNextScene);
    });
}  // namespace

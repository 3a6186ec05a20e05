/*
 * Counts level progress in static fields backed by the store, and forwards scene changes to the
 * current engine. The add methods load the counters first, raise them by one and write them back
 * at once. Reset returns the fields to 1 and makes the next EnsureLoaded read the store.
 */
#include "framework/level_manager.h"

#include "platform/core/engine.h"
#include "platform/store/player_prefs.h"

namespace Tarsel {

int LevelManager::CurrentLevel = 1;
int LevelManager::CurrentTutorialLevel = 1;
int LevelManager::LastLevel = 1;
bool LevelManager::loaded_ = false;

void LevelManager::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    CurrentLevel = pf::PlayerPrefs::get_int("Level", 1);
    CurrentTutorialLevel = pf::PlayerPrefs::get_int("TutorialLevel", 1);
}

pf::ScopedState LevelManager::scope_(pf::StateLifetime::Engine, &LevelManager::Reset);

void LevelManager::Reset() {
    loaded_ = false;
    CurrentLevel = CurrentTutorialLevel = LastLevel = 1;
}

void LevelManager::AddLevel() {
    // Without this load, a stored level of 7 would be overwritten with 1 + 1 = 2.
    EnsureLoaded();
    LastLevel = CurrentLevel;
    CurrentLevel = CurrentLevel + 1;
    pf::PlayerPrefs::set_int("Level", CurrentLevel);
}

void LevelManager::AddTutorialLevel() {
    EnsureLoaded();
    CurrentTutorialLevel = CurrentTutorialLevel + 1;
    pf::PlayerPrefs::set_int("TutorialLevel", CurrentTutorialLevel);
}

namespace {
pf::SceneManager* scenes() {
    pf::Engine* e = pf::Engine::current();
    // With no engine running this is null, and the scene methods below do nothing.
    return e ? &e->scenes() : nullptr;
}
}  // namespace

void LevelManager::ReloadScene() {
    if (auto* s = scenes()) s->reload_active_scene();
}
void LevelManager::LoadStartScene() {
    if (auto* s = scenes()) s->load_scene(0);
}
void LevelManager::LoadMainScene() {
    if (auto* s = scenes()) s->load_scene(1);
}

}  // namespace Tarsel

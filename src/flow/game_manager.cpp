#include "flow/game_manager.h"

#include "platform/content/type_registry.h"

GameManager* GameManager::instance = nullptr;

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::SetTutorialState(bool isTutorial) {
    IsTutorial = isTutorial;
    TutorialStateSet = true;
}

namespace {
const pf::ComponentRegistrar<GameManager> game_manager_type("GameManager");
}  // namespace

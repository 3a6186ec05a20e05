/*
 * Forwards the registered "StartGame" operation to the current GameManager; while no instance is
 * set, the call does nothing.
 */
#include "flow/game_starter.h"

#include "flow/game_manager.h"
#include "platform/content/type_registry.h"

void GameStarter::StartGame() {
    if (GameManager::instance) GameManager::instance->StartGame();
}

namespace {
const pf::ComponentRegistrar<GameStarter> game_starter_type(
    "GameStarter",
    [](pf::TypeBuilder<GameStarter>& t) { t.operation("StartGame", &GameStarter::StartGame); });
}  // namespace

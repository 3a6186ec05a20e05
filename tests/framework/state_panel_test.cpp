/*
 * Checks how one global state value shows and hides UI panels. StateManager::SetState stores the
 * value and notifies the subscribers of stateChanged, and a PanelController ties its child panels
 * to that signal. The state and the subscriber list are static, so they do not belong to a test's
 * world, and the first test relies on Menu being current once its SetUp is done.
 */
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "framework/panel.h"
#include "framework/state_manager.h"
#include "platform/content/scene_loader.h"

namespace {

using Tarsel::State;
using Tarsel::StateManager;
using namespace Tarsel::UI;

class StatePanelTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
    }
};

TEST_F(StatePanelTest, SetStateIgnoresTheCurrentStateAndCallsInOrderWithASnapshot) {
    std::vector<int> calls;
    int late = 0;
    StateManager::stateChanged.subscribe(&calls, [&](State s) {
        calls.push_back(int(s));
        EXPECT_EQ(StateManager::currentState, s);  // already the new value
        // Subscribing during a call does not add to this call.
        StateManager::stateChanged.subscribe(&late, [&](State) { ++late; });
    });
    StateManager::SetState(State::Menu);  // already current
    EXPECT_TRUE(calls.empty());
    StateManager::SetState(State::Game);
    StateManager::SetState(State::Game);
    // State::Game converts to 5. A single entry shows that the second SetState with the same value
    // made no call.
    EXPECT_EQ(calls, (std::vector<int>{5}));
    EXPECT_EQ(late, 0);
    StateManager::SetState(State::EndGame);
    // The handler added during the Game call runs now, while the one added during this EndGame
    // call does not, so the count is 1.
    EXPECT_EQ(late, 1);
}

TEST_F(StatePanelTest, ControllerWiresDirectChildPanelsUntilDestroyed) {
    files["templates/ui.json"] = R"({"name": "Canvas", "components": [{"type": "PanelController"}],
      "children": [
        {"name": "Start", "components": [{"type": "ActivateOnStatePanel", "_state": "PreGame"}]},
        {"name": "Hud", "components": [{"type": "ActivateOnMultipleStatesPanel", "_states": ["Game", "Inventory"]}]},
        {"name": "Never", "components": [{"type": "ActivateOnMultipleStatesPanel", "_states": []}]},
        {"name": "Plain"},
        {"name": "Group", "children": [{"name": "Deep", "components": [{"type": "ActivateOnStatePanel", "_state": "Game"}]}]}
      ]})";
    // Set before the panels exist, so they have to take the current state when wired; no change
    // arrives to tell them.
    StateManager::SetState(State::PreGame);
    pf::LoadContext ctx("test");
    pf::Object* canvas = pf::instantiate(world(), *pf::load_template("templates/ui", ctx));
    ASSERT_NE(canvas, nullptr);
    auto active = [&](const char* path) { return canvas->find(path)->active_self(); };
    // Shown or hidden at once from the carried-over state.
    EXPECT_TRUE(active("Start"));
    EXPECT_FALSE(active("Hud"));
    EXPECT_FALSE(active("Never"));
    StateManager::SetState(State::Inventory);
    EXPECT_FALSE(active("Start"));
    EXPECT_TRUE(active("Hud"));
    EXPECT_FALSE(active("Never"));
    EXPECT_TRUE(active("Group/Deep"));  // a grandchild is never wired
    StateManager::SetState(State::PreGame);  // a hidden panel reappears
    EXPECT_TRUE(active("Start"));
    // Destroying the controller unwires its panels.
    world().destroy(canvas);
    // A step lets the destruction finish before the subscribers are counted.
    engine->step();
    EXPECT_EQ(StateManager::stateChanged.size(), 0u);
    StateManager::SetState(State::Game);
}

TEST_F(StatePanelTest, DestroyedPanelIsSkippedAndSetStateOnEnableRepeats) {
    pf::Object* parent = world().create_object("p");
    pf::Object* panel = world().create_object("panel", parent);
    // The state goes in before the controller is added, so the panel is complete when it gets
    // wired.
    panel->add_component<ActivateOnStatePanel>()->_state = State::Game;
    parent->add_component<PanelController>();
    // The panel goes without its controller: its subscription must not be called.
    world().destroy(panel);
    engine->step();
    StateManager::SetState(State::Game);

    pf::Object* o = world().create_object("setter");
    // Inactive while the component is added, or it would be enabled before _state is set and apply
    // the wrong state.
    o->set_active(false);
    o->add_component<SetStateOnEnable>()->_state = State::Revive;
    o->set_active(true);
    EXPECT_EQ(StateManager::currentState, State::Revive);
    StateManager::SetState(State::Game);
    // Activating the object again applies Revive again, replacing the Game set in between.
    o->set_active(false);
    o->set_active(true);
    EXPECT_EQ(StateManager::currentState, State::Revive);
}

}  // namespace

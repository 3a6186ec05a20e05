// A headless engine with the physics system running, for the effects components' tests.
#pragma once

#include <memory>

#include "../core/test_world_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"

namespace pf::testing {

class FxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::set_screen(800, 600, 160);
        physics = std::make_unique<PhysicsSystem>();
        engine->add_system(physics.get());
    }
    void TearDown() override {
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<PhysicsSystem> physics;
};

}  // namespace pf::testing

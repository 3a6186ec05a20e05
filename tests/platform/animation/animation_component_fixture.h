// An engine per test with the animation system running and animation content in memory.
#pragma once

#include <memory>
#include <string>

#include "../core/test_world_fixture.h"
#include "platform/animation/animation_system.h"
#include "platform/content/type_registry.h"

namespace pf::testing {

// Counts the animation events it receives by operation name.
struct EventReceiver : Behaviour {
    int hits = 0;
    int steps = 0;
    double last_amount = 0;
    void Hit() { ++hits; }
    void Step(double amount) {
        ++steps;
        last_amount = amount;
    }
};

class AnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        system = std::make_unique<AnimationSystem>();
        engine->add_system(system.get());
    }
    void TearDown() override {
        engine->remove_system(system.get());
        engine.reset();
        system.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<AnimationSystem> system;
};

}  // namespace pf::testing

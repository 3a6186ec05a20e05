/*
 * Builds the engine's systems, registers them, and undoes both in the destructor. Five are added
 * to the engine by hand, while audio and haptics take the engine and register themselves. The
 * engine holds plain pointers to systems that this struct owns, so registration has to end before
 * a system is freed.
 */
#include "app/engine_systems.h"

#include "platform/animation/animation_system.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/core/engine.h"
#include "platform/graphics/graphics_system.h"
#include "platform/haptics/haptics_system.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui_system.h"

EngineSystems::EngineSystems(pf::Engine& e, pf::render::Renderer& renderer, bool preload_sounds) : engine(e) {
    physics = std::make_unique<pf::PhysicsSystem>();
    navigation = std::make_unique<pf::nav::NavigationSystem>(engine.world());
    animation = std::make_unique<pf::AnimationSystem>();
    pf::AudioEngineOptions ao;
    ao.preload = preload_sounds;
    audio = std::make_unique<pf::AudioEngineSystem>(engine, ao);  // registers itself
    haptics = std::make_unique<pf::HapticsSystem>(engine);        // registers itself
    ui = std::make_unique<pf::ui::UiSystem>(engine.world());
    // Comes after the interface system, whose pointer it is given.
    graphics = std::make_unique<pf::GraphicsSystem>(engine.world(), renderer, ui.get());
    engine.add_system(physics.get());
    engine.add_system(ui.get());
    engine.add_system(navigation.get());
    engine.add_system(animation.get());
    engine.add_system(graphics.get());
}

EngineSystems::~EngineSystems() {
    // The objects point into the systems: they go first.
    engine.world().destroy_all(false);
    // Unregistering first means the engine holds no pointer to a freed system. Graphics is then
    // freed before the interface system it was given.
    engine.remove_system(graphics.get());
    engine.remove_system(navigation.get());
    engine.remove_system(animation.get());
    engine.remove_system(ui.get());
    engine.remove_system(physics.get());
    graphics.reset();
    audio.reset();
    haptics.reset();
    navigation.reset();
    animation.reset();
    ui.reset();
    physics.reset();
}

// The engine systems one run of the game uses (physics, interface, navigation, animation,
// audio, haptics, graphics), made and registered in the program's order and taken down in the
// safe one: the world's objects first, then the systems. Owned by whoever runs the engine (the
// program, benchmarks); main thread only; does not own the engine or the renderer.
#pragma once

#include <memory>

namespace pf {
class Engine;
class PhysicsSystem;
class GraphicsSystem;
class AnimationSystem;
class AudioEngineSystem;
class HapticsSystem;
namespace nav {
class NavigationSystem;
}
namespace ui {
class UiSystem;
}
namespace render {
class Renderer;
}
}  // namespace pf

struct EngineSystems {
    // Audio and haptics follow the engine's headless flag; `preload_sounds` makes every sound
    // of data/sounds at start.
    EngineSystems(pf::Engine& engine, pf::render::Renderer& renderer, bool preload_sounds = true);
    ~EngineSystems();
    EngineSystems(const EngineSystems&) = delete;
    EngineSystems& operator=(const EngineSystems&) = delete;

    pf::Engine& engine;
    std::unique_ptr<pf::PhysicsSystem> physics;
    std::unique_ptr<pf::nav::NavigationSystem> navigation;
    std::unique_ptr<pf::AnimationSystem> animation;
    std::unique_ptr<pf::AudioEngineSystem> audio;
    std::unique_ptr<pf::HapticsSystem> haptics;
    std::unique_ptr<pf::ui::UiSystem> ui;
    std::unique_ptr<pf::GraphicsSystem> graphics;
};

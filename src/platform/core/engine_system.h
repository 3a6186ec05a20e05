// A service that takes part in the engine's frame (physics, animation, rendering, audio).
// Registered with the Engine, which does not own it; main thread only.
#pragma once

namespace pf {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void fixed_step() {}     // after the fixed-step callbacks: step and deliver events
    virtual void early_update() {}   // before per-frame callbacks (interface pointer events)
    virtual void update() {}         // after per-frame callbacks, before routines
    virtual void late_update() {}    // after late callbacks (animation poses, cameras)
    virtual void render() {}         // draw the scene and the interface, mix audio
    virtual void end_of_frame() {}   // after deferred destroys
    virtual void scene_loaded() {}   // after a new scene was built
};

}  // namespace pf

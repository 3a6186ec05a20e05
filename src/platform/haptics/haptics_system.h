// The vibration service as part of the engine frame: owns the Haptics service (controller
// rumble, or recording when headless or no controller can rumble) and advances it with real
// time each frame. One at a time (static current()); main thread only.
#pragma once

#include "platform/core/engine_system.h"
#include "platform/haptics/haptics.h"

namespace pf {

class Engine;

class HapticsSystem : public EngineSystem {
public:
    // headless: record only. Registers itself with `engine` and becomes current().
    HapticsSystem(Engine& engine, bool headless);
    // The device follows the engine's headless flag.
    explicit HapticsSystem(Engine& engine);
    ~HapticsSystem() override;
    HapticsSystem(const HapticsSystem&) = delete;
    HapticsSystem& operator=(const HapticsSystem&) = delete;

    static HapticsSystem* current();

    haptics::Haptics& haptics() { return haptics_; }
    // The recording backend in headless runs and tests, else null.
    haptics::RecordingHaptics* recording() { return haptics_.recording(); }

    void render() override;

private:
    Engine& engine_;
    haptics::Haptics haptics_;
};

}  // namespace pf

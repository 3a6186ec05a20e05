// Connects the game to the attribution service: once the remote configuration has arrived and
// its "attribution" switch reads 1, and again each time the game returns from the background.
// The SDK key is a setting of the build (platform/services/key_setting.h), never a value here
// and never logged. Behaviour in the main scene; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/routine/routine.h"

class AttributionConnector : public pf::Behaviour {
public:
    // The remote switch, named after the attribution service.
    static constexpr const char* kSwitchKey = "attribution";

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    // Instance for the configured key, opt in, connect. False when no usable key is configured.
    bool Connect();

    bool StartupDecided() const { return _decided; }

private:
    pf::Routine ConnectWhenAllowed();
    bool _decided = false;
};

#include "services/attribution_connector.h"

#include "platform/content/type_registry.h"
#include "platform/routine/waits.h"
#include "platform/services/attribution.h"
#include "services/ga_event_manager.h"

void AttributionConnector::Awake() {
    start_routine(ConnectWhenAllowed());
}

pf::Routine AttributionConnector::ConnectWhenAllowed() {
    co_await pf::WaitUntil([] { return GAEventManager::RemoteConfigsReady(); });
    _decided = true;
    // A switch that is missing or not a whole number (warned about once) reads as off and leaves
    // the connection to the next return from the background.
    if (GAEventManager::GetRemoteConfig(kSwitchKey, 0) == 1) Connect();
}

void AttributionConnector::OnApplicationPause(bool paused) {
    if (!paused) Connect();
}

bool AttributionConnector::Connect() {
    return pf::services::Attribution::connect_with_configured_key();
}

namespace {
const pf::ComponentRegistrar<AttributionConnector> attribution_connector_type(
    "AttributionConnector", [](pf::TypeBuilder<AttributionConnector>&) {});
}  // namespace

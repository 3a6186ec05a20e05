// Attribution on the desktop: checks the key and the opt-in and reports the connection in the
// log (without the key); there is no install to attribute on a development machine. Main thread.
#pragma once

#include "platform/services/attribution_backend.h"

namespace pf::services {

class DesktopAttribution : public AttributionBackend {
public:
    std::string_view name() const override { return "desktop"; }
    bool start(const SdkKey& key) override;
    void opt_in() override { opted_in_ = true; }
    bool connect() override;
    bool connected() const override { return connected_; }

private:
    SdkKey key_;
    bool started_ = false;
    bool opted_in_ = false;
    bool connected_ = false;
};

}  // namespace pf::services

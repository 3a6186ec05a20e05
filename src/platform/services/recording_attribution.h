// Headless attribution: records every call in order (the key as given, for comparison in tests;
// never printed) and follows the same rules as the desktop backend. Main thread only.
#pragma once

#include <vector>

#include "platform/services/attribution_backend.h"

namespace pf::services {

struct AttributionCall {
    enum class Kind { Start, OptIn, Connect };
    Kind kind = Kind::Start;
    SdkKey key;           // Start only
    bool result = false;  // what the call returned (OptIn: true)
};

class RecordingAttribution : public AttributionBackend {
public:
    std::string_view name() const override { return "recording"; }
    bool start(const SdkKey& key) override;
    void opt_in() override;
    bool connect() override;
    bool connected() const override { return connected_; }

    const std::vector<AttributionCall>& calls() const { return calls_; }
    int connect_count() const;  // successful connects
    void clear() { calls_.clear(); }

private:
    std::vector<AttributionCall> calls_;
    bool started_ = false;
    bool opted_in_ = false;
    bool connected_ = false;
};

}  // namespace pf::services

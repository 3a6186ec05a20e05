// Headless attribution: keeps the recent calls in order, a ring with the count of all (the key as
// given, for comparison in tests; never printed), and follows the same rules as the desktop
// backend. Main thread only.
#pragma once

#include "platform/core/recent_records.h"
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

    const RecentRecords<AttributionCall>& calls() const { return calls_; }
    int connect_count() const { return connects_; }  // successful connects, every one
    void clear() {
        calls_.clear();
        connects_ = 0;
    }

private:
    RecentRecords<AttributionCall> calls_;
    int connects_ = 0;
    bool started_ = false;
    bool opted_in_ = false;
    bool connected_ = false;
};

}  // namespace pf::services

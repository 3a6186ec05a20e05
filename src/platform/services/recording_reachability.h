// Headless reachability: answers a value the test or run sets (reachable by default) and counts
// the checks. Main thread only.
#pragma once

#include "platform/services/reachability_backend.h"

namespace pf::services {

class RecordingReachability : public ReachabilityBackend {
public:
    std::string_view name() const override { return "recording"; }
    bool reachable() override {
        ++checks_;
        return value_;
    }
    void set_reachable(bool value) { value_ = value; }
    int checks() const { return checks_; }

private:
    bool value_ = true;
    int checks_ = 0;
};

}  // namespace pf::services

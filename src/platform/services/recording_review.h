// Headless review prompt: counts the requests; shows nothing. Main thread only.
#pragma once

#include "platform/services/review_backend.h"

namespace pf::services {

class RecordingReview : public ReviewBackend {
public:
    std::string_view name() const override { return "recording"; }
    void request_review() override { ++requests_; }
    int request_count() const override { return requests_; }

private:
    int requests_ = 0;
};

}  // namespace pf::services

// Static access to the in-app review prompt for game code, over the backend chosen at start
// (recording until one is chosen). Owns the backend; main thread only.
#pragma once

#include <memory>

#include "platform/services/review_backend.h"

namespace pf::services {

class ReviewPrompt {
public:
    // Replaces the backend; nullptr: a fresh recording one.
    static void use(std::unique_ptr<ReviewBackend> backend);
    static ReviewBackend& backend();
    static void request_review() { backend().request_review(); }
    static int request_count() { return backend().request_count(); }
};

}  // namespace pf::services

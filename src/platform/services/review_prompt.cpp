/*
 * Holds the one review backend in a function-local static, so it exists from its first use. An
 * empty slot gets a recording backend on demand, so backend() can return a reference.
 */
#include "platform/services/review_prompt.h"

#include "platform/services/recording_review.h"

namespace pf::services {
namespace {
std::unique_ptr<ReviewBackend>& slot() {
    static std::unique_ptr<ReviewBackend> backend;
    return backend;
}
}  // namespace

void ReviewPrompt::use(std::unique_ptr<ReviewBackend> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<RecordingReview>();
}

ReviewBackend& ReviewPrompt::backend() {
    if (!slot()) slot() = std::make_unique<RecordingReview>();
    return *slot();
}

}  // namespace pf::services

// What the game asks of the platform's in-app review: show the rating dialog. Implementations:
// DesktopReview (an in-game dialog), RecordingReview. Main thread only.
#pragma once

#include <string_view>

namespace pf::services {

enum class ReviewOutcome { None, Rated, Dismissed };

class ReviewBackend {
public:
    virtual ~ReviewBackend() = default;
    virtual std::string_view name() const = 0;
    virtual void request_review() = 0;
    virtual int request_count() const = 0;
};

}  // namespace pf::services

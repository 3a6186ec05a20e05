// The review prompt on the desktop: a small in-game dialog built from interface widgets over the
// running scene ("Rate" / "Not now"), or, when no interface runs, a recorded request and a log
// line. The dialog is an object of the running world, destroyed when answered. Main thread only.
#pragma once

#include <memory>

#include "platform/core/ref.h"
#include "platform/services/review_backend.h"

namespace pf {
class Object;
}

namespace pf::services {

class DesktopReview : public ReviewBackend {
public:
    DesktopReview();
    ~DesktopReview() override;

    std::string_view name() const override { return "desktop"; }
    // Opens the dialog (one at a time: asking while it is open changes nothing).
    void request_review() override;
    int request_count() const override;

    // The open dialog's root object, or null.
    Object* dialog() const;
    ReviewOutcome last_outcome() const;
    // What the dialog's buttons do (also for tests and the autoplayer).
    void answer(ReviewOutcome outcome);

    static constexpr const char* kDialogName = "Review Dialog";

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace pf::services

/*
 * Installs one backend each for analytics, attribution, the review prompt and reachability, of the
 * desktop or the recording kind, and then loads the attribution key. stop_services passes null to
 * each of the four and resets the key and the override.
 */
#include "platform/services/services.h"

#include "platform/files/packaged_files.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/desktop_analytics.h"
#include "platform/services/desktop_attribution.h"
#include "platform/services/desktop_reachability.h"
#include "platform/services/desktop_review.h"
#include "platform/services/reachability.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_attribution.h"
#include "platform/services/recording_reachability.h"
#include "platform/services/recording_review.h"
#include "platform/services/review_prompt.h"

namespace pf::services {

void start_services(const ServicesOptions& options) {
    // The analytics backend is given these files and the recording one keeps a pointer to them, so
    // options.files has to outlive the backend, not just this call.
    const PackagedFiles& files = options.files ? *options.files : PackagedFiles::shared();
    if (options.headless) {
        // Headless runs read the same remote configuration, so they take the same decisions.
        auto analytics = std::make_unique<RecordingAnalytics>(files, options.remote_config_path);
        // A headless run with a save folder keeps its events there too, as a windowed one does.
        if (!options.save_dir.empty())
            analytics->write_events_to(options.save_dir / "analytics_events.jsonl");
        // The event file is set up before this move, since the local pointer is null afterwards.
        Analytics::use(std::move(analytics));
        Attribution::use(std::make_unique<RecordingAttribution>());
        ReviewPrompt::use(std::make_unique<RecordingReview>());
        Reachability::use(std::make_unique<RecordingReachability>());
    } else {
        DesktopAnalyticsOptions a;
        a.files = &files;
        a.remote_config_path = options.remote_config_path;
        if (!options.save_dir.empty()) a.events_file = options.save_dir / "analytics_events.jsonl";
        Analytics::use(std::make_unique<DesktopAnalytics>(a));
        Attribution::use(std::make_unique<DesktopAttribution>());
        ReviewPrompt::use(std::make_unique<DesktopReview>());
        Reachability::use(std::make_unique<DesktopReachability>());
    }
    // Placed after both branches, so the attribution backend is already chosen when the key is
    // loaded.
    Attribution::load_configured_key(options.attribution_key, options.announce_missing_key);
}

void stop_services() {
    Analytics::use(nullptr);
    Attribution::use(nullptr);
    // The key and the reachability override are set apart from the backends, so each needs a reset
    // of its own.
    Attribution::set_configured_key({});
    ReviewPrompt::use(nullptr);
    Reachability::use(nullptr);
    Reachability::set_override(std::nullopt);
}

}  // namespace pf::services

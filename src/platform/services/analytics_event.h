// One analytics event as the game sent it: progression (a status and a text) or design (a text
// and an optional value). A plain value; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf::services {

enum class ProgressionStatus { Start = 0, Complete = 1, Fail = 2 };

// "Start", "Complete", "Fail".
std::string_view progression_status_name(ProgressionStatus status);

struct AnalyticsEvent {
    enum class Kind { Progression, Design };
    Kind kind = Kind::Design;
    ProgressionStatus status = ProgressionStatus::Start;  // Progression only
    std::string text;                                     // the level text or the design name
    std::optional<double> value;                          // Design only, when given

    // "progression Start Level_003", "design Guns Unlocked: 3", "design Score = 12.5".
    std::string describe() const;
    // One JSON object on one line (the desktop event file).
    std::string to_json_line() const;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

}  // namespace pf::services

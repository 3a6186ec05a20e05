/*
 * Turns an event into text in two forms: a short phrase for reading and a JSON object for
 * machines. Both branch on the kind, so a value on a progression event or a status on a design
 * event is left out.
 */
#include "platform/services/analytics_event.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace pf::services {

std::string_view progression_status_name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Start";
}

std::string AnalyticsEvent::describe() const {
    if (kind == Kind::Progression)
        return "progression " + std::string(progression_status_name(status)) + " " + text;
    std::string out = "design " + text;
    if (value) {
        // %g keeps six significant digits: 1234567 prints as 1.23457e+06.
        char buf[48];
        std::snprintf(buf, sizeof buf, " = %g", *value);
        out += buf;
    }
    return out;
}

std::string AnalyticsEvent::to_json_line() const {
    nlohmann::json j;
    if (kind == Kind::Progression) {
        j["kind"] = "progression";
        j["status"] = progression_status_name(status);
        j["text"] = text;
    } else {
        j["kind"] = "design";
        j["name"] = text;
        if (value) j["value"] = *value;
    }
    // Replace, never throw, on text that is not valid UTF-8.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pf::services

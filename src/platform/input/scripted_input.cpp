/*
 * Supplies pointer events stored by frame number, either added directly or parsed from JSON lines.
 * A recorder wraps another source and writes what it yields in that same line format, so a
 * recording can be parsed and played back later.
 */
#include "platform/input/scripted_input.h"

#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pf {

void ScriptedInput::add(int64_t frame, PointerEvent::Kind kind, glm::vec2 position) {
    events_[frame].push_back({kind, position});
}

void ScriptedInput::poll(int64_t frame, std::vector<PointerEvent>& out) {
    // Uses find because operator[] would insert an empty entry for each polled frame, changing
    // empty() and last_frame().
    auto it = events_.find(frame);
    if (it != events_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

// The map is ordered by frame, so its last key is the highest. 0 can also mean no events.
int64_t ScriptedInput::last_frame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

std::optional<ScriptedInput> ScriptedInput::parse_replay(const std::string& text, std::string& error) {
    ScriptedInput in;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so errors give the line's position in the text.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // With exceptions off, malformed text yields a discarded value, tested next.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
            return fail("expected \"frame\" as a whole number >= 0");
        if (!j.contains("event") || !j["event"].is_string())
            return fail("expected \"event\": \"down\", \"move\" or \"up\"");
        if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number())
            return fail("expected numbers \"x\" and \"y\"");
        const std::string ev = j["event"].get<std::string>();
        PointerEvent::Kind kind;
        if (ev == "down") kind = PointerEvent::Kind::Down;
        else if (ev == "move") kind = PointerEvent::Kind::Move;
        else if (ev == "up") kind = PointerEvent::Kind::Up;
        else return fail("unknown event \"" + ev + "\" (expected down, move or up)");
        in.add(j["frame"].get<int64_t>(), kind, {j["x"].get<float>(), j["y"].get<float>()});
    }
    return in;
}

RecordingInput::RecordingInput(InputSource& inner, std::string path)
    : inner_(inner), file_(std::fopen(path.c_str(), "w")) {}

RecordingInput::~RecordingInput() {
    if (file_) std::fclose(file_);
}

void RecordingInput::poll(int64_t frame, std::vector<PointerEvent>& out) {
    // The caller's list may already hold events: with 2 present and 3 appended, only indices 2 to
    // 4 are recorded.
    const size_t first = out.size();
    inner_.poll(frame, out);
    // Checked after polling, so events still pass through when the file could not be opened.
    if (!file_) return;
    for (size_t i = first; i < out.size(); ++i)
        std::fprintf(file_, "{\"frame\": %lld, \"event\": \"%s\", \"x\": %.3f, \"y\": %.3f}\n",
                     (long long)frame, pointer_event_name(out[i].kind), out[i].position.x,
                     out[i].position.y);
    std::fflush(file_);
}

}  // namespace pf

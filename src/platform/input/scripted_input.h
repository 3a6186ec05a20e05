// Pointer events given ahead of time by frame (tests, replays). Replay files are JSON lines:
// {"frame": 12, "event": "down", "x": 270, "y": 300}. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_source.h"

namespace pf {

class ScriptedInput : public InputSource {
public:
    void add(int64_t frame, PointerEvent::Kind kind, glm::vec2 position);
    void poll(int64_t frame, std::vector<PointerEvent>& out) override;
    int64_t last_frame() const;
    bool empty() const { return events_.empty(); }

    // Parses a replay; on a bad line returns nullopt with `error` naming the line.
    static std::optional<ScriptedInput> parse_replay(const std::string& text, std::string& error);

private:
    std::map<int64_t, std::vector<PointerEvent>> events_;
};

// Writes every event a source produces to a replay file while passing them on.
class RecordingInput : public InputSource {
public:
    RecordingInput(InputSource& inner, std::string path);
    ~RecordingInput() override;
    void poll(int64_t frame, std::vector<PointerEvent>& out) override;
    bool ok() const { return file_ != nullptr; }

private:
    InputSource& inner_;
    std::FILE* file_ = nullptr;
};

}  // namespace pf

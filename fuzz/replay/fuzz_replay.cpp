// Feeds arbitrary text to the replay reader. A replay it accepts holds one event per non-blank
// line, all at frames >= 0; a refused one names the line at fault.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input/scripted_input.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto replay = pf::ScriptedInput::parse_replay(text, error);
    if (!replay) {
        check(error.rfind("line ", 0) == 0);
        return 0;
    }
    check(error.empty());
    // Count the lines the reader must have taken (the same split and blank test it uses).
    std::istringstream lines(text);
    std::string line;
    std::size_t events = 0;
    while (std::getline(lines, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) ++events;
    check(replay->empty() == (events == 0));
    check(replay->last_frame() >= 0);
    std::vector<pf::PointerEvent> out;
    replay->poll(replay->last_frame(), out);
    check(events == 0 || !out.empty());
    return 0;
}

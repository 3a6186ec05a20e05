/*
 * Turns the command line into AppOptions in one pass from left to right. The number helpers accept
 * a text only as a whole, the branch of each option then checks its range, and the first problem
 * ends the pass with a message in error and a false result. An option given twice keeps its later
 * value. Rules that span several options wait until the loop is done, so the order of the
 * arguments does not matter to them.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Takes base 10 text up to its end: "12" and "-3" pass, while "12x", an empty text and a number
// beyond 64 bits fail. out is written only on success.
bool parse_int(const char* text, int64_t& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it, so a value left by an earlier
    // call would look like a failure.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

bool parse_double(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    // strtod also reads words such as "inf" and "nan"; they are refused here, so the callers'
    // range tests meet finite numbers only.
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// WIDTHxHEIGHT, digits only on both sides.
bool parse_size(const char* text, int64_t& w, int64_t& h) {
    const char* x = std::strchr(text, 'x');
    if (!x || x == text || !x[1]) return false;
    // c != x compares positions, not characters, so only the first x is let through: "540x960"
    // passes and "540x9x6" fails.
    for (const char* c = text; *c; ++c)
        if (c != x && (*c < '0' || *c > '9')) return false;
    // Five digits a side cannot overflow the conversions below; the real limits are tested in
    // parse_options.
    if (x - text > 5 || std::strlen(x + 1) > 5) return false;
    w = std::strtoll(text, nullptr, 10);
    h = std::strtoll(x + 1, nullptr, 10);
    return true;
}

constexpr double kMaxSeconds = 1e6;  // game seconds of one headless run

}  // namespace

// The defaults quoted here are plain text and have to be kept in step with AppOptions and with the
// 300 frames in GameRuntime::run().
const char* usage_text() {
    return "usage: pathstrike [options]\n"
           "  --headless            run without a window (fixed 1/60 s frames; 300 frames unless "
           "told)\n"
           "  --frames N            stop after N frames (headless)\n"
           "  --seconds S           stop after S seconds of game time (headless; not with "
           "--frames)\n"
           "  --replay FILE         feed the pointer from a replay file (JSON lines)\n"
           "  --record FILE         write the pointer events of this run to FILE\n"
           "  --dump-state FILE     write the final state of the world as JSON\n"
           "  --frame-time S        headless frame length in seconds (default 1/60)\n"
           "  --seed N              seed of the random source (default 1)\n"
           "  --save-dir DIR        where the progress store and log live\n"
           "  --data DIR            the packaged data folder (default: ./data)\n"
           "  --validate            check all content under data/ and exit\n"
           "  --scene NAME          start in this scene (file under data/scenes or build index)\n"
           "  --window WxH          window size in pixels (default 540x960)\n"
           "  --screenshot DIR      write PNG frames into DIR\n"
           "  --every N             with --screenshot: every N frames (default 60)\n"
           "  --vox-info FILE       print the models of a .vox file and exit\n"
           "  --autoplay            let the autoplayer play, in the window or with --headless\n"
           "  --levels N            with --autoplay: levels to play (default 1)\n"
           "  --demo                the headless demo: the autoplayer plays three levels without\n"
           "                        a window (also what a run without a display falls back to)\n"
           "  --gles                ask for OpenGL ES 3.0 first (also PS_GLES=1)\n"
           "  --verbose             also print notices (such as a missing attribution key)\n"
           "  --help                this text\n"
           "exit status: 0 done, 1 failed (content did not load, a level lost, a write failed),\n"
           "2 bad command line\n";
}

// Also called by GameRuntime::run() when no window can be had, with keep_levels false, which sets
// three levels.
void make_demo(AppOptions& o, bool keep_levels) {
    o.demo = o.headless = o.autoplay = true;
    if (!keep_levels) o.levels = 3;
}

bool parse_options(int argc, char** argv, AppOptions& o, std::string& error) {
    // o.levels has a default, so its value alone cannot tell whether --levels was given.
    bool levels_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop does not read it as an option. A next argument that
        // begins with "--" counts as missing: "--frames --headless" fails here, while "--seed -5"
        // gets through with its single dash.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        int64_t n = 0;
        double d = 0;
        if (a == "--headless") o.headless = true;
        else if (a == "--validate") o.validate = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--gles")
            o.gles = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (!value(v)) return false;
            // The comma expression sets the message and returns false in one statement; the range
            // checks below do the same.
            if (!parse_int(v, n) || n < 0) return error = "--frames expects a whole number >= 0", false;
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!parse_double(v, d) || d < 0 || d > kMaxSeconds)
                return error = "--seconds expects game seconds from 0 to 1000000", false;
            o.seconds = d;
        } else if (a == "--frame-time") {
            if (!value(v)) return false;
            // Zero must be refused because GameRuntime::run() divides by the frame time.
            if (!parse_double(v, d) || !(d > 0) || d > 1.0 / 3.0)
                return error = "--frame-time expects seconds above 0 and at most 1/3", false;
            o.frame_time = d;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parse_int(v, n)) return error = "--seed expects a whole number", false;
            // Negative seeds are accepted and wrap around: -1 becomes 18446744073709551615.
            o.seed = uint64_t(n);
        } else if (a == "--every") {
            if (!value(v)) return false;
            if (!parse_int(v, n) || n < 1 || n > 1000000)
                return error = "--every expects a whole number of frames from 1 to 1000000", false;
            o.screenshot_every = int(n);
        } else if (a == "--levels") {
            if (!value(v)) return false;
            if (!parse_int(v, n) || n < 1 || n > 100000)
                return error = "--levels expects a whole number from 1 to 100000", false;
            // The range test above comes first, so narrowing to int loses nothing.
            o.levels = int(n);
            levels_given = true;
        } else if (a == "--window") {
            if (!value(v)) return false;
            int64_t w = 0, h = 0;
            if (!parse_size(v, w, h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return error =
                           "--window expects WIDTHxHEIGHT, each from 64 to 8192 pixels, e.g. "
                           "540x960",
                       false;
            o.window_width = int(w);
            o.window_height = int(h);
        } else if (a == "--replay") {
            if (!value(v)) return false;
            o.replay_file = v;
        } else if (a == "--record") {
            if (!value(v)) return false;
            o.record_file = v;
        } else if (a == "--dump-state") {
            if (!value(v)) return false;
            o.dump_state_file = v;
        } else if (a == "--save-dir") {
            if (!value(v)) return false;
            o.save_dir = v;
        } else if (a == "--data") {
            if (!value(v)) return false;
            o.data_dir = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot_dir = v;
        } else if (a == "--vox-info") {
            if (!value(v)) return false;
            o.vox_info_file = v;
        } else {
            // Bare words end up here too, as there are no positional arguments.
            error = "unknown option " + a;
            return false;
        }
    }
    // Tests whether each was given, not its value, so --frames 0 together with --seconds is
    // refused as well.
    if (o.frames && o.seconds)
        return error = "--frames and --seconds cannot be given together", false;
    // Applied after the loop, so --levels 5 holds whether it stands before or after --demo;
    // without it the demo plays three levels.
    if (o.demo) make_demo(o, levels_given);
    return true;
}

/*
 * Sends each message to stderr, an optional file and the registered captures. One mutex is held
 * for the whole of log_at, so every destination gets messages from different threads in the same
 * order.
 */
#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace pf {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    std::vector<std::vector<LogCapture::Line>*> captures;
};

LogState& state() {
    // Built on first use, so logging already works during the static initialisation of other code.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

void log_at(LogLevel level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) {
        // The length is passed explicitly because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        std::fflush(s.file);
    }
    for (auto* c : s.captures) c->push_back({level, std::string(text)});
}

void log(std::string_view text) { log_at(LogLevel::Message, text); }
void log_warning(std::string_view text) { log_at(LogLevel::Warning, text); }
void log_error(std::string_view text) { log_at(LogLevel::Error, text); }

bool log_open_file(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves file logging off.
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void log_close_file() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void log_set_quiet(bool quiet) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

LogCapture::LogCapture() : buffer_(new std::vector<Line>()) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(buffer_);
}

LogCapture::~LogCapture() {
    {
        // Unregistered under the lock before the delete; otherwise a log_at on another thread
        // could append to a freed buffer.
        auto& s = state();
        std::lock_guard lock(s.mutex);
        std::erase(s.captures, buffer_);
    }
    delete buffer_;
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(state().mutex);
    return *buffer_;
}

// Searches the copy made by lines(), which takes the lock itself. Locking here as well would
// deadlock, since std::mutex is not recursive.
bool LogCapture::contains(std::string_view fragment) const {
    for (auto& l : lines())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(state().mutex);
    buffer_->clear();
}

}  // namespace pf

// Engine log: plain messages, warnings and errors to stderr and, once opened, a log file.
// Thread-safe; messages are copied. Tests may capture lines with a LogCapture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum class LogLevel { Message, Warning, Error };

void log(std::string_view text);
void log_warning(std::string_view text);
void log_error(std::string_view text);
void log_at(LogLevel level, std::string_view text);

// Appends every later line to this file as well as stderr (truncates it). False when it cannot open.
bool log_open_file(const std::string& path);
void log_close_file();
// Stops echoing to stderr (the file and captures still receive lines).
void log_set_quiet(bool quiet);

// While alive, records every line logged (from any thread) in order.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

private:
    std::vector<Line>* buffer_;  // owned; registered with the log while alive
};

}  // namespace pf

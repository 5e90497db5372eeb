// The engine's diagnostic log: plain lines and error lines.
//
// Every line goes to stderr (unless muted) and into an in-memory buffer that tests and the
// simulator read back. There are no log levels beyond plain and error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

struct LogLine {
    bool error = false;
    double time = 0;  ///< game time in seconds when the line was written
    std::string text;
};

class Log {
  public:
    /// Writes a plain line.
    void Info(std::string_view text);
    /// Writes an error line.
    void Error(std::string_view text);

    /// Every line written so far, oldest first.
    const std::vector<LogLine>& Lines() const { return lines_; }
    /// Only the error lines.
    std::vector<LogLine> Errors() const;
    /// True when some line contains `needle`.
    bool Contains(std::string_view needle) const;
    void Clear() { lines_.clear(); }
    /// Makes room for `lines` more lines beyond those written, so that writing them does not
    /// grow the buffer (a long text still allocates its own copy).
    void Reserve(size_t lines);

    /// Stops echoing lines to stderr (the buffer still fills).
    void SetEcho(bool echo) { echo_ = echo; }
    /// Prefix each echoed line with its game time stamp, "[12.345] ".
    void SetTimeStamps(bool on) { stamps_ = on; }
    /// The clock the stamps and LogLine::time read; set by the engine.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
    /// Optional extra sink called for every line (the simulator's trace).
    void SetSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

  private:
    void Write(bool error, std::string_view text);

    std::vector<LogLine> lines_;
    bool echo_ = true;
    bool stamps_ = false;
    std::function<double()> clock_;
    std::function<void(const LogLine&)> sink_;
};

}  // namespace pelmora

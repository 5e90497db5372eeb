/*
 * Stamps each message with the clock's time, or 0 without a clock, then echoes it, hands it to the
 * sink and stores it in the buffer that Errors and Contains search.
 */
#include "platform/log.h"

#include <cstdio>

namespace pelmora {

void Log::Info(std::string_view text) {
    Write(false, text);
}
void Log::Error(std::string_view text) {
    Write(true, text);
}

void Log::Write(bool error, std::string_view text) {
    LogLine line{error, clock_ ? clock_() : 0.0, std::string(text)};
    if (echo_) {
        if (stamps_) std::fprintf(stderr, "[%8.3f] ", line.time);
        // The length is passed along because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", error ? "error: " : "", int(text.size()), text.data());
    }
    // The sink must run before the move below empties the line.
    if (sink_) sink_(line);
    lines_.push_back(std::move(line));
}

void Log::Reserve(size_t lines) {
    if (lines_.capacity() - lines_.size() < lines) lines_.reserve(lines_.size() + lines);
}

std::vector<LogLine> Log::Errors() const {
    std::vector<LogLine> out;
    for (const auto& l : lines_)
        if (l.error) out.push_back(l);
    return out;
}

bool Log::Contains(std::string_view needle) const {
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace pelmora

#include "analysers/hex_dump.h"

#include <algorithm>

#include <cstdio>

#include "cli/message_text.h"
#include "monitor/hex_text.h"
#include "monitor/trace.h"

namespace analysers {
namespace {

// The most of a bad word a message shows.
constexpr std::size_t ShownWordBytes = 40;

// A time in microseconds at or past this is later than a trace holds (and
// may be past what a Micros holds): MaxTraceTime, as a double rounds it.
constexpr double LatestTime = static_cast<double>(monitor::MaxTraceTime);

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == ',';
}

// Milliseconds ("1234", "1234.5"), or false.
bool ReadTime(std::string_view word, double& ms) {
    bool point = false;
    int digits = 0;
    for (char c : word) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    if (digits == 0 || (!point && word.size() <= 2) || word.size() > 20) return false;
    ms = std::stod(std::string(word));
    return true;
}

// A line of one word of hex digits, two a byte, as xxd -p writes them: bytes,
// even when they are all decimal digits (its last line, "1283"). A time
// leads bytes; alone on a line it would say nothing.
bool IsLoneByteRun(std::string_view word, std::string_view rest) {
    for (char c : rest)
        if (!IsSpace(c)) return false;
    if (word.size() % 2 != 0) return false;
    for (char c : word)
        if (monitor::HexDigitValues[static_cast<unsigned char>(c)] < 0) return false;
    return true;
}

} // namespace

bool HexDumpReader::Line(std::string_view line, monitor::Micros& time, monitor::Bytes& bytes,
                         std::string& error) {
    bytes.clear();
    line = line.substr(0, line.find('#'));
    bool first = true;
    double at = next_;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        // Most words are a byte's two digits: no time is so short.
        if (std::uint8_t byte = 0; i + 2 <= line.size() && (i + 2 == line.size() || IsSpace(line[i + 2])) &&
                                   monitor::ParseHexByte(line.substr(i, 2), byte)) {
            bytes.push_back(byte);
            i += 2;
            first = false;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && !IsSpace(line[j]))
            ++j;
        if (i == j) break;
        std::string_view word = line.substr(i, j - i);
        i = j;
        double ms = 0;
        if (first && !IsLoneByteRun(word, line.substr(j)) && ReadTime(word, ms)) {
            const double us = ms * 1000;
            if (!(us < LatestTime)) {
                error = "time " + std::string(word) + " ms is " + monitor::PastTheLatestTraceTime();
                return false;
            }
            if (us < lastTime_) {
                error = "time " + std::string(word) + " goes back before " +
                        monitor::TraceTime(static_cast<monitor::Micros>(lastTime_)) + " ms";
                return false;
            }
            lastTime_ = us;
            // Bytes before it without a time of their own came at the pace
            // of the line, perhaps past this time: this line follows them,
            // and no byte goes back.
            at = std::max(us, next_ - ByteMicros);
            first = false;
            continue;
        }
        first = false;
        if (word.size() == 4 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
        // Two hex digits a byte, however many bytes the word runs to.
        bool whole = !word.empty() && word.size() % 2 == 0;
        for (std::size_t k = 0; whole && k < word.size(); k += 2) {
            std::uint8_t byte = 0;
            whole = monitor::ParseHexByte(word.substr(k, 2), byte);
            bytes.push_back(byte);
        }
        if (!whole) {
            error = "'" + zeph::cli::Shown(word, ShownWordBytes) +
                    "' is not hex bytes (two hex digits each, or 0x and two)";
            return false;
        }
    }
    if (!bytes.empty() && !(at + ByteMicros * static_cast<double>(bytes.size() - 1) < LatestTime)) {
        error = "the line's bytes come " + monitor::PastTheLatestTraceTime();
        return false;
    }
    time = static_cast<monitor::Micros>(at + 0.5);
    if (!bytes.empty()) next_ = at + ByteMicros * static_cast<double>(bytes.size());
    return true;
}

} // namespace analysers

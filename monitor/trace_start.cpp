// The start line of a trace: the wall clock at its time 0, in UTC.
#include <chrono>
#include <cstdio>

#include "monitor/trace.h"

namespace monitor {
namespace {

constexpr std::string_view StartWord = "started: ";

// Reads exactly `count` decimal digits from text at `at` into value.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // The position moves on only once the whole field has been read; value may already have
    // changed when this fails.
    at += count;
    return true;
}

bool Char(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

} // namespace

std::string TraceStartComment(Micros wallClock) {
    using namespace std::chrono;
    const sys_time<microseconds> at{microseconds{wallClock}};
    // Rounding down, not towards zero, keeps the time of day from going negative before 1970: a
    // wallClock of -1 gives 1969-12-31T23:59:59.999999Z.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> time{at - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%06lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<long long>(time.subseconds().count()));
    return std::string(StartWord) + text;
}

// Reads back what TraceStartComment writes, with the comment's '#' in front. wallClock is set only
// when the whole line fits, so a false return leaves it as it was.
bool ParseTraceStart(std::string_view line, Micros& wallClock) {
    // A '\r' left from a CRLF line end would otherwise fail the test that nothing follows the Z.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    std::size_t at = 0;
    if (!Char(line, at, '#')) return false;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (line.substr(at, StartWord.size()) != StartWord) return false;
    at += StartWord.size();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, us = 0;
    // The order matters: each step starts where the one before left at, and the first that fails
    // ends the chain. Widths are fixed, so a fraction of three digits is refused.
    if (!Digits(line, at, 4, y) || !Char(line, at, '-') || !Digits(line, at, 2, mo) || !Char(line, at, '-') ||
        !Digits(line, at, 2, d) || !Char(line, at, 'T') || !Digits(line, at, 2, h) || !Char(line, at, ':') ||
        !Digits(line, at, 2, mi) || !Char(line, at, ':') || !Digits(line, at, 2, s) || !Char(line, at, '.') ||
        !Digits(line, at, 6, us) || !Char(line, at, 'Z') || at != line.size())
        return false;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar lacks, such as 2023-02-29. Second 60 is refused too, as this
    // clock does not count leap seconds.
    if (y < 1970 || !date.ok() || h > 23 || mi > 59 || s > 59) return false;
    const auto since =
        sys_days{date}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s} + microseconds{us};
    // For example, 1970-01-02T00:00:01.000005Z gives 86401000005.
    wallClock = duration_cast<microseconds>(since).count();
    return true;
}

} // namespace monitor

/*
 * Keeps running totals as records arrive and turns them into rates and a printed report.
 * StatsCounter::Add updates one LineStats, and StatsText reads it together with Load and GoodRate.
 * Rates divide by the time between the first and the last record, so a single record has no rate.
 */
#include "monitor/line_stats.h"

#include <cstdio>

#include "monitor/meaning.h"
#include "monitor/trace.h"

namespace monitor {
namespace {

// Text beyond 63 characters is cut. A format with one conversion simply ignores b.
std::string Format(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Seconds(Micros t) {
    return Format("%.3f s", static_cast<double>(t) / 1e6);
}

} // namespace

double LineStats::Load(Direction d) const {
    if (Span() <= 0) return 0;
    const double bitsSent = static_cast<double>(Of(d).bytes) * BitsPerByte;
    // Bits sent over bits possible: 1920 bytes in one second are 19200 bits, a load of 1.
    return bitsSent / LineBaud / (static_cast<double>(Span()) / 1e6);
}

double LineStats::GoodRate(Direction d) const {
    if (Span() <= 0) return 0;
    return static_cast<double>(Of(d).good) / (static_cast<double>(Span()) / 1e6);
}

void StatsCounter::Add(const Record& r) {
    LineStats& s = stats_;
    // The gap is measured before last is overwritten, and over both directions together. Only a
    // longer gap replaces the old one, so of equal gaps the first is kept.
    if (s.any && r.time - s.last > s.longestGap) {
        s.longestGap = r.time - s.last;
        s.longestGapEnd = r.time;
    }
    if (!s.any) s.first = r.time;
    s.any = true;
    s.last = r.time;
    DirectionStats& d = s.directions[static_cast<std::size_t>(r.direction)];
    ++d.records;
    d.bytes += r.bytes.size();
    // Each record's verdict is counted, noise and claim bytes included, while frames and good
    // below leave those two out.
    ++d.verdicts[static_cast<std::size_t>(r.verdict)];
    if (r.kind != Kind::Noise && r.kind != Kind::Claim) {
        ++d.frames;
        if (r.verdict == Verdict::Ok) ++d.good;
    }
    // The name carries the attitude sub-format or the command number, so these are counted apart.
    ++d.kinds[KindName(r)];
    for (const ByteMark& m : r.marks) {
        if (m.mark == WireMark::FramingError) ++d.framingErrors;
        if (m.mark == WireMark::Break) ++d.breaks;
    }
}

std::string StatsText(const LineStats& s) {
    if (!s.any) return "no records\n";
    std::string t = "span " + Seconds(s.Span()) + ", from " + TraceTime(s.first) + " ms to " +
                    TraceTime(s.last) + " ms\n";
    for (Direction dir : {Direction::Rx, Direction::Tx}) {
        const DirectionStats& d = s.Of(dir);
        t += std::string(DirectionName(dir)) +
             (dir == Direction::Rx ? " (towards the display): " : " (from the display): ");
        t += std::to_string(d.frames) + " frames, " + std::to_string(d.good) + " ok (" +
             Format("%.1f/s", s.GoodRate(dir)) + "), " + std::to_string(d.bytes) + " bytes, line load " +
             Format("%.1f %%", s.Load(dir) * 100) + " of " + std::to_string(LineBaud) + " baud\n";
        // The map yields the kinds in alphabetical order. Without a span the rate is left out, as
        // it would divide by zero.
        for (const auto& [kind, count] : d.kinds) {
            t += "  " + kind + ": " + std::to_string(count);
            if (s.Span() > 0)
                t += Format(" (%.2f/s)", static_cast<double>(count) / (static_cast<double>(s.Span()) / 1e6));
            t += '\n';
        }
        std::string bad;
        // The cast relies on the verdicts being numbered from 0 to VerdictCount - 1. Only bad
        // verdicts that occurred are named.
        for (int v = 0; v < VerdictCount; ++v) {
            if (!IsBad(static_cast<Verdict>(v)) || d.verdicts[static_cast<std::size_t>(v)] == 0) continue;
            if (!bad.empty()) bad += ", ";
            bad += std::string(VerdictName(static_cast<Verdict>(v))) + " " +
                   std::to_string(d.verdicts[static_cast<std::size_t>(v)]);
        }
        t += "  bad frames: " + (bad.empty() ? std::string("none") : bad) + '\n';
        // Only a line whose errors could be seen has them.
        if (d.framingErrors > 0 || d.breaks > 0)
            t += "  wire errors: " + std::to_string(d.framingErrors) + " framing error" +
                 (d.framingErrors == 1 ? "" : "s") + ", " + std::to_string(d.breaks) + " break" +
                 (d.breaks == 1 ? "" : "s") + '\n';
    }
    t += "longest gap: " + TraceTime(s.longestGap) + " ms";
    // A gap of zero has no record to point to, as with a single record.
    if (s.longestGap > 0) t += ", before the record at " + TraceTime(s.longestGapEnd) + " ms";
    t += '\n';
    return t;
}

} // namespace monitor

/*
 * Reads recordings of a line from trace, pcapng and VCD files into one common form, timed records
 * with direction, bytes and marks. The ending of the path picks the reader. Pcapng records can be
 * handed on while the file is being read; the other formats are loaded whole first. VCD wire bytes
 * pass through a Tap, which groups them into records. Failures return false with a message in
 * error, while a trace that was cut short succeeds with a warning on stderr.
 */
#include "line/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "analysers/pcapng.h"
#include "cli/bounded_read.h"
#include "cli/message_text.h"
#include "line/tap.h"

namespace line {
namespace {

using PcapngTake = std::function<void(monitor::Micros origin, const monitor::TraceFileLine&)>;

// The length is checked first because s.size() - n would wrap round for a path shorter than the
// tail. Case counts: ".VCD" does not match ".vcd".
bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A capture with wall-clock times (Wireshark's own, or zeph-line's extcap)
// is read with times from its first packet, as a trace counts them.
constexpr monitor::Micros WallClockAfter = 86'400'000'000;

// Each record of the capture at path to take, in order, as its blocks are
// read: times from the first packet where they are wall-clock ones (origin
// is then that packet's, else 0), and none before the one before it.
bool ForEachPcapngRecord(const std::string& path, const PcapngTake& take, std::string& error) {
    monitor::Micros origin = 0, last = 0;
    bool first = true;
    analysers::PcapngReader reader([&](const monitor::TraceEntry& e) {
        // The first packet alone decides. If its time is above 86,400,000,000 microseconds, which
        // is 24 hours, it becomes the origin and counts as 0; otherwise origin stays 0 and times
        // are kept as they are. Later packets at origin + 250 and origin + 240 both come out as
        // 250, so times never run backwards.
        if (first && e.time > WallClockAfter) origin = e.time;
        const monitor::Micros time = first ? e.time - origin : std::max(e.time - origin, last);
        first = false;
        last = time;
        take(origin, monitor::TraceFileLine{time, e.direction, e.bytes, 0, e.marks});
    });
    std::string reason;
    bool bad = false;
    // Returning false stops the reading. bad records that the parser refused the data, since only
    // then does error hold its text; for a failure to read the file, the text is in reason.
    const auto piece = [&](std::string_view text) { return !(bad = !reader.Feed(text, error)); };
    if (!zeph::cli::ReadFileInPieces(path, monitor::MaxTraceBytes,
                                     "longer than " + std::to_string(monitor::MaxTraceBytes >> 20) + " MB",
                                     piece, reason)) {
        error = bad ? zeph::cli::ShownPath(path) + ": " + error
                    : "cannot read " + zeph::cli::ShownPath(path) + ": " + reason;
        return false;
    }
    // The end of the data is checked separately: Finish can fail even when every piece was
    // accepted. Records handed to take before a failure are not taken back.
    if (!reader.Finish(error)) {
        error = zeph::cli::ShownPath(path) + ": " + error;
        return false;
    }
    return true;
}

// On failure, lines holds the records read up to that point, so callers must go by the return
// value.
bool ReadPcapngFile(const std::string& path, monitor::TraceFileLines& lines, std::string& error) {
    lines.Clear();
    return ForEachPcapngRecord(
        path,
        [&lines](monitor::Micros origin, const monitor::TraceFileLine& l) {
            // The start is set once, before the first line is added, and only for wall-clock
            // captures; an origin of 0 means the times already count from the recording's own
            // start.
            if (origin > 0 && lines.Empty()) lines.SetStart(origin);
            lines.Add(l.time, l.direction, l.bytes, 0, l.marks);
        },
        error);
}

bool ReadVcdFile(const std::string& path, const analysers::VcdReadOptions& options,
                 monitor::TraceFileLines& lines, std::string& error) {
    std::string reason;
    const int fd = zeph::cli::OpenRegularFile(
        path, analysers::MaxVcdBytes, zeph::cli::LongerThanMb(analysers::MaxVcdBytes, "a VCD dump"), reason);
    // Once fdopen succeeds, the FILE owns the descriptor and fclose closes both on every return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fd < 0 ? nullptr : fdopen(fd, "rb"),
                                                               std::fclose);
    if (!file) {
        // fdopen failed, so nothing owns the descriptor yet and it is closed by hand. The errno
        // text is taken first because close may change errno. When fd is negative, reason was
        // already filled in by the open.
        if (fd >= 0) {
            reason = std::strerror(errno);
            close(fd);
        }
        error = "cannot read " + zeph::cli::ShownPath(path) + ": " + reason;
        return false;
    }
    // The bytes of the wires, decoded by the monitor into records.
    std::vector<monitor::TraceEntry> records;
    // The callback refers to records, which is declared before tap and so outlives it.
    Tap tap([&records](const monitor::Record& r) {
        records.push_back({r.time, r.direction, r.bytes, r.marks});
    });
    analysers::VcdReadReport report;
    const bool ok = analysers::ReadVcd(
        file.get(), options,
        [&tap](monitor::Direction d, monitor::Micros t, std::uint8_t b, monitor::WireMark m) {
            // Bytes go in one at a time, because each has its own time and wire mark.
            tap.Feed(d, t, &b, 1, &m);
        },
        report, error);
    if (!ok) {
        error = zeph::cli::ShownPath(path) + ": " + error;
        return false;
    }
    std::string ignored;
    // Finish runs before the sort, so a record it still hands over is put in order with the rest.
    tap.Finish(ignored);
    // Noise is put down at its last byte, and may stand behind a frame that ended later.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    // The caller's lines are replaced only here, so a VCD file that fails leaves them as they
    // were.
    lines.Clear();
    for (const monitor::TraceEntry& r : records)
        lines.Add(r.time, r.direction, r.bytes, 0, r.marks);
    return true;
}

} // namespace

bool ForEachRecord(const std::string& path, const analysers::VcdReadOptions& vcd,
                   const std::function<void(const monitor::TraceFileLine&)>& take, std::string& error) {
    // Pcapng is streamed without holding all its records, so take may have seen some of them
    // before false is returned. For the other formats take is not called unless the whole file was
    // read.
    if (FormatOf(path) == Format::Pcapng)
        return ForEachPcapngRecord(
            path, [&take](monitor::Micros, const monitor::TraceFileLine& l) { take(l); }, error);
    monitor::TraceFileLines lines;
    if (!ReadLineFile(path, vcd, lines, error)) return false;
    for (const monitor::TraceFileLine l : lines)
        take(l);
    return true;
}

// Goes by the name alone and never opens the file, so a capture with the wrong ending is given to
// the wrong reader and refused or misread there.
Format FormatOf(const std::string& path) {
    if (EndsWith(path, ".trace")) return Format::Trace;
    if (EndsWith(path, ".pcapng")) return Format::Pcapng;
    if (EndsWith(path, ".vcd")) return Format::Vcd;
    if (EndsWith(path, ".csv")) return Format::Csv;
    return Format::Unknown;
}

// Fills lines from the whole file; vcd matters only for a .vcd path.
bool ReadLineFile(const std::string& path, const analysers::VcdReadOptions& vcd,
                  monitor::TraceFileLines& lines, std::string& error) {
    switch (FormatOf(path)) {
    case Format::Trace: {
        std::string warning;
        if (!monitor::ReadTraceFile(path, path, lines, warning, error)) return false;
        // A recording cut short: its last line is left out, the rest is read.
        if (!warning.empty()) std::fprintf(stderr, "zeph-line: warning: %s\n", warning.c_str());
        return true;
    }
    case Format::Pcapng: return ReadPcapngFile(path, lines, error);
    case Format::Vcd: return ReadVcdFile(path, vcd, lines, error);
    // CSV is a known format so that it gets its own message here and not the one for unknown
    // types.
    case Format::Csv:
        error = zeph::cli::ShownPath(path) + ": CSV is written, not read back; convert from the trace";
        return false;
    case Format::Unknown: break;
    }
    error = "unknown file type " + zeph::cli::ShownPath(path) + " (.trace, .pcapng, .vcd or .csv)";
    return false;
}

} // namespace line

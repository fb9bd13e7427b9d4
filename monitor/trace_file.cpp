#include "monitor/trace_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "cli/bounded_read.h"
#include "cli/message_text.h"

namespace monitor {
namespace {

// Takes a trace a line at a time, as its text comes.
class LineReader {
  public:
    LineReader(const std::string& name, TraceFileLines& lines, std::string& warning, std::string& error)
        : shown_(zeph::cli::ShownPath(name)), lines_(lines), warning_(warning), error_(error) {
        lines_.Clear();
        warning_.clear();
    }

    // A whole line without its line end; false for a bad one (error says why).
    bool Line(std::string_view line) {
        ++number_;
        Micros time = 0;
        Direction direction = Direction::Rx;
        marks_.clear();
        const std::size_t first = lines_.Unkept().size(); // of the line's bytes in the pool
        switch (ParseTraceLine(line, time, direction, lines_.Unkept(), &marks_, reason_)) {
        case TraceLineType::Skip:
            if (Micros start = 0; ParseTraceStart(line, start)) lines_.SetStart(start);
            return true;
        case TraceLineType::Bad: error_ = Where() + reason_; return false;
        case TraceLineType::Record: break;
        }
        if (!lines_.Empty() && time < last_) {
            error_ = Where() + "time " + TraceTime(time) + " goes back before " + TraceTime(last_) +
                     " of line " + std::to_string(lines_.Back().line);
            lines_.DropUnkept();
            return false;
        }
        last_ = time;
        for (const ByteMark& m : marks_)
            lines_.AddMark(first, m);
        lines_.Keep(time, direction, number_);
        return true;
    }

    // What follows the last line end: a last line cut short, or nothing.
    void End(std::string_view rest) {
        if (rest.find_first_not_of(" \t\r") == std::string_view::npos) return;
        ++number_;
        warning_ = Where() + "the last line has no line end (a recording cut short?); left out";
    }

  private:
    std::string Where() const { return shown_ + ":" + std::to_string(number_) + ": "; }

    std::string shown_;
    TraceFileLines& lines_;
    std::string& warning_;
    std::string& error_;
    std::string reason_; // why it is bad
    ByteMarks marks_;    // of the line being read
    int number_ = 0;
    Micros last_ = 0;
};

// Asks for the memory at [start, start + size) to come in huge pages where
// the system has them: the records of a long trace are written once from one
// end, and a fault every 2 MB costs far less than one every 4 KB (on a
// virtual machine, where faults are dear, a third of reading an hour's trace
// in a new process, and a sixth of reading four hours). Only the whole huge
// pages inside the span are asked for; elsewhere this does nothing.
void AskForHugePages([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + Huge - 1) & ~(Huge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(Huge - 1);
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace

void TraceFileLines::Reserve(std::size_t records, std::size_t bytes) {
    index_.reserve(records);
    pool_.reserve(bytes);
    AskForHugePages(index_.data(), index_.capacity() * sizeof(Place));
    AskForHugePages(pool_.data(), pool_.capacity());
}

void TraceFileLines::Clear() {
    index_.clear();
    pool_.clear();
    markPlaces_.clear();
    marks_.clear();
    start_ = NoStart;
}

TraceFileLine TraceFileLines::operator[](std::size_t i) const {
    const Place& p = index_[i];
    const std::size_t start = i == 0 ? 0 : index_[i - 1].end;
    std::span<const ByteMark> marks;
    if (!marks_.empty()) {
        const auto from = std::lower_bound(markPlaces_.begin(), markPlaces_.end(), start);
        const auto to = std::lower_bound(from, markPlaces_.end(), std::size_t{p.end});
        marks = std::span(marks_).subspan(static_cast<std::size_t>(from - markPlaces_.begin()),
                                          static_cast<std::size_t>(to - from));
    }
    return TraceFileLine{p.time, p.tx != 0 ? Direction::Tx : Direction::Rx,
                         std::span(pool_).subspan(start, p.end - start), static_cast<int>(p.line), marks};
}

bool ParseTraceText(std::string_view text, const std::string& name, TraceFileLines& lines,
                    std::string& warning, std::string& error) {
    LineReader reader(name, lines, warning, error);
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
        if (!reader.Line(text.substr(0, end))) return false;
    reader.End(text);
    return true;
}

bool ReadTraceFile(const std::string& path, const std::string& name, TraceFileLines& lines,
                   std::string& warning, std::string& error) {
    // Read in pieces and parsed as they come, so that only the records are
    // held, not the file's text as well: a line cut by a piece's end waits
    // in carry for the rest of it.
    LineReader reader(name, lines, warning, error);
    std::string carry;
    bool bad = false;
    // The first piece tells how many records and bytes the file holds, near
    // enough to make room for them once: grown by doubling, they would be
    // copied and for a while held twice.
    std::error_code noSize;
    const std::uintmax_t size = std::filesystem::file_size(path, noSize);
    bool sized = noSize || size > MaxTraceBytes;
    std::size_t taken = 0;
    const auto take = [&](std::string_view piece) {
        if (!sized && taken > 0) {
            sized = true;
            const double scale = static_cast<double>(size) / static_cast<double>(taken) * 1.1;
            lines.Reserve(static_cast<std::size_t>(static_cast<double>(lines.Size()) * scale),
                          static_cast<std::size_t>(static_cast<double>(lines.ByteCount()) * scale));
        }
        taken += piece.size();
        for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos;
             piece.remove_prefix(end + 1)) {
            std::string_view line = piece.substr(0, end);
            if (!carry.empty()) {
                carry.append(line);
                line = carry;
            }
            bad = !reader.Line(line);
            carry.clear();
            if (bad) return false;
        }
        carry.append(piece);
        return true;
    };
    std::string reason;
    if (!zeph::cli::ReadFileInPieces(path, MaxTraceBytes, zeph::cli::LongerThanMb(MaxTraceBytes, "a trace"),
                                     take, reason)) {
        if (!bad) error = "cannot read the trace " + zeph::cli::ShownPath(name) + ": " + reason;
        lines.Clear();
        return false;
    }
    reader.End(carry);
    return true;
}

} // namespace monitor

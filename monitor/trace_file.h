// A whole trace file read back, for the tools that replay one: every record
// line in order with its line number. A line that is not a record, times
// that go backwards and a file that cannot be read are errors that name the
// file and the line ("trace.txt:12: bad hex byte '8G'"); the file's name and
// its words are shown escaped, so that a trace cannot drive the terminal.
// A last line without its line end is what a recording cut short by a full
// disk or a kill leaves: it is left out, whatever it holds, with a warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/trace.h"

namespace monitor {

// One record of a trace as it is held: a view of its place in TraceFileLines,
// good while they are not changed.
struct TraceFileLine {
    Micros time = 0;
    Direction direction = Direction::Rx;
    std::span<const std::uint8_t> bytes;
    int line = 0;                    // 1-based, in the file; 0 for a record that came from elsewhere
    std::span<const ByteMark> marks; // its bytes' wire marks, most often none
};

// The records of a trace in order, held compactly: their bytes one after
// another in one pool and, for each, its time, direction, line and where its
// bytes end. An hour of the line at its full rate takes about 14 MB so, where
// a vector of bytes a record took more than twice that and an allocation each.
class TraceFileLines {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TraceFileLine;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TraceFileLine;

        Iterator() = default;
        Iterator(const TraceFileLines* lines, std::size_t at) : lines_(lines), at_(at) {}
        TraceFileLine operator*() const { return (*lines_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        const TraceFileLines* lines_ = nullptr;
        std::size_t at_ = 0;
    };

    // Adds a record after the others; its bytes and marks are copied.
    void Add(Micros time, Direction direction, std::span<const std::uint8_t> bytes, int line = 0,
             std::span<const ByteMark> marks = {}) {
        const std::size_t start = pool_.size();
        pool_.insert(pool_.end(), bytes.begin(), bytes.end());
        for (const ByteMark& m : marks)
            AddMark(start, m);
        Keep(time, direction, line);
    }
    // For a reader that puts the bytes straight in their place: bytes added
    // to the end of Unkept() become the next record's at Keep, or are given
    // back by DropUnkept.
    Bytes& Unkept() { return pool_; }
    void Keep(Micros time, Direction direction, int line) {
        index_.push_back(Place{time, static_cast<std::uint32_t>(pool_.size()),
                               static_cast<std::uint32_t>(line), direction == Direction::Tx ? 1u : 0u});
    }
    void DropUnkept() { pool_.resize(ByteCount()); }
    // A wire mark of the unkept record whose bytes start at `start` in the
    // pool (the size of Unkept() before they were added).
    void AddMark(std::size_t start, ByteMark mark) {
        markPlaces_.push_back(start + mark.at);
        marks_.push_back(mark);
    }
    // The wall clock at time 0 (a trace's "started:" line), or NoStart.
    Micros Start() const { return start_; }
    void SetStart(Micros wallClock) { start_ = wallClock; }
    void Clear();
    // Makes room for so many records holding so many bytes in all.
    void Reserve(std::size_t records, std::size_t bytes);

    std::size_t Size() const { return index_.size(); }
    bool Empty() const { return index_.empty(); }
    std::size_t ByteCount() const { return index_.empty() ? 0 : index_.back().end; } // of all the records
    TraceFileLine operator[](std::size_t i) const;
    TraceFileLine Front() const { return (*this)[0]; }
    TraceFileLine Back() const { return (*this)[index_.size() - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, index_.size()}; }

  private:
    // Sixteen bytes a record: fourteen hours of the line are six million of
    // them, and memory the process has not touched before costs more to
    // bring in than to fill. The pool stays below 4 GB, as a trace, a
    // capture or a dump read is at most 1 GB.
    struct Place {
        Micros time;
        std::uint32_t end; // of its bytes in the pool
        std::uint32_t line : 31;
        std::uint32_t tx : 1;
    };
    std::vector<Place> index_;
    Bytes pool_;
    // The few marked bytes: each one's place in the pool, and its mark with
    // its place in its record.
    std::vector<std::size_t> markPlaces_;
    ByteMarks marks_;
    Micros start_ = NoStart;
};

// Parses the text of a trace; name is how messages call it. warning is
// empty, or says which cut last line was left out.
bool ParseTraceText(std::string_view text, const std::string& name, TraceFileLines& lines,
                    std::string& warning, std::string& error);
// The longest trace read: a trace of the line at its full rate, meanings
// and all, takes about 73 MB an hour, so this holds some fourteen hours. A
// longer file, or a device without an end, is an error.
inline constexpr std::size_t MaxTraceBytes = std::size_t{1} << 30;

// Reads and parses the regular file at path; name is how messages call it.
bool ReadTraceFile(const std::string& path, const std::string& name, TraceFileLines& lines,
                   std::string& warning, std::string& error);

} // namespace monitor

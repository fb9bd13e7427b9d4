// What a script says about the line: which records it means (a direction, a
// kind and a verdict, in the words of expect frames and wait until frame),
// and the tally of the records that have come, for counting them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/session.h"

namespace zeph::bench {

enum class FrameDirection : std::uint8_t { Rx, Tx, Any };

enum class FrameVerdict : std::uint8_t { Any, Ok, Bad, One };

struct FramePattern {
    FrameDirection direction = FrameDirection::Any;
    // A kind word of the scripts takes in a family of records; none: any.
    std::optional<monitor::Family> family;
    int command = -1; // command:N (in the command family); -1: any command
    FrameVerdict verdict = FrameVerdict::Any;
    monitor::Verdict one = monitor::Verdict::Ok; // FrameVerdict::One: this verdict
};

// The kinds and verdicts with what each takes in, one a line, for --help.
std::string FrameWordsText();

// Reads "DIR KIND [VERDICT]"; on failure returns false with the reason.
bool ParseFramePattern(const std::vector<std::string>& words, FramePattern& p, std::string& error);
// The pattern as written again: "tx command:16", "rx any bad".
std::string PatternText(const FramePattern& p);

// A record's kind in the scripts' words: "claim", "command:8", "heading", ...
std::string RecordWord(const monitor::Record& r);

// The records of the line since the start or the last Clear, a few bytes
// each, up to a bound (beyond it the oldest go, and are counted as gone).
class FrameTally : public monitor::Listener {
  public:
    explicit FrameTally(std::size_t atMost) : atMost_(atMost) {}
    void Take(const monitor::Record& r) override;
    void Clear();

    // Every record taken so far, the ones cleared and dropped included: a
    // wait notes it and counts only what comes after.
    std::uint64_t Taken() const { return taken_; }
    // The records that match, of those taken after the first `after`.
    std::uint64_t Count(const FramePattern& p, std::uint64_t after = 0) const;
    // What came in p's direction, for a failure: "3 tx: claim, command:8,
    // command:8", the first few of them and a count of the rest.
    std::string Summary(const FramePattern& p) const;

  private:
    struct Seen {
        monitor::Direction direction;
        monitor::Kind kind;
        monitor::Verdict verdict;
        std::int8_t command;
    };
    static bool Matches(const FramePattern& p, const Seen& s);

    std::vector<Seen> seen_;
    std::size_t atMost_;
    std::uint64_t taken_ = 0;     // every record ever taken
    std::uint64_t firstKept_ = 0; // the number, among them, of seen_.front()
    std::uint64_t dropped_ = 0;   // since the last Clear, for want of room
};

} // namespace zeph::bench

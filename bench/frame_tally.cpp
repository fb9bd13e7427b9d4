/*
 * Turns the words of a script into a pattern of line records, writes patterns and records back in
 * the same words, and counts the records that match. Two tables hold the vocabulary, and the help
 * text, the parser, its error messages and the printing read them, so a new row reaches them
 * together. FrameTally takes records as they come and keeps a bounded run of the latest; a caller
 * that waits notes Taken() first and later hands it to Count as the point to count from. Between
 * calls firstKept_ + seen_.size() equals taken_, and Count relies on it.
 */
#include "bench/frame_tally.h"

#include <cerrno>
#include <cstdlib>

#include "link/command_forms.h"

namespace zeph::bench {
namespace {

using monitor::Kind;
using monitor::Verdict;

using monitor::Family;

struct FrameWord {
    const char* word;
    const char* means;
};
// The rows are searched by word when a pattern is read and by family when one is printed, so a
// word or a family in two rows would make the two disagree.
struct KindEntry {
    std::optional<Family> family; // none: any
    FrameWord word;
};
constexpr KindEntry Kinds[] = {
    {std::nullopt, {"any", "every record"}},
    {Family::Heading, {"heading", "a heading message, with or without tilt"}},
    {Family::Attitude, {"attitude", "an attitude message of any form"}},
    {Family::Raw, {"raw", "a raw magnetometer message"}},
    {Family::Command, {"command", "any command; command:N the command of kind N"}},
    {Family::Ack, {"ack", "an acknowledge"}},
    {Family::Claim, {"claim", "the display's claim byte before it sends"}},
    {Family::UnknownMessage, {"unknown", "a message of no known form"}},
    {Family::Fragment, {"fragment", "a frame cut short before its body"}},
    {Family::Noise, {"noise", "bytes between frames"}},
};

// The field one matters in the rows of FrameVerdict::One; the Verdict::Ok it holds in the rows
// "ok" and "bad" is not read when matching.
struct VerdictEntry {
    FrameVerdict verdict;
    Verdict one;
    FrameWord word;
};
constexpr VerdictEntry Verdicts[] = {
    {FrameVerdict::Ok, Verdict::Ok, {"ok", "a good frame"}},
    {FrameVerdict::Bad, Verdict::Ok, {"bad", "spoilt on the line: checksum, end, long or short"}},
    {FrameVerdict::One, Verdict::BadChecksum, {"checksum", "a bad checksum"}},
    {FrameVerdict::One, Verdict::MissingEnd, {"end", "a missing end byte"}},
    {FrameVerdict::One, Verdict::BodyTooLong, {"long", "a body too long"}},
    {FrameVerdict::One, Verdict::CutShort, {"short", "cut short"}},
    {FrameVerdict::One, Verdict::ForAnotherUnit, {"other-unit", "a frame for another unit"}},
    {FrameVerdict::One, Verdict::Noise, {"noise", "bytes between frames"}},
};

// Comparing the optionals lets an empty family find the row "any". A family without a row gives
// "?".
const char* KindWord(std::optional<Family> family) {
    for (const KindEntry& e : Kinds)
        if (e.family == family) return e.word.word;
    return "?";
}

// The number after "command:", 0 .. CommandKinds - 1.
bool CommandNumber(const std::string& text, int& n) {
    // Two digits at most keep atoi within int, and the loop refuses the signs and spaces atoi
    // would take. "08" reads as 8; "" and "100" are refused.
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // n is set even when the number proves too large, so it counts only when the result is true.
    n = std::atoi(text.c_str());
    return n < static_cast<int>(CommandKinds);
}

} // namespace

std::string FrameWordsText() {
    const auto line = [](const FrameWord& w) {
        std::string text = std::string("  ") + w.word;
        // Pads to column 16 so that the meanings line up: "other-unit" takes 12 with its indent. A
        // word of more than 14 letters would be cut.
        text.resize(16, ' ');
        return text + w.means + "\n";
    };
    std::string text = "KIND is one of\n";
    for (const KindEntry& e : Kinds)
        text += line(e.word);
    text += "and VERDICT one of\n";
    for (const VerdictEntry& e : Verdicts)
        text += line(e.word);
    return text;
}

bool ParseFramePattern(const std::vector<std::string>& words, FramePattern& p, std::string& error) {
    // Clears what an earlier call left. On false, p may hold the part read before the error and is
    // not to be used.
    p = FramePattern{};
    if (words.size() < 2 || words.size() > 3) {
        error = "a frame is given as DIR KIND [VERDICT], for example 'tx command:16' or 'rx any bad'";
        return false;
    }
    const std::string& dir = words[0];
    if (dir == "rx") {
        p.direction = FrameDirection::Rx;
    } else if (dir == "tx") {
        p.direction = FrameDirection::Tx;
    } else if (dir == "any") {
        p.direction = FrameDirection::Any;
    } else {
        error = "unknown direction '" + dir + "' (rx, tx or any)";
        return false;
    }
    const std::string& kind = words[1];
    bool known = false;
    for (const KindEntry& e : Kinds) {
        if (kind == e.word.word) {
            p.family = e.family;
            known = true;
        }
    }
    const std::string prefix = "command:";
    // The plain word "command" was found in the table above; this takes the numbered form.
    // "command:16" leaves "16" after the prefix, and "command:" leaves nothing and is refused.
    if (!known && kind.compare(0, prefix.size(), prefix) == 0) {
        if (!CommandNumber(kind.substr(prefix.size()), p.command)) {
            error = "'" + kind + "': a command kind is 0 to " + std::to_string(CommandKinds - 1);
            return false;
        }
        p.family = Family::Command;
        known = true;
    }
    if (!known) {
        std::string kinds;
        for (const KindEntry& e : Kinds)
            kinds += std::string(e.word.word) + (e.family == Family::Command ? ", command:N" : "") + ", ";
        // Takes off the ", " after the last word.
        kinds.resize(kinds.size() - 2);
        error = "unknown kind '" + kind + "' (" + kinds + ")";
        return false;
    }
    if (words.size() == 3) {
        known = false;
        for (const VerdictEntry& e : Verdicts) {
            if (words[2] == e.word.word) {
                p.verdict = e.verdict;
                p.one = e.one;
                known = true;
            }
        }
        if (!known) {
            std::string verdicts;
            for (const VerdictEntry& e : Verdicts)
                verdicts += std::string(verdicts.empty() ? "" : ", ") + e.word.word;
            error = "unknown verdict '" + words[2] + "' (" + verdicts + ")";
            return false;
        }
    }
    return true;
}

std::string PatternText(const FramePattern& p) {
    std::string text = p.direction == FrameDirection::Rx   ? "rx "
                       : p.direction == FrameDirection::Tx ? "tx "
                                                           : "any ";
    // A command number says more than its family, so it is printed in its place.
    text += p.command >= 0 ? "command:" + std::to_string(p.command) : KindWord(p.family);
    if (p.verdict == FrameVerdict::Any) return text;
    // For FrameVerdict::One several rows share the verdict, and only the field one tells
    // "checksum" from "end".
    for (const VerdictEntry& e : Verdicts)
        if (e.verdict == p.verdict && (p.verdict != FrameVerdict::One || e.one == p.one))
            return text + " " + e.word.word;
    return text;
}

std::string RecordWord(const monitor::Record& r) {
    // A command record with no number (below 0) falls through to the word of its family.
    if (r.kind == Kind::Command && r.command >= 0) return "command:" + std::to_string(r.command);
    return KindWord(monitor::FamilyOf(r.kind));
}

void FrameTally::Take(const monitor::Record& r) {
    if (seen_.size() >= atMost_) {
        // Drops just over half at once, so that the costly shift of the vector comes seldom. With
        // a bound of 8, the ninth record drops 5, keeps 3 and becomes the fourth. firstKept_ moves
        // by the same amount, which keeps record numbers right.
        const std::size_t half = seen_.size() / 2 + 1;
        seen_.erase(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(half));
        firstKept_ += half;
        dropped_ += half;
    }
    seen_.push_back(Seen{r.direction, r.kind, r.verdict, r.command});
    ++taken_;
}

void FrameTally::Clear() {
    seen_.clear();
    // taken_ runs on, so a number noted from Taken() before the Clear still marks the right place.
    firstKept_ = taken_;
    dropped_ = 0;
}

bool FrameTally::Matches(const FramePattern& p, const Seen& s) {
    if (p.direction == FrameDirection::Rx && s.direction != monitor::Direction::Rx) return false;
    if (p.direction == FrameDirection::Tx && s.direction != monitor::Direction::Tx) return false;
    if (p.family && monitor::FamilyOf(s.kind) != *p.family) return false;
    // The number is compared only on command records.
    if (p.command >= 0 && (s.kind != Kind::Command || s.command != p.command)) return false;
    switch (p.verdict) {
    case FrameVerdict::Any: return true;
    case FrameVerdict::Ok: return s.verdict == Verdict::Ok;
    // Bad covers several verdicts, and monitor::IsBad decides which.
    case FrameVerdict::Bad: return monitor::IsBad(s.verdict);
    case FrameVerdict::One: return s.verdict == p.one;
    }
    return false;
}

std::uint64_t FrameTally::Count(const FramePattern& p, std::uint64_t after) const {
    std::uint64_t n = 0;
    // Turns a record number into an index: with firstKept_ 5 and after 7, counting starts at index
    // 2. When after lies before the kept records it starts at 0, and dropped records are not
    // counted.
    const std::size_t from = after > firstKept_ ? static_cast<std::size_t>(after - firstKept_) : 0;
    for (std::size_t i = from; i < seen_.size(); ++i)
        n += Matches(p, seen_[i]) ? 1 : 0;
    return n;
}

std::string FrameTally::Summary(const FramePattern& p) const {
    constexpr std::size_t Shown = 8;
    // Only the direction is taken from p, so the list shows what came instead of the wanted kind
    // or verdict.
    FramePattern sameWay;
    sameWay.direction = p.direction;
    std::string list;
    std::size_t n = 0;
    for (const Seen& s : seen_) {
        if (!Matches(sameWay, s)) continue;
        // Goes on counting past the eight listed: 11 records give eight words and "and 3 more".
        if (++n > Shown) continue;
        monitor::Record r;
        r.kind = s.kind;
        r.command = s.command;
        if (!list.empty()) list += ", ";
        if (p.direction == FrameDirection::Any) list += s.direction == monitor::Direction::Rx ? "rx " : "tx ";
        list += RecordWord(r);
        if (s.verdict != Verdict::Ok)
            list += std::string(" (") + std::string(monitor::VerdictName(s.verdict)) + ")";
    }
    std::string text = std::to_string(n) + (p.direction == FrameDirection::Rx   ? " rx"
                                            : p.direction == FrameDirection::Tx ? " tx"
                                                                                : " on the line");
    if (n > 0) text += ": " + list;
    if (n > Shown) text += ", and " + std::to_string(n - Shown) + " more";
    // dropped_ counts records of both directions, whichever one p names.
    if (dropped_ > 0) text += "; " + std::to_string(dropped_) + " older records not kept";
    return text;
}

} // namespace zeph::bench

/*
 * Copies the unit's variables into a saved state and back, and writes and reads such a state as
 * lines of text. WriteSavedState and Reader are the two halves of one format, so a line added to
 * one must be added to the other and, if it is required, to the list in Finish. UnitState::values
 * is one flat array in the order of AllStateVariables, and the functions that fill, empty or index
 * it all rely on that order. ReadSavedState splits the text into words, gives body lines to
 * Reader::Take and the end line to Finish, and replaces the caller's state only when there was no
 * complaint.
 */
#include "hosting/saved_state.h"

#include <charconv>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <map>
#include <set>
#include <sstream>

#include "cli/bounded_read.h"
#include "cli/message_text.h"
#include "cli/version.h"
#include "cli/whole_file.h"
#include "core/state.h"
#include "hosting/state_text.h"
#include "link/framing.h"
#include "monitor/hex_text.h"
#include "monitor/wire_marks.h"
#include "unit/state_table.h"

namespace zeph::hosting {
namespace {

// The values a variable may hold beyond its type's own range: a state that
// breaks one was not written by a unit, and would lead it astray.
struct Bound {
    const char* name;
    std::int64_t min;
    std::int64_t max;
};
// Reader::Variable looks these up by name and tests the first element. The last two allow only 0,
// so a state with either request pending is refused.
constexpr Bound Bounds[] = {
    {"PendingEvent", EvNone, EvF2},
    {"MainDisplay", 0, LastMainDisplay},
    {"CompassStyle", 0, LastCompassStyle},
    {"RxState", RxWaitStart, RxWaitEnd},
    {"RxIndex", 0, RxPayloadSize},
    {"SecondTicks", 0, 19},
    {"PowerOnDepth", 0, 1}, // a state is taken with at most its one power-on running
    {"WaitingIn", WaitNone, WaitFrame},
    {"CloseRequested", 0, 0},
    {"PowerOnRestartRequested", 0, 0},
};

// The length of UnitState::values: elements, not variables, so an array of 8 adds 8.
std::int64_t ElementCount() {
    std::int64_t n = 0;
    for (const StateVariable& v : AllStateVariables)
        n += v.count;
    return n;
}

// Where each variable's elements start in UnitState::values.
std::size_t OffsetOf(const StateVariable& variable) {
    // Entries are compared by address, so variable must be the table's own entry and not a copy.
    // With counts 1, 4 and 1 the third variable starts at 5.
    std::size_t at = 0;
    for (const StateVariable& v : AllStateVariables) {
        if (&v == &variable) return at;
        at += v.count;
    }
    return at;
}

// -1 stands for no page. The index is used in memory only; the text holds the page's name, so a
// saved state does not depend on the order of PageNames.
std::int64_t PageIndex(PageRoutine page) {
    if (page == nullptr) return -1;
    for (u32 i = 0; i < PageNameCount; ++i)
        if (PageNames[i].page == page) return i;
    return -1;
}

const char* LampName(Lamp lamp) {
    return lamp == Lamp::Red ? "red" : "maroon";
}

// The space comes first, so a value can follow its key or another value directly: "autotick"
// becomes "autotick 3 1".
void Number(std::string& out, std::int64_t value) {
    out += ' ';
    out += std::to_string(value);
}

// 17 digits are enough for a double to read back as the same value, and the classic locale keeps
// the decimal point a point whatever the system's language. Fraction reads with the same locale.
std::string Real(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(17) << value;
    return out.str();
}

// The places of the marked bytes among a lane's, as a record's are kept.
monitor::ByteMarks Sparse(const std::vector<monitor::WireMark>& marks) {
    monitor::ByteMarks sparse;
    // Unmarked bytes are left out: of three bytes with only the middle one marked, a single entry
    // with place 1 remains.
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] != monitor::WireMark::None) sparse.push_back({static_cast<std::uint32_t>(i), marks[i]});
    return sparse;
}

// Writes four lines, each with the lane's name after its key, so that rx and tx stay apart in the
// reader. They are written for an empty lane as well, because Finish asks for every one of them.
void WriteLane(std::string& out, const char* name, const monitor::DecoderLane& lane) {
    out += std::string("lane ") + name;
    Number(out, static_cast<std::int64_t>(lane.start));
    Number(out, lane.any ? 1 : 0);
    Number(out, lane.last);
    Number(out, lane.noiseTime);
    // A byte the UART read wrong keeps its mark ("05!", "00_").
    out += std::string("\nlane-bytes ") + name + " " + monitor::MarkedHex(lane.bytes, Sparse(lane.marks));
    out += std::string("\nlane-times ") + name;
    for (monitor::Micros t : lane.times)
        Number(out, t);
    out += std::string("\nlane-noise ") + name + " " + monitor::MarkedHex(lane.noise, lane.noiseMarks) + "\n";
}

// A line's words.
struct Line {
    int number = 0;
    // Views into the text being read, good only while that text lives; what Reader keeps beyond
    // the line it copies.
    std::vector<std::string_view> words;
};

std::string Shown(std::string_view word) {
    return "'" + cli::Shown(std::string(word)) + "'";
}

// The upper limit for times and counts that need only be whole and not negative.
constexpr std::int64_t AnyTime = std::numeric_limits<std::int64_t>::max();

// Reads a state's lines into a scratch state. The first complaint is kept
// and the rest of the reading does nothing more (the web build has no
// exceptions to stop it with).
class Reader {
  public:
    // All elements exist from the start, so variables can be stored at their offsets in whatever
    // order the lines come.
    explicit Reader(SavedState& state) : state_(state) { state_.unit.values.assign(ElementCount(), 0); }

    // An '=' in the first word tells the two kinds of line apart: "MainDisplay=1" is a variable,
    // "clock 1" a field. The line must have at least one word; ReadSavedState passes over blank
    // ones.
    void Take(const Line& line) {
        const std::string_view first = line.words[0];
        const std::size_t equals = first.find('=');
        if (equals != std::string_view::npos) return Variable(line, equals);
        std::string key(first);
        // The lane's name becomes part of the key, so "lane rx" and "lane tx" may each come once.
        // Whether the name is a real lane is left to LaneNamed.
        if (key == "lane" || key == "lane-bytes" || key == "lane-times" || key == "lane-noise") {
            if (line.words.size() < 2) return Refuse(line, Shown(first) + " needs rx or tx");
            key += ' ';
            key += line.words[1];
        }
        // A line for a byte on the wire may repeat, one for each byte. For the other keys emplace
        // leaves the first entry in place, so seen_ still has the earlier line number for the
        // message.
        if (first != "on-wire" && !seen_.emplace(key, line.number).second)
            return Refuse(line,
                          Shown(key) + " is given twice (first on line " + std::to_string(seen_[key]) + ")");
        Field(line, first);
    }

    // Everything a state must hold, and what is said only together.
    void Finish(const Line& end) {
        // Returning at the first missing variable means the checks further down work on values
        // that the text really gave.
        for (const StateVariable& v : AllStateVariables)
            if (!variables_.contains(v.name))
                return Refuse(end, std::string("the state lacks the variable ") + v.name);
        // The on-wire line is not asked for, since a state with nothing on the wire has none.
        for (const char* key :
             {"clock",         "timer-phase",   "autotick", "key-fast",      "sliders",       "lamp",
              "port",          "picture",       "pace",     "session",       "lane rx",       "lane-bytes rx",
              "lane-times rx", "lane-noise rx", "lane tx",  "lane-bytes tx", "lane-times tx", "lane-noise tx",
              "commanded",     "wire-clock",    "gap",      "faults"})
            if (!seen_.contains(key))
                return Refuse(end, std::string("the state lacks its '") + key + "' line");
        // Checked only here because a lane's lines may come in any order. Three bytes need three
        // times, and start may be 0 to 3: at 3 it stands just past the last byte.
        for (const auto* lane : {&state_.line.session.decoder.rx, &state_.line.session.decoder.tx}) {
            if (lane->times.size() != lane->bytes.size() || lane->start > lane->bytes.size())
                Refuse(end, "a lane's bytes, times and start do not agree");
        }
        // Bounds has held each of the two to its own range; here they must fit together. Depth 1
        // goes with WaitFrame and depth 0 with WaitNone, and other pairs are refused.
        const std::int64_t depth = Value("PowerOnDepth");
        if (Value("WaitingIn") != (depth == 1 ? WaitFrame : WaitNone))
            Refuse(end, depth == 1 ? "the unit is on, but not at the end of a frame"
                                   : "the unit is off, but a loop of it waits");
    }

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // The first complaint wins, so code may carry on after a Refuse without spoiling the message.
    void Refuse(const Line& line, const std::string& what) {
        if (error_.empty()) error_ = "line " + std::to_string(line.number) + ": " + what;
    }
    // For complaints about the text as a whole, where a line number would not help.
    void Refuse(const std::string& what) {
        if (error_.empty()) error_ = what;
    }

  private:
    // Takes decimal digits with an optional minus and nothing around them: "+5" and "12x" are
    // refused. A number too large for 64 bits is reported as not being a whole number, before the
    // range is looked at.
    std::int64_t Integer(const Line& line, std::string_view word, std::int64_t min, std::int64_t max,
                         const char* what) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc{} || end != word.data() + word.size()) {
            Refuse(line, std::string(what) + ": " + Shown(word) + " is not a whole number");
        } else if (value < min || value > max) {
            Refuse(line, std::string(what) + " " + std::string(word) + " is outside " + std::to_string(min) +
                             ".." + std::to_string(max));
        }
        // Any complaint so far, not just one about this word, makes the result 0. That 0 may lie
        // outside min..max, so it means something only while Failed() is false.
        return Failed() ? 0 : value;
    }

    double Fraction(const Line& line, std::string_view word, const char* what) {
        std::istringstream in{std::string(word)};
        in.imbue(std::locale::classic());
        double value = 0;
        in >> value;
        // The stream reaches its end only when the whole word was used: "0.5" passes, while "0.5x"
        // stops at the x and is refused.
        if (in.fail() || !in.eof()) Refuse(line, std::string(what) + ": " + Shown(word) + " is not a number");
        return value;
    }

    // count includes the key itself, so "clock 5" is checked with 2 while the message speaks of 1
    // value. The answer is false after any earlier complaint too, which lets callers simply
    // return.
    bool Words(const Line& line, std::size_t count) {
        if (line.words.size() != count)
            Refuse(line, Shown(line.words[0]) + " takes " + std::to_string(count - 1) + " values, not " +
                             std::to_string(line.words.size() - 1));
        return !Failed();
    }

    monitor::Bytes HexWords(const Line& line, std::size_t from, const char* what) {
        monitor::Bytes bytes;
        // A bad word adds a byte as well and the loop goes on; the complaint already made keeps
        // the result from being used.
        for (std::size_t i = from; i < line.words.size(); ++i) {
            u8 b = 0;
            if (!monitor::ParseHexByte(line.words[i], b))
                Refuse(line, std::string(what) + ": " + Shown(line.words[i]) + " is not a byte");
            bytes.push_back(b);
        }
        return bytes;
    }
    // Bytes that may carry wire marks ("05!", "00_"), the marks to marks.
    monitor::Bytes MarkedWords(const Line& line, std::size_t from, const char* what,
                               monitor::ByteMarks& marks) {
        monitor::Bytes bytes;
        // The caller's marks are replaced, not added to.
        marks.clear();
        for (std::size_t i = from; i < line.words.size(); ++i) {
            u8 b = 0;
            monitor::WireMark mark = monitor::WireMark::None;
            if (!monitor::ParseMarkedByte(line.words[i], b, mark))
                Refuse(line, std::string(what) + ": " + Shown(line.words[i]) + " is not a byte");
            // The size before the byte is added is the byte's own place: "05! 06 00_" gives marks
            // at 0 and 2.
            if (mark != monitor::WireMark::None)
                marks.push_back({static_cast<std::uint32_t>(bytes.size()), mark});
            bytes.push_back(b);
        }
        return bytes;
    }

    // Gives a lane to write to in every case. For a wrong name that is spare_, so callers need no
    // test of their own, and the complaint keeps the state from being accepted.
    monitor::DecoderLane& LaneNamed(const Line& line, std::string_view name) {
        monitor::DecoderState& decoder = state_.line.session.decoder;
        if (name == "rx") return decoder.rx;
        if (name == "tx") return decoder.tx;
        Refuse(line, "no lane " + Shown(name) + " (rx or tx)");
        return spare_;
    }

    // The first element of a variable as read so far. name must be one the state table has, since
    // the lookup's result is used directly.
    std::int64_t Value(const char* name) const {
        return state_.unit.values[OffsetOf(*FindStateVariable(name))];
    }

    void Variable(const Line& line, std::size_t equals) {
        const std::string name(line.words[0].substr(0, equals));
        const StateVariable* v = FindStateVariable(name.c_str());
        if (v == nullptr) return Refuse(line, "unknown variable " + Shown(name));
        // The name is noted before its values are read, both to catch a second line and for Finish
        // to find what is missing.
        if (!variables_.emplace(v->name).second)
            return Refuse(line, "the variable " + name + " is given twice");
        // The value's words: the first follows the '='.
        std::vector<std::string_view> words;
        // Nothing may follow the '=' directly: "Name=5 6" and "Name= 5 6" both give the words 5
        // and 6.
        if (equals + 1 < line.words[0].size()) words.push_back(line.words[0].substr(equals + 1));
        words.insert(words.end(), line.words.begin() + 1, line.words.end());
        // An exact count here is what allows the loop below to take words[i] and to fill just this
        // variable's share of the array.
        if (words.size() != v->count)
            return Refuse(line, name + " takes " + std::to_string(v->count) +
                                    (v->count == 1 ? " value" : " values") + ", not " +
                                    std::to_string(words.size()));
        std::int64_t* out = &state_.unit.values[OffsetOf(*v)];
        for (u32 i = 0; i < v->count; ++i) {
            const std::string_view w = words[i];
            switch (v->kind) {
            case StateKind::Page: {
                PageRoutine page = nullptr;
                if (!FindPageRoutine(std::string(w).c_str(), &page))
                    return Refuse(line, "unknown page " + Shown(w) + " for " + name);
                // Stored as an index, the form TakeUnit leaves in the array and PutUnit expects
                // there.
                out[i] = PageIndex(page);
                break;
            }
            case StateKind::U8:
                // Arrays of bytes are in hex and a single byte is in decimal, as the writer has
                // them: "10" is 16 in an array but 10 on its own.
                if (v->count > 1) {
                    u8 b = 0;
                    if (!monitor::ParseHexByte(w, b)) Refuse(line, name + ": " + Shown(w) + " is not a byte");
                    out[i] = b;
                } else {
                    out[i] = Integer(line, w, 0, 255, v->name);
                }
                break;
            case StateKind::I32:
                out[i] = Integer(line, w, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max(),
                                 v->name);
                break;
            }
        }
        // out[0] is compared with the bounds only when every word was read, as it would otherwise
        // hold a 0 that the text did not give.
        if (Failed()) return;
        for (const Bound& b : Bounds)
            if (name == b.name && (out[0] < b.min || out[0] > b.max))
                Refuse(line, name + " " + std::to_string(out[0]) + " is outside " + std::to_string(b.min) +
                                 ".." + std::to_string(b.max));
    }

    // key is the bare first word, without a lane's name. Branches with a fixed number of values
    // check it before they index w. Values may be stored although a complaint follows, because the
    // whole scratch state is dropped then.
    void Field(const Line& line, std::string_view key) {
        HostState& host = state_.host;
        LineState& wire = state_.line;
        const auto& w = line.words;
        if (key == "clock") {
            if (!Words(line, 2)) return;
            host.clockUs = Integer(line, w[1], 0, AnyTime, "clock");
        } else if (key == "timer-phase") {
            if (!Words(line, 2)) return;
            // The phase lies inside one timer period, so the period itself is already too large.
            host.timerPhaseMs = Integer(line, w[1], 0, TimerPeriodMs - 1, "timer-phase");
        } else if (key == "autotick") {
            if (!Words(line, 3)) return;
            host.passesPerTick = Integer(line, w[1], 0, AnyTime, "autotick");
            host.passesSinceTick = Integer(line, w[2], 0, AnyTime, "autotick");
        } else if (key == "key-fast") {
            if (!Words(line, 2)) return;
            host.keyFast = Integer(line, w[1], 0, 1, "key-fast") == 1;
        } else if (key == "sliders") {
            // One word for the key and one for each slider, in the order of SliderRanges, which
            // also gives the limits and the name for a complaint.
            if (!Words(line, SliderCount + 1)) return;
            for (int i = 0; i < SliderCount; ++i)
                host.sliders[i] = static_cast<i32>(
                    Integer(line, w[i + 1], SliderRanges[i].min, SliderRanges[i].max, SliderRanges[i].name));
        } else if (key == "lamp") {
            if (!Words(line, 2)) return;
            if (w[1] != "red" && w[1] != "maroon")
                return Refuse(line, "the lamp is red or maroon, not " + Shown(w[1]));
            host.lamp = w[1] == "red" ? Lamp::Red : Lamp::Maroon;
        } else if (key == "port") {
            if (!Words(line, 2)) return;
            if (w[1] != "connected" && w[1] != "disconnected")
                Refuse(line, "the port is connected or disconnected, not " + Shown(w[1]));
            host.portConnected = w[1] == "connected";
        } else if (key == "picture") {
            const monitor::Bytes picture = HexWords(line, 1, "picture");
            // The copy below takes a fixed FrameBufferSize bytes, so a shorter picture must be
            // turned away before it.
            if (picture.size() != FrameBufferSize)
                return Refuse(line, "the picture has " + std::to_string(picture.size()) + " bytes, not " +
                                        std::to_string(FrameBufferSize));
            if (!Failed()) std::memcpy(host.picture, picture.data(), FrameBufferSize);
        } else if (key == "pace") {
            if (!Words(line, 2)) return;
            if (w[1] != "paced" && w[1] != "instant")
                Refuse(line, "the pace is paced or instant, not " + Shown(w[1]));
            wire.pace = w[1] == "paced" ? LinePace::Paced : LinePace::Instant;
        } else if (key == "session") {
            if (!Words(line, 4)) return;
            if (w[1] != "open" && w[1] != "closed")
                Refuse(line, "the session is open or closed, not " + Shown(w[1]));
            wire.session.open = w[1] == "open";
            wire.session.origin = Integer(line, w[2], 0, AnyTime, "origin");
            wire.session.lastFed = Integer(line, w[3], 0, AnyTime, "last fed");
        } else if (key == "lane") {
            if (!Words(line, 6)) return;
            monitor::DecoderLane& lane = LaneNamed(line, w[1]);
            // A coarse limit only: the lane's bytes may come on a later line, so Finish compares
            // start with their real number.
            lane.start = static_cast<std::size_t>(Integer(line, w[2], 0, MaxStateBytes, "start"));
            lane.any = Integer(line, w[3], 0, 1, "any") == 1;
            lane.last = Integer(line, w[4], 0, AnyTime, "last");
            lane.noiseTime = Integer(line, w[5], 0, AnyTime, "noise time");
        } else if (key == "lane-bytes") {
            monitor::DecoderLane& lane = LaneNamed(line, w[1]);
            monitor::ByteMarks marks;
            lane.bytes = MarkedWords(line, 2, "lane-bytes", marks);
            lane.marks.clear();
            // The lane keeps a mark for each byte, so the places are spread out over them. A lane
            // without marks keeps the list empty, which Sparse also reads as none.
            if (!marks.empty()) monitor::SpreadMarks(marks, lane.bytes.size(), lane.marks);
        } else if (key == "lane-noise") {
            monitor::DecoderLane& lane = LaneNamed(line, w[1]);
            // Noise marks stay as a list of places, so they go straight into the lane without
            // spreading.
            lane.noise = MarkedWords(line, 2, "lane-noise", lane.noiseMarks);
        } else if (key == "lane-times") {
            monitor::DecoderLane& lane = LaneNamed(line, w[1]);
            // One time for each byte of the lane; that the numbers agree is checked in Finish,
            // once both lines are in.
            lane.times.clear();
            for (std::size_t i = 2; i < w.size(); ++i)
                lane.times.push_back(Integer(line, w[i], 0, AnyTime, "lane-times"));
        } else if (key == "commanded") {
            if (!Words(line, 2)) return;
            wire.session.decoder.lastCommanded =
                static_cast<std::uint8_t>(Integer(line, w[1], 0, 255, "commanded"));
        } else if (key == "wire-clock") {
            if (!Words(line, 4)) return;
            wire.clock.burstStart = Integer(line, w[1], 0, AnyTime, "burst start");
            wire.clock.burstBytes =
                static_cast<std::uint64_t>(Integer(line, w[2], 0, AnyTime, "burst bytes"));
            wire.clock.freeAt = Integer(line, w[3], 0, AnyTime, "free at");
        } else if (key == "gap") {
            if (!Words(line, 2)) return;
            wire.gapUs = Integer(line, w[1], 0, AnyTime, "gap");
        } else if (key == "faults") {
            if (!Words(line, 6)) return;
            wire.faults.bitErrorRate = Fraction(line, w[1], "bit error rate");
            wire.faults.baudError = Fraction(line, w[2], "baud error");
            wire.faults.gapBits = Fraction(line, w[3], "gap bits");
            wire.faults.glitches =
                static_cast<int>(Integer(line, w[4], 0, std::numeric_limits<int>::max(), "glitches"));
            // Bare hex digits as the writer prints them. With "0x1f" the reading would stop at the
            // x, and the word is refused.
            const auto [end, ec] =
                std::from_chars(w[5].data(), w[5].data() + w[5].size(), wire.faults.random, 16);
            if (ec != std::errc{} || end != w[5].data() + w[5].size())
                Refuse(line, "the faults' generator " + Shown(w[5]) + " is not a hex number");
        } else if (key == "on-wire") {
            if (!Words(line, 4)) return;
            WireByte b{};
            b.end = Integer(line, w[1], 0, AnyTime, "on-wire");
            if (w[2] != "rx" && w[2] != "tx")
                Refuse(line, "a byte on the wire goes rx or tx, not " + Shown(w[2]));
            // Without this return a wrong word would be taken for tx, since the next line tests
            // for rx alone.
            if (Failed()) return;
            b.direction = w[2] == "rx" ? monitor::Direction::Rx : monitor::Direction::Tx;
            if (!monitor::ParseMarkedByte(w[3], b.byte, b.mark)) Refuse(line, Shown(w[3]) + " is not a byte");
            // Lines add their bytes in the order they stand in, which is the order the writer went
            // through the list.
            wire.wire.push_back(b);
        } else {
            Refuse(line, "unknown line " + Shown(key));
        }
    }

    SavedState& state_;
    std::string error_;
    monitor::DecoderLane spare_; // what a line naming no lane fills
    // Each key with the line that first gave it, for the message about a second one and for
    // Finish's list of required lines.
    std::map<std::string, int> seen_;
    std::set<std::string, std::less<>> variables_;
};

// Asks for "end" right at the start of the last line: "\nend\r\n" counts, a last word such as
// "friend" does not. Trailing spaces and line ends are ignored.
bool EndsWithEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text.ends_with("\nend");
}

} // namespace

// Judges the running unit by its global variables, not a saved state. An empty answer means that
// those variables hold all of its state: it is off, or on once and waiting at the end of a frame.
std::string StateRefusal() {
    if (PowerOnDepth == 0) return {};
    if (PowerOnDepth > 1)
        return "the unit is inside a nested power-on (ON pressed while on), whose outer ones hold the rest "
               "of "
               "its state on its own stack";
    switch (WaitingIn) {
    case WaitFrame: return {};
    case WaitSplash:
        return "the unit is inside its splash, which holds the rest of its state on its own stack";
    case WaitExchange:
        return "the unit is inside a command exchange, which holds the rest of its state on its own stack";
    case WaitReceiver:
        return "the unit is waiting to send a frame, which holds the rest of its state on its own stack";
    default: return "the unit is not at the end of a frame";
    }
}

// Reads the running unit's variables in table order. It does not ask whether this is a good
// moment; StateRefusal answers that and should be asked first.
void TakeUnit(UnitState& unit) {
    unit.values.resize(ElementCount());
    std::size_t at = 0;
    for (const StateVariable& v : AllStateVariables) {
        for (u32 i = 0; i < v.count; ++i) {
            // kind decides which type address is read as, so it must match the variable's
            // declaration. Each case also moves at on by one; a new kind that did not would shift
            // everything after it.
            switch (v.kind) {
            case StateKind::U8: unit.values[at++] = static_cast<const u8*>(v.address)[i]; break;
            case StateKind::I32: unit.values[at++] = static_cast<const i32*>(v.address)[i]; break;
            case StateKind::Page:
                unit.values[at++] = PageIndex(static_cast<const PageRoutine*>(v.address)[i]);
                break;
            }
        }
    }
}

// The reverse of TakeUnit, over the same table in the same order. values must hold an element for
// each one in the table; the narrowing loses nothing for values from TakeUnit or from a state that
// was read without complaint.
void PutUnit(const UnitState& unit) {
    std::size_t at = 0;
    for (const StateVariable& v : AllStateVariables) {
        for (u32 i = 0; i < v.count; ++i) {
            const std::int64_t value = unit.values[at++];
            switch (v.kind) {
            case StateKind::U8: static_cast<u8*>(v.address)[i] = static_cast<u8>(value); break;
            case StateKind::I32: static_cast<i32*>(v.address)[i] = static_cast<i32>(value); break;
            case StateKind::Page:
                // A negative index is the "no page" of PageIndex and becomes a null routine; it
                // must not reach the table.
                static_cast<PageRoutine*>(v.address)[i] = value < 0 ? nullptr : PageNames[value].page;
                break;
            }
        }
    }
}

// Looks at the saved depth and not at the running unit's, so the state's values must have been
// filled.
bool Powered(const SavedState& state) {
    return state.unit.values[OffsetOf(*FindStateVariable("PowerOnDepth"))] != 0;
}

// An off unit may load a state of either kind, and a unit that is on takes only one that was on.
// What StateRefusal says about the running unit comes first.
std::string LoadRefusal(const SavedState& state) {
    std::string why = StateRefusal();
    if (why.empty() && PowerOnDepth > 0 && !Powered(state))
        why = "the unit is on and the state's was off; switch it off first";
    return why;
}

// Works on a copy, so the caller's line keeps its faults. The generator's value is not reset, and
// bytes already on the wire keep their marks.
LineState WithoutWireFaults(LineState line) {
    line.faults.bitErrorRate = 0;
    line.faults.baudError = 0;
    line.faults.gapBits = 0;
    line.faults.glitches = 0;
    line.gapUs = 0;
    return line;
}

std::string WriteSavedState(const SavedState& state) {
    // The format comes first and the version second, because ReadSavedState expects them in that
    // order before anything else. Lines with '#' are passed over when read.
    std::string out = "zeph-state " + std::to_string(SavedStateFormat) + "\nzeph " + cli::Version +
                      "\n# The unit: every variable, as print state writes them.\n";
    // Runs on through all variables and is not reset between them, since values is one flat array.
    std::size_t at = 0;
    char number[StateValueTextSize];
    for (const StateVariable& v : AllStateVariables) {
        out += v.name;
        out += '=';
        for (u32 i = 0; i < v.count; ++i, ++at) {
            const std::int64_t value = state.unit.values[at];
            if (i > 0) out += ' ';
            if (v.kind == StateKind::Page) {
                out += value < 0 ? "none" : PageNames[value].name;
            } else if (v.kind == StateKind::U8 && v.count > 1) {
                // Two digits for a byte in an array: 10 is written "0A" here, but "10" when the
                // variable is a single byte.
                std::snprintf(number, sizeof number, "%02X", static_cast<unsigned>(value));
                out += number;
            } else {
                out += std::to_string(value);
            }
        }
        out += '\n';
    }
    const HostState& host = state.host;
    // From here on a piece often begins with the line feed that ends the line before it, so a line
    // put in between must keep to that pattern.
    out += "# The host.\nclock";
    Number(out, host.clockUs);
    out += "\ntimer-phase";
    Number(out, host.timerPhaseMs);
    out += "\nautotick";
    Number(out, host.passesPerTick);
    Number(out, host.passesSinceTick);
    out += "\nkey-fast";
    Number(out, host.keyFast ? 1 : 0);
    out += "\nsliders";
    for (i32 position : host.sliders)
        Number(out, position);
    out += std::string("\nlamp ") + LampName(host.lamp);
    out += std::string("\nport ") + (host.portConnected ? "connected" : "disconnected");
    out += "\npicture " + monitor::HexBytes(host.picture, FrameBufferSize);
    const LineState& line = state.line;
    out += std::string("\n# The line.\npace ") + (line.pace == LinePace::Paced ? "paced" : "instant");
    out += std::string("\nsession ") + (line.session.open ? "open" : "closed");
    Number(out, line.session.origin);
    Number(out, line.session.lastFed);
    out += '\n';
    WriteLane(out, "rx", line.session.decoder.rx);
    WriteLane(out, "tx", line.session.decoder.tx);
    out += "commanded";
    Number(out, line.session.decoder.lastCommanded);
    out += "\nwire-clock";
    Number(out, line.clock.burstStart);
    Number(out, static_cast<std::int64_t>(line.clock.burstBytes));
    Number(out, line.clock.freeAt);
    out += "\ngap";
    Number(out, line.gapUs);
    // Sixteen hex digits and the terminating zero.
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(line.faults.random));
    out += "\nfaults " + Real(line.faults.bitErrorRate) + " " + Real(line.faults.baudError) + " " +
           Real(line.faults.gapBits) + " " + std::to_string(line.faults.glitches) + " " + random + "\n";
    // One line for each byte still on its way, and none at all when the wire is idle.
    for (const WireByte& b : line.wire) {
        out += "on-wire";
        Number(out, b.end);
        out += b.direction == monitor::Direction::Rx ? " rx " : " tx ";
        out += monitor::HexBytes(&b.byte, 1);
        // A byte without a mark has the sign 0, which must not get into the text; otherwise the
        // sign follows the digits directly, as in "05!".
        if (const char sign = monitor::MarkSign(b.mark); sign != 0) out += sign;
        out += '\n';
    }
    // The closing line is how the reader knows that the text is whole.
    out += "end\n";
    return out;
}

bool ReadSavedState(std::string_view text, SavedState& state, std::string& error) {
    // Everything is read into this first, so a failure at any line leaves the caller's state as it
    // was.
    SavedState scratch;
    Reader reader(scratch);
    Line line;
    int stage = 0; // 0: the format's line next, 1: the version's, 2: the body, 3: after the end
    {
        // Stops after the first complaint, so stage afterwards tells how far the reading came.
        for (std::size_t at = 0; at < text.size() && !reader.Failed();) {
            std::size_t eol = text.find('\n', at);
            if (eol == std::string_view::npos) eol = text.size();
            std::string_view row = text.substr(at, eol - at);
            at = eol + 1;
            // Blank lines and comments are counted as well, so the number in a message matches the
            // line in the file.
            ++line.number;
            line.words.clear();
            for (std::size_t w = 0; w < row.size();) {
                // A carriage return counts as a space, so texts with CR LF line ends read the
                // same.
                while (w < row.size() && (row[w] == ' ' || row[w] == '\t' || row[w] == '\r'))
                    ++w;
                std::size_t e = w;
                while (e < row.size() && row[e] != ' ' && row[e] != '\t' && row[e] != '\r')
                    ++e;
                if (e > w) line.words.push_back(row.substr(w, e - w));
                w = e;
            }
            // Passed over at every stage, so comments may also stand before the format's line or
            // after the end.
            if (line.words.empty() || line.words[0].front() == '#') continue;
            if (stage == 3) {
                reader.Refuse(line, "there is more after the state's end");
            } else if (stage == 0) {
                if (line.words.size() != 2 || line.words[0] != "zeph-state") {
                    reader.Refuse("not a saved state of ZEPH (it does not begin with 'zeph-state')");
                } else if (line.words[1] != std::to_string(SavedStateFormat)) {
                    reader.Refuse("a saved state of format " + cli::Shown(std::string(line.words[1])) +
                                  "; this ZEPH reads format " + std::to_string(SavedStateFormat));
                }
                // Moves on after a refusal too. Stage 0 after the loop therefore means that no
                // line held anything but blanks or a comment.
                stage = 1;
            } else if (stage == 1) {
                if (line.words.size() != 2 || line.words[0] != "zeph") {
                    reader.Refuse(line, "the version of ZEPH that saved it is missing");
                } else if (line.words[1] != cli::Version) {
                    reader.Refuse("a state saved by ZEPH " + cli::Shown(std::string(line.words[1])) +
                                  "; this is ZEPH " + cli::Version +
                                  ", which loads only the states it saves");
                }
                stage = 2;
            } else if (line.words.size() == 1 && line.words[0] == "end") {
                reader.Finish(line);
                stage = 3;
            } else {
                reader.Take(line);
            }
        }
        // An empty text meets both of these conditions; this one comes first, so its message is
        // the one kept.
        if (stage == 0) reader.Refuse("the state is empty");
        if (stage != 3) reader.Refuse("the state is cut short: it has no 'end' line");
    }
    // A state cut short is most likely cut in a line: say that, not what the cut did to the line.
    if (reader.Failed() && stage == 2 && !EndsWithEnd(text)) {
        // If "clock 12" was cut to "clo", the reader has complained of an unknown line 'clo'; the
        // cut is the more useful thing to report.
        error = "the state is cut short: it has no 'end' line";
        return false;
    }
    if (reader.Failed()) {
        error = reader.Error();
        return false;
    }
    state = std::move(scratch);
    return true;
}

// The error names the file and gives the writer's reason, ready to be shown as it is.
bool WriteStateFile(const std::string& path, const SavedState& state, std::string& error) {
    std::string reason;
    if (cli::WriteWholeFile(path, WriteSavedState(state), reason)) return true;
    error = "cannot write " + cli::ShownPath(path) + ": " + reason;
    return false;
}

bool ReadStateFile(const std::string& path, SavedState& state, std::string& error) {
    std::string text, reason;
    // The size limit applies while the file is read, before any of it is parsed.
    if (!cli::ReadFileAtMost(path, MaxStateBytes, cli::LongerThanMb(MaxStateBytes, "a saved state"), text,
                             reason)) {
        error = "cannot read " + cli::ShownPath(path) + ": " + reason;
        return false;
    }
    if (ReadSavedState(text, state, error)) return true;
    // ReadSavedState knows only the text, so the file's name is put before its complaint here.
    error = cli::ShownPath(path) + ": " + error;
    return false;
}

} // namespace zeph::hosting

/*
 * Reads a bench script into commands, checking words, ranges, variable names, goldens and traces
 * before anything runs. LoadScript fetches the text, ParseScript cuts it into lines,
 * ParseScriptLine drops the comment and splits the words, and ParseLine picks the reader for the
 * first word. The readers report a bad line by throwing LineError; ParseScriptLine turns that into
 * false and a reason, and ParseScript puts the script's name and line number before it. Expected
 * values are stored as text in the form print gives. Reading stops at the first bad line.
 */
#include "bench/script_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <strings.h>

#include "bench/script_words.h"
#include "cli/bounded_read.h"
#include "cli/durations.h"
#include "cli/message_text.h"
#include "hosting/lcd_text.h"
#include "hosting/path_root.h"
#include "monitor/health_figures.h"
#include "monitor/hex_text.h"
#include "monitor/send_text.h"
#include "monitor/trace_file.h"
#include "unit/run_loop.h"

namespace zeph::bench {
namespace {

using namespace script_words;

// How many passes wait until waits when it is not told.
constexpr std::int64_t DefaultWithin = 1000;

// Turns the null of LookUpVariable into a LineError, so that callers can bind the result to a
// reference without a check of their own.
const StateVariable& Variable(const std::string& name) {
    std::string reason;
    const StateVariable* v = LookUpVariable(name, reason);
    if (v == nullptr) throw LineError{reason};
    return *v;
}

// The expected value of a variable, in the very form print gives it.
std::string ExpectedValue(const StateVariable& v, const Tokens& t, std::size_t from) {
    // The subtraction is unsigned, so from must not be beyond t.size(). Word 1 must be the
    // variable's name, since the message for a missing value quotes it.
    const std::size_t n = t.size() - from;
    // An array of bytes takes as many words as it needs, but the bytes must come to exactly
    // v.count. Writing them out again with HexBytes gives one spelling, whatever the script's was.
    if (v.count > 1 && v.kind == StateKind::U8) {
        const std::vector<u8> bytes = Bytes(t, from);
        if (bytes.size() != v.count) {
            throw LineError{std::string(v.name) + " has " + std::to_string(v.count) + " bytes, " +
                            std::to_string(bytes.size()) + " given"};
        }
        return monitor::HexBytes(bytes);
    }
    if (n != 1)
        throw LineError{n == 0 ? "expect " + t[1] + " needs a value"
                               : "unexpected argument " + Quoted(t[from + 1])};
    const std::string& s = t[from];
    switch (v.kind) {
    case StateKind::Page: {
        PageRoutine page = nullptr;
        // The routine found is not used; the lookup only proves that the name exists, and the name
        // itself is the expected text.
        if (!FindPageRoutine(s.c_str(), &page)) throw LineError{"unknown page " + Quoted(s)};
        return s;
    }
    // Reading the number and printing it again checks the range and gives the plain decimal
    // spelling, which a comparison of texts needs.
    case StateKind::U8: return std::to_string(Number(s, 0, 255, v.name));
    case StateKind::I32: return std::to_string(Number(s, -2147483648LL, 2147483647LL, v.name));
    }
    return s;
}

// Where the files a line names are: a folder, or beneath a root only.
struct Place {
    // Held by reference, so a Place must not outlive the folder string it was made from.
    const std::string& folder;
    const hosting::PathRoot* root;
};

// With a root, the root alone decides what the name resolves to, and its refusal becomes a
// LineError; the folder plays no part. Without one, a relative name is joined to the script's
// folder ("a.lcd" in "t" gives "t/a.lcd"), while an absolute name, or an empty folder, leaves it
// as it is.
std::string ResolvePath(const Place& place, const std::string& file) {
    if (place.root != nullptr) {
        std::string resolved, reason;
        if (!place.root->Resolve(file, resolved, reason)) throw LineError{reason};
        return resolved;
    }
    std::filesystem::path p(file);
    if (p.is_relative() && !place.folder.empty()) p = std::filesystem::path(place.folder) / p;
    return p.string();
}

// The rest of a line after its first two words, so that a path may hold
// blanks ("a  b.lcd" in quotes keeps them all).
std::string PathArgument(const Tokens& t) {
    if (t.size() < 3) throw LineError{Quoted(t[0] + " " + t[1]) + " needs a file name"};
    return PathWords(t, 2, t.size());
}

const std::string ScriptTooLong = cli::LongerThanMb(MaxScriptBytes, "a script");

// "expect NAME = VALUE" and "expect NAME == VALUE" mean "expect NAME VALUE"
// (but the log's text, the bytes sent and a golden's name are taken as they
// are).
Tokens WithoutEquals(const Tokens& t) {
    // "expect Cursor = 3" has four words and becomes "expect Cursor 3". With only three, as in
    // "expect Cursor =", the sign stays and is taken for the value. The size test comes first
    // because it also guards t[2].
    if (t.size() < 4 || (t[2] != "=" && t[2] != "==") || t[1] == "log" || t[1] == "tx" || t[1] == "lcd")
        return t;
    Tokens words = t;
    words.erase(words.begin() + 2);
    return words;
}

// The command with the parts only it has.
Command With(Command c, CommandParts parts) {
    // The parts are filled in first and become const here, which is what lets copies of the
    // command share them.
    c.parts = std::make_shared<const CommandParts>(std::move(parts));
    return c;
}

// The caller sets c.op to Print or Expect beforehand, and the same subjects serve both. Print
// allows nothing after the subject; expect also fills c.text (and for a picture the parts) with
// what should be found.
Command PrintOrExpect(Command c, const Tokens& line, const Place& folder) {
    const bool expect = c.op == Op::Expect;
    const Tokens t = expect ? WithoutEquals(line) : line;
    if (t.size() < 2) throw LineError{Quoted(t[0]) + " needs what to " + t[0]};
    const std::string_view what = t[1];
    if (what == "lcd") {
        c.subject = Subject::Lcd;
        if (!expect) {
            Arguments(t, 1, 1);
            return c;
        }
        c.text = PathArgument(t);
        CommandParts p;
        p.path = ResolvePath(folder, c.text);
        // symlink_status does not follow links, so a link to nothing is not taken for a golden
        // still to be made: it goes on to the read, which reports it. The same holds for a path
        // that cannot be examined, as the error code keeps this call from throwing.
        std::error_code ec;
        // A golden not made yet is written from the picture when the line runs.
        if (std::filesystem::symlink_status(p.path, ec).type() == std::filesystem::file_type::not_found)
            return With(std::move(c), std::move(p));
        std::string content;
        std::string reason;
        if (!cli::ReadFileAtMost(p.path, hosting::MaxLcdTextBytes, hosting::LongerThanLcdText(), content,
                                 reason)) {
            throw LineError{"cannot read " + cli::ShownPath(c.text) + ": " + reason};
        }
        // ParseLcdText is handed bare pointers, so both buffers must have their full size before
        // the call.
        p.picture.resize(FrameBufferSize);
        p.ignored.resize(FrameBufferSize);
        if (!hosting::ParseLcdText(content, p.picture.data(), reason, p.ignored.data()))
            throw LineError{cli::ShownPath(c.text) + " " + reason};
        // An empty mask means that every pixel is compared, so one without a single bit set is
        // dropped instead of being kept with the command.
        if (std::all_of(p.ignored.begin(), p.ignored.end(), [](u8 b) { return b == 0; })) p.ignored.clear();
        return With(std::move(c), std::move(p));
    }
    if (what == "state") {
        if (expect) throw LineError{"expect takes one variable at a time, not the whole state"};
        Arguments(t, 1, 1);
        c.subject = Subject::State;
        return c;
    }
    if (what == "lamp") {
        c.subject = Subject::Lamp;
        if (!expect) {
            Arguments(t, 1, 1);
            return c;
        }
        Arguments(t, 2, 2);
        if (t[2] != "red" && t[2] != "maroon")
            throw LineError{"the lamp is red or maroon, not " + Quoted(t[2])};
        c.text = "Lamp=" + t[2];
        return c;
    }
    if (what == "log") {
        c.subject = Subject::Log;
        if (!expect) Arguments(t, 1, 1);
        c.text = Join(t, 2);
        return c;
    }
    if (what == "frames") {
        // expect frames is read by ExpectFrames.
        c.subject = Subject::Frames;
        Arguments(t, 1, 1);
        return c;
    }
    if (what == "tx") {
        c.subject = Subject::Tx;
        if (!expect) Arguments(t, 1, 1);
        // The bytes are read and then written out again, so a bad byte is refused now and the
        // script's own spelling does not matter later.
        c.text = monitor::HexBytes(Bytes(t, 2));
        return c;
    }
    c.subject = Subject::Variable;
    c.variable = &Variable(t[1]);
    if (!expect) {
        Arguments(t, 1, 1);
        return c;
    }
    c.text = std::string(c.variable->name) + "=" + ExpectedValue(*c.variable, t, 2);
    return c;
}

// Reads the words from `from` up to, but not including, `end`. The two may be equal, as in a bare
// "expect frame"; ParseFramePattern then gets an empty list and decides on it.
FramePattern Frame(const Tokens& t, std::size_t from, std::size_t end) {
    FramePattern p;
    std::string error;
    if (!ParseFramePattern(Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(end)), p,
                           error))
        throw LineError{error};
    return p;
}

// expect frames DIR KIND [VERDICT] OP N, expect frame DIR KIND [VERDICT]
Command ExpectFrames(Command c, const Tokens& t) {
    c.op = Op::ExpectFrames;
    CommandParts p;
    // The singular form is short for "at least one": it is stored as the plural form with >= 1.
    if (t[1] == "frame") {
        p.frame = Frame(t, 2, t.size());
        p.compare = Compare::GreaterOrEqual;
        p.number = 1;
        return With(std::move(c), std::move(p));
    }
    // Six words without a verdict, seven with one. The operator and the number are taken from the
    // end, so the pattern is what lies between: in "expect frames tx claim = 2" it is words 2 and
    // 3.
    if (t.size() < 6 || t.size() > 7)
        throw LineError{
            "expect frames takes DIR KIND [VERDICT] OP N, for example 'expect frames tx claim = 2'"};
    p.frame = Frame(t, 2, t.size() - 2);
    p.compare = Comparison(t[t.size() - 2]);
    p.number = Number(t.back(), 0, MaxCount, "count");
    return With(std::move(c), std::move(p));
}

// expect health NAME OP V
Command ExpectHealth(Command c, const Tokens& t) {
    c.op = Op::ExpectHealth;
    if (t.size() != 5)
        throw LineError{"expect health takes NAME OP VALUE, for example 'expect health bad = 0'"};
    // Checked here so that a misspelt figure stops the script before it starts; the command keeps
    // only the name.
    if (monitor::FindHealthFigure(t[2]) == nullptr)
        throw LineError{"unknown health figure " + Quoted(t[2]) + " (" + monitor::HealthFigureNames() + ")"};
    c.text = t[2];
    CommandParts p;
    p.compare = Comparison(t[3]);
    // The ages are milliseconds, and may be written as any time.
    const bool age = c.text.size() > 3 && c.text.compare(c.text.size() - 3, 3, "_ms") == 0;
    p.number = age && cli::HasTimeUnit(t[4]) ? Milliseconds(t[4], 0) : Number(t[4], 0, MaxCount, "value");
    return With(std::move(c), std::move(p));
}

// wait until NAME OP VALUE [within N | within T], wait until frame DIR KIND [VERDICT] [within ...]
Command WaitUntil(Command c, const Tokens& t) {
    c.op = Op::WaitUntil;
    CommandParts p;
    // `end` marks where the condition stops. "wait until Cursor = 3 within 50" has seven words;
    // taking off the last two leaves end at 5 and the value as word 4 alone. This must happen
    // first, or the limit would be read as part of the frame pattern or the value.
    std::size_t end = t.size();
    p.within = DefaultWithin;
    if (end >= 2 && t[end - 2] == "within") {
        // A unit makes the limit virtual milliseconds; a bare number is a count of passes.
        // withinMs records which, since both are kept in the same field.
        p.withinMs = cli::HasTimeUnit(t[end - 1]);
        p.within = p.withinMs ? Milliseconds(t[end - 1]) : Passes(t[end - 1], "within");
        end -= 2;
    }
    if (end > 2 && t[2] == "frame") {
        c.subject = Subject::Frames;
        p.frame = Frame(t, 3, end);
        p.condition = Join(Tokens(t.begin(), t.begin() + static_cast<long>(end)), 2);
        return With(std::move(c), std::move(p));
    }
    if (end < 5)
        throw LineError{"wait until takes NAME OP VALUE [within N], for example 'wait until Cursor = 3'"};
    p.compare = Comparison(t[3]);
    const Tokens value(t.begin() + 4, t.begin() + static_cast<long>(end));
    // The condition is kept as written from word 2 on, without the within clause.
    p.condition = Join(Tokens(t.begin(), t.begin() + static_cast<long>(end)), 2);
    const bool ordering = p.compare != Compare::Equal && p.compare != Compare::NotEqual;
    if (t[2] == "lamp") {
        c.subject = Subject::Lamp;
        if (value.size() != 1 || (value[0] != "red" && value[0] != "maroon"))
            throw LineError{"the lamp is red or maroon"};
        if (ordering) throw LineError{"the lamp is compared with = or != only"};
        c.text = "Lamp=" + value[0];
        return With(std::move(c), std::move(p));
    }
    c.subject = Subject::Variable;
    c.variable = &Variable(t[2]);
    // Only a single number has an order. Pages and arrays are compared as text, so they take = and
    // != only.
    const bool numeric = c.variable->count == 1 && c.variable->kind != StateKind::Page;
    if (ordering && !numeric)
        throw LineError{std::string(c.variable->name) + " is compared with = or != only"};
    // ExpectedValue wants the name as word 1 and the value from word 2, so the line is rebuilt
    // without "until" and the operator: "wait until Cursor = 3" becomes wait, Cursor, 3.
    Tokens expectLike = {"wait", t[2]};
    expectLike.insert(expectLike.end(), value.begin(), value.end());
    const std::string v = ExpectedValue(*c.variable, expectLike, 2);
    c.text = std::string(c.variable->name) + "=" + v;
    if (numeric) ParseDecimal(v, p.number);
    return With(std::move(c), std::move(p));
}

// replay FILE [from MS] [to MS] [check]: the words after the file name are
// read from the end, so that the name may hold blanks.
Command ParseReplay(Command c, const Tokens& t, const Place& folder) {
    auto source = std::make_shared<ReplaySource>();
    std::size_t end = t.size();
    bool from = false;
    bool to = false;
    // Each pass takes one option off the end, in whatever order they stand. "replay a b.trace from
    // 10 check" goes from end 6 to 5 to 3, leaving "a b.trace" as the name. Each option is taken
    // once; a repeated one ends the loop and stays in the name. The tests on `end` keep at least
    // one word for the name, so "replay check" replays a file called check.
    for (;;) {
        if (end > 2 && t[end - 1] == "check" && !source->check) {
            source->check = true;
            end -= 1;
        } else if (end > 3 && t[end - 2] == "from" && !from) {
            source->fromUs = TraceTimeUs(t[end - 1]);
            from = true;
            end -= 2;
        } else if (end > 3 && t[end - 2] == "to" && !to) {
            source->toUs = TraceTimeUs(t[end - 1]);
            to = true;
            end -= 2;
        } else {
            break;
        }
    }
    if (end < 2) throw LineError{"'replay' needs a trace file"};
    // Compared only when both were given; equal times are allowed.
    if (from && to && source->fromUs > source->toUs) {
        throw LineError{"from " + monitor::TraceTime(source->fromUs) + " is after to " +
                        monitor::TraceTime(source->toUs)};
    }
    source->name = PathWords(t, 1, end);
    // The trace is read now, not when the command runs, so a bad one fails the script up front. A
    // warning stays in the source until ParseScript collects it.
    std::string error;
    if (!monitor::ReadTraceFile(ResolvePath(folder, source->name), source->name, source->lines,
                                source->warning, error))
        throw LineError{error};
    // Without from, the replay starts at the first record: a window's trace
    // counts from the Connect, so its first record may come late.
    if (!from && !source->lines.Empty()) source->fromUs = std::min(source->lines.Front().time, source->toUs);
    c.op = Op::Replay;
    CommandParts p;
    p.replay = std::move(source);
    return With(std::move(c), std::move(p));
}

// Needs at least one word. The order of the tests matters where commands share a first word: "wait
// until" and "wait" with a time come before plain wait, and expect with frames or health before
// the general expect.
Command ParseLine(const Tokens& t, int line, const Place& folder) {
    Command c;
    c.line = line;
    // Compared as views: a length first, then at most one memcmp.
    const std::string_view word = t[0];
    struct Simple {
        std::string_view word;
        Op op;
    };
    static const Simple simple[] = {
        {"on", Op::On},       {"off", Op::Off},         {"push", Op::Push},
        {"right", Op::Right}, {"left", Op::Left},       {"f1", Op::F1},
        {"f2", Op::F2},       {"connect", Op::Connect}, {"disconnect", Op::Disconnect},
        {"close", Op::Close},
    };
    for (const Simple& s : simple) {
        if (word == s.word) {
            Arguments(t, 0, 0);
            c.op = s.op;
            return c;
        }
    }
    if (word == "slider") {
        Arguments(t, 2, 2);
        c.op = Op::Slider;
        // The command keeps the slider's index, and the value is checked against that slider's own
        // range. The names in the message below are written out by hand, so they must follow
        // SliderRanges when it changes.
        for (int i = 0; i < SliderCount; ++i) {
            const SliderRange& r = SliderRanges[i];
            if (t[1] == r.name) {
                c.slider = i;
                c.count = Number(t[2], r.min, r.max, ("slider " + t[1]).c_str());
                return c;
            }
        }
        throw LineError{"unknown slider " + Quoted(t[1]) + " (heading, pitch, roll, slip, turn or g)"};
    }
    if (word == "keyfast") {
        Arguments(t, 1, 1);
        if (t[1] != "on" && t[1] != "off") throw LineError{"keyfast takes on or off, not " + Quoted(t[1])};
        c.op = Op::KeyFast;
        c.count = t[1] == "on" ? 1 : 0;
        return c;
    }
    if (word == "line") {
        Arguments(t, 1, 1);
        if (t[1] != "paced" && t[1] != "instant")
            throw LineError{"line takes paced or instant, not " + Quoted(t[1])};
        c.op = Op::Line;
        c.count = t[1] == "paced" ? 1 : 0;
        return c;
    }
    if (word == "noise" || word == "baud") {
        Arguments(t, 1, 1);
        const bool noise = word == "noise";
        char* end = nullptr;
        c.value = std::strtod(t[1].c_str(), &end);
        const double most = noise ? 1 : 50;
        // The whole word must be a number: "1e-4x" leaves end at the x. An empty word would leave
        // it at the terminator and pass as 0, hence the first test. The range is tested by
        // negation so that NaN, for which each comparison is false, is refused too.
        if (t[1].empty() || *end != '\0' || !(c.value >= (noise ? 0 : -most) && c.value <= most))
            throw LineError{noise ? "noise takes a bit error rate from 0 to 1 (1e-4), not " + Quoted(t[1])
                                  : "baud takes the sender's clock error in percent, -50 to 50, not " +
                                        Quoted(t[1])};
        c.op = noise ? Op::Noise : Op::Baud;
        return c;
    }
    if (word == "gap" || word == "break") {
        Arguments(t, 1, 1);
        c.op = word == "gap" ? Op::Gap : Op::Break;
        c.count = Milliseconds(t[1], c.op == Op::Gap ? 0 : 1);
        return c;
    }
    if (word == "glitch") {
        Arguments(t, 0, 0);
        c.op = Op::Glitch;
        return c;
    }
    if (word == "rx") {
        Arguments(t, 1, MaxCount);
        c.op = Op::Rx;
        CommandParts p;
        p.bytes = Bytes(t, 1);
        return With(std::move(c), std::move(p));
    }
    if (word == "rxframe" || word == "rxbadframe") {
        Arguments(t, 1, MaxCount);
        const u8 address = Byte(t[1]);
        const std::vector<u8> body = Bytes(t, 2);
        if (body.size() > 255) throw LineError{"a frame body holds at most 255 bytes"};
        c.op = Op::Rx;
        CommandParts p;
        // The frame is built here, so a good or bad frame runs as the same Op::Rx as plain bytes.
        p.bytes = monitor::FrameBytes(address, body, word == "rxbadframe");
        return With(std::move(c), std::move(p));
    }
    if (word == "wait" && t.size() > 1 && t[1] == "until") return WaitUntil(c, t);
    if (word == "wait" && t.size() == 2 && cli::HasTimeUnit(t[1])) {
        c.op = Op::WaitTime;
        c.count = Milliseconds(t[1]);
        return c;
    }
    if (word == "tick" || word == "wait") {
        Arguments(t, 0, 1);
        c.op = word == "tick" ? Op::Tick : Op::Wait;
        // Without a number both mean once. With one, wait counts passes by the rule that "within"
        // also uses, while tick takes 0 up to MaxCount.
        c.count = t.size() < 2       ? 1
                  : c.op == Op::Wait ? Passes(t[1], "count")
                                     : Number(t[1], 0, MaxCount, "count");
        return c;
    }
    if (word == "autotick") {
        Arguments(t, 1, 1);
        c.op = Op::AutoTick;
        c.count = Number(t[1], 0, MaxCount, "count");
        return c;
    }
    if (word == "print") {
        c.op = Op::Print;
        return PrintOrExpect(c, t, folder);
    }
    if (word == "expect" && t.size() > 1 && (t[1] == "frames" || t[1] == "frame")) return ExpectFrames(c, t);
    if (word == "expect" && t.size() > 1 && t[1] == "health") return ExpectHealth(c, t);
    if (word == "clear") {
        if (t.size() != 2 || t[1] != "frames") throw LineError{"clear takes frames"};
        c.op = Op::ClearFrames;
        return c;
    }
    if (word == "expect") {
        c.op = Op::Expect;
        return PrintOrExpect(c, t, folder);
    }
    if (word == "save") {
        if (t.size() < 2 || (t[1] != "lcd" && t[1] != "state"))
            throw LineError{"save takes lcd or state and a file name"};
        c.op = t[1] == "lcd" ? Op::SaveLcd : Op::SaveState;
        // Here c.text is the resolved path, unlike expect lcd, which keeps the name as written
        // there and the resolved path in its parts.
        c.text = ResolvePath(folder, PathArgument(t));
        return c;
    }
    if (word == "load") {
        if (t.size() < 2 || t[1] != "state") throw LineError{"load takes state and a file name"};
        // Only the path is worked out here and the state is not read, so a script can load what
        // one of its earlier lines saves.
        c.op = Op::LoadState;
        c.text = ResolvePath(folder, PathArgument(t));
        return c;
    }
    if (word == "replay") return ParseReplay(c, t, folder);
    throw LineError{"unknown command " + Quoted(t[0])};
}

} // namespace

// Only the exact name is accepted. A name that differs just in case still fails, but the first
// such match is offered in the reason; reason is left untouched on success.
const StateVariable* LookUpVariable(const std::string& name, std::string& reason) {
    const StateVariable* v = FindStateVariable(name.c_str());
    if (v != nullptr) return v;
    reason = "unknown variable " + Quoted(name);
    for (const StateVariable& candidate : AllStateVariables) {
        if (strcasecmp(candidate.name, name.c_str()) == 0) {
            reason += std::string(" (did you mean ") + candidate.name + "?)";
            break;
        }
    }
    return nullptr;
}

// There are three results: true with a command, true without one for a blank or comment line, and
// false with the reason. The reset matters because ParseScript passes the same optional for each
// line.
bool ParseScriptLine(std::string line, int number, const std::string& folder, std::optional<Command>& command,
                     std::string& reason, const hosting::PathRoot* root) {
    command.reset();
    // The cut comes before the words are split, so a '#' within quotes starts a comment as well.
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const Tokens tokens = Split(line);
    if (tokens.empty()) return true;
    try {
        // command is assigned only once ParseLine has returned, so it stays empty after a
        // LineError. Other exceptions are not caught here.
        command = ParseLine(tokens, number, Place{folder, root});
    } catch (const LineError& e) {
        reason = e.reason;
        return false;
    }
    return true;
}

bool ParseScript(const std::string& text, const std::string& name, const std::string& folder, Script& script,
                 std::string& error) {
    // Replaces whatever the script held. After a failure it keeps the commands read before the bad
    // line, so it should be used only when the result is true.
    script = Script{name, folder, {}, {}, text};
    // At most a command a line: room for them at once, rather than growing
    // to twice what they need; beyond a million lines (of comments, maybe)
    // they grow as they come.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    script.commands.reserve(std::min<std::size_t>(lines, 1 << 20));
    int number = 0;
    std::optional<Command> command;
    std::string reason;
    std::string line;
    // A last line without a line feed is read like the others, and a line feed at the very end
    // adds no empty line. Blank and comment lines are counted too, so the numbers in messages
    // match the file.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t feed = text.find('\n', at);
        const std::size_t end = feed == std::string::npos ? text.size() : feed;
        line.assign(text, at, end - at);
        const std::size_t start = at;
        at = end + 1;
        ++number;
        if (!ParseScriptLine(std::move(line), number, folder, command, reason)) {
            error = cli::ShownPath(name) + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        if (!command) continue;
        // Its source: the line up to a comment, without the blanks around.
        const std::string_view written = std::string_view(text).substr(start, end - start);
        const std::string_view code = written.substr(0, written.find('#'));
        // Neither search can fail, since a command was read from this line. For "on\n  tick 5 # x"
        // the second line starts at 3, first is 2 and last is 7, so the source lies at 5 and is 6
        // long: "tick 5".
        const std::size_t first = code.find_first_not_of(" \t\r");
        const std::size_t last = code.find_last_not_of(" \t\r");
        command->sourceAt = static_cast<u32>(start + first);
        command->sourceSize = static_cast<u32>(last + 1 - first);
        // A reference into the command's parts, so it has to be used before the command is moved
        // into the script.
        const auto& replay = command->Parts().replay;
        if (replay && !replay->warning.empty())
            script.warnings.push_back(cli::ShownPath(name) + ":" + std::to_string(number) +
                                      ": warning: " + replay->warning);
        script.commands.push_back(std::move(*command));
    }
    return true;
}

namespace {

// Returns true so that it can stand behind && in LoadScript: warnings are printed only for a
// script that was read to its end.
bool TellWarnings(const Script& script) {
    for (const std::string& w : script.warnings)
        std::fprintf(stderr, "%s\n", w.c_str());
    return true;
}

} // namespace

bool LoadScript(const std::string& path, Script& script, std::string& error) {
    std::string text;
    if (path == "-") {
        const bool longer = cli::ReadAtMost(std::cin, MaxScriptBytes, text);
        if (std::cin.bad() || longer) {
            error = "cannot read standard input: " + (longer ? ScriptTooLong : "read error");
            return false;
        }
        // Standard input has no folder, so relative names in such a script are left to the current
        // folder.
        return ParseScript(text, "-", "", script, error) && TellWarnings(script);
    }
    std::string reason;
    if (!cli::ReadFileAtMost(path, MaxScriptBytes, ScriptTooLong, text, reason)) {
        error = "cannot read " + cli::ShownPath(path) + ": " + reason;
        return false;
    }
    // "t/s.zb" gives the folder "t"; a bare "s.zb" gives an empty one, which ResolvePath leaves
    // out.
    return ParseScript(text, path, std::filesystem::path(path).parent_path().string(), script, error) &&
           TellWarnings(script);
}

} // namespace zeph::bench

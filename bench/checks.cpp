/*
 * Judges a script command against what the host holds now and files a failure with the findings
 * when they disagree. Most subjects become text and must match the command's text; frame counts
 * and health figures are compared as numbers, the screen pixel by pixel with a stored golden.
 * Reading the log, the sent bytes or the frames takes them from the host, so a second read gives
 * only what came in between.
 */
#include "bench/checks.h"

#include <algorithm>
#include <cstdlib>

#include "cli/message_text.h"
#include "hosting/lcd_text.h"
#include "hosting/screen_diff.h"
#include "hosting/state_text.h"
#include "monitor/health_figures.h"
#include "monitor/hex_text.h"
#include "monitor/trace.h"

namespace zeph::bench {

// The texts print gives, and the picture's comparison with its golden.
using hosting::CompareScreens;
using hosting::LcdText;
using hosting::MarkBoth;
using hosting::MarkedDifference;
using hosting::MarkExtra;
using hosting::MarkIgnored;
using hosting::MarkMissing;
using hosting::MarkNeither;
using hosting::ScreenDifference;
using hosting::StateText;
using hosting::VariableText;

namespace {

// How much of an expected or found value a failure message shows.
constexpr std::size_t LongShown = 2000;

// The found value stands on the left: 3, Less and 5 ask whether 3 < 5. A value outside the
// enumerators never holds.
bool Compared(std::int64_t value, Compare compare, std::int64_t with) {
    switch (compare) {
    case Compare::Equal: return value == with;
    case Compare::NotEqual: return value != with;
    case Compare::Less: return value < with;
    case Compare::Greater: return value > with;
    case Compare::LessOrEqual: return value <= with;
    case Compare::GreaterOrEqual: return value >= with;
    }
    return false;
}

// "1 or more", "exactly 0", ...
std::string Expected(Compare compare, std::int64_t n) {
    const std::string v = std::to_string(n);
    switch (compare) {
    case Compare::Equal: return "exactly " + v;
    case Compare::NotEqual: return "other than " + v;
    case Compare::Less: return "fewer than " + v;
    case Compare::Greater: return "more than " + v;
    case Compare::LessOrEqual: return v + " or fewer";
    case Compare::GreaterOrEqual: return v + " or more";
    }
    return v;
}

const char* CompareWord(Compare compare) {
    switch (compare) {
    case Compare::Equal: return "=";
    case Compare::NotEqual: return "!=";
    case Compare::Less: return "<";
    case Compare::Greater: return ">";
    case Compare::LessOrEqual: return "<=";
    case Compare::GreaterOrEqual: return ">=";
    }
    return "?";
}

std::string FramesText(BenchHost& host) {
    std::size_t dropped = 0;
    const std::vector<monitor::Record> records = host.TakeFrames(dropped);
    std::string text;
    if (dropped > 0) text = "# " + std::to_string(dropped) + " earlier records dropped\n";
    for (const monitor::Record& r : records)
        text += monitor::TraceLine(r) + '\n';
    return text;
}

} // namespace

// c.variable must be set when the subject is Variable. Lamp and variable texts carry their name
// before an equals sign, a form Holds relies on to find the number.
std::string SubjectText(BenchHost& host, const Command& c) {
    switch (c.subject) {
    case Subject::Lcd: return LcdText(host.Picture());
    case Subject::State: return StateText();
    case Subject::Variable: return VariableText(*c.variable);
    case Subject::Lamp: return host.LampColour() == Lamp::Red ? "Lamp=red" : "Lamp=maroon";
    case Subject::Log: return host.TakeLog();
    case Subject::Frames: return FramesText(host);
    case Subject::Tx: return monitor::HexBytes(host.TakeTx());
    }
    return {};
}

// Files a message alone, without detail, pixel difference or pictures; ExpectLcd builds its own
// Failure when it has those to add.
void Checks::Fail(int line, const std::string& message) {
    findings_.Failed(Failure{line, message, "", std::nullopt, {}});
}

// For frames, one match after the first `from` records is enough, and the command's comparison
// plays no part. Equal and NotEqual compare the whole text, name included; the other comparisons
// go on to the number.
bool Checks::Holds(const Command& c, std::uint64_t from) {
    if (c.subject == Subject::Frames) {
        host_.IdleLine();
        return host_.Tally().Count(c.Parts().frame, from) > 0;
    }
    const std::string found = SubjectText(host_, c);
    switch (c.Parts().compare) {
    case Compare::Equal: return found == c.text;
    case Compare::NotEqual: return found != c.text;
    default: break;
    }
    // Only numbers are ordered; the value follows "Name=".
    const std::int64_t value = std::strtoll(found.c_str() + found.find('=') + 1, nullptr, 10);
    // With "Name=12" found, parsing starts after the equals sign, so Greater and 10 ask whether 12
    // > 10. A value that does not start with a number counts as 0.
    return Compared(value, c.Parts().compare, c.Parts().number);
}

void Checks::UntilFailed(const Command& c, const std::string& after, std::uint64_t from) {
    if (c.subject == Subject::Frames) {
        // The summary lists the records since the start, the wait's own
        // included; one that came before the wait did not end it.
        const FrameTally& tally = host_.Tally();
        // All matches less those since the wait began leaves the early ones: 3 in all and 0 since
        // then means 3 came too soon.
        const std::uint64_t before = tally.Count(c.Parts().frame) - tally.Count(c.Parts().frame, from);
        const std::string earlier =
            before == 0 ? ""
                        : "; " + std::to_string(before) +
                              " came before the wait began, and the wait counts from its start";
        Fail(c.line, "wait until " + c.Parts().condition + ": none came " + after + earlier +
                         " (the line had " + tally.Summary(c.Parts().frame) + ")");
        return;
    }
    Fail(c.line, "wait until " + cli::Shown(c.Parts().condition, LongShown) + ": not so " + after +
                     ", found " + SubjectText(host_, c));
}

// Needs an exact match of the whole text and, unlike Holds, does not look at the command's
// comparison.
void Checks::Expect(const Command& c) {
    if (c.subject == Subject::Lcd) {
        ExpectLcd(c);
        return;
    }
    std::string found = SubjectText(host_, c);
    if (c.subject == Subject::Log) {
        // Log lines compare as one line, separated by blanks.
        std::string joined;
        for (char ch : found)
            joined += ch == '\n' ? ' ' : ch;
        // The last line break has become a blank too: "a\nb\n" is "a b " by now and "a b" after
        // this loop. The expected text must therefore not end in a blank.
        while (!joined.empty() && joined.back() == ' ')
            joined.pop_back();
        found = joined;
    }
    if (found == c.text) return;
    // Log and tx texts do not say what they are, so their message names the subject and quotes
    // both sides; a lamp's text already carries its name, as in "Lamp=red".
    const char* name = c.subject == Subject::Log ? "log" : c.subject == Subject::Tx ? "tx" : nullptr;
    if (name != nullptr) {
        Fail(c.line, std::string("expect ") + name + ": expected '" + cli::Shown(c.text, LongShown) +
                         "', found '" + cli::Shown(found, LongShown) + "'");
    } else {
        Fail(c.line, "expected " + c.text + ", found " + found);
    }
}

void Checks::ExpectLcd(const Command& c) {
    const u8* picture = host_.Picture();
    const GoldenStore::Golden golden = goldens_.For(c);
    const u8* expected = golden.picture;
    const u8* ignored = golden.ignored->empty() ? nullptr : golden.ignored->data();
    if (expected == nullptr) {
        if (goldens_.Updating()) {
            goldens_.Approve(c, picture);
            return;
        }
        // Outside an update the check fails even though the golden was written, so a picture
        // cannot pass by becoming its own golden. When Write returns false, no failure is filed
        // here.
        if (!goldens_.Write(c, picture, {})) return;
        Fail(c.line, "expect lcd " + cli::ShownPath(c.text) + ": new golden written: review it");
        return;
    }
    const ScreenDifference d = CompareScreens(expected, picture, ignored);
    if (d.count == 0) {
        // An update must not rewrite a golden that an earlier line needs as it is.
        if (goldens_.Updating()) goldens_.Held(c, golden);
        return;
    }
    // settledBy is 0 while no earlier line has fixed this golden. Once one has, replacing it would
    // break that line's check, so the difference is reported as a failure even during an update.
    if (goldens_.Updating() && golden.settledBy == 0) {
        goldens_.Approve(c, picture);
        return;
    }
    std::string message = "expect lcd " + cli::ShownPath(c.text) + ": " + std::to_string(d.count) +
                          (d.count == 1 ? " pixel differs" : " pixels differ") + " in columns " +
                          std::to_string(d.left) + ".." + std::to_string(d.right) + ", rows " +
                          std::to_string(d.top) + ".." + std::to_string(d.bottom);
    if (golden.settledBy != 0)
        message += ", from the golden as line " + std::to_string(golden.settledBy) + " left it";
    std::string detail =
        std::string("  (") + MarkBoth + " dark in both, " + MarkNeither + " clear in both, " + MarkExtra +
        " dark only on the screen, " + MarkMissing + " dark only in the golden" +
        (ignored != nullptr ? std::string(", ") + MarkIgnored + " not compared" : "") + ")\n";
    std::string marked = MarkedDifference(expected, picture, d, ignored);
    // Indents each line by two blanks. For "ab\ncd\n", at goes 0, 3, 6 and the loop ends at the
    // size. The text must end in a line break: without one, find gives npos and at wraps to 0.
    for (std::size_t at = 0; at < marked.size();) {
        const std::size_t end = marked.find('\n', at);
        detail += "  " + marked.substr(at, end + 1 - at);
        at = end + 1;
    }
    Failure failure{c.line, message, detail, d, {}};
    std::string writeError;
    // The detail must be complete before this call, which receives it, and the pictures must be
    // stored before the failure is moved away. writeError is kept apart so that it can still be
    // read after the move.
    failure.pictures = goldens_.WriteArtifacts(c, picture, expected, ignored, failure.detail, writeError);
    findings_.Failed(std::move(failure));
    // Pictures that cannot be written are an error of the run, as any file is.
    if (!writeError.empty()) findings_.Erred(c, writeError);
}

void Checks::ExpectFrames(const Command& c) {
    host_.IdleLine();
    const std::uint64_t n = host_.Tally().Count(c.Parts().frame);
    if (Compared(static_cast<std::int64_t>(n), c.Parts().compare, c.Parts().number)) return;
    Fail(c.line, "expected " + Expected(c.Parts().compare, c.Parts().number) + " " +
                     PatternText(c.Parts().frame) + ", the line had " + std::to_string(n) + " (" +
                     host_.Tally().Summary(c.Parts().frame) + ")");
}

void Checks::ExpectHealth(const Command& c) {
    host_.IdleLine();
    const monitor::LinkHealth& health = host_.Health();
    // One reading of the line's clock serves both the figure and the summary in the message, so
    // they describe the same moment.
    const monitor::Micros now = host_.Line().Now();
    const monitor::HealthFigure* figure = monitor::FindHealthFigure(c.text);
    if (figure == nullptr) { // the parser lets only the table's names through
        Fail(c.line, "unknown health figure " + c.text);
        return;
    }
    const std::int64_t value = figure->read(health, now);
    const std::string expected = "expected health " + c.text + " " + CompareWord(c.Parts().compare) + " " +
                                 std::to_string(c.Parts().number);
    // A negative value means that there is nothing to measure yet. It must be caught before the
    // comparison, or a reading of -1 would satisfy "< 100".
    if (value < 0) {
        Fail(c.line, expected + ", found no good frame from " + std::string(figure->awaits) + " yet");
        return;
    }
    if (Compared(value, c.Parts().compare, c.Parts().number)) return;
    Fail(c.line, expected + ", found " + std::to_string(value) + " (" + health.Line(now) + ")");
}

} // namespace zeph::bench

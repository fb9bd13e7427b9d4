/*
 * Parses a whole scenario file up front and then hands its steps out by time. Load reads the text,
 * checks the lines one by one and gathers the steps in a local queue, which replaces steps_ only
 * when no line failed. NextDue then takes at most one step a call from the front, so steps due
 * together need repeated calls, and it relies on the time order that Load enforces.
 */
#include "sensors/scenario.h"

#include <sstream>

#include "cli/bounded_read.h"
#include "cli/durations.h"
#include "cli/message_text.h"
#include "cli/options.h"

namespace sensors {
namespace {

// Seconds from the start: a decimal number, or a time with its unit ("1.5s",
// "500ms", "2m").
bool ReadSeconds(const std::string& time, double& seconds, std::string& must) {
    if (!zeph::cli::HasTimeUnit(time)) return zeph::cli::ReadReal(time, 0, Scenario::LastTime, seconds, must);
    std::int64_t micros = 0;
    // The limit is compared in whole microseconds, 86,400,000,000 for the day, before the value
    // becomes a double.
    if (!zeph::cli::ReadMicros(time, zeph::cli::TimeUnit::Seconds, micros) ||
        micros > static_cast<std::int64_t>(Scenario::LastTime) * 1'000'000) {
        must = "must be 0.." + std::to_string(static_cast<long>(Scenario::LastTime)) + " s";
        return false;
    }
    seconds = static_cast<double>(micros) / 1e6;
    return true;
}

} // namespace

bool Scenario::Load(const std::string& path, std::string& error) {
    std::string content;
    std::string reason;
    if (!zeph::cli::ReadFileAtMost(path, MaxBytes, zeph::cli::LongerThanMb(MaxBytes, "a scenario"), content,
                                   reason)) {
        error = "cannot read " + zeph::cli::ShownPath(path) + ": " + reason;
        return false;
    }
    std::istringstream in(content);
    std::deque<ScenarioStep> steps;
    std::string line;
    int number = 0;
    int previousLine = 0;
    std::string previousTime;
    const auto fail = [&](const std::string& why) {
        error = zeph::cli::ShownPath(path) + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string at;
        std::string time;
        // A blank line fails the read and is skipped like a comment, yet it was counted above, so
        // the line numbers in errors match the file.
        if (!(words >> at) || at[0] == '#') continue;
        if (at != "at") return fail("a line is 'at SECONDS COMMAND', not '" + zeph::cli::Shown(line) + "'");
        if (!(words >> time)) return fail("at needs SECONDS and a command");
        double seconds = 0;
        std::string must;
        if (!ReadSeconds(time, seconds, must)) return fail("at " + zeph::cli::Shown(time) + ": " + must);
        std::string text;
        std::getline(words >> std::ws, text);
        // The command as written, without a comment after it.
        for (std::size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1)) {
            // A '#' inside a word stays part of the command; one at the start or after a blank
            // cuts the rest: "bank 20 # level" leaves "bank 20 ".
            if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') {
                text.erase(hash);
                break;
            }
        }
        // For text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the text
        // becomes empty and is refused below.
        text = text.substr(0, text.find_last_not_of(" \t\r") + 1);
        if (text.empty()) return fail("at " + time + " needs a command");
        // Equal times pass and run in file order.
        if (!steps.empty() && seconds < steps.back().at) {
            return fail("at " + time + " comes before line " + std::to_string(previousLine) + " (at " +
                        previousTime + "): the lines must be in time order");
        }
        ScenarioStep step{seconds, text, nullptr};
        std::string why;
        if (!ParseCommand(text, step.command, why)) return fail(why);
        steps.push_back(std::move(step));
        previousLine = number;
        previousTime = time;
    }
    steps_ = std::move(steps);
    return true;
}

bool Scenario::NextDue(double elapsed, ScenarioStep& step) {
    if (steps_.empty() || steps_.front().at > elapsed) return false;
    step = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

} // namespace sensors

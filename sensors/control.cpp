/*
 * Runs commands from two sources, lines on standard input and timed scenario steps, through the
 * same Run, which gives each command a fresh Session. Callers pass wall-clock times; clock_ turns
 * them into the sensors' time, and turns the next step's time back for NextWake.
 */
#include "sensors/control.h"

#include "cli/message_text.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace sensors {

Control::Control(SensorPair& pair, const FrameReceiver& receiver, PacedWriter& wire, Scenario scenario,
                 Clock::time_point start, const SensorClock& clock)
    : pair_(pair), receiver_(receiver), wire_(wire), scenario_(std::move(scenario)), start_(start),
      clock_(clock), console_(STDIN_FILENO) {}

std::string Control::Run(const Command& command, Clock::time_point now) {
    Session session{pair_, receiver_.Counts(), clock_.Of(now), now, &wire_};
    std::string answer = command(session);
    // The Session ends with this call, so the request is kept in quit_, which is never cleared.
    if (session.quit) quit_ = true;
    return answer;
}

void Control::ReadConsole(Clock::time_point now) {
    std::vector<ConsoleLine> lines;
    const bool ended = console_.Read(lines);
    for (const ConsoleLine& line : lines) {
        // Such a line was cut at MaxLine, so it is refused whole rather than run in part.
        if (line.tooLong) {
            std::printf("%s\n", ErrorAnswer("a line of more than " + std::to_string(ConsoleInput::MaxLine) +
                                            " characters; 'help' lists the commands")
                                    .c_str());
            continue;
        }
        Command command;
        std::string error;
        if (!ParseCommand(line.text, command, error)) {
            std::printf("%s\n", ErrorAnswer(error).c_str());
        } else if (command) {
            std::printf("%s\n", Run(command, now).c_str());
        }
    }
    if (ended) std::printf("zeph-sensors: no more console input; running until SIGINT, SIGTERM or SIGHUP\n");
}

void Control::RunDue(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(clock_.Of(now) - start_).count();
    ScenarioStep step;
    // The loop catches up: if several steps fell due since the last call, they all run now.
    while (scenario_.NextDue(elapsed, step)) {
        std::printf("at %g: %s: %s\n", step.at, zeph::cli::Shown(step.text).c_str(),
                    Run(step.command, now).c_str());
    }
}

Clock::time_point Control::NextWake() const {
    const double at = scenario_.NextAt();
    // A negative time means that no step is left.
    if (at < 0) return Clock::time_point::max();
    return clock_.Wall(start_ +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
}

} // namespace sensors

// zeph-sensors' console and scenarios against the instrument's link over a
// pseudo-terminal: a command changes what arrives, a scenario's steps arrive
// in order, bad lines are answered and stop nothing, and an in-flight
// calibration fills the calibration box while the sensors fly a circle.
// Exits 0 when every check holds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/state.h"
#include "e2e_checks.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "pty_host.h"
#include "sensor_process.h"
#include "sensors/scenario.h"

namespace {

using e2e::Check;
using e2e::PumpUntil;
using e2e::StartAndConnect;

// Sends a console line and waits for its answer.
bool Command(e2e::SensorProcess& sensors, const std::string& line, const std::string& answer) {
    // Counted before the line is sent, because the output keeps earlier answers: the same text
    // from a former command must not pass for the answer to this one.
    const int before = sensors.CountPrinted(answer);
    sensors.Send(line + "\n");
    return PumpUntil(sensors, [&] { return sensors.CountPrinted(answer) > before; });
}

// A count of -1 means it could not be read from the output, which keeps it apart from a true count
// of 0.
struct SentCount {
    long attitude = -1;
    long compass = -1;
};

// The frames sent so far, from the answer to show.
SentCount Sent(e2e::SensorProcess& sensors) {
    SentCount count;
    if (!Command(sensors, "show", "frames sent")) return count;
    const std::string& out = sensors.Output();
    const size_t at = out.rfind("(attitude ");
    // The answer may have arrived only in part. When the last "frames sent" stands after the last
    // "(attitude ", that bracket belongs to an earlier show, and its old counts must not be
    // returned.
    if (at == std::string::npos || out.rfind("frames sent") > at) return count;
    // Unless both numbers were read, a fresh SentCount goes back, so that a count filled in alone
    // does not look like a result.
    if (std::sscanf(out.c_str() + at, "(attitude %ld, compass %ld", &count.attitude, &count.compass) != 2) {
        return SentCount{};
    }
    return count;
}

void ValuesFromTheConsole(const std::string& program) {
    e2e::SensorProcess sensors;
    // A second of the sensors' in a quarter of one (their 40 frames a second
    // still fill two thirds of the line), so that the circle turns at once.
    const bool up = StartAndConnect(sensors, program, {"--heading", "10", "--second", "250ms"});
    Check(up, "zeph-sensors started");
    if (!up) return;
    // The heading and the attitude flag are awaited together, so messages from both sensors have
    // come in before the first command is tried.
    Check(PumpUntil(sensors, [] { return zeph::Heading == 10 && zeph::AttitudeValid == 1; }),
          "heading 10 arrives");

    Check(Command(sensors, "heading 200", "ok: heading 200"), "heading 200 is answered");
    Check(PumpUntil(sensors, [] { return zeph::Heading == 200; }), "heading 200 arrives");
    // The commands run in turn, each sent once the one before is answered. The g value is told in
    // raw units, 256 to one g: 1.5 * 256 = 384.
    Check(Command(sensors, "bank -30", "ok: bank -30") && Command(sensors, "pitch 12", "ok: pitch 12") &&
              Command(sensors, "g 1.5", "ok: g 384"),
          "bank, pitch and g are answered");
    Check(PumpUntil(sensors,
                    [] {
                        // The heading of 200 set before is checked along with the rest, since
                        // setting another value must not set the heading moving or put it back.
                        return zeph::Bank == -30 && zeph::Pitch == 12 && zeph::GForceRaw == 384 &&
                               zeph::Heading == 200;
                    }),
          "bank, pitch and g arrive, the heading held");
    Check(Command(sensors, "range on", "ok: range on") &&
              Command(sensors, "negative-g on", "ok: negative-g on"),
          "the status bits are answered");
    // The flags are compared whole: 18 is 16 + 2. Once range is off 16 is left, so 2 is the range
    // bit and 16 the negative-g bit.
    Check(PumpUntil(sensors, [] { return zeph::AttitudeFlags == 18; }), "both status bits arrive");
    Check(Command(sensors, "range off", "ok: range off"), "range off is answered");
    Check(PumpUntil(sensors, [] { return zeph::AttitudeFlags == 16; }), "only negative G is left");

    // Silent: the compass's count stands still while attitude messages go on.
    Check(Command(sensors, "silent compass", "ok: silent compass"), "silent compass is answered");
    // Taken after silent compass was answered, so that compass frames sent before the command are
    // in both counts and cancel out.
    const SentCount before = Sent(sensors);
    // Clearing the flag makes each round wait for a fresh attitude message. Without these rounds
    // the second count could be taken before another attitude frame had gone out, and the
    // comparison below would fail.
    for (int i = 0; i < 3; ++i) {
        zeph::AttitudeValid = 0;
        PumpUntil(sensors, [] { return zeph::AttitudeValid == 1; });
    }
    const SentCount after = Sent(sensors);
    // The test for 0 or more is needed because two failed reads would give -1 == -1 and pass for a
    // silent compass.
    Check(before.compass >= 0 && after.compass == before.compass && after.attitude > before.attitude,
          "a silent compass sends nothing; the attitude sensor goes on");
    Check(Command(sensors, "silent none", "ok: silent none"), "silent none is answered");
    // Cleared only after the answer, so that the flag set by a compass message from before the
    // silence does not satisfy the wait.
    zeph::CompassMsgReceived = 0;
    Check(PumpUntil(sensors, [] { return zeph::CompassMsgReceived == 1; }), "the compass speaks again");
    Check(Command(sensors, "heading 300", "ok: heading 300") &&
              PumpUntil(sensors, [] { return zeph::Heading == 300; }),
          "heading 300 arrives");

    Check(Command(sensors, "circle 30", "ok: circle at 30 degrees per second"), "circle 30 is answered");
    // The circle starts from 300, so headings 300 to 329 are not yet enough. The second half of
    // the condition catches a heading that has passed 359 and begins again at 0.
    Check(PumpUntil(sensors, [] { return zeph::Heading >= 330 || zeph::Heading < 300; }),
          "the heading turns");
    // The turn rate counts tenths of a degree per second, so 30 degrees per second reads 300.
    Check(PumpUntil(sensors, [] { return zeph::TurnRate == 300; }),
          "at a turn rate of 30 degrees per second");

    Check(Command(sensors, "show", "frames sent"), "show is answered");
    // The search starts from the last circle line, because "negative-g on" already stands earlier
    // in the output, in the answer to the command that set it.
    const size_t shown = sensors.Output().rfind("circle at 30 degrees per second;");
    Check(shown != std::string::npos && sensors.Output().find("negative-g on", shown) != std::string::npos,
          "show tells the flight, the status bits and the counts");
    sensors.Send("quit\n");
    Check(sensors.WaitFor(15) == 0, "quit stops it with status 0");
    Check(sensors.Printed("zeph-sensors: frames sent"), "and prints the counts");
    e2e::DisconnectLine();
}

void BadConsoleLines(const std::string& program) {
    // The answers are matched as parts of the output, so a long one may be cut short here. The two
    // g cases show its two forms: 300.0 has a decimal point and is checked in g, 70000 has none
    // and is checked as a raw value.
    const struct {
        std::string line;
        std::string answer;
    } cases[] = {
        {"heading 400", "error: heading 400: must be 0..359"},
        {"pitch up", "error: pitch up: must be a number -90..90"},
        {"delay 1.5", "error: delay 1.5: must be a whole number 0..60000"},
        {"g 300.0", "error: g 300.0: must be 0..255.99 in g"},
        {"g 70000", "error: g 70000: must be 0..65535 raw"},
        {"range maybe", "error: range maybe: must be off or on"},
        {"silent both", "error: silent both: must be attitude, compass or none"},
        {"bank", "error: bank takes one value: bank DEG"},
        {"show all", "error: show takes no value"},
        {"fly", "error: unknown command 'fly'; commands: heading DEG,"},
        // What a terminal would act on comes back escaped.
        {"pitch \x1b[2J", "error: pitch \\x1b[2J: must be a number -90..90"},
        {std::string(2000, 'x'), "error: a line of more than 1024 characters"},
        {"\x1b[2J 5", "error: unknown command '\\x1b[2J'"},
        {"frame E5 0", "error: frame: '0' is not hex bytes (two hex digits each)"},
        {"burst 2", "error: burst N needs what to send: burst N FORM"},
    };
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--heading", "10"});
    Check(up, "zeph-sensors started");
    if (!up) return;
    for (const auto& c : cases) {
        Check(Command(sensors, c.line, c.answer), "a bad line gets: " + c.answer);
    }
    // The total catches surplus answers, which the loop above would not notice: the line of 2000
    // characters, for one, must give a single error and not one for each piece of it.
    Check(sensors.CountPrinted("error: ") == static_cast<int>(std::size(cases)),
          "one answer to each bad line");
    // The start heading was 10, so 45 can come only from a command carried out after the bad
    // lines.
    Check(Command(sensors, "heading 45", "ok: heading 45") &&
              PumpUntil(sensors, [] { return zeph::Heading == 45; }),
          "nothing stopped: the next command works");
    // Closing the input is not a quit: the process has to say so and still be running, which is
    // why it is interrupted afterwards.
    sensors.CloseInput();
    Check(sensors.WaitForPrinted("no more console input") && sensors.Running(),
          "the end of input stops nothing");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before a process is started to read it. A file of the same name is replaced.
    std::ofstream(path) << text;
    return path;
}

void ScenarioSteps(const std::string& program, const std::string& dir) {
    // Each step sets a value of its own, so that each stays to be seen
    // however late this test looks. A quarter of a second apart: the
    // sensors send ten messages a second.
    const std::string path = WriteFile(dir, "steps.txt",
                                       "# Three steps, in order.\n"
                                       "at 0.25 heading 100\n"
                                       "\n"
                                       "at 0.5   pitch 20   \n"
                                       "at 0.75 bank 20 # level no more\n");
    // Taken before the process starts, so the times measured here include its start and are not
    // shorter than its own. The lower bounds checked below therefore hold on a slow machine too.
    const auto started = std::chrono::steady_clock::now();
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--heading", "10", "--scenario", path});
    Check(up, "zeph-sensors started with a scenario");
    if (!up) return;
    const auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    double heading = -1, pitch = -1, bank = -1;
    Check(PumpUntil(
              sensors,
              [&] {
                  // Each time is kept at the first sight of its value, with -1 for not seen yet.
                  // The wait ends on the bank alone; a heading or pitch that was missed stays at
                  // -1 and fails the check of the earliest times.
                  if (heading < 0 && zeph::Heading == 100) heading = since();
                  if (pitch < 0 && zeph::Pitch == 20) pitch = since();
                  if (bank < 0 && zeph::Bank == 20) bank = since();
                  return bank >= 0;
              },
              60),
          "the last step arrives");
    Check(heading >= 0.25 && pitch >= 0.5 && bank >= 0.75, "no step arrives before its time");
    // Equal times are allowed, because two steps may both have arrived by the time the condition
    // is next evaluated.
    Check(heading <= pitch && pitch <= bank, "the steps arrive in order");
    const std::string& out = sensors.Output();
    // The printed form has one blank between the parts and neither the trailing blanks nor the
    // comment of the file's lines, so this also checks how the command text was trimmed.
    const size_t first = out.find("at 0.25: heading 100: ok: heading 100");
    const size_t second = out.find("at 0.5: pitch 20: ok: pitch 20");
    const size_t third = out.find("at 0.75: bank 20: ok: bank 20");
    // The second needs no test of its own against npos: if it is missing, it is npos, and the
    // third, which was found, cannot be greater.
    Check(first != std::string::npos && second > first && third != std::string::npos && third > second,
          "each step is printed with its time and answer, in order");
    Check(sensors.Running(), "it runs on after the last step");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

void BadScenarios(const std::string& program, const std::string& dir) {
    const struct {
        const char* name;
        std::string text;
        std::string message; // after "zeph-sensors: FILE"
    } cases[] = {
        {"value", "at 1 heading 10\nat 2 heading 400\n", ":2: heading 400: must be 0..359"},
        {"command", "# first\nat 1 fly\n", ":2: unknown command 'fly'; commands: heading DEG"},
        {"no at", "at 1 heading 10\n\nbank 30\n", ":3: a line is 'at SECONDS COMMAND', not 'bank 30'"},
        {"time", "at soon bank 3\n", ":1: at soon: must be a number 0..86400"},
        {"no command", "at 3\n", ":1: at 3 needs a command"},
        {"order", "at 5 bank 1\nat 2 bank 2\n", ":2: at 2 comes before line 1 (at 5)"},
        {"extra value", "at 1 quit now\n", ":1: quit takes no value"},
        {"bytes", "at 1 frame E5 0A\nat 2 badframe E5 0X\n",
         ":2: badframe: '0X' is not hex bytes (two hex digits each)"},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, which works because the process of the case
        // before has been waited for.
        const std::string path = WriteFile(dir, "bad.txt", c.text);
        e2e::SensorProcess sensors;
        sensors.Start(program, {"--scenario", path});
        const int status = sensors.WaitFor(15);
        // The missing "pseudo-terminal" line is the sign that the file was refused before the line
        // was opened.
        Check(status == 2 && sensors.Printed("zeph-sensors: " + path + c.message) &&
                  !sensors.Printed("pseudo-terminal"),
              std::string("a bad scenario (") + c.name +
                  ") is named with its line before anything runs, status 2");
    }
    e2e::SensorProcess missing;
    missing.Start(program, {"--scenario", dir + "/none.txt"});
    Check(missing.WaitFor(15) == 2 && missing.Printed("cannot read " + dir + "/none.txt"),
          "a missing scenario file: status 2");
    // One byte beyond the limit is refused before it fills memory; a device
    // without an end and a FIFO without a writer are refused at once.
    const std::string large = WriteFile(dir, "large.txt", "");
    // Growing the file by its length spares writing 16 MB: the added bytes read as zeros. The size
    // is 16 * 1,048,576 + 1 = 16,777,217 bytes, the smallest that is too long.
    const bool grown = truncate(large.c_str(), static_cast<off_t>(sensors::Scenario::MaxBytes + 1)) == 0;
    const std::string fifo = dir + "/fifo.txt";
    // Opening a FIFO for reading normally blocks until a writer comes, so a process that simply
    // opened this one would hang, and the wait below would not give status 2.
    const bool made = mkfifo(fifo.c_str(), 0600) == 0;
    const struct {
        std::string path;
        std::string reason;
    } unread[] = {
        {large, "longer than 16 MB, the most a scenario may hold"},
        {"/dev/zero", "is a device, not a regular file"},
        {fifo, "is a FIFO, not a regular file"},
    };
    for (const auto& u : unread) {
        e2e::SensorProcess sensors;
        sensors.Start(program, {"--scenario", u.path});
        // The results of the set-up are part of the check, so a file that could not be grown or a
        // FIFO that could not be made shows as a failure.
        Check(grown && made && sensors.WaitFor(15) == 2 &&
                  sensors.Printed("zeph-sensors: cannot read " + u.path + ": " + u.reason) &&
                  !sensors.Printed("pseudo-terminal"),
              "a scenario that cannot be read (" + u.path + "): status 2, " + u.reason);
        if (u.path == large) continue; // a trace may hold more
        e2e::SensorProcess replay;
        replay.Start(program, {"--replay", u.path});
        Check(grown && made && replay.WaitFor(15) == 2 &&
                  replay.Printed("zeph-sensors: cannot read the trace " + u.path + ": " + u.reason) &&
                  !replay.Printed("pseudo-terminal"),
              "a trace to replay that cannot be read (" + u.path + "): status 2");
    }
    std::remove(fifo.c_str());
}

// The bytes that came in on the line from index `from` on.
std::vector<unsigned char> BytesSince(std::size_t from) {
    const std::vector<unsigned char>& all = e2e::ReceivedBytes();
    // The start is held to the size, so an index past the end gives an empty result rather than an
    // invalid range.
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

std::string TraceText(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened gives an empty string, and the searches in it then fail.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BytesByHand(const std::string& program, const std::string& dir) {
    // Heading 300, tilt mode 2, to the display: A5^E5^04^32^2C^01^02 = 59.
    const std::vector<unsigned char> good{0x82, 0xE5, 0x04, 0x32, 0x2C, 0x01, 0x02, 0x59, 0x83};
    std::vector<unsigned char> spoilt = good;
    // Index 7 is the check byte. 0xA6 is 0x59 with its bits inverted, so the frame is wrong in
    // that byte alone and keeps its length and its ends.
    spoilt[7] = 0xA6;
    const std::string trace = dir + "/by-hand.trace";
    e2e::SensorProcess waiting;
    waiting.Start(program, {"--heading", "10"});
    Check(waiting.WaitForPrinted("pseudo-terminal") && Command(waiting, "frame E5 0A", "error: "),
          "zeph-sensors started, no display yet");
    Check(waiting.Printed("error: no display on the line; nothing sent"),
          "without a display nothing is sent");
    Check(waiting.InterruptAndWait(15) == 0, "zeph-sensors stops");

    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--heading", "10", "--trace", trace});
    Check(up, "zeph-sensors started");
    if (!up) return;
    Check(PumpUntil(sensors, [] { return zeph::Heading == 10; }), "heading 10 arrives");
    // With streaming stopped, the bytes and frame counts that follow come from the commands alone,
    // which the exact comparisons below depend on.
    Check(Command(sensors, "rate 0", "ok: rates attitude 0 heading 0"), "the sensors stop streaming");
    // Whatever was already on its way has come in once these bytes have.
    const std::vector<unsigned char> ack{0x82, 0xE5, 0x01, 0x0A, 0x4B, 0x83};
    // Noted before the command, since its bytes can come in while its answer is still awaited.
    std::size_t mark = e2e::ReceivedBytes().size();
    Check(Command(sensors, "send 82 E5 01 0A 4B 83", "ok: sent 6 bytes: 82 E5 01 0A 4B 83"),
          "send is answered");
    Check(PumpUntil(sensors,
                    [&] {
                        const std::vector<unsigned char> got = BytesSince(mark);
                        // Only the last six bytes are compared, as streamed frames still under way
                        // may come in ahead of them. The size is tested first because end() - 6
                        // needs at least six bytes.
                        return got.size() >= ack.size() && std::equal(ack.begin(), ack.end(), got.end() - 6);
                    }),
          "send puts its bytes on the line as given");

    mark = e2e::ReceivedBytes().size();
    const e2e::LineFrames before = e2e::ReceivedFrames();
    Check(Command(sensors, "badframe E5 32 2C 01 02", "ok: sent 9 bytes: 82 E5 04 32 2C 01 02 A6 83"),
          "badframe is answered with its bytes");
    Check(PumpUntil(sensors, [&] { return BytesSince(mark).size() >= spoilt.size(); }) &&
              BytesSince(mark) == spoilt,
          "badframe reaches the line byte for byte");
    // The frame carried heading 300, so a heading still at 10 shows that it was not taken.
    Check(e2e::ReceivedFrames().spoilt == before.spoilt + 1 && zeph::Heading == 10,
          "the spoilt frame is counted as such and the unit drops it");

    mark = e2e::ReceivedBytes().size();
    Check(Command(sensors, "frame E5 32 2C 01 02", "ok: sent 9 bytes: 82 E5 04 32 2C 01 02 59 83"),
          "frame is answered with its bytes");
    Check(PumpUntil(sensors, [] { return zeph::Heading == 300; }) && BytesSince(mark) == good,
          "frame reaches the line byte for byte and the unit takes it");

    mark = e2e::ReceivedBytes().size();
    const unsigned long goodBefore = e2e::ReceivedFrames().good;
    Check(Command(sensors, "burst 3 frame E5 0A", "ok: sent 18 bytes"), "burst is answered");
    // The six bytes of the frame three times over make 18. Counting good frames as well shows that
    // the copies are told apart although no pause lies between them.
    Check(PumpUntil(sensors, [&] { return e2e::ReceivedFrames().good == goodBefore + 3; }) &&
              BytesSince(mark).size() == 18,
          "burst sends its frame three times back to back");
    // The burst counts once, not three times: send, badframe, frame and burst make 4.
    Check(sensors.InterruptAndWait(15) == 0 && sensors.Printed("sent by hand 4"),
          "zeph-sensors stops and counts what was sent by hand");
    e2e::DisconnectLine();
    // Read after the process has ended, when it has no more to write to its trace.
    const std::string text = TraceText(trace);
    Check(text.find(" rx 82 E5 04 32 2C 01 02 A6 83 # compass sensor → display | heading + tilt") !=
                  std::string::npos &&
              text.find(" rx 82 E5 04 32 2C 01 02 59 83 #") != std::string::npos,
          "its trace shows what was sent by hand");
}

// A second of the sensors' own lasting 10 ms: their messages come a hundred
// times as often, more than the line carries, while the line keeps its pace
// and leaves frames out; a scenario's step 110 s into their clock comes 1.1 s
// into the wall's.
void ASecondOfTheirOwn(const std::string& program, const std::string& dir) {
    const std::string path = WriteFile(dir, "quit.txt", "at 110 quit\n");
    e2e::SensorProcess sensors;
    // The drop policy is asked for because frames are left out only under it; the queue policy
    // would send them all later. The 50 ms in the message below is DropBacklogUs.
    const bool up =
        StartAndConnect(sensors, program, {"--second", "10ms", "--overload", "drop", "--scenario", path});
    Check(up, "zeph-sensors started with a second of 10 ms");
    if (!up) return;
    // The first wait keeps the line served while the process runs; the second then fetches its
    // exit status.
    Check(PumpUntil(
              sensors, [&] { return !sensors.Running(); }, 60) &&
              sensors.WaitFor(15) == 0,
          "the scenario's quit at 110 s of the sensors' clock ends them, status 0");
    Check(sensors.Printed("at 110: quit: ok: quit"), "the step is told at its time on their clock");
    Check(
        sensors.Printed(" B/s on a 1,920 B/s line; frames that find the line more than 50 ms behind are left "
                        "out") &&
            sensors.Printed("zeph-sensors: frames left out for a full line "),
        "their messages offer more than the line carries, and frames are left out");
    e2e::DisconnectLine();
}

// START CAL as the compass setup page sends it.
zeph::PageRoutine PushCalibrationItem() {
    // Sets the state the page works from and calls the page once, as a push on its item would. The
    // same push starts or stops a calibration, depending on whether one is running, and the page
    // it leads to tells which: MainDisplayPage after a start, DonePage after a stop.
    zeph::CompassInFlight = 1;
    zeph::CurrentPage = zeph::CompassSetupPage;
    zeph::Cursor = 6;
    zeph::EditMode = 0;
    zeph::PendingEvent = zeph::EvPush;
    zeph::CompassSetupPage();
    return zeph::CurrentPage;
}

void InFlightCalibration(const std::string& program) {
    e2e::SensorProcess sensors;
    // Four times as fast: 120 headings and 8 attitude messages a second of
    // the wall's fill two thirds of the line.
    const bool up = StartAndConnect(
        sensors, program,
        {"--heading", "10", "--heading-rate", "30", "--attitude-rate", "2", "--second", "250ms"},
        zeph::ResetSettings);
    Check(up, "zeph-sensors started");
    if (!up) return;
    Check(PumpUntil(sensors, [] { return zeph::HeadingFromCompass == 1; }), "headings arrive");

    // The sensors fly their own circle while the calibration runs.
    Check(PushCalibrationItem() == zeph::MainDisplayPage && zeph::CompassCalibrating == 1,
          "START CAL is answered");
    Check(sensors.WaitForPrinted("in-flight calibration: flying a circle"), "the sensors start a circle");
    // FIT is in tenths of a percent, 1000 when full. Two thirty-sixths of that, 2000 / 36, is 55
    // in whole numbers, or 5.5%.
    Check(PumpUntil(sensors, [] { return zeph::CalCount >= 3 && zeph::CalFitTenths >= 2 * 1000 / 36; }),
          "COUNT and FIT grow during the circle");
    Check(PushCalibrationItem() == zeph::DonePage && zeph::CompassCalibrating == 0, "STOP CAL is answered");
    Check(sensors.WaitForPrinted("in-flight calibration stopped"), "the sensors end their circle");
    // The first circle must be over before circle 90 is sent, or the turn seen next could still be
    // the old one.
    Check(PumpUntil(sensors, [] { return zeph::TurnRate == 0; }), "and hold their values again");

    // A faster circle of one's own is kept; a full one reads 100.0%.
    Check(Command(sensors, "circle 90", "ok: circle at 90 degrees per second"), "circle 90 is answered");
    // The push comes first in the condition, so the count and the fit are read after it. Both had
    // grown in the first calibration, so zeros show that they were reset.
    Check(PushCalibrationItem() == zeph::MainDisplayPage && zeph::CalCount == 0 && zeph::CalFitTenths == 0,
          "the next START CAL counts from 0");
    zeph::i32 fit = 0;
    bool growing = true;
    Check(PumpUntil(
              sensors,
              [&] {
                  // One fall in FIT makes growing false for good, whatever follows, and fit keeps
                  // the last value seen for the next comparison.
                  growing = growing && zeph::CalFitTenths >= fit;
                  fit = zeph::CalFitTenths;
                  return fit == 1000;
              },
              60),
          "a full circle reads 100.0%");
    Check(growing && zeph::CalCount >= 36, "FIT only grew, COUNT counted every heading");
    // The one line printed is from the first calibration. A second would mean that START CAL had
    // replaced circle 90 with a circle of its own.
    Check(sensors.CountPrinted("in-flight calibration: flying a circle") == 1,
          "the circle of one's own is kept");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

} // namespace

// A recording that can no longer be written (a full disk, here the file
// size limit) is told at once, in one line, and ends zeph-sensors with
// status 2: it was killed without a word, or recorded on, telling at exit.
void RecordingPastTheFileSizeLimit(const std::string& program, const std::string& dir) {
    const std::string trace = dir + "/limited.trace";
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered. The hard one stays as it was, so the old soft limit can be
    // set again without privileges.
    const rlimit limit{2048, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    e2e::SensorProcess sensors;
    const bool started = sensors.Start(program, {"--heading", "10", "--record", trace});
    // The child took over the limit when it was started. It is lifted here at once, so that files
    // this test writes itself are not cut off.
    setrlimit(RLIMIT_FSIZE, &before);
    e2e::InstallLineHost();
    const bool up = started && PumpUntil(sensors, [&] { return !sensors.PseudoTerminal().empty(); }) &&
                    e2e::ConnectLine(sensors.PseudoTerminal());
    Check(up, "zeph-sensors started, recording");
    if (!up) return;
    PumpUntil(sensors, [&] { return !sensors.Running(); });
    const int status = sensors.WaitFor(15);
    // A write past the limit also raises SIGXFSZ, which by default ends the process, so the
    // message and status 2 can appear only if the process outlives the signal.
    const std::string told =
        "zeph-sensors: the trace " + trace + " was not written whole: File too large; stopping\n";
    // At most the last 400 characters of output go into the check's text; the minimum keeps the
    // start at 0 when there are fewer.
    Check(status == 2 && sensors.CountPrinted(told) == 1,
          "a recording past the file size limit is told at once, status 2 (was " + std::to_string(status) +
              "): " +
              sensors.Output().substr(sensors.Output().size() -
                                      std::min<std::size_t>(400, sensors.Output().size())));
    e2e::DisconnectLine();
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-console-end-to-end PATH-OF-ZEPH-SENSORS\n");
        return 2;
    }
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it. dir
    // points into this array, which must outlive the tests that use it.
    char dirTemplate[] = "/tmp/zeph-console-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (dir == nullptr) return 2;
    ValuesFromTheConsole(argv[1]);
    BadConsoleLines(argv[1]);
    ScenarioSteps(argv[1], dir);
    ASecondOfTheirOwn(argv[1], dir);
    BadScenarios(argv[1], dir);
    InFlightCalibration(argv[1]);
    BytesByHand(argv[1], dir);
    RecordingPastTheFileSizeLimit(argv[1], dir);
    // With an error code remove_all does not throw for files it cannot remove, so the summary
    // still decides the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return e2e::Summary();
}

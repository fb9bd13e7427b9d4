// The setup pages against the real zeph-sensors over a pseudo-terminal: every
// command a page sends is answered and leads to its page (DONE for most); with
// the sensors silent, each ends in COMMS ERROR. Exits 0 when every check holds.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "e2e_checks.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "pty_host.h"
#include "sensor_process.h"
#include "unit/run_loop.h"

namespace {

using e2e::Check;
using e2e::PumpUntil;
using e2e::StartAndConnect;
using zeph::PageRoutine;
using zeph::u8;

// One request as a page makes it: the page with its cursor gets the key.
struct Request {
    const char* name;
    PageRoutine page;
    u8 cursor;
    u8 event;
    void (*prepare)();
    PageRoutine answered; // where the page goes when the sensor answers
    // What the sensors print for it: the bytes and the monitor's name of the
    // command, with its value.
    const char* printed;
};

void InFlight() {
    zeph::CompassInFlight = 1;
}
void Calibrating() {
    zeph::CompassInFlight = 1;
    zeph::CompassCalibrating = 1;
}

const std::vector<Request> Requests = {
    {"bump factor", zeph::BumpFactorPage, 0, zeph::EvPush, [] { zeph::BumpFactorIndex = 4; }, zeph::DonePage,
     "attitude <- 53 9 244 1: bump factor 500"},
    {"slew factor", zeph::SlewFactorPage, 0, zeph::EvPush, [] { zeph::SlewFactorIndex = 2; }, zeph::DonePage,
     "attitude <- 53 16 200 0: slew factor 200"},
    {"turn and bank source", zeph::TurnBankSourcePage, 1, zeph::EvPush, nullptr, zeph::DonePage,
     "attitude <- 53 6 4 4: turn and bank source gyro"},
    {"START CAL", zeph::CompassSetupPage, 6, zeph::EvPush, InFlight, zeph::MainDisplayPage,
     "compass  <- 52 50: start in-flight calibration"},
    {"STOP CAL", zeph::CompassSetupPage, 6, zeph::EvPush, Calibrating, zeph::DonePage,
     "compass  <- 52 51: stop in-flight calibration"},
    {"deviation calibration start", zeph::DevCalConfirmPage, 7, zeph::EvF1, nullptr, zeph::DevCalTurnPage,
     "compass  <- 52 2: start deviation calibration"},
    {"deviation calibration DONE", zeph::DevCalTurnPage, 7, zeph::EvF2, nullptr, zeph::DonePage,
     "compass  <- 52 3: end deviation calibration (DONE key)"},
    {"deviation calibration start again", zeph::DevCalConfirmPage, 7, zeph::EvF1, nullptr,
     zeph::DevCalTurnPage, "compass  <- 52 2: start deviation calibration"},
    {"deviation calibration push", zeph::DevCalTurnPage, 6, zeph::EvPush, nullptr, zeph::DonePage,
     "compass  <- 52 4: end deviation calibration (push button)"},
    {"clear deviation calibration", zeph::ClearDevCalPage, 8, zeph::EvF1, nullptr, zeph::DonePage,
     "compass  <- 52 1: clear deviation calibration"},
    {"SET NORTH", zeph::AlignmentPage, 1, zeph::EvPush, nullptr, zeph::DonePage,
     "compass  <- 52 21 0: align SET NORTH"},
    {"SET SOUTH", zeph::AlignmentPage, 2, zeph::EvPush, nullptr, zeph::DonePage,
     "compass  <- 52 21 1: align SET SOUTH"},
    {"SET EAST", zeph::AlignmentPage, 3, zeph::EvPush, nullptr, zeph::DonePage,
     "compass  <- 52 21 2: align SET EAST"},
    {"SET WEST", zeph::AlignmentPage, 4, zeph::EvPush, nullptr, zeph::DonePage,
     "compass  <- 52 21 3: align SET WEST"},
    {"CLR ALIGNMENT", zeph::AlignmentPage, 5, zeph::EvPush, nullptr, zeph::DonePage,
     "compass  <- 52 21 4: align CLR ALIGNMENT"},
};

PageRoutine Run(const Request& r) {
    zeph::CurrentPage = r.page;
    zeph::Cursor = r.cursor;
    zeph::EditMode = 0;
    if (r.prepare != nullptr) r.prepare();
    zeph::PendingEvent = r.event;
    zeph::CurrentPage();
    return zeph::CurrentPage;
}

void AnsweringSensors(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--rate", "20"}, zeph::ResetSettings);
    Check(up, "zeph-sensors started and its pseudo-terminal opened");
    if (!up) return;
    Check(PumpUntil(sensors, [] { return zeph::AttitudeValid == 1 && zeph::CompassValid == 1; }),
          "attitude and heading data arrive");

    for (const Request& r : Requests) {
        const PageRoutine next = Run(r);
        Check(next == r.answered, std::string(r.name) + " is answered");
        if (r.page == zeph::DevCalConfirmPage) {
            // The live view follows the raw data the sensor now sends.
            zeph::CalDataReceived = 0;
            Check(PumpUntil(sensors, [] { return zeph::CalDataReceived == 1 && zeph::CalEwMax > 0; }),
                  "raw data keep coming during the calibration");
        }
    }
    Check(zeph::CompassCalibrating == 0, "the in-flight calibration was started and stopped");
    // Each command was printed before it was answered: once the last line
    // has come, every one before it has.
    PumpUntil(sensors, [&] { return sensors.Printed(Requests.back().printed); });
    for (const Request& r : Requests)
        Check(sensors.Printed(r.printed), std::string("the sensors print ") + r.printed);

    // Tilt compensation: sent once, unanswered, reported back in heading messages.
    zeph::CompassInFlight = 0;
    zeph::TiltComp = 2;
    zeph::CurrentPage = zeph::CompassSetupPage;
    zeph::Cursor = 6;
    zeph::EditMode = 1;
    zeph::PendingEvent = zeph::EvKnobRight;
    zeph::CompassSetupPage();
    Check(zeph::TiltComp == 3 && zeph::CurrentPage == zeph::CompassSetupPage,
          "TILT COMP steps to 3D G at once");
    Check(
        PumpUntil(sensors, [&] { return sensors.Printed("compass  <- 52 10 3: tilt compensation mode 3"); }),
        "the sensors hear the tilt command");
    zeph::TiltComp = 0;
    Check(PumpUntil(sensors, [] { return zeph::TiltComp == 3; }),
          "heading messages report the new tilt mode");

    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

void SilentSensors(const std::string& program) {
    e2e::SensorProcess sensors;
    const bool up = StartAndConnect(sensors, program, {"--silent", "attitude", "--silent", "compass"},
                                    zeph::ResetSettings);
    Check(up, "zeph-sensors started with both sensors silent");
    if (!up) return;
    // Nothing comes on the line, so the display never waits for a frame
    // before it sends: the timer may tick every pass (a pass waits 5 ms for
    // bytes). A sensor answers within about 10 ms; 20 ticks of 5 ms still
    // leave it ten times that, and the 15 timeouts take 1.5 s instead of 30.
    e2e::TickFast(std::chrono::milliseconds(5));
    for (const Request& r : Requests) {
        zeph::CompassCalibrating = 0;
        const u8 calibrating = r.prepare == Calibrating ? 1 : 0;
        const PageRoutine next = Run(r);
        Check(next == zeph::CommsErrorPage && zeph::CommandTicks == 20,
              std::string(r.name) + " ends in COMMS ERROR at tick 20");
        Check(zeph::CompassCalibrating == calibrating, std::string(r.name) + " leaves the calibration flag");
    }
    // However late an answer would come, it would be on the line by now.
    Check(e2e::ReceivedBytes().empty(), "no byte came from the silent sensors");
    Check(sensors.InterruptAndWait(15) == 0, "zeph-sensors stops");
    e2e::DisconnectLine();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-menus-end-to-end PATH-OF-ZEPH-SENSORS\n");
        return 2;
    }
    AnsweringSensors(argv[1]);
    SilentSensors(argv[1]);
    return e2e::Summary();
}

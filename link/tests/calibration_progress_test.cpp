// The calibration box's COUNT and FIT: heading messages and the ten-degree
// sectors they cover since an acknowledged START CAL.
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "link/calibration_progress.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "tests/test_host.h"
#include "unit/run_loop.h"

namespace zeph {
namespace {

using test::Feed;
using test::Frame;
using test::HeadingBody;

// The frame is addressed to this unit, so ReceiveByte hands it on to HandleMessage once its
// checksum and end byte have matched.
void ReceiveHeading(u16 heading) {
    Feed(Frame(DisplayAddress, HeadingBody(heading)));
}

// Set by Begin and null until then, so a test calls Begin before it pushes START CAL.
test::TestHost* Host = nullptr;

// Program start, then the settings of a power-on.
void Begin() {
    Host = &test::FreshHost();
    ResetSettings();
}

// START CAL pushed on the in-flight compass setup page, answered or not.
void PushStartCal(bool answered) {
    CompassInFlight = 1;
    CompassCalibrating = 0;
    CurrentPage = CompassSetupPage;
    Cursor = 6;
    EditMode = 0;
    // The host goes on counting passes from one start to the next, so the answering pass is
    // reckoned from the current count. A fixed number would fit only the first start of a test.
    const int first = Host->passes + 1;
    Host->onEvents = [answered, first](int pass) {
        // Without a tick per pass an unanswered exchange would never reach its time limit.
        TimerTick();
        // The acknowledge has to arrive while events are pumped: CommandExchange clears its flag
        // on entry, so one fed before the push would be lost.
        if (answered && pass == first) test::ReceiveFrame(DisplayAddress, {MsgAck});
    };
    PendingEvent = EvPush;
    CompassSetupPage();
    Host->onEvents = nullptr;
}

void StartCalibration() {
    PushStartCal(true);
}

TEST(CalibrationProgress, AFullCircleReadsOneHundredPerCent) {
    Begin();
    // What an earlier calibration left.
    CalCount = 40;
    CalFitTenths = 500;
    CalSectorSeen[3] = 1;
    StartCalibration();
    ASSERT_EQ(CompassCalibrating, 1);
    EXPECT_EQ(CalCount, 0);
    EXPECT_EQ(CalFitTenths, 0);

    i32 fit = 0;
    i32 messages = 0;
    // Steps of 5 degrees put two messages in each ten-degree sector: 72 messages for 36 sectors.
    // Starting at 90 takes the circle through north on the way.
    for (u16 heading = 90; heading < 90 + 360; heading += 5) {
        ReceiveHeading(heading % 360);
        ++messages;
        EXPECT_EQ(CalCount, messages);
        EXPECT_GE(CalFitTenths, fit) << "FIT never shrinks";
        fit = CalFitTenths;
        // Headings 90 to 265 cover sectors 9 to 26, which is 18 of 36, or 500 tenths of a per
        // cent.
        if (heading == 90 + 175) {
            EXPECT_EQ(CalFitTenths, 500) << "half a circle";
        }
    }
    EXPECT_EQ(CalFitTenths, 1000);
    EXPECT_EQ(CalCount, 72);

    // The next start counts from nothing again.
    StartCalibration();
    EXPECT_EQ(CalCount, 0);
    EXPECT_EQ(CalFitTenths, 0);
    ReceiveHeading(0);
    EXPECT_EQ(CalFitTenths, 1000 / 36);
}

TEST(CalibrationProgress, OnlyHeadingMessagesDuringACalibrationCount) {
    // FIT is scaled before it is divided: three sectors give 3 * 1000 / 36 = 83, not three times
    // 27. Headings 0 and 9 share a sector, while 359 lies in the last one.
    const struct {
        const char* name;
        u8 calibrating;
        std::vector<test::Bytes> bodies;
        i32 count, fit;
    } cases[] = {
        {"one sector twice", 1, {HeadingBody(0), HeadingBody(9)}, 2, 27},
        {"three sectors", 1, {HeadingBody(0), HeadingBody(10), HeadingBody(359)}, 3, 83},
        {"360 is north", 1, {HeadingBody(360), HeadingBody(5)}, 2, 27},
        {"a wild heading is brought into range", 1, {HeadingBody(65535)}, 1, 27},
        {"no heading in the message", 1, {{MsgCompassHeading, 90}}, 0, 0},
        {"raw data and acknowledges",
         1,
         {{MsgAck}, {MsgCompassRaw, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
         0,
         0},
        {"the heading of an attitude message",
         1,
         {{MsgAttitude, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 45, 0, 0, 0}},
         0,
         0},
        {"no calibration running", 0, {HeadingBody(0), HeadingBody(100)}, 0, 0},
    };
    Begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartCalibration();
        // Set after the start, because an acknowledged start turns calibrating on.
        CompassCalibrating = c.calibrating;
        for (const test::Bytes& body : c.bodies)
            Feed(Frame(DisplayAddress, body));
        EXPECT_EQ(CalCount, c.count);
        EXPECT_EQ(CalFitTenths, c.fit);
    }
}

TEST(CalibrationProgress, AnUnansweredStartKeepsTheLastProgress) {
    Begin();
    StartCalibration();
    ReceiveHeading(100);
    // Progress is cleared by the acknowledge, not by the push, so the one heading received before
    // still counts.
    PushStartCal(false);
    EXPECT_EQ(CurrentPage, CommsErrorPage);
    EXPECT_EQ(CalCount, 1);
    EXPECT_EQ(CalFitTenths, 27);
}

} // namespace
} // namespace zeph

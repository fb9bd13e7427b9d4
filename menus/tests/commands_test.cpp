// Every command a menu page sends: its bytes on the line, the answer it waits
// for, and the page that follows with an answer and without one.
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "tests/test_host.h"
#include "unit/run_loop.h"

namespace zeph {
namespace {

struct CommandCase {
    const char* name;
    PageRoutine page;
    u8 cursor;
    void (*prepare)();
    u8 event;
    std::vector<u8> packet; // address and body of the command
    std::vector<u8> answer; // body of the message that answers it
    PageRoutine answeredPage;
    u8 nextCursor;
    PageRoutine returnPage;
};

// The bytes of one transmission: the claim byte, then the frame.
std::vector<u8> Transmission(const std::vector<u8>& packet) {
    return test::Transmission(packet[0], std::vector<u8>(packet.begin() + 1, packet.end()));
}

std::vector<u8> Copies(const std::vector<u8>& packet, int count) {
    std::vector<u8> all;
    const std::vector<u8> one = Transmission(packet);
    for (int i = 0; i < count; ++i)
        all.insert(all.end(), one.begin(), one.end());
    return all;
}

void Calibrating() {
    CompassCalibrating = 1;
}
void BumpHigh() {
    BumpFactorIndex = 3;
}
void BumpHighest() {
    BumpFactorIndex = 4;
}

const std::vector<u8> Ack{MsgAck};
const std::vector<u8> RawData{MsgCompassRaw, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<u8> HeadingMessage{MsgCompassHeading, 90, 0, 1};

const std::vector<CommandCase> Cases = {
    {"bump factor 300",
     BumpFactorPage,
     0,
     BumpHigh,
     EvPush,
     {230, 53, 9, 44, 1},
     Ack,
     DonePage,
     4,
     HorizonSetupPage},
    {"bump factor 500",
     BumpFactorPage,
     0,
     BumpHighest,
     EvPush,
     {230, 53, 9, 0xF4, 0x01},
     Ack,
     DonePage,
     4,
     HorizonSetupPage},
    {"slew factor 50",
     SlewFactorPage,
     0,
     nullptr,
     EvPush,
     {230, 53, 16, 50, 0},
     Ack,
     DonePage,
     5,
     HorizonSetupPage},
    {"source BANK",
     TurnBankSourcePage,
     0,
     nullptr,
     EvPush,
     {230, 53, 6, 0, 0},
     Ack,
     DonePage,
     6,
     HorizonSetupPage},
    {"source GYRO",
     TurnBankSourcePage,
     1,
     nullptr,
     EvPush,
     {230, 53, 6, 4, 4},
     Ack,
     DonePage,
     6,
     HorizonSetupPage},
    {"START CAL",
     CompassSetupPage,
     6,
     nullptr,
     EvPush,
     {228, 52, 50},
     Ack,
     MainDisplayPage,
     6,
     CompassSetupPage},
    {"STOP CAL", CompassSetupPage, 6, Calibrating, EvPush, {228, 52, 51}, Ack, DonePage, 6, CompassSetupPage},
    {"start deviation calibration",
     DevCalConfirmPage,
     7,
     nullptr,
     EvF1,
     {228, 52, 2},
     RawData,
     DevCalTurnPage,
     7,
     CompassSetupPage},
    {"end calibration with DONE",
     DevCalTurnPage,
     7,
     nullptr,
     EvF2,
     {228, 52, 3},
     HeadingMessage,
     DonePage,
     7,
     CompassSetupPage},
    {"end calibration with the push",
     DevCalTurnPage,
     6,
     nullptr,
     EvPush,
     {228, 52, 4},
     HeadingMessage,
     DonePage,
     6,
     CompassSetupPage},
    {"clear deviation calibration",
     ClearDevCalPage,
     8,
     nullptr,
     EvF1,
     {228, 52, 1},
     Ack,
     DonePage,
     8,
     CompassSetupPage},
    {"SET NORTH", AlignmentPage, 1, nullptr, EvPush, {228, 52, 21, 0}, Ack, DonePage, 1, AlignmentPage},
    {"SET SOUTH", AlignmentPage, 2, nullptr, EvPush, {228, 52, 21, 1}, Ack, DonePage, 2, AlignmentPage},
    {"SET EAST", AlignmentPage, 3, nullptr, EvPush, {228, 52, 21, 2}, Ack, DonePage, 3, AlignmentPage},
    {"SET WEST", AlignmentPage, 4, nullptr, EvPush, {228, 52, 21, 3}, Ack, DonePage, 4, AlignmentPage},
    {"CLR ALIGNMENT", AlignmentPage, 5, nullptr, EvPush, {228, 52, 21, 4}, Ack, DonePage, 5, AlignmentPage},
};

// Starts the case's frame with the timer ticking once per event pass.
test::TestHost& Start(const CommandCase& c) {
    auto& host = test::FreshHost();
    host.connected = true;
    ResetSettings();
    if (c.prepare != nullptr) c.prepare();
    CurrentPage = c.page;
    Cursor = c.cursor;
    PendingEvent = c.event;
    return host;
}

TEST(MenuCommands, AnsweredAfterTheSecondCopy) {
    for (const CommandCase& c : Cases) {
        SCOPED_TRACE(c.name);
        static const CommandCase* current;
        current = &c;
        auto& host = Start(c);
        host.onEvents = [](int pass) {
            TimerTick();
            if (pass == 2) test::ReceiveFrame(DisplayAddress, current->answer);
        };
        CurrentPage();
        EXPECT_EQ(host.tx, Copies(c.packet, 2));
        EXPECT_EQ(CurrentPage, c.answeredPage);
        EXPECT_EQ(ReturnPage, c.returnPage);
        EXPECT_EQ(Cursor, c.nextCursor);
        EXPECT_EQ(PendingEvent, EvNone);
    }
}

TEST(MenuCommands, UnansweredEndsInCommsErrorAfterTwentyTicks) {
    for (const CommandCase& c : Cases) {
        SCOPED_TRACE(c.name);
        auto& host = Start(c);
        host.onEvents = [](int) { TimerTick(); };
        CurrentPage();
        EXPECT_EQ(host.tx, Copies(c.packet, 10));
        EXPECT_EQ(CommandTicks, 20);
        EXPECT_EQ(CurrentPage, CommsErrorPage);
        EXPECT_EQ(ReturnPage, c.returnPage);
        EXPECT_EQ(Cursor, c.nextCursor);
    }
}

TEST(MenuCommands, AnAnswerOfTheWrongKindDoesNotCount) {
    // The start of a calibration waits for raw data, its end for a heading.
    for (const CommandCase* c : {&Cases[7], &Cases[8]}) {
        SCOPED_TRACE(c->name);
        auto& host = Start(*c);
        host.onEvents = [](int pass) {
            TimerTick();
            if (pass == 2) test::ReceiveFrame(DisplayAddress, Ack);
            if (pass == 3) test::ReceiveFrame(DisplayAddress, RawData);
        };
        CurrentPage();
        if (c->answer == RawData) {
            EXPECT_EQ(CurrentPage, DevCalTurnPage);
        } else {
            EXPECT_EQ(CurrentPage, CommsErrorPage);
        }
    }
}

TEST(MenuCommands, CalibrationFlagFollowsOnlyAnsweredCommands) {
    const struct {
        u8 before;
        bool answered;
        u8 after;
    } cases[] = {{0, true, 1}, {0, false, 0}, {1, true, 0}, {1, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before) << (c.answered ? " answered" : " silent"));
        auto& host = test::FreshHost();
        ResetSettings();
        CompassCalibrating = c.before;
        Cursor = 6;
        EditMode = 0;
        host.onEvents = c.answered ? [](int pass) {
            TimerTick();
            if (pass == 1) test::ReceiveFrame(DisplayAddress, Ack);
        }
                                   : [](int) { TimerTick(); };
        PendingEvent = EvPush;
        CompassSetupPage();
        EXPECT_EQ(CompassCalibrating, c.after);
    }
}

TEST(MenuCommands, TiltCompensationIsSentOncePerChangeWithoutWaiting) {
    const struct {
        u8 from;
        u8 event;
        u8 to;
    } cases[] = {{1, EvKnobRight, 2}, {3, EvF1, 1},        {1, EvKnobLeft, 3}, {2, EvF2, 1},
                 {7, EvKnobLeft, 6},  {7, EvKnobRight, 1}, {0, EvF2, 3},       {255, EvF1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " event " << int(c.event));
        auto& host = test::FreshHost();
        host.connected = true;
        ResetSettings();
        CompassInFlight = 0;
        TiltComp = c.from;
        Cursor = 6;
        EditMode = 1;
        PendingEvent = c.event;
        CompassSetupPage();
        EXPECT_EQ(TiltComp, c.to);
        EXPECT_EQ(host.tx, Transmission({228, 52, 10, c.to}));
        EXPECT_EQ(host.passes, 0) << "no wait";
        EXPECT_EQ(CurrentPage, nullptr) << "no message page";
    }
}

TEST(MenuCommands, OnlyATiltCompensationChangeIsSentFromTheCompassList) {
    // The other settings stay on the instrument, and entering or leaving
    // edit mode on TILT COMP changes nothing to send.
    const struct {
        u8 inFlight;
        u8 cursor;
        u8 editMode;
        u8 event;
    } cases[] = {{0, 1, 1, EvKnobRight}, {0, 2, 1, EvF1}, {1, 2, 1, EvF2},   {0, 3, 1, EvF2},
                 {0, 4, 1, EvKnobLeft},  {0, 5, 1, EvF1}, {0, 6, 0, EvPush}, {0, 6, 1, EvPush},
                 {0, 6, 0, EvKnobRight}, {1, 6, 1, EvF1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "in flight " << int(c.inFlight) << " item " << int(c.cursor)
                                        << " edit " << int(c.editMode) << " event " << int(c.event));
        auto& host = test::FreshHost();
        host.connected = true;
        ResetSettings();
        CompassInFlight = c.inFlight;
        TiltComp = 1;
        CurrentPage = CompassSetupPage;
        Cursor = c.cursor;
        EditMode = c.editMode;
        PendingEvent = c.event;
        CompassSetupPage();
        EXPECT_TRUE(host.tx.empty());
        EXPECT_TRUE(host.log.empty());
        EXPECT_EQ(TiltComp, 1);
    }
}

TEST(MenuCommands, KeysPressedDuringTheWaitAreLost) {
    auto& host = Start(Cases[11]);
    host.onEvents = [](int pass) {
        TimerTick();
        if (pass == 3) PressF2();
        if (pass == 4) test::ReceiveFrame(DisplayAddress, Ack);
    };
    CurrentPage();
    EXPECT_EQ(CurrentPage, DonePage);
    EXPECT_EQ(PendingEvent, EvNone);
    // The next frame has nothing to act on: the message stays.
    host.onEvents = nullptr;
    CurrentPage();
    EXPECT_EQ(CurrentPage, DonePage);
}

TEST(MenuCommands, ClosingTheWindowEndsTheWaitAtOnce) {
    auto& host = Start(Cases[0]);
    host.onEvents = [](int pass) {
        if (pass == 3) RequestClose();
    };
    CurrentPage();
    EXPECT_EQ(host.passes, 3);
    EXPECT_EQ(CurrentPage, CommsErrorPage);
}

} // namespace
} // namespace zeph

// A saved state's text: everything a host hands in comes back as it was,
// and a state that is not whole and good is refused with a message that
// says what is wrong, leaving the state read into as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/version.h"
#include "core/state.h"
#include "hosting/saved_state.h"
#include "link/calibration_progress.h"
#include "menus/menu.h"
#include "menus/pages.h"
#include "unit/state_table.h"

namespace zeph::hosting {
namespace {

// A state with something other than 0 in each part.
SavedState Sample() {
    // The unit's state is global, so it is reset first to keep values from an earlier test out of
    // the sample. The globals stay changed when this returns.
    ResetAllState();
    CurrentPage = ContrastPage;
    ReturnPage = MainMenuPage;
    MainDisplay = DisplayTurnBank;
    HeadingBug = -123456;
    // The last of the 36 sectors, and below it the first and last bytes of the frame buffer, show
    // a slip at either end of an array.
    CalSectorSeen[35] = 1;
    FrameBuffer[0] = 0xA5;
    FrameBuffer[FrameBufferSize - 1] = 0x5A;
    // These two belong together: a unit that is on but not waiting at the end of a frame is
    // refused, as a case further down checks.
    PowerOnDepth = 1;
    WaitingIn = WaitFrame;
    SavedState s;
    // Has to follow the assignments above, as it carries the globals into the sample.
    TakeUnit(s.unit);
    s.host.clockUs = 3'451'980;
    s.host.timerPhaseMs = 60;
    s.host.passesPerTick = 3;
    s.host.passesSinceTick = 2;
    s.host.keyFast = true;
    // 359 is the top of the heading's range 0..359, and -180 tries a negative number.
    s.host.sliders[0] = 359;
    s.host.sliders[2] = -180;
    s.host.lamp = Lamp::Maroon;
    s.host.picture[17] = 0xFF;
    s.host.portConnected = true;
    s.line.pace = LinePace::Paced;
    // The received lane holds three bytes and three times, because a lane whose counts do not
    // agree is refused. The times lie 520 and 521 microseconds apart, about one byte of ten bits
    // at 19200 baud (520.8).
    s.line.session = {100, 3'451'000, true, {}};
    s.line.session.decoder.rx = {
        {0x82, 0xE5, 0x12}, {3'450'000, 3'450'520, 3'451'041}, 0, {0x07}, 3'449'000, 3'451'041, true};
    s.line.session.decoder.lastCommanded = 0xE6;
    // The length byte read with its stop bit low, the noise a break's zero byte.
    s.line.session.decoder.rx.marks = {monitor::WireMark::None, monitor::WireMark::None,
                                       monitor::WireMark::FramingError};
    s.line.session.decoder.rx.noiseMarks = {{0, monitor::WireMark::Break}};
    // These follow the lane's last byte at 3'451'041 by 521 microseconds each. The second names no
    // mark, and the first test expects it to come back as None.
    s.line.wire = {{3'451'562, monitor::Direction::Rx, 0x37, monitor::WireMark::FramingError},
                   {3'452'083, monitor::Direction::Tx, 0x00}};
    s.line.clock = {3'449'000, 7, 3'452'083};
    // 0.003, -0.04 and 5.76 have no exact binary form, so they come back equal only if the text
    // carries enough digits. The last number needs more than the 53 bits a double holds exactly.
    s.line.faults = {0.003, -0.04, 5.76, 2, 0x0123456789ABCDEFULL};
    s.line.gapUs = 3000;
    return s;
}

// Goes from state to text to state and to text again, then checks single values against the
// numbers given in Sample.
TEST(SavedStateText, GivesBackWhatTheHostHandedIn) {
    const SavedState sample = Sample();
    const std::string text = WriteSavedState(sample);
    SavedState read;
    std::string error;
    ASSERT_TRUE(ReadSavedState(text, read, error)) << error;
    // Equal texts cover what the writer puts out; a field it left out would go unnoticed here,
    // which is why values are checked one by one below.
    EXPECT_EQ(WriteSavedState(read), text);

    // Sample left its values in the globals. Without this reset the checks below could pass even
    // if PutUnit restored nothing.
    ResetAllState();
    PutUnit(read.unit);
    // A page is held as a pointer but saved by name, so the name has to lead back to the address
    // of the same page.
    EXPECT_EQ(CurrentPage, &ContrastPage);
    EXPECT_EQ(ReturnPage, &MainMenuPage);
    EXPECT_EQ(MainDisplay, DisplayTurnBank);
    EXPECT_EQ(HeadingBug, -123456);
    EXPECT_EQ(CalSectorSeen[35], 1);
    EXPECT_EQ(FrameBuffer[FrameBufferSize - 1], 0x5A);
    EXPECT_TRUE(Powered(read));
    EXPECT_EQ(read.host.clockUs, 3'451'980);
    EXPECT_EQ(read.host.timerPhaseMs, 60);
    EXPECT_EQ(read.host.sliders[2], -180);
    EXPECT_EQ(read.host.picture[17], 0xFF);
    EXPECT_EQ(read.line.session.decoder.rx.times[2], 3'451'041);
    EXPECT_EQ(read.line.session.decoder.rx.noise, monitor::Bytes{0x07});
    ASSERT_EQ(read.line.wire.size(), 2u);
    EXPECT_EQ(read.line.wire[1].direction, monitor::Direction::Tx);
    EXPECT_EQ(read.line.wire[0].byte, 0x37);
    // The wire marks, where a byte was read wrong, and only there.
    EXPECT_EQ(read.line.session.decoder.rx.marks, sample.line.session.decoder.rx.marks);
    EXPECT_EQ(read.line.session.decoder.rx.noiseMarks, sample.line.session.decoder.rx.noiseMarks);
    // A lane without wrong bytes comes back with no marks at all, not with a None for each byte.
    EXPECT_TRUE(read.line.session.decoder.tx.marks.empty());
    EXPECT_EQ(read.line.wire[0].mark, monitor::WireMark::FramingError);
    EXPECT_EQ(read.line.wire[1].mark, monitor::WireMark::None);
    EXPECT_EQ(read.line.clock.burstBytes, 7u);
    // The faults' numbers exactly, or noise would spoil other bytes.
    EXPECT_EQ(read.line.faults.bitErrorRate, 0.003);
    EXPECT_EQ(read.line.faults.baudError, -0.04);
    EXPECT_EQ(read.line.faults.gapBits, 5.76);
    EXPECT_EQ(read.line.faults.random, 0x0123456789ABCDEFULL);
    EXPECT_EQ(read.line.gapUs, 3000);
}

// The text with its first line that begins with `line` replaced.
std::string Replaced(std::string text, const std::string& line, const std::string& by) {
    // Searching for the newline and the line's beginning together finds matches only where a line
    // starts; the first line has no newline before it and is tested apart.
    const std::size_t found = text.starts_with(line) ? 0 : text.find("\n" + line);
    // Reports a case whose line is no longer in the text, since its refusal would then prove
    // nothing.
    EXPECT_NE(found, std::string::npos) << line;
    const std::size_t at = found == 0 ? 0 : found + 1;
    // Replaces up to the newline but not the newline itself, so the other lines stay as they are:
    // "Pitch=" with "Altitude=3" swaps the whole Pitch line, its value included.
    return text.replace(at, text.find('\n', at) - at, by);
}

// Most cases spoil one line of a good text, so the message can be tied to that one cause. Several
// numbers lie just past their range, such as 256 for 0..255, 360 for 0..359 and 100 for 0..99.
TEST(SavedStateText, RefusesAStateThatIsNotWholeAndGood) {
    const std::string good = WriteSavedState(Sample());
    const std::string version = std::string("zeph ") + cli::Version;
    // what names the case when a check fails; says is a piece of the expected message, not the
    // whole of it.
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"another format", Replaced(good, "zeph-state", "zeph-state 2"),
         "format 2; this ZEPH reads format 1"},
        {"another version", Replaced(good, "zeph ", "zeph 0.0.9"), "saved by ZEPH 0.0.9; this is ZEPH"},
        {"no state at all", "on\nwait 85\n", "not a saved state of ZEPH"},
        {"empty", "", "the state is empty"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"its end cut off", good.substr(0, good.rfind("end")), "cut short"},
        {"unknown page", Replaced(good, "CurrentPage=", "CurrentPage=FlightPlanPage"),
         "unknown page 'FlightPlanPage' for CurrentPage"},
        {"unknown variable", Replaced(good, "Pitch=", "Altitude=3"), "unknown variable 'Altitude'"},
        {"a variable missing", Replaced(good, "Pitch=", "# no pitch"), "lacks the variable Pitch"},
        {"a variable twice", Replaced(good, "Pitch=", "Bank=0"), "Bank is given twice"},
        {"out of its type", Replaced(good, "Cursor=", "Cursor=256"), "Cursor 256 is outside 0..255"},
        {"out of its range", Replaced(good, "MainDisplay=", "MainDisplay=3"),
         "MainDisplay 3 is outside 0..2"},
        {"a nested power-on", Replaced(good, "PowerOnDepth=", "PowerOnDepth=2"),
         "PowerOnDepth 2 is outside 0..1"},
        {"on but not at a frame's end", Replaced(good, "WaitingIn=", "WaitingIn=0"),
         "the unit is on, but not at the end of a frame"},
        {"an array short", Replaced(good, "CalSectorSeen=", "CalSectorSeen=00 01"),
         "CalSectorSeen takes 36 values"},
        {"a slider off its scale", Replaced(good, "sliders", "sliders 360 0 0 0 0 0"),
         "heading 360 is outside 0..359"},
        {"a timer phase of a whole tick", Replaced(good, "timer-phase", "timer-phase 100"), "outside 0..99"},
        {"a damaged picture", Replaced(good, "picture", "picture 0G"), "'0G' is not a byte"},
        {"a picture short", Replaced(good, "picture", "picture 00 11"), "the picture has 2 bytes, not 912"},
        {"a lane's times short", Replaced(good, "lane-times rx", "lane-times rx 1"), "do not agree"},
        {"a line of the host missing", Replaced(good, "lamp", "#"), "lacks its 'lamp' line"},
        {"a number damaged", Replaced(good, "clock", "clock 12x"), "'12x' is not a whole number"},
        {"a fault damaged", Replaced(good, "faults", "faults 0.003 x 0 0 1"), "'x' is not a number"},
        {"unknown line", Replaced(good, "gap", "altitude 3"), "unknown line 'altitude'"},
        {"more after the end", good + "clock 5\n", "more after the state's end"},
    };
    for (const auto& c : cases) {
        // The state read into starts out filled, and its text is taken before the attempt, so a
        // change in anything the writer puts out shows afterwards.
        SavedState untouched = Sample();
        const std::string before = WriteSavedState(untouched);
        std::string error;
        EXPECT_FALSE(ReadSavedState(c.text, untouched, error)) << c.what;
        // A refusal for some other reason fails here, and the message that came is printed beside
        // the case.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(WriteSavedState(untouched), before) << c.what << ": half loaded";
    }
}

} // namespace
} // namespace zeph::hosting

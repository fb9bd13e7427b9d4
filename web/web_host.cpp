// The instrument in a web page: fills the host interface for the page and
// runs the page's event processing. Everything runs on the browser's one
// thread; the instrument's loops give it back to the browser in
// zeph_page_wait (Asyncify), so handlers run only in ProcessEvents, as in
// the desktop window.
#include <emscripten.h>

#include <string>

#include "core/host.h"
#include "core/state.h"
#include "hosting/saved_state.h"
#include "hosting/unit_line.h"
#include "lcd/framebuffer.h"
#include "monitor/session.h"
#include "unit/run_loop.h"
#include "unit/state_table.h"
#include "web/frame_panel.h"
#include "web/page_bridge.h"
#include "web/simulated_line.h"

namespace zeph::web {
namespace {

PageLine Line = PageLineClosed;
SimulatedLine Simulated;
// The line's clock: the browser's, moved on to a saved state's time when
// one is opened.
monitor::Micros ClockOffsetUs = 0;
monitor::Micros LineNow() {
    return static_cast<monitor::Micros>(emscripten_get_now() * 1000) + ClockOffsetUs;
}
// Every byte of the line, both ways, decoded once; the frame panel listens.
monitor::Session LineSession{LineNow, monitor::Session::Line::Closed};
FramePanel Panel;

// Where the instrument's bytes go: the simulated pair or the page's serial
// port, whichever line is open.
struct PagePortEnd : hosting::PortEnd {
    void Write(u8 b) override {
        if (Line == PageLineSimulated) {
            Simulated.Write(b);
        } else if (Line == PageLineSerial) {
            zeph_page_serial_write(b);
        }
    }
} PagePort;
hosting::UnitLine Unit{LineSession, PagePort};
double NextTick = 0;
double FrameStart = 0;

void SetLine(PageLine line) {
    // The simulated pair's frames cross the wire at its pace, as zeph-sensors
    // writes them; a serial port's bytes have crossed a real one already.
    // Leaving the simulated line hands over what is still on its wire.
    Unit.SetPace(line == PageLineSimulated ? hosting::LinePace::Paced : hosting::LinePace::Instant);
    if (line != PageLineSimulated) Simulated.Disconnect();
    if (Line == PageLineSerial && line != PageLineSerial) zeph_page_serial_close();
    if (line == PageLineSimulated && !Simulated.Connected()) Simulated.Connect();
    if (line != Line) {
        // A new line counts from its start.
        if (line == PageLineClosed) {
            LineSession.Close();
        } else {
            LineSession.Open();
        }
    }
    Line = line;
    zeph_page_line_state(line);
}

// The saved state dropped on the page, opened as the window opens one: read
// and checked whole first, so that a bad one leaves the unit as it runs;
// then the unit as it stood, powered as it was, and the page's share (the
// sliders, Key Fast, the lamp, the picture, the timer's phase, the line's
// time). The page's line stays its own, without a bench's wire faults.
void OpenState() {
    const int size = zeph_page_state_text(nullptr, 0);
    if (size < 0 || static_cast<std::size_t>(size) > hosting::MaxStateBytes) {
        zeph_page_state_opened("the file is larger than a saved state can be");
        return;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    zeph_page_state_text(text.data(), size);
    hosting::SavedState state;
    std::string why;
    if (hosting::ReadSavedState(text, state, why)) {
        why = hosting::LoadRefusal(state);
    }
    if (!why.empty()) {
        zeph_page_state_opened(why.c_str());
        return;
    }
    const bool resume = PowerOnDepth == 0 && hosting::Powered(state);
    hosting::PutUnit(state.unit);
    const hosting::HostState& host = state.host;
    ClockOffsetUs = 0;
    ClockOffsetUs = host.clockUs - LineNow();
    Unit.SetState(hosting::WithoutWireFaults(state.line));
    Unit.SetPace(Line == PageLineSimulated ? hosting::LinePace::Paced : hosting::LinePace::Instant);
    NextTick = emscripten_get_now() + static_cast<double>(TimerPeriodMs - host.timerPhaseMs);
    for (int i = 0; i < SliderCount; ++i)
        zeph_page_show_slider(i, host.sliders[i]);
    zeph_page_show_key_fast(host.keyFast ? 1 : 0);
    zeph_page_set_lamp(host.lamp == Lamp::Red ? 1 : 0);
    zeph_page_present(host.picture);
    zeph_page_state_opened("");
    // Its power-on goes on here, as ON would start one.
    if (resume) ResumeRunLoop();
}

void RunInput(int kind, int value) {
    switch (kind) {
    case PageOn: PowerOn(); break;
    case PageOff: PowerOff(); break;
    case PagePush: PressPush(); break;
    case PageKnobRight: TurnKnobRight(); break;
    case PageKnobLeft: TurnKnobLeft(); break;
    case PageF1: PressF1(); break;
    case PageF2: PressF2(); break;
    case PageConnectSimulated:
        if (Line == PageLineClosed) SetLine(PageLineSimulated);
        break;
    case PageSerialOpened: SetLine(PageLineSerial); break;
    case PageDisconnect: SetLine(PageLineClosed); break;
    case PageSerialLost:
        if (Line == PageLineSerial) SetLine(PageLineClosed);
        break;
    case PageOpenState: OpenState(); break;
    default:
        if (kind >= PageSlider0 && kind < PageSlider0 + SliderCount) {
            const SliderRange& range = SliderRanges[kind - PageSlider0];
            const i32 v = value < range.min ? range.min : value > range.max ? range.max : value;
            SetSlider(kind - PageSlider0, v);
        }
        break;
    }
}

// The timer fires once when it is due; one that is late by more than a
// period (a hidden page) fires once, not once for every period missed.
void RunTimer() {
    const double now = emscripten_get_now();
    if (now < NextTick) return;
    TimerTick();
    NextTick += TimerPeriodMs;
    if (NextTick <= now) NextTick = now + TimerPeriodMs;
}

void RunReceived() {
    u8 bytes[256];
    for (;;) {
        double arrived = 0;
        const int n = zeph_page_take_received(bytes, sizeof bytes, &arrived);
        if (n <= 0) break;
        if (Line != PageLineSerial) continue;
        Unit.FromPort(bytes, static_cast<std::size_t>(n),
                      static_cast<monitor::Micros>(arrived * 1000) + ClockOffsetUs);
    }
}

// Every handler that is due, in the order the events came; an ON among
// them runs a whole power-on, which processes the rest itself.
void RunHandlers() {
    RunTimer();
    if (Line == PageLineSimulated) Simulated.Deliver(Unit);
    Unit.Carry();
    RunReceived();
    LineSession.Idle();
    int value = 0;
    for (int kind; CloseRequested == 0 && (kind = zeph_page_take_event(&value)) != PageNoEvent;) {
        RunInput(kind, value);
    }
}

// Milliseconds until the simulated pair has a frame due or a byte on the
// wire arrives, at most `most`.
int SimulatedWake(int most) {
    int ms = Simulated.MillisecondsToWake(most);
    monitor::Micros arrives = 0;
    if (Unit.NextArrival(arrives)) {
        const double left = static_cast<double>(arrives - LineNow()) / 1000;
        const int byte = left <= 0 ? 0 : static_cast<int>(left) + 1;
        if (byte < ms) ms = byte;
    }
    return ms;
}

int MillisecondsToWake(int most) {
    const double untilTick = NextTick - emscripten_get_now();
    int ms = untilTick < most ? static_cast<int>(untilTick) + 1 : most;
    if (ms < 0) ms = 0;
    return Line == PageLineSimulated ? SimulatedWake(ms) : ms;
}

void ProcessEvents() {
    RunHandlers();
    // Pace the frames: asleep in the browser until the period is up, running
    // handlers as the page's inputs come. The timer waits for the end of the
    // period: what it changes is read by the next frame, and every wake-up
    // costs the browser work. A simulated frame wakes the page when it is
    // due, as bytes from a serial port do, so that the line session times it
    // when it was sent, not at the end of the period.
    for (;;) {
        const double left = FramePeriodMs - (emscripten_get_now() - FrameStart);
        if (left <= 0 || CloseRequested != 0) break;
        const int ms = static_cast<int>(left) + 1;
        zeph_page_wait(Line == PageLineSimulated ? SimulatedWake(ms) : ms);
        RunHandlers();
    }
    FrameStart = emscripten_get_now();
}

void PresentFrame() {
    zeph_page_present(FrameBuffer);
}

void WriteByte(u8 b) {
    Unit.FromUnit(b);
}

const HostInterface PageHost{
    ProcessEvents,
    PresentFrame,
    // The canvas is drawn once per frame in PresentFrame.
    [](bool) {},
    [](Lamp colour) { zeph_page_set_lamp(colour == Lamp::Red ? 1 : 0); },
    [] { return zeph_page_key_fast() != 0; },
    [] { return Line != PageLineClosed; },
    WriteByte,
    zeph_page_log,
};

} // namespace
} // namespace zeph::web

extern "C" {

// The page asks for values by name through this buffer: ccall and its
// strings cannot be used while the instrument sleeps in zeph_page_wait.
EMSCRIPTEN_KEEPALIVE char* zeph_web_name_buffer() {
    static char name[64];
    return name;
}

// The value of the state variable named in the name buffer, as text (a
// number or a page's name); "" for an unknown name.
EMSCRIPTEN_KEEPALIVE const char* zeph_web_state() {
    static char text[zeph::StateValueTextSize];
    char* name = zeph_web_name_buffer();
    name[63] = '\0';
    const zeph::StateVariable* v = zeph::FindStateVariable(name);
    if (v == nullptr || v->count != 1) return "";
    return zeph::StateValueText(*v, 0, text);
}

// The LCD's colours as 0xRRGGBB: dark (1) or clear (0) pixels.
EMSCRIPTEN_KEEPALIVE int zeph_web_lcd_rgb(int dark) {
    return static_cast<int>(dark != 0 ? zeph::LcdDarkRgb : zeph::LcdClearRgb);
}

// The heading the simulated compass sensor sent last; -1 before the first.
EMSCRIPTEN_KEEPALIVE int zeph_web_simulated_heading() {
    return zeph::web::Simulated.LastHeading();
}

// The slider ranges, so that the page builds its sliders from the
// instrument's own table.
EMSCRIPTEN_KEEPALIVE int zeph_web_slider_min(int i) {
    return i >= 0 && i < zeph::SliderCount ? zeph::SliderRanges[i].min : 0;
}
EMSCRIPTEN_KEEPALIVE int zeph_web_slider_max(int i) {
    return i >= 0 && i < zeph::SliderCount ? zeph::SliderRanges[i].max : 0;
}
EMSCRIPTEN_KEEPALIVE const char* zeph_web_slider_name(int i) {
    return i >= 0 && i < zeph::SliderCount ? zeph::SliderRanges[i].name : "";
}
}

// The host's own event loop, while the instrument is off.
int main() {
    using namespace zeph::web;
    zeph::InstallHost(&PageHost);
    LineSession.Listen(Panel);
    NextTick = emscripten_get_now() + zeph::TimerPeriodMs;
    zeph_page_line_state(Line);
    for (;;) {
        RunHandlers();
        zeph_page_wait(MillisecondsToWake(zeph::TimerPeriodMs));
    }
}

// What the web host asks of its page: the functions of page_bridge.js, which
// hand the work to the page's script (page/zeph-page.js).
#pragma once

#include "base/types.h"

// The page's inputs, as zeph_page_take_event returns them. page/zeph-page.js
// holds the same numbers in its Input table.
enum PageEvent : int {
    PageNoEvent = 0,
    PageOn = 1,
    PageOff = 2,
    PagePush = 3,
    PageKnobRight = 4,
    PageKnobLeft = 5,
    PageF1 = 6,
    PageF2 = 7,
    PageSlider0 = 8, // heading; the six sliders are 8..13, in SliderRanges' order
    PageConnectSimulated = 14,
    PageSerialOpened = 15, // the page has opened a serial port
    PageDisconnect = 16,
    PageSerialLost = 17, // the serial port went away or failed
    PageOpenState = 18,  // a saved state was dropped on the page: zeph_page_state_text holds it
};

// The line states the page shows.
enum PageLine : int {
    PageLineClosed = 0,
    PageLineSimulated = 1,
    PageLineSerial = 2,
};

extern "C" {

// Draws the 912-byte frame buffer into the LCD canvas.
void zeph_page_present(const zeph::u8* frameBuffer);
void zeph_page_set_lamp(int red);
int zeph_page_key_fast();
void zeph_page_log(const char* line);
// One byte for the serial port the page opened.
void zeph_page_serial_write(int b);
void zeph_page_serial_close();
// The line the instrument is on now, for the page's status line.
void zeph_page_line_state(int line);
// One record of the line's frame decoder for the frame panel: its fields
// apart by tabs (time, direction, route, kind, meaning, verdict, bytes).
void zeph_page_frame_record(const char* fields, int ok);
// The next input of the page: returns its kind (0 when none is waiting) and
// stores its value.
int zeph_page_take_event(int* value);
// Moves up to `most` bytes of the oldest receive from the serial port into
// `into` and stores when they arrived (the browser's clock, milliseconds, as
// emscripten_get_now); returns how many.
int zeph_page_take_received(zeph::u8* into, int most, double* arrived);
// The saved state dropped on the page: copies up to `most` bytes of its text
// into `into` and returns its whole length.
int zeph_page_state_text(char* into, int most);
// The dropped state was opened (error empty) or not, and why.
void zeph_page_state_opened(const char* error);
// Moves a slider and Key Fast on the page, without their inputs coming back.
void zeph_page_show_slider(int index, int value);
void zeph_page_show_key_fast(int on);
// Gives control back to the browser until `ms` milliseconds have passed or
// the page has an input waiting (Asyncify: the caller's stack sleeps).
void zeph_page_wait(int ms);
}

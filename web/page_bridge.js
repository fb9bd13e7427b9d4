// The web host's calls into its page (see page_bridge.h). Each hands the
// work to Module.page, the page's script.
mergeInto(LibraryManager.library, {
  // The frame buffer stands at one address and the memory never grows: one
  // view of it serves every frame (made again should the address differ).
  $zephFrameView: null,
  zeph_page_present__deps: ["$zephFrameView"],
  zeph_page_present: function (frameBuffer) {
    if (zephFrameView === null || zephFrameView.byteOffset !== frameBuffer)
      zephFrameView = HEAPU8.subarray(frameBuffer, frameBuffer + 912);
    Module.page.present(zephFrameView);
  },
  zeph_page_set_lamp: function (red) {
    Module.page.setLamp(red !== 0);
  },
  zeph_page_key_fast: function () {
    return Module.page.keyFast() ? 1 : 0;
  },
  zeph_page_log: function (line) {
    Module.page.log(UTF8ToString(line));
  },
  zeph_page_serial_write: function (b) {
    Module.page.serialWrite(b);
  },
  zeph_page_serial_close: function () {
    Module.page.serialClose();
  },
  zeph_page_line_state: function (line) {
    Module.page.lineState(line);
  },
  zeph_page_frame_record: function (fields, ok) {
    Module.page.frameRecord(UTF8ToString(fields), ok !== 0);
  },
  zeph_page_take_event: function (value) {
    const input = Module.page.takeInput();
    if (input === null) return 0;
    HEAP32[value >> 2] = input.value | 0;
    return input.kind;
  },
  zeph_page_take_received: function (into, most, arrived) {
    const { bytes, at } = Module.page.takeReceived(most);
    HEAPU8.set(bytes, into);
    HEAPF64[arrived >> 3] = at;
    return bytes.length;
  },
  zeph_page_state_text: function (into, most) {
    const bytes = Module.page.stateBytes();
    HEAPU8.set(bytes.subarray(0, most), into);
    return bytes.length;
  },
  zeph_page_state_opened: function (error) {
    Module.page.stateOpened(UTF8ToString(error));
  },
  zeph_page_show_slider: function (index, value) {
    Module.page.showSlider(index, value);
  },
  zeph_page_show_key_fast: function (on) {
    Module.page.showKeyFast(on !== 0);
  },
  zeph_page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },
});

// The page's side of the instrument: its controls, the LCD canvas, the log
// and the serial port. The instrument (zeph-web.wasm) takes the page's
// inputs in its own event processing and calls back through Module.page.
"use strict";

// Input kinds, as PageEvent in page_bridge.h.
const Input = Object.freeze({
  On: 1, Off: 2, Push: 3, KnobRight: 4, KnobLeft: 5, F1: 6, F2: 7,
  Slider0: 8, ConnectSimulated: 14, SerialOpened: 15, Disconnect: 16, SerialLost: 17, OpenState: 18,
});
// Line states, as PageLine in page_bridge.h.
const LineState = Object.freeze({ Closed: 0, Simulated: 1, Serial: 2 });

const LogLinesKept = 5000;
const FrameLinesKept = 500;
// The frame panel's columns: time, direction, route, kind, verdict and the
// bytes (as wide as an attitude frame's), then the long meaning, as in the
// window's monitor.
const FrameColumns = [10, 3, 25, 20, 16, 69];
const WheelStep = 100; // pixels of wheel travel for one knob click
const SliderCaptions = ["Heading:", "Pitch:", "Roll:", "Slip:", "Turn:", "G-Force"];
// A saved state is text of at most a megabyte (hosting/saved_state.h).
const MaxStateBytes = 1 << 20;

// --- the address's parameters ---------------------------------------------

// Reads power-on, sensors=sim|none, zoom=N and the six slider values.
// Returns the settings and a message for each parameter it could not use.
function readParameters(search, sliderRanges) {
  const params = new URLSearchParams(search);
  const settings = { powerOn: false, sensors: "sim", zoom: 2, sliders: new Map() };
  const problems = [];
  const known = new Set(["power-on", "sensors", "zoom", ...sliderRanges.map((r) => r.name)]);
  for (const [key, value] of params) {
    if (!known.has(key)) problems.push(`${key}: not a parameter of this page`);
  }
  if (params.has("power-on")) {
    const v = params.get("power-on");
    if (["", "1", "true", "yes", "on"].includes(v)) settings.powerOn = true;
    else if (!["0", "false", "no", "off"].includes(v)) problems.push(`power-on=${v}: use power-on or power-on=0`);
  }
  if (params.has("sensors")) {
    const v = params.get("sensors");
    if (v === "sim" || v === "none") settings.sensors = v;
    else problems.push(`sensors=${v}: use sensors=sim or sensors=none`);
  }
  if (params.has("zoom")) {
    const v = params.get("zoom");
    if (/^[1-8]$/.test(v)) settings.zoom = Number(v);
    else problems.push(`zoom=${v}: a whole number from 1 to 8`);
  }
  for (const range of sliderRanges) {
    if (!params.has(range.name)) continue;
    const v = params.get(range.name);
    const n = /^[+-]?\d+$/.test(v) ? Number(v) : NaN;
    if (Number.isInteger(n) && n >= range.min && n <= range.max) settings.sliders.set(range.name, n);
    else problems.push(`${range.name}=${v}: a whole number from ${range.min} to ${range.max}`);
  }
  return { settings, problems };
}

// A line of the frame panel: the columns, then the meaning.
function frameLine(columns, meaning) {
  const text = columns.map((c, i) => (i === 0 ? c.padStart(FrameColumns[i]) : c.padEnd(FrameColumns[i])));
  return `${text.join(" ")} ${meaning}`;
}

// --- the page -------------------------------------------------------------

class Page {
  constructor() {
    this.inputs = [];
    this.received = [];
    this.wakeUp = null;
    this.sleepTimer = 0;
    this.framesPresented = 0;
    this.lamp = document.getElementById("lamp");
    this.canvas = document.getElementById("lcd");
    this.logView = new LineView(document.getElementById("log"), LogLinesKept);
    this.keyFastBox = document.getElementById("key-fast");
    this.lineText = document.getElementById("line-state");
    this.line = LineState.Closed;
    this.serial = null;
    this.serialOut = [];
    this.bytesReceived = 0;
    this.wheel = 0;
    this.state = { bytes: new Uint8Array(0), name: "" };
    this.frameView = new LineView(document.getElementById("frames"), FrameLinesKept);
    document.getElementById("frames-heading").textContent =
      frameLine(["ms", "dir", "route", "kind", "verdict", "bytes"], "meaning");
    const hold = document.getElementById("frames-hold");
    hold.addEventListener("change", () => (this.frameView.held = hold.checked));
  }

  // Called once the instrument is loaded, before it starts.
  start(module) {
    this.module = module;
    const ranges = [0, 1, 2, 3, 4, 5].map((i) => ({
      name: module.UTF8ToString(module._zeph_web_slider_name(i)),
      min: module._zeph_web_slider_min(i),
      max: module._zeph_web_slider_max(i),
    }));
    const { settings, problems } = readParameters(window.location.search, ranges);
    if (problems.length > 0) {
      this.notice(`Some of the address's parameters were not used (the defaults stand): ${problems.join("; ")}.`);
    }
    this.dark = module._zeph_web_lcd_rgb(1);
    this.clear = module._zeph_web_lcd_rgb(0);
    this.setZoom(settings.zoom);
    this.buildSliders(ranges, settings.sliders);
    this.wireControls();
    if (settings.sensors === "sim") this.input(Input.ConnectSimulated);
    if (settings.powerOn) this.input(Input.On);
  }

  notice(text, error = false) {
    const p = document.getElementById("notice");
    p.textContent = text;
    p.classList.toggle("error", error);
    p.hidden = false;
  }

  setZoom(zoom) {
    const root = document.documentElement.style;
    root.setProperty("--zoom", zoom);
    root.setProperty("--s", zoom / 2);
    root.setProperty("--lcd-clear", "#" + this.clear.toString(16).padStart(6, "0"));
    this.lcd = new LcdCanvas(this.canvas, zoom, this.dark, this.clear);
  }

  buildSliders(ranges, values) {
    const box = document.getElementById("sliders");
    ranges.forEach((range, i) => {
      const caption = document.createElement("label");
      caption.textContent = SliderCaptions[i];
      caption.htmlFor = `slider-${range.name}`;
      const value = document.createElement("span");
      value.className = "slider-value";
      value.id = `value-${range.name}`;
      const slider = document.createElement("input");
      Object.assign(slider, { type: "range", id: `slider-${range.name}`, min: range.min, max: range.max, step: 1 });
      slider.value = 0;
      // The keys belong to the instrument; the sliders take the mouse.
      slider.tabIndex = -1;
      const changed = () => {
        value.textContent = slider.value;
        this.input(Input.Slider0 + i, Number(slider.value));
      };
      slider.addEventListener("input", changed);
      box.append(caption, value, slider);
      if (values.has(range.name)) {
        slider.value = values.get(range.name);
        changed();
      } else {
        value.textContent = "0";
      }
    });
  }

  wireControls() {
    const click = (id, kind) => document.getElementById(id).addEventListener("click", () => this.input(kind));
    click("key-f1", Input.F1);
    click("key-push", Input.Push);
    click("key-f2", Input.F2);
    click("knob-right", Input.KnobRight);
    click("knob-left", Input.KnobLeft);
    click("on", Input.On);
    click("off", Input.Off);
    click("connect-simulated", Input.ConnectSimulated);
    click("disconnect", Input.Disconnect);
    document.getElementById("connect-serial").addEventListener("click", () => this.connectSerial());
    if (!("serial" in navigator)) {
      document.getElementById("connect-serial").title =
        "This browser offers no Web Serial: serial ports need a browser that has it, on a page served from https or localhost.";
    }
    for (const b of document.querySelectorAll("button")) b.tabIndex = -1;

    const keys = { F1: Input.F1, F2: Input.F2, Enter: Input.Push, " ": Input.Push,
                   ArrowRight: Input.KnobRight, ArrowLeft: Input.KnobLeft };
    document.addEventListener("keydown", (e) => {
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      const kind = keys[e.key];
      if (kind === undefined) return;
      e.preventDefault();
      if (!e.repeat) this.input(kind);
    }, true);
    // The wheel over the face turns the knob; away from the user turns it
    // clockwise, as in the desktop window.
    document.getElementById("instrument").addEventListener("wheel", (e) => {
      e.preventDefault();
      const unit = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? 800 : 1;
      this.wheel += e.deltaY * unit;
      for (; this.wheel <= -WheelStep; this.wheel += WheelStep) this.input(Input.KnobRight);
      for (; this.wheel >= WheelStep; this.wheel -= WheelStep) this.input(Input.KnobLeft);
    }, { passive: false });
    // A saved state dropped anywhere on the page opens, as the window's
    // Open State... does.
    document.addEventListener("dragover", (e) => {
      if (e.dataTransfer?.types.includes("Files")) e.preventDefault();
    });
    document.addEventListener("drop", (e) => {
      const file = e.dataTransfer?.files[0];
      if (file === undefined) return;
      e.preventDefault();
      this.openState(file);
    });
  }

  // --- saved states ---
  async openState(file) {
    if (file.size > MaxStateBytes) {
      this.notice(`The state ${file.name} was not opened: the file is larger than a saved state can be.`, true);
      return;
    }
    this.state = { bytes: new Uint8Array(await file.arrayBuffer()), name: file.name };
    this.input(Input.OpenState);
  }
  stateBytes() {
    return this.state.bytes;
  }
  stateOpened(error) {
    if (error === "") this.notice(`Opened the state ${this.state.name}.`);
    else this.notice(`The state ${this.state.name} was not opened: ${error}`, true);
  }
  showSlider(index, value) {
    const slider = document.querySelectorAll("#sliders input")[index];
    if (slider === undefined) return;
    slider.value = value;
    document.getElementById(slider.id.replace("slider-", "value-")).textContent = slider.value;
  }
  showKeyFast(on) {
    this.keyFastBox.checked = on;
  }

  // --- inputs on their way to the instrument ---
  input(kind, value = 0) {
    this.inputs.push({ kind, value });
    this.wake();
  }
  takeInput() {
    return this.inputs.length > 0 ? this.inputs.shift() : null;
  }
  // The oldest receive's bytes, up to most, and when they arrived.
  takeReceived(most) {
    const first = this.received[0];
    if (first === undefined) return { bytes: [], at: 0 };
    const bytes = first.bytes.subarray(0, most);
    if (bytes.length === first.bytes.length) this.received.shift();
    else first.bytes = first.bytes.subarray(most);
    return { bytes, at: first.at };
  }
  sleep(ms, wakeUp) {
    this.wakeUp = wakeUp;
    this.sleepTimer = setTimeout(() => this.wake(), ms);
  }
  wake() {
    if (this.wakeUp === null) return;
    clearTimeout(this.sleepTimer);
    const wakeUp = this.wakeUp;
    this.wakeUp = null;
    wakeUp();
  }

  // --- what the instrument shows ---
  present(frame) {
    this.lcd.present(frame);
    ++this.framesPresented;
  }
  setLamp(red) {
    // Set every frame; the page is touched only when it changes.
    if (red === this.lampRed) return;
    this.lampRed = red;
    this.lamp.classList.toggle("maroon", !red);
  }
  keyFast() {
    return this.keyFastBox.checked;
  }
  log(line) {
    this.logView.add(line);
  }

  // One record of the line's decoder: fields apart by tabs (time, direction,
  // route, kind, meaning, verdict, bytes), shown in columns; a frame that is
  // not ok stands out.
  frameRecord(fields, ok) {
    const [time, direction, route, kind, meaning, verdict, bytes] = fields.split("\t");
    this.frameView.add(frameLine([time, direction, route, kind, verdict, bytes], meaning), !ok);
  }

  // --- the line ---
  lineState(line) {
    this.line = line;
    document.getElementById("disconnect").disabled = line === LineState.Closed;
    this.showLine(this.lostReason);
    this.lostReason = undefined;
  }
  showLine(reason) {
    const text = {
      [LineState.Closed]: "Line closed: the sliders feed the instrument.",
      [LineState.Simulated]: "Line: simulated attitude and compass sensors.",
      [LineState.Serial]: `Line: serial port, 19200 baud 8N1, ${this.bytesReceived} bytes received.`,
    }[this.line];
    this.lineText.textContent = reason ? `${reason} ${text}` : text;
  }

  async connectSerial() {
    if (!("serial" in navigator)) {
      this.showLine("This browser offers no Web Serial, so the page cannot open a serial port (it needs a " +
                    "browser that has it, and the page served from https or localhost).");
      return;
    }
    if (this.serial !== null) return;
    let port;
    try {
      port = await navigator.serial.requestPort();
    } catch (e) {
      this.showLine(e.name === "NotFoundError" ? "No serial port chosen." : `No serial port: ${e.message}.`);
      return;
    }
    try {
      await port.open({ baudRate: 19200, dataBits: 8, parity: "none", stopBits: 1, flowControl: "none",
                        bufferSize: 1024 });
    } catch (e) {
      this.showLine(`The serial port could not be opened: ${e.message}.`);
      return;
    }
    // The line has no modem signals: DTR and RTS stay off.
    await port.setSignals({ dataTerminalReady: false, requestToSend: false }).catch(() => {});
    this.serial = { port, writer: port.writable.getWriter(), reader: port.readable.getReader() };
    this.bytesReceived = 0;
    this.input(Input.SerialOpened);
    this.readSerial(this.serial);
  }
  async readSerial(serial) {
    let reason = "it closed";
    try {
      for (;;) {
        const { value, done } = await serial.reader.read();
        if (done) break;
        // Timed as they arrive: the instrument takes them in at its next pass.
        this.received.push({ bytes: value, at: performance.now() });
        this.bytesReceived += value.length;
        this.wake();
        // The count in the status line, once a second.
        if (performance.now() - (this.countShown ?? 0) >= 1000 && this.line === LineState.Serial) {
          this.countShown = performance.now();
          this.showLine();
        }
      }
    } catch (e) {
      reason = e.message;
    }
    // Unless the page closed it itself: the port went away.
    if (this.serial === serial) {
      this.lostReason = `The serial port was lost (${reason}).`;
      this.input(Input.SerialLost);
    }
  }
  serialWrite(b) {
    if (this.serial === null) return;
    this.serialOut.push(b);
    // Bytes of one pass go out together, in order.
    if (this.serialOut.length === 1) {
      queueMicrotask(() => {
        const bytes = new Uint8Array(this.serialOut);
        this.serialOut = [];
        this.serial?.writer.write(bytes).catch(() => {});
      });
    }
  }
  serialClose() {
    const serial = this.serial;
    this.serial = null;
    this.serialOut = [];
    this.received = [];
    if (serial === null) return;
    (async () => {
      await serial.reader.cancel().catch(() => {});
      serial.reader.releaseLock();
      await serial.writer.close().catch(() => {});
      serial.writer.releaseLock();
      await serial.port.close().catch(() => {});
    })();
  }
}

const page = new Page();

// The loader's settings: Module must exist before zeph-web.js runs.
var Module = {
  page,
  onRuntimeInitialized() {
    page.start(Module);
  },
  onAbort(what) {
    page.notice(`The instrument stopped: ${what}. Reload the page to start it again.`, true);
  },
  print(text) {
    console.log(text);
  },
  printErr(text) {
    console.error(text);
  },
};

// For tests and the browser's console: the instrument's state by name.
// (Direct calls: ccall takes the sleeping instrument for an unfinished call.)
window.zeph = {
  page,
  state(name) {
    // Nothing to read before the instrument has loaded.
    if (page.module === undefined) return undefined;
    Module.stringToUTF8(name, Module._zeph_web_name_buffer(), 64);
    return Module.UTF8ToString(Module._zeph_web_state());
  },
  simulatedHeading: () => Module._zeph_web_simulated_heading(),
};

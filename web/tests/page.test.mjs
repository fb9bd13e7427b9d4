// The instrument's web page in headless Chromium, against the native bench.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  Patience, benchPictures, launchBrowser, lcdScreenText, lcdText, openPage, pressKey, siteDir, startServer, state,
  waitForState,
} from "./harness.mjs";

let server;
let browser;

const Sliders = { heading: 137, pitch: -7, roll: 23, slip: 12, turn: 9, g: 300 };

// Each test has a page of its own in the one browser, so they run at once.
describe("the web page", { concurrency: true }, () => {
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    server?.stop();
  });

  test("ON and the knob and push show the bench's pictures of every flight display and the main menu", async () => {
    const query = new URLSearchParams({ sensors: "none", ...Sliders });
    const { page, errors } = await openPage(browser, `${server.url}?${query}`);
    await page.waitForFunction(() => window.zeph?.page.module !== undefined, null, { timeout: Patience });
    await page.click("#on");
    await waitForState(page, "CurrentPage", "MainDisplayPage");
    // Each picture as drawn, and as the screen shows it once it has caught up.
    const seen = [];
    const shown = [];
    const look = async () => {
      seen.push(await lcdText(page));
      const deadline = Date.now() + Patience;
      let onScreen;
      do onScreen = await lcdScreenText(page);
      while (onScreen !== seen.at(-1) && Date.now() < deadline);
      shown.push(onScreen);
    };
    await look();
    await page.click("#knob-right");
    await waitForState(page, "MainDisplay", 1);
    await look();
    await page.click("#knob-right");
    await waitForState(page, "MainDisplay", 2);
    await look();
    await page.click("#key-push");
    await waitForState(page, "CurrentPage", "MainMenuPage");
    await look();

    const sliders = Object.entries(Sliders).map(([name, v]) => `slider ${name} ${v}`).join("\n");
    const expected = benchPictures(`${sliders}
  on
  wait 82
  print lcd
  right
  wait 3
  print lcd
  right
  wait 3
  print lcd
  push
  wait 3
  print lcd
  `);
    const names = ["attitude display", "compass display", "turn and bank display", "main menu"];
    names.forEach((name, i) => assert.equal(seen[i], expected[i], `the ${name} differs from the bench's`));
    names.forEach((name, i) =>
      assert.equal(shown[i], expected[i], `the ${name} on the screen differs from the bench's`));
    for (const [name, v] of Object.entries(Sliders)) {
      assert.equal(await page.textContent(`#value-${name}`), String(v), `the ${name} slider's value`);
    }
    assert.deepEqual(errors, []);
  });

  test("with the simulated sensors the compass shows their heading, and the keyboard reaches the instrument", async () => {
    const { page, errors } = await openPage(browser, `${server.url}?power-on&zoom=3`);
    await waitForState(page, "CurrentPage", "MainDisplayPage");
    await pressKey(page, "ArrowRight");
    assert.equal(await state(page, "MainDisplay"), "1");
    await page.waitForFunction(() => window.zeph.simulatedHeading() >= 0, null, { timeout: Patience });

    // The flight goes on between the canvas and the bench, so look until one
    // picture and the heading it was drawn with are caught together.
    const deadline = Date.now() + Patience;
    let last;
    for (;;) {
      const [picture, heading, simulated, tilt] = await Promise.all([
        lcdText(page), state(page, "Heading"), page.evaluate(() => window.zeph.simulatedHeading()),
        state(page, "TiltComp"),
      ]);
      const h = Number(heading);
      const hex = (v) => v.toString(16).padStart(2, "0");
      const [expected] = benchPictures(`on
  wait 82
  right
  wait 3
  connect
  rxframe E5 32 ${hex(h & 255)} ${hex(h >> 8)} ${hex(Number(tilt))}
  wait 2
  print lcd
  `);
      last = { heading, simulated, equal: picture === expected };
      if (last.equal && h === simulated) break;
      assert.ok(Date.now() < deadline, `the compass never showed the simulated heading: ${JSON.stringify(last)}`);
      const frames = await page.evaluate(() => window.zeph.page.framesPresented);
      await page.waitForFunction((f) => window.zeph.page.framesPresented > f, frames, { timeout: Patience });
    }
    // Each frame logs the values received.
    await page.waitForFunction(() => /Pitch:-?\d+\nBank:-?\d+\nSlip:-?\d+\nTurn:-?\d+/.test(document.getElementById("log").textContent),
                               null, { timeout: Patience });
    assert.match(await page.textContent("#line-state"), /simulated/);
    assert.deepEqual(errors, []);
  });

  test("a setup command goes to the simulated sensor, is answered, and both frames show in the frame panel", async () => {
    const { page, errors } = await openPage(browser, `${server.url}?power-on`);
    await waitForState(page, "CurrentPage", "MainDisplayPage");
    // Main menu, HORIZON SETUP, BUMP FACTOR, the next entry, push: DONE.
    for (const key of ["Enter", "ArrowRight", "ArrowRight", "Enter", "ArrowRight", "ArrowRight", "ArrowRight",
                       "ArrowRight", "Enter"]) {
      await pressKey(page, key);
    }
    assert.equal(await state(page, "CurrentPage"), "BumpFactorPage");
    await pressKey(page, "ArrowRight");
    await page.keyboard.press("Enter");
    await waitForState(page, "CurrentPage", "DonePage");

    const lines = () => page.$$eval("#frames > div", (blocks) => blocks.flatMap((b) => b.textContent.split("\n")));
    await page.waitForFunction(() => /attitude sensor → display +acknowledge/.test(document.getElementById("frames").textContent),
                               null, { timeout: Patience });
    const seen = await lines();
    const bytes = "(?:[0-9A-F]{2} )*[0-9A-F]{2}";
    const command = seen.findIndex((l) =>
      new RegExp(`\\btx +display → attitude sensor +command 12 bump factor +ok +${bytes} +bump factor`).test(l));
    assert.ok(command >= 0, `no bump factor command in the panel:\n${seen.join("\n")}`);
    const ack = seen.findIndex((l, i) => i > command && /\brx +attitude sensor → display +acknowledge +ok/.test(l));
    assert.ok(ack > command, `no acknowledge after the command:\n${seen.join("\n")}`);
    assert.ok(seen.some((l) => new RegExp(`compass sensor → display +heading \\+ tilt +ok +${bytes} +heading \\d+°`).test(l)));
    assert.deepEqual(errors, []);
  });

  test("the frame panel shows an attitude frame's bytes in its column, before the meaning and in view", async () => {
    const { page, errors } = await openPage(browser, `${server.url}?power-on`);
    await page.setViewportSize({ width: 1280, height: 720 });
    const attitude = "attitude sensor → display +attitude \\S+ +ok +((?:[0-9A-F]{2} )*83)( +)bank";
    await page.waitForFunction((a) => new RegExp(a).test(document.getElementById("frames").textContent), attitude,
                               { timeout: Patience });
    // Where the row's last byte ends on the screen, against the panel's room.
    const seen = await page.evaluate((a) => {
      const panel = document.getElementById("frames");
      const heading = document.getElementById("frames-heading").textContent;
      for (const block of panel.children) {
        const text = block.firstChild;
        const m = new RegExp(a).exec(text.data);
        if (m === null) continue;
        const lineStart = text.data.lastIndexOf("\n", m.index) + 1;
        const end = m.index + m[0].length - m[2].length - "bank".length;
        const range = document.createRange();
        range.setStart(text, end - 2);
        range.setEnd(text, end);
        return { bytesAt: m.index + m[0].indexOf(m[1]) - lineStart, headingBytesAt: heading.indexOf("bytes"),
                 right: range.getBoundingClientRect().right - panel.getBoundingClientRect().left,
                 room: panel.clientWidth };
      }
      return null;
    }, attitude);
    assert.ok(seen !== null);
    assert.equal(seen.bytesAt, seen.headingBytesAt, "the bytes stand under their heading");
    assert.ok(seen.right <= seen.room, `the bytes end at ${seen.right} px of the panel's ${seen.room}`);
    assert.deepEqual(errors, []);
  });

  test("Disconnect is greyed while no line is open", async () => {
    const { page, errors } = await openPage(browser, `${server.url}?sensors=none`);
    await page.waitForFunction(() => /Line closed/.test(document.getElementById("line-state").textContent), null,
                               { timeout: Patience });
    assert.equal(await page.isDisabled("#disconnect"), true);
    await page.click("#connect-simulated");
    await page.waitForFunction(() => /simulated/.test(document.getElementById("line-state").textContent), null,
                               { timeout: Patience });
    assert.equal(await page.isDisabled("#disconnect"), false);
    await page.click("#disconnect");
    await page.waitForFunction(() => /Line closed/.test(document.getElementById("line-state").textContent), null,
                               { timeout: Patience });
    assert.equal(await page.isDisabled("#disconnect"), true);
    assert.deepEqual(errors, []);
  });

  test("bad parameters in the address are named on the page and the defaults stand", async () => {
    const { page, errors } = await openPage(browser, `${server.url}?zoom=x&pitch=500&colour=red&power-on`);
    await waitForState(page, "CurrentPage", "MainDisplayPage");
    const notice = await page.textContent("#notice");
    for (const part of ["zoom=x", "pitch=500", "-90 to 90", "colour"]) assert.ok(notice.includes(part), notice);
    assert.equal(await page.evaluate(() => document.getElementById("lcd").width), 228);
    assert.equal(await state(page, "SimPitch"), "0");
    assert.deepEqual(errors, []);
  });

  test("a browser without Web Serial says so when asked for a serial port", async () => {
    const { page, errors } = await openPage(browser, `${server.url}?sensors=none`, {
      beforeLoad: (p) => p.addInitScript(() => delete Navigator.prototype.serial),
    });
    await page.waitForFunction(() => window.zeph?.page.module !== undefined, null, { timeout: Patience });
    await page.click("#connect-serial");
    await page.waitForFunction(() => /no Web Serial/.test(document.getElementById("line-state").textContent), null, {
      timeout: Patience,
    });
    assert.equal(await state(page, "PowerOnDepth"), "0");
    assert.deepEqual(errors, []);
  });

  test("bytes from a serial port reach the instrument and the frame panel whole, however they are cut", async () => {
    // A port of the page's own: one receive of 34 heading frames, more than
    // the instrument takes in at once.
    const fakeSerial = () => {
      const frame = [0x82, 0xe5, 0x04, 0x32, 0x5f, 0x01, 0x01, 0x29, 0x83];
      const port = {
        open: async () => {},
        setSignals: async () => {},
        readable: new ReadableStream({
          // A moment after the port opens, as a device's first bytes come.
          start(controller) {
            setTimeout(() => controller.enqueue(new Uint8Array(Array.from({ length: 34 }, () => frame).flat())), 500);
          },
        }),
        writable: new WritableStream(),
        close: async () => {},
      };
      Object.defineProperty(Navigator.prototype, "serial", { value: { requestPort: async () => port } });
    };
    const { page, errors } = await openPage(browser, `${server.url}?sensors=none`,
                                            { beforeLoad: (p) => p.addInitScript(fakeSerial) });
    await page.waitForFunction(() => window.zeph?.page.module !== undefined, null, { timeout: Patience });
    await page.click("#connect-serial");
    await page.waitForFunction(() => /serial port/.test(document.getElementById("line-state").textContent), null,
                               { timeout: Patience });
    await page.waitForFunction(
      () => (document.getElementById("frames").textContent.match(/heading \+ tilt +ok/g) ?? []).length === 34, null,
      { timeout: Patience });
    assert.equal(await page.$$eval("#frames .marked", (marked) => marked.length), 0, "every frame is ok");
    assert.deepEqual(errors, []);
  });

  test("the instrument's state reads as nothing until it has loaded, then as it stands", async () => {
    // The WebAssembly held back a moment: a test (or a console) asking early gets no answer, not an error.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const { page, errors } = await openPage(browser, `${server.url}?sensors=none`, {
      beforeLoad: (p) => p.route("**/zeph-web.wasm", async (route) => {
        await held;
        await route.continue();
      }),
    });
    assert.equal(await page.evaluate(() => window.zeph.state("CurrentPage")), undefined);
    release();
    // Off, the instrument presents no frames: its state alone is waited for.
    await page.waitForFunction(() => window.zeph.state("CurrentPage") === "none", null, { timeout: Patience });
    assert.deepEqual(errors, []);
  });

  test("a state the bench saved, dropped on the page, goes on from its picture; a bad one changes nothing", async () => {
    const dir = mkdtempSync(path.join(tmpdir(), "zeph-state-"));
    try {
      const saved = path.join(dir, "menu.state");
      // The main menu, with the heading at 270 and the pitch at 12.
      const [menu] = benchPictures(
        `on\nwait 80\nslider heading 270\nslider pitch 12\npush\nwait 2\nprint lcd\nsave state ${saved}\n`);
      const { page, errors } = await openPage(browser, `${server.url}?sensors=none`);
      await page.waitForFunction(() => window.zeph?.page.module !== undefined, null, { timeout: Patience });
      // Dropped on the page as a person drops a file on it.
      const drop = (name, text) => page.evaluate(([n, t]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([t], n));
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [name, text]);
      // The unit is off: the state's power-on goes on, on its page.
      await drop("menu.state", readFileSync(saved, "utf8"));
      await waitForState(page, "CurrentPage", "MainMenuPage");
      assert.equal(await state(page, "PowerOnDepth"), "1");
      assert.equal(await lcdText(page), menu);
      assert.equal(await page.textContent("#value-heading"), "270");
      assert.equal(await page.textContent("#value-pitch"), "12");
      assert.equal(await page.textContent("#notice"), "Opened the state menu.state.");
      // A file that is no state: said, and the running unit goes on as it was.
      await drop("hello.state", "hello\n");
      await page.waitForFunction(() => /hello\.state was not opened/.test(document.getElementById("notice").textContent),
                                 null, { timeout: Patience });
      assert.match(await page.textContent("#notice"), /not a saved state of ZEPH/);
      assert.equal(await lcdText(page), menu);
      await pressKey(page, "ArrowRight");
      assert.equal(await state(page, "CurrentPage"), "MainMenuPage");
      assert.equal(await state(page, "PowerOnDepth"), "1");
      assert.deepEqual(errors, []);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test("a page whose WebAssembly is missing says the instrument could not start", async () => {
    const dir = mkdtempSync(path.join(tmpdir(), "zeph-web-"));
    try {
      cpSync(siteDir, dir, { recursive: true });
      rmSync(path.join(dir, "zeph-web.wasm"));
      const broken = await startServer(dir);
      try {
        const { page, errors } = await openPage(browser, broken.url);
        await page.waitForSelector("#notice.error", { state: "visible", timeout: Patience });
        assert.match(await page.textContent("#notice"), /instrument stopped/);
        // The failed load is seen as such: this is what fails the other tests.
        assert.ok(errors.some((e) => /zeph-web\.wasm/.test(e)), errors.join("\n"));
      } finally {
        broken.stop();
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

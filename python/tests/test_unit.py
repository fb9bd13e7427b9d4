"""The zeph package against a built zeph-bench."""

import os
import signal
from pathlib import Path

import pytest

import zeph

GOLDEN = Path(__file__).resolve().parents[2] / "tests" / "golden"
BLANK_ROW = "." * 114


def picture_with(*dark):
    rows = [list(BLANK_ROW) for _ in range(64)]
    for x, y in dark:
        rows[y][x] = "#"
    return "".join("".join(r) + "\n" for r in rows)


def test_a_line_runs_and_gives_what_it_printed(unit):
    assert unit.run("print lamp") == "Lamp=red\n"
    assert unit.run("# a comment") == ""


@pytest.mark.parametrize("act, message", [
    (lambda u: u.run("jump"), "jump: unknown command 'jump'"),
    (lambda u: u.slider("pitch", 200), "slider pitch 200: slider pitch 200 is outside -90..90"),
    (lambda u: u.state("cursor"), "state: unknown variable 'cursor' (did you mean Cursor?)"),
    (lambda u: u.run("print state\nprint lcd"), "\"line\" holds one script line, without line ends"),
])
def test_a_refused_request_is_a_bench_error_and_the_unit_goes_on(unit, act, message):
    with pytest.raises(zeph.BenchError) as e:
        act(unit)
    assert message in str(e.value)
    assert unit.run("print lamp") == "Lamp=red\n"


@pytest.mark.parametrize("act", [
    lambda u: u.press("jump"),
    lambda u: u.wait_until("Cursor", "==", 3),
    lambda u: u.rx_frame(0xE5, 256),
    lambda u: u.expect_lcd("a#b.lcd"),
    lambda u: u.slider("pitch", 5.7),  # a slider has no fractions
    lambda u: u.slider("pitch", "5"),
])
def test_what_the_bench_could_not_take_is_refused_before_it_is_sent(unit, act):
    with pytest.raises(ValueError):
        act(unit)
    assert unit.run("print lamp") == "Lamp=red\n"


def test_keys_sliders_and_waits_drive_the_instrument(unit):
    unit.slider("pitch", 5)
    unit.press("on")
    assert unit.state("PowerOnDepth") == 1
    unit.wait_until("CurrentPage", "=", "MainDisplayPage")
    assert unit.state("Pitch") == 5
    assert unit.lamp() == "maroon"
    unit.press("push")
    unit.wait(2)
    assert unit.state("CurrentPage") == "MainMenuPage"


def test_waits_in_time_move_the_timer_a_tick_every_100_ms(unit):
    unit.wait_ms(1000)
    assert unit.state("CommandTicks") == 10
    unit.wait_ms(250)
    unit.wait_ms(50)  # counted on from the last timed wait
    assert unit.state("CommandTicks") == 13


def test_a_wait_until_that_runs_out_is_a_failed_check(unit):
    unit.press("on")
    with pytest.raises(zeph.CheckFailed) as e:
        unit.wait_until("Cursor", "=", 3, within_ms=200)
    assert str(e.value) == "wait until Cursor = 3: not so after 200 ms, found Cursor=0"
    assert not isinstance(e.value, zeph.ScreenMismatch)


def a_heading_received(unit):
    unit.press("on")
    unit.wait_until("CurrentPage", "=", "MainDisplayPage")
    unit.run("connect")
    unit.rx_frame(0xE5, 0x32, 0x2C, 0x01)  # a compass heading of 300
    unit.wait(2)


def outcome(act):
    # What a call came to: None, or the failed check's class and text.
    try:
        act()
    except zeph.CheckFailed as e:
        return type(e).__name__, str(e)
    return None


@pytest.mark.parametrize("act, line", [
    (lambda u: u.expect_frames("rx", "heading", "=", 1), "expect frames rx heading = 1"),
    (lambda u: u.expect_frames("rx", "heading", "=", 2), "expect frames rx heading = 2"),
    (lambda u: u.expect_frames("any", "heading", ">=", 1, verdict="bad"), "expect frames any heading bad >= 1"),
    (lambda u: u.expect_frame("rx", "heading", "ok"), "expect frame rx heading ok"),
    (lambda u: u.expect_frame("tx", "command"), "expect frame tx command"),
    (lambda u: u.health("bad", "=", 0), "expect health bad = 0"),
    (lambda u: u.health("compass_fps", ">", 5), "expect health compass_fps > 5"),
    (lambda u: u.health("age_ms", "<", "0.5s"), "expect health age_ms < 0.5s"),
])
def test_the_line_assertions_are_the_benchs_lines(unit, act, line):
    # Each holds or fails as its line does, in the bench's words.
    a_heading_received(unit)
    expected = outcome(lambda: unit.run(line))
    assert outcome(lambda: act(unit)) == expected


def test_the_line_assertions_fail_in_the_benchs_words(unit):
    a_heading_received(unit)
    with pytest.raises(zeph.CheckFailed) as e:
        unit.expect_frames("rx", "heading", "=", 2)
    assert str(e.value) == "expected exactly 2 rx heading, the line had 1 (1 rx: heading)"
    with pytest.raises(zeph.CheckFailed) as e:
        unit.health("bad", ">", 0)
    assert str(e.value).startswith("expected health bad > 0, found 0 (")


def test_wait_until_frame_counts_from_its_start(unit):
    a_heading_received(unit)
    # The heading came before the wait: it does not end it.
    with pytest.raises(zeph.CheckFailed) as e:
        unit.wait_until_frame("rx", "heading", within_ms=200)
    assert "before the wait began" in str(e.value)
    # F2 on the main display: the display sends a range reset within the wait.
    unit.press("f2")
    unit.wait_until_frame("tx", "command", "ok", within_ms=500)
    unit.expect_frame("tx", "command:16")
    unit.clear_frames()
    unit.expect_frames("rx", "heading", "=", 0)


@pytest.mark.parametrize("act", [
    lambda u: u.expect_frames("up", "heading", "=", 1),
    lambda u: u.expect_frames("rx", "heading", "==", 1),
    lambda u: u.expect_frames("rx", "heading", "=", -1),
    lambda u: u.expect_frames("rx", "heading bad", "=", 1),
    lambda u: u.wait_until_frame("rx", "heading", "ok # no"),
    lambda u: u.health("bad", "=>", 0),
], ids=["direction up", "comparison ==", "count -1", "kind of two words", "verdict with #", "comparison =>"])
def test_a_line_assertion_the_bench_could_not_take_is_refused_before_it_is_sent(unit, act):
    with pytest.raises(ValueError):
        act(unit)
    assert unit.run("print lamp") == "Lamp=red\n"


def test_frames_are_decoded_and_handed_out_once(unit):
    unit.run("line instant")  # the frame is there at once, at time 0
    unit.run("connect")
    unit.rx_frame(0xE5, 0x32, 0x2C, 0x01)
    # 82, the address, the length, the body, A5^E5^03^32^2C^01 = 5C, 83.
    assert unit.frames() == [zeph.Frame(time_us=0, dir="rx", bytes=bytes.fromhex("82 E5 03 32 2C 01 5C 83"),
                                        kind="heading", verdict="ok", meaning="heading 300°",
                                        route="compass sensor → display")]
    assert unit.frames() == []


def test_a_byte_the_uart_read_wrong_is_marked_by_its_index(unit):
    # A break is a zero byte with the line held low; a sender 6 % fast has the start byte's stop bit read
    # in the next byte's start bit, low: a framing error (the bench's LinePace tests work it out).
    unit.run("connect")
    unit.run("break 10ms")
    unit.run("wait 300ms")
    assert [(f.bytes, f.marks) for f in unit.frames()] == [(b"\x00", (zeph.Mark(0, "break"),))]
    unit.run("baud 6")
    unit.rx_frame(0xE5, 0x32, 0x2C, 0x01)
    unit.run("wait 300ms")
    fast = unit.frames()[0]
    assert (fast.bytes[0], fast.marks[0]) == (0x82, zeph.Mark(at=0, mark="framing error"))


def test_the_picture_is_blank_until_presented_then_the_splash(unit):
    assert unit.lcd() == [BLANK_ROW] * 64
    unit.press("on")
    unit.wait(52)
    assert unit.lcd() == (GOLDEN / "splash" / "frame_53.lcd").read_text().splitlines()
    unit.expect_lcd(GOLDEN / "splash" / "frame_53.lcd")


def test_a_differing_screen_names_its_pixels_box_and_pictures(unit, tmp_path):
    golden = tmp_path / "two dark.lcd"
    golden.write_text(picture_with((5, 6), (9, 60)))
    pictures = tmp_path / "pictures"
    unit.reset(artifacts=pictures)
    with pytest.raises(zeph.ScreenMismatch) as e:
        unit.expect_lcd(golden)
    m = e.value
    assert (m.pixels, m.box) == (2, (5, 6, 9, 60))
    assert str(m).startswith(f"expect lcd {golden}: 2 pixels differ in columns 5..9, rows 6..60\n")
    assert sorted(m.pictures) == ["actual", "actual_lcd", "difference", "expected"]
    for kind, path in m.pictures.items():
        assert Path(path).parent == pictures
        assert path in str(m)
        assert Path(path).read_bytes().startswith(b"\x89PNG\r\n\x1a\n" if kind != "actual_lcd" else b".")


@pytest.mark.parametrize("name", ["new.lcd", "a new  one.lcd", "tab\there.lcd"])
def test_a_golden_not_made_yet_is_written_and_fails_as_new(unit, tmp_path, name):
    golden = tmp_path / name
    with pytest.raises(zeph.CheckFailed) as e:
        unit.expect_lcd(golden)
    assert not isinstance(e.value, zeph.ScreenMismatch)
    assert "new golden written: review it" in str(e.value)
    assert golden.read_text() == picture_with()
    assert os.listdir(tmp_path) == [name]


def test_reset_gives_a_fresh_unit_in_the_same_server(unit):
    pid = unit.pid
    unit.run("connect")
    unit.press("on")
    unit.wait(80)
    unit.reset()
    assert unit.pid == pid
    assert (unit.state("PowerOnDepth"), unit.state("CurrentPage"), unit.lamp()) == (0, "none", "red")
    assert unit.run("print tx") == "\n"


def test_a_saved_state_goes_on_in_a_fresh_unit_as_the_unit_that_saved_it(unit, tmp_path):
    unit.press("on")
    unit.wait(85)
    unit.press("right")
    unit.slider("pitch", 12)
    unit.wait(2)
    path = tmp_path / "compass  display.state"  # two blanks: the name goes in quotes
    unit.save_state(path)
    assert path.read_text().startswith("zeph-state 1\n")
    unit.wait(5)
    went_on = unit.lcd()
    unit.reset()
    unit.load_state(path)
    assert (unit.state("PowerOnDepth"), unit.state("MainDisplay"), unit.state("Pitch")) == (1, 1, 12)
    unit.wait(5)
    assert unit.lcd() == went_on


def test_a_state_that_cannot_be_taken_or_loaded_is_a_bench_error(unit, tmp_path):
    unit.press("on")
    unit.wait(10)
    with pytest.raises(zeph.BenchError, match="the unit is inside its splash"):
        unit.save_state(tmp_path / "splash.state")
    assert not (tmp_path / "splash.state").exists()
    unit.wait(80)
    unit.save_state(tmp_path / "good.state")
    text = (tmp_path / "good.state").read_text()
    (tmp_path / "cut.state").write_text(text[:len(text) // 2])
    unit.press("right")
    unit.wait(2)
    shown = unit.lcd()
    with pytest.raises(zeph.BenchError, match="cut short"):
        unit.load_state(tmp_path / "cut.state")
    assert (unit.state("MainDisplay"), unit.lcd()) == (1, shown)


def test_a_unit_closes_with_its_block_and_a_closed_one_refuses(zeph_server):
    with zeph.Unit(zeph_server.bench) as u:
        process = u._process
        u.press("on")
    assert process.returncode == 0
    assert not u.running
    with pytest.raises(zeph.BenchError, match="the unit is closed"):
        u.lcd()
    u.close()  # again: nothing
    u.reset()  # a fresh server
    assert u.running and u.pid != process.pid
    u.close()


def test_a_server_that_died_is_an_error_and_reset_starts_another(zeph_server):
    with zeph.Unit(zeph_server.bench) as u:
        os.kill(u.pid, signal.SIGKILL)
        with pytest.raises(zeph.BenchError, match=r"zeph-bench ended \(exit status -9\)"):
            u.lcd()
        u.reset()
        assert u.run("print lamp") == "Lamp=red\n"


def test_a_server_that_stops_answering_is_stopped(zeph_server):
    # Two thousand million passes take far longer than the second allowed.
    with zeph.Unit(zeph_server.bench, timeout=1) as u:
        u.press("on")
        with pytest.raises(zeph.BenchError, match="no answer within 1 s"):
            u.wait(2147483647)
        assert not u.running


def test_the_bench_is_the_one_given_then_zeph_bench_then_the_build(zeph_server, monkeypatch, tmp_path):
    with pytest.raises(zeph.BenchError, match="is not a program"):
        zeph.find_bench(tmp_path / "none")
    monkeypatch.setenv("ZEPH_BENCH", str(tmp_path / "elsewhere"))
    with pytest.raises(zeph.BenchError, match="elsewhere"):
        zeph.find_bench()
    monkeypatch.setenv("ZEPH_BENCH", zeph_server.bench)
    assert zeph.find_bench() == zeph_server.bench


@pytest.mark.parametrize("answer, outcome", [
    # Not JSON, or JSON that is no answer: the bench's error, not the decoder's.
    (b"zeph-bench: something went wrong", "answered request 1 with 'zeph-bench: something went wrong', not a JSON object"),
    (b"[1, 2]", "answered request 1 with '[1, 2]', not a JSON object"),
    # A field a later bench adds is left out; one that is missing is told.
    (b'{"id": 1, "ok": true, "frames": [{"time_us": 5, "dir": "rx", "bytes": [130], "kind": "noise",'
     b' "verdict": "noise", "meaning": "", "route": "?", "marks": [], "since": 3}]}', None),
    (b'{"id": 1, "ok": true, "frames": [{"time_us": 5, "dir": "rx", "bytes": [130]}]}',
     "a frame without kind, verdict, meaning, route, marks"),
])
def test_an_answer_the_package_cannot_read_is_a_bench_error(tmp_path, answer, outcome):
    # A stand-in for the bench that gives one answer to the first request.
    bench = tmp_path / "fake-bench"
    bench.write_text("#!/bin/sh\nread request\nprintf '%s\\n' '" + answer.decode() + "'\n")
    bench.chmod(0o755)
    with zeph.Unit(bench, timeout=10) as u:
        if outcome is None:
            assert u.frames() == [zeph.Frame(5, "rx", b"\x82", "noise", "noise", "", "?")]
        else:
            with pytest.raises(zeph.BenchError) as e:
                u.frames()
            assert outcome in str(e.value)

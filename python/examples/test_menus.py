"""A few tests of the instrument's screens and its line, as a test engineer
writes them: keys, sliders and sensor frames in, pictures and frames out.

    PYTHONPATH=python python3 -m pytest python/examples -n 4
"""

from pathlib import Path

import pytest

GOLDEN = Path(__file__).resolve().parents[2] / "tests" / "golden"

# The attitude sensor's 16-byte message: bank, pitch, slip 0, G 1.00 g, and
# a status byte; 0x12 reports the range exceeded (with a negative G), 0x10
# no longer does; heading 45.
ATTITUDE_RANGE_EXCEEDED = (0x37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x12, 0x2D, 0, 0, 0)
ATTITUDE_IN_RANGE = (0x37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x10, 0x2D, 0, 0, 0)
ACKNOWLEDGE = (0x0A,)
DISPLAY = 0xE5


@pytest.fixture
def powered(unit):
    """The unit on, past its splash, on the main display."""
    unit.press("on")
    unit.wait_until("CurrentPage", "=", "MainDisplayPage")
    return unit


def test_push_opens_the_main_menu_on_exit(powered):
    powered.press("push")
    powered.wait_until("CurrentPage", "=", "MainMenuPage")
    assert powered.state("Cursor") == 0
    powered.wait()  # the menu's own picture is presented a frame later
    powered.expect_lcd(GOLDEN / "menus" / "main_menu_exit.lcd")


@pytest.mark.parametrize("heading, golden", [(123, "compass_card1.lcd"), (0, "compass_card1_heading0.lcd"),
                                             (359, "compass_card1_heading359.lcd")])
def test_the_compass_shows_the_slider_heading(powered, heading, golden):
    powered.press("right")
    powered.slider("heading", heading)
    powered.wait(2)
    assert powered.state("MainDisplay") == 1
    powered.expect_lcd(GOLDEN / "displays" / golden)


def test_a_compass_heading_from_the_line_reaches_the_state(powered):
    powered.run("connect")
    powered.rx_frame(DISPLAY, 0x32, 0xC8, 0x00, 0x03)  # heading 200, tilt mode 3
    powered.wait(2)
    assert powered.state("Heading") == 200
    last = powered.frames()[-1]
    assert (last.dir, last.kind, last.route) == ("rx", "heading + tilt", "compass sensor → display")
    assert last.meaning.startswith("heading 200°, tilt mode ")


def test_f2_sends_the_range_reset_and_the_acknowledge_clears_the_banner(powered):
    # The acknowledge is given in the pass that checks for it, as on an instant line.
    powered.run("line instant")
    powered.run("connect")
    powered.rx_frame(DISPLAY, *ATTITUDE_RANGE_EXCEEDED)
    powered.wait(2)
    assert powered.state("RangeExceededTicks") == 15
    powered.rx_frame(DISPLAY, *ATTITUDE_IN_RANGE)
    powered.wait(2)
    powered.frames()  # what came before the key
    powered.press("f2")
    powered.wait()
    sent = [f for f in powered.frames() if f.dir == "tx"]
    assert [f.bytes.hex(" ").upper() for f in sent] == ["E5", "82 E6 02 35 0C 78 83"]
    assert sent[1].route == "display → attitude sensor"
    assert sent[1].kind == "command 16 range reset"
    powered.rx_frame(DISPLAY, *ACKNOWLEDGE)
    powered.wait(2)
    assert powered.state("RangeExceededTicks") == 0
    powered.expect_lcd(GOLDEN / "displays" / "attitude_range_cleared.lcd")

"""Drive the instrument from Python: a served zeph-bench behind a `Unit`.

    with zeph.Unit() as unit:
        unit.press("on")
        unit.wait_until("CurrentPage", "=", "MainDisplayPage")
        unit.press("push")
        unit.wait(2)
        unit.expect_lcd("tests/golden/menus/main_menu_exit.lcd")

The pytest plugin (zeph.pytest_plugin) gives each test a fresh unit as the
fixture `unit`. docs/python.md has the whole of it.
"""

from zeph.unit import KEYS, BenchError, CheckFailed, Frame, Mark, ScreenMismatch, Unit, find_bench

__all__ = ["KEYS", "BenchError", "CheckFailed", "Frame", "Mark", "ScreenMismatch", "Unit", "find_bench"]

"""The pytest plugin, in suites of its own run by pytester."""

import json
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pytest

import zeph

SUITE = """
def test_a_fresh_unit_each_time(unit):
    assert unit.state("PowerOnDepth") == 0
    unit.press("on")


def test_a_wrong_screen(unit):
    unit.press("on")
    unit.wait(52)
    unit.expect_lcd("blank.lcd")
"""


@pytest.fixture(autouse=True)
def package_on_path(monkeypatch):
    # The suites run in a folder of their own: the package from wherever it is.
    monkeypatch.setenv("PYTHONPATH", str(Path(zeph.__file__).resolve().parents[1]))


def run(pytester, zeph_server, *args):
    pytester.makefile(".lcd", blank=("." * 114 + "\n") * 64)
    return pytester.runpytest_subprocess("-p", "zeph.pytest_plugin", "--zeph-bench", zeph_server.bench,
                                         "-p", "no:cacheprovider", *args)


def test_a_failed_screen_puts_its_pictures_under_pytests_tmp_path(pytester, zeph_server):
    pytester.makepyfile(SUITE)
    result = run(pytester, zeph_server, "--junitxml=report.xml", f"--basetemp={pytester.path / 'tmp'}")
    result.assert_outcomes(passed=1, failed=1)
    text = result.stdout.str()
    folder = pytester.path / "tmp" / "zeph-screens" / "test_a_wrong_screen0"
    for suffix in ("actual.png", "expected.png", "diff.png"):
        picture = folder / f"serve.blank.{suffix}"
        assert str(picture) in text
        assert picture.read_bytes().startswith(b"\x89PNG")
    case = ElementTree.parse(pytester.path / "report.xml").find(".//testcase[@name='test_a_wrong_screen']")
    properties = {p.get("name"): p.get("value") for p in case.iter("property")}
    assert properties["zeph-expected"] == str(folder / "serve.blank.expected.png")


FAILING_CHECK = """
def test_a_failed_check(unit):
    unit.press("on")
    unit.wait(85)
    unit.press("right")
    unit.wait(2)
    unit.run("expect MainDisplay 0")

def test_a_passing_one(unit):
    unit.press("on")
"""


@pytest.mark.parametrize("option, saved", [((), True), (("--zeph-state-on-failure", "off"), False)])
def test_a_failed_test_leaves_its_unit_as_a_saved_state(pytester, zeph_server, option, saved):
    pytester.makepyfile(FAILING_CHECK)
    result = run(pytester, zeph_server, "--junitxml=report.xml", f"--basetemp={pytester.path / 'tmp'}", *option)
    result.assert_outcomes(passed=1, failed=1)
    state = pytester.path / "tmp" / "zeph-screens" / "test_a_failed_check0" / "unit.state"
    assert state.exists() == saved
    assert not (pytester.path / "tmp" / "zeph-screens" / "test_a_passing_one0").exists()
    case = ElementTree.parse(pytester.path / "report.xml").find(".//testcase[@name='test_a_failed_check']")
    properties = {p.get("name"): p.get("value") for p in case.iter("property")}
    assert properties.get("zeph-state") == (str(state) if saved else None)
    if saved:
        assert f"the unit at the failure: {state}" in result.stdout.str()
        # The moment of the failed check: the knob turned once.
        zeph_server.reset()
        zeph_server.load_state(state)
        assert (zeph_server.state("PowerOnDepth"), zeph_server.state("MainDisplay")) == (1, 1)


def test_the_zeph_state_marker_starts_a_test_from_a_saved_state(pytester, zeph_server):
    # A set-up made once: the unit on, the knob turned to the compass display.
    zeph_server.reset()
    zeph_server.press("on")
    zeph_server.wait(85)
    zeph_server.press("right")
    zeph_server.wait(2)
    pytester.mkdir("states")
    zeph_server.save_state(pytester.path / "states" / "compass.state")
    pytester.makepyfile(
        """
        import pytest

        @pytest.mark.zeph_state("states/compass.state")
        def test_from_the_state(unit):
            assert (unit.state("PowerOnDepth"), unit.state("MainDisplay")) == (1, 1)
            unit.press("right")
            unit.wait(2)
            assert unit.state("MainDisplay") == 2

        def test_without_one(unit):
            assert unit.state("PowerOnDepth") == 0

        @pytest.mark.zeph_state("states/missing.state")
        def test_from_a_missing_state(unit):
            pass
        """
    )
    result = run(pytester, zeph_server, "-rE")
    result.assert_outcomes(passed=2, errors=1)
    assert "load state: cannot read" in result.stdout.str()
    assert "missing.state: No such file or directory" in result.stdout.str()


def test_each_worker_has_one_server_for_all_its_tests(pytester, zeph_server):
    pytester.makepyfile(
        """
        import os

        def test_many(unit, i):
            unit.press("on")
            with open("pids.txt", "a") as f:
                f.write(f"{os.environ['PYTEST_XDIST_WORKER']} {unit.pid}\\n")
        """
    )
    pytester.makeconftest(
        """
        import pytest

        @pytest.fixture(params=range(12))
        def i(request):
            return request.param
        """
    )
    result = run(pytester, zeph_server, "-n", "3")
    result.assert_outcomes(passed=12)
    lines = (pytester.path / "pids.txt").read_text().split("\n")[:-1]
    workers = {line.split()[0] for line in lines}
    pids = {line.split()[1] for line in lines}
    assert len(lines) == 12
    assert len(pids) == len(workers)


COUNTED = """
import pytest


@pytest.mark.parametrize("i", range(4))
def test_into_the_menu(unit, i):
    unit.press("on")
    unit.wait(82)
    unit.press("push")
    unit.wait(2)
"""


# Each of xdist's ways to hand out the tests: every worker keeps its own server.
@pytest.mark.parametrize("workers", [[], ["-n", "2"], ["-n", "2", "--dist", "loadfile"],
                                     ["-n", "2", "--dist", "loadscope"], ["-n", "2", "--dist", "each"]])
def test_coverage_is_merged_over_every_worker(pytester, zeph_server, workers):
    pytester.makepyfile(COUNTED)
    result = run(pytester, zeph_server, "--zeph-coverage", "cov.json", *workers)
    # --dist each runs every test on every worker.
    runs = 2 * 4 if "each" in workers else 4
    result.assert_outcomes(passed=runs)
    counts = json.loads((pytester.path / "cov.json").read_text())["counts"]
    # Each test one power-on of 80 splash frames and one push on the main display.
    assert counts["push on MainDisplayPage"] == runs
    assert counts["splash"] == runs * 80
    assert not (pytester.path / "cov.json.parts").exists()
    result.stdout.fnmatch_lines(["*zeph coverage*", "pages 2/16 · key events on pages 1/80 · *"])


def test_a_failed_check_shows_the_tests_own_line_not_the_packages(pytester, zeph_server):
    # As pytest's own helpers do, the unit's methods leave their frames out
    # of a failure's traceback: it ends at the test's line.
    pytester.makepyfile(
        """
        def test_no_such_frame(unit):
            unit.expect_frames("rx", "heading", ">=", 1)

        def test_no_such_health(unit):
            unit.health("bad", ">", 0)

        def test_no_such_wait(unit):
            unit.wait_until("Cursor", "=", 3, within_ms=100)
        """
    )
    result = run(pytester, zeph_server, "--tb=long")
    result.assert_outcomes(failed=3)
    text = result.stdout.str()
    assert 'unit.expect_frames("rx", "heading", ">=", 1)' in text
    assert "expected 1 or more rx heading, the line had 0" in text
    assert "zeph/unit.py" not in text, text


TIMELINED = """
def test_into_the_menu(unit):
    unit.press("on")
    unit.wait(82)
    unit.press("push")
    unit.wait(2)


def test_a_wrong_screen(unit):
    unit.press("on")
    unit.wait(52)
    unit.expect_lcd("blank.lcd")
"""


# on: every test's timeline; failed: only the failed test's.
@pytest.mark.parametrize("mode, kept", [("on", {"test_into_the_menu", "test_a_wrong_screen"}),
                                        ("failed", {"test_a_wrong_screen"})])
def test_timelines_go_in_each_tests_tmp_path_and_its_properties(pytester, zeph_server, mode, kept):
    pytester.makepyfile(TIMELINED)
    result = run(pytester, zeph_server, "--zeph-timeline", mode, "--junitxml=report.xml",
                 f"--basetemp={pytester.path / 'tmp'}")
    result.assert_outcomes(passed=1, failed=1)
    cases = ElementTree.parse(pytester.path / "report.xml").iter("testcase")
    named = {c.get("name"): {p.get("name"): p.get("value") for p in c.iter("property")} for c in cases}
    assert {name for name, properties in named.items() if "zeph-timeline" in properties} == kept
    for name in kept:
        page = Path(named[name]["zeph-timeline"])
        # Under the test's own tmp_path, the data file beside the page.
        assert page == pytester.path / "tmp" / f"{name}0" / "timeline.html"
        assert page.read_text().startswith("<!DOCTYPE html>")
        data = json.loads(page.with_suffix(".json").read_text())
        assert (data["format"], data["version"]) == ("zeph-timeline", 1)
        # Each test's own run since its reset: its lines, as the test gave them.
        lines = [a["text"] for a in data["actions"]]
        assert lines[:2] == ["on", "wait 82" if name == "test_into_the_menu" else "wait 52"]
        assert ("push" in lines) == (name == "test_into_the_menu")

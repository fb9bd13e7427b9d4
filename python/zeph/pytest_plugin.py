"""The pytest plugin: a fresh, powered-off `unit` for every test.

Load it with `pytest_plugins = ["zeph.pytest_plugin"]` in the suite's top
conftest.py, or with `-p zeph.pytest_plugin`. Each pytest process (each worker of `pytest -n N`) runs
one zeph-bench server, and every test gets that server's instrument reset
to its state at program start. The pictures of a differing screen are
written under pytest's base temporary folder, in zeph-screens/TESTNAME0/
(the test's name as tmp_path names it), and named in the failure.

A test that fails leaves its unit as it stood then in unit.state beside
the pictures (`--zeph-state-on-failure off` leaves it out), named in its
report and its JUnit properties (zeph-state).

A test marked `@pytest.mark.zeph_state("FILE")` gets its unit from the
saved state FILE (a path from the test file's folder) instead: a long
set-up made once, by a script's `save state` or a session fixture's
`unit.save_state`, is shared by every test that starts from it.

With `--zeph-timeline on` every test's run is written on a timeline (a page
that opens offline, docs/timeline.md) in its tmp_path, timeline.html with
timeline.json beside it, and named in the test's properties (zeph-timeline),
so that a JUnit report carries it; with `--zeph-timeline failed` only a
failed test's is kept.

With `--zeph-coverage FILE.json` each server counts what its tests
exercised of the unit into a part of its own, and once every worker has
ended the parts are merged into FILE.json with `zeph-bench
--coverage-report`, whose summary ends the run's report.
"""

from __future__ import annotations

import os
import re
import subprocess
from pathlib import Path

import pytest

from zeph.unit import BenchError, ScreenMismatch, Unit, find_bench


def pytest_addoption(parser):
    group = parser.getgroup("zeph", "the zeph instrument")
    group.addoption("--zeph-bench", metavar="PATH", default=None,
                    help="the zeph-bench program that serves the unit (default: $ZEPH_BENCH, "
                         "the one built in the source tree, then the one on PATH)")
    group.addoption("--zeph-state-on-failure", choices=("on", "off"), default="on",
                    help="on (the default): a failed test's unit is saved as it stood when it failed, "
                         "unit.state beside its screens' pictures, and named in its report")
    group.addoption("--zeph-coverage", metavar="FILE", default=None,
                    help="count what the tests exercised of the unit (pages, key events, commands, "
                         "messages, ...) into FILE, JSON, merged over every worker")
    group.addoption("--zeph-timeline", choices=("on", "failed"), default=None,
                    help="write each test's run on a timeline in its tmp_path (timeline.html, opened "
                         "offline in a browser): on for every test, failed for the failed ones")


def _coverage_parts(config) -> Path | None:
    # The parts beside the file, one a pytest process: each worker's own
    # server writes its part as it ends.
    path = config.getoption("zeph_coverage")
    return None if path is None else Path(path + ".parts")


@pytest.fixture(scope="session")
def zeph_server(pytestconfig):
    """The one served bench of this pytest process."""
    parts = _coverage_parts(pytestconfig)
    coverage = None
    if parts is not None:
        parts.mkdir(parents=True, exist_ok=True)
        coverage = parts / f"{os.environ.get('PYTEST_XDIST_WORKER', 'main')}.json"
    unit = Unit(pytestconfig.getoption("zeph_bench"), coverage=coverage,
                timeline=pytestconfig.getoption("zeph_timeline") is not None)
    yield unit
    unit.close()


_coverage_summary = pytest.StashKey[str]()


def pytest_configure(config):
    config.addinivalue_line("markers", "zeph_state(file): the test's unit starts from the saved state in file "
                                       "(a path from the test file's folder) instead of powered off")
    parts = _coverage_parts(config)
    # The parts of an earlier run are not this run's.
    if parts is not None and not hasattr(config, "workerinput") and parts.is_dir():
        for old in parts.glob("*.json"):
            old.unlink()


def pytest_sessionfinish(session):
    config = session.config
    parts = _coverage_parts(config)
    # The workers' sessions end first; the process that ran them merges.
    if parts is None or hasattr(config, "workerinput") or not parts.is_dir():
        return
    files = sorted(str(p) for p in parts.glob("*.json"))
    if not files:
        return
    result = subprocess.run([find_bench(config.getoption("zeph_bench")), "--coverage-report", "--coverage",
                             config.getoption("zeph_coverage"), *files], capture_output=True, text=True)
    if result.returncode != 0:
        config.stash[_coverage_summary] = f"zeph coverage not merged: {result.stderr.strip()}"
        return
    for f in files:
        os.remove(f)
    parts.rmdir()
    config.stash[_coverage_summary] = result.stdout.split("\n", 1)[0]


def pytest_terminal_summary(terminalreporter, config):
    summary = config.stash.get(_coverage_summary, None)
    if summary is not None:
        terminalreporter.write_sep("-", "zeph coverage")
        terminalreporter.write_line(summary)
        terminalreporter.write_line(f"written to {config.getoption('zeph_coverage')}")


@pytest.fixture
def unit(zeph_server, request, tmp_path_factory):
    """The instrument, powered off and as at program start, or as the saved
    state of the test's zeph_state marker left it."""
    folder = _screens_folder(request, tmp_path_factory)
    request.node.stash[_unit_folder] = (zeph_server, folder)
    zeph_server.reset(artifacts=folder)
    marker = request.node.get_closest_marker("zeph_state")
    if marker is not None:
        if len(marker.args) != 1 or marker.kwargs:
            raise pytest.UsageError(f"{request.node.nodeid}: zeph_state takes one file, as zeph_state(\"FILE\")")
        zeph_server.load_state(Path(request.node.path).parent / marker.args[0])
    if request.config.getoption("zeph_timeline") is not None:
        # Its timeline goes in its own tmp_path, made only when asked for.
        request.node.stash[_timeline_folder] = request.getfixturevalue("tmp_path")
    return zeph_server


_timeline_folder = pytest.StashKey[Path]()


_folders_named = pytest.StashKey[dict]()
_unit_folder = pytest.StashKey[tuple]()


def _screens_folder(request, tmp_path_factory):
    # A folder of the test's own under pytest's base temporary folder, made
    # by the bench only when a screen differs: a tmp_path made for every
    # test would cost more than the test's own requests.
    name = re.sub(r"[^\w.-]", "_", request.node.name)[:30]
    counts = request.config.stash.setdefault(_folders_named, {})
    number = counts[name] = counts.get(name, -1) + 1
    return tmp_path_factory.getbasetemp() / "zeph-screens" / f"{name}{number}"


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    # Before the report is made, so that it carries the state's section.
    if call.when == "call" and call.excinfo is not None:
        _save_failed_unit(item)
    outcome = yield
    if call.when == "call":
        _keep_timeline(item, outcome.get_result())
    if call.excinfo is None or not call.excinfo.errisinstance(ScreenMismatch):
        return
    # The pictures as the test's properties too, so that a JUnit report
    # (pytest --junitxml) carries them.
    for name, path in call.excinfo.value.pictures.items():
        item.user_properties.append((f"zeph-{name}", path))


def _save_failed_unit(item):
    # The unit as the failure left it, to take up in the window or a script
    # (docs/saved-states.md); where the unit's own stack holds part of its
    # state (inside a command exchange) no state is taken, and the report says why.
    served = item.stash.get(_unit_folder, None)
    if served is None or item.config.getoption("zeph_state_on_failure") != "on":
        return
    unit, folder = served
    if not unit.running:
        return
    path = Path(folder) / "unit.state"
    try:
        path.parent.mkdir(parents=True, exist_ok=True)
        unit.save_state(path)
    except (BenchError, OSError) as e:
        item.add_report_section("call", "zeph state", f"no state saved: {e}")
        return
    item.user_properties.append(("zeph-state", str(path)))
    item.add_report_section("call", "zeph state", f"the unit at the failure: {path}")


def _keep_timeline(item, report):
    # Written after the test's own lines, before the next test resets the unit.
    folder = item.stash.get(_timeline_folder, None)
    mode = item.config.getoption("zeph_timeline")
    if folder is None or (mode == "failed" and not report.failed):
        return
    try:
        page = str(item.funcargs["unit"].timeline(folder / "timeline.html"))
    except BenchError as e:
        # A server that has ended keeps no run to write: the test's failure says why.
        page = f"not written: {e}"
    item.user_properties.append(("zeph-timeline", page))

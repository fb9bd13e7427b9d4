"""The pytest plugin: a fresh, powered-off `unit` for every test.

Load it with `pytest_plugins = ["zeph.pytest_plugin"]` in the suite's top
conftest.py, or with `-p zeph.pytest_plugin`. Each pytest process (each worker of `pytest -n N`) runs
one zeph-bench server, and every test gets that server's instrument reset
to its state at program start. The pictures of a differing screen are
written under pytest's base temporary folder, in zeph-screens/TESTNAME0/
(the test's name as tmp_path names it), and named in the failure.
"""

from __future__ import annotations

import re

import pytest

from zeph.unit import ScreenMismatch, Unit


def pytest_addoption(parser):
    group = parser.getgroup("zeph", "the zeph instrument")
    group.addoption("--zeph-bench", metavar="PATH", default=None,
                    help="the zeph-bench program that serves the unit (default: $ZEPH_BENCH, "
                         "the one built in the source tree, then the one on PATH)")


@pytest.fixture(scope="session")
def zeph_server(pytestconfig):
    """The one served bench of this pytest process."""
    unit = Unit(pytestconfig.getoption("zeph_bench"))
    yield unit
    unit.close()


@pytest.fixture
def unit(zeph_server, request, tmp_path_factory):
    """The instrument, powered off and as at program start."""
    zeph_server.reset(artifacts=_screens_folder(request, tmp_path_factory))
    return zeph_server


_folders_named = pytest.StashKey[dict]()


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
    yield
    if call.excinfo is None or not call.excinfo.errisinstance(ScreenMismatch):
        return
    # The pictures as the test's properties too, so that a JUnit report
    # (pytest --junitxml) carries them.
    for name, path in call.excinfo.value.pictures.items():
        item.user_properties.append((f"zeph-{name}", path))

"""The pytest plugin: a fresh, powered-off `unit` for every test.

Load it with `pytest_plugins = ["zeph.pytest_plugin"]` in the suite's top
conftest.py, or with `-p zeph.pytest_plugin`. Each pytest process (each worker of `pytest -n N`) runs
one zeph-bench server, and every test gets that server's instrument reset
to its state at program start. The pictures of a differing screen are
written to the test's own tmp_path and named in the failure.
"""

from __future__ import annotations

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
def unit(zeph_server, tmp_path):
    """The instrument, powered off and as at program start."""
    zeph_server.reset(artifacts=tmp_path)
    return zeph_server


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    yield
    if call.excinfo is None or not call.excinfo.errisinstance(ScreenMismatch):
        return
    # The pictures as the test's properties too, so that a JUnit report
    # (pytest --junitxml) carries them.
    for name, path in call.excinfo.value.pictures.items():
        item.user_properties.append((f"zeph-{name}", path))

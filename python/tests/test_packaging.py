"""What pip makes of pyproject.toml: the package of the Debian package, under
the project's version."""

import email.parser
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE_TREE = Path(__file__).resolve().parents[2]


@pytest.fixture(scope="module")
def pip_metadata(tmp_path_factory):
    """The dist-info folder the build backend gives pip for python/."""
    out = tmp_path_factory.mktemp("metadata")
    made = subprocess.run(
        [sys.executable, "-c",
         "import sys; from setuptools import build_meta; print(build_meta.prepare_metadata_for_build_wheel(sys.argv[1]))",
         str(out)],
        cwd=SOURCE_TREE / "python", check=True, capture_output=True, text=True)
    return out / made.stdout.splitlines()[-1]


def fields(dist_info):
    return email.parser.Parser().parsestr((dist_info / "METADATA").read_text())


def test_the_version_is_the_projects(pip_metadata):
    cmake = (SOURCE_TREE / "CMakeLists.txt").read_text()
    project = re.search(r"project\(zeph\b[^)]*\bVERSION\s+([0-9.]+)", cmake)
    assert fields(pip_metadata)["Version"] == project.group(1)


def test_pip_and_the_debian_package_install_the_same_package_and_plugin(pip_metadata):
    debian = Path(os.environ["ZEPH_PACKAGE_PYTHON_METADATA"])
    for name in ("Name", "Version", "Summary"):
        assert fields(pip_metadata)[name] == fields(debian)[name]
    assert (pip_metadata / "entry_points.txt").read_text().split() == \
        (debian / "entry_points.txt").read_text().split()
    assert (pip_metadata / "top_level.txt").read_text() == (debian / "top_level.txt").read_text()

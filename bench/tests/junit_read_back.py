#!/usr/bin/python3
"""A many-script run's JUnit report as a CI server reads it: parsed by
junitparser (Debian's python3-junitparser), not by our own reading of it.

usage: junit_read_back.py ZEPH_BENCH
"""
import os
import subprocess
import sys
import tempfile

from junitparser import Error, Failure, JUnitXml

SCRIPTS = {
    "pass.zb": "expect Contrast 0\n",
    "sub/fail.zb": "expect Contrast 5\nexpect Contrast 6\n",
    "error.zb": "print lamp\njump\n",
    "hang.zb": "print lamp\non\nwait 2000000000\n",
}


def main(bench):
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "sub"))
        for name, text in SCRIPTS.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        run = subprocess.run([bench, "--timeout", "1", "--junit", "r.xml", *SCRIPTS], cwd=folder,
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 2, run
        report = JUnitXml.fromfile(os.path.join(folder, "r.xml"))
        suites = list(report)
        assert len(suites) == 1, suites
        suite = suites[0]
        assert (suite.tests, suite.failures, suite.errors) == (4, 1, 2), (suite.tests, suite.failures, suite.errors)
        cases = {case.name: case for case in suite}
        assert sorted(cases) == sorted(SCRIPTS), cases

        assert cases["pass.zb"].is_passed and cases["pass.zb"].classname == "."
        failed = cases["sub/fail.zb"]
        assert failed.classname == "sub", failed.classname
        # One failure a case: the first in the message, both in the text.
        assert len(failed.result) == 1 and isinstance(failed.result[0], Failure), failed.result
        assert failed.result[0].message == "sub/fail.zb:1: expected Contrast=5, found Contrast=0"
        assert "sub/fail.zb:2: expected Contrast=6, found Contrast=0" in failed.result[0].text
        for name, message in [("error.zb", "error.zb:2: unknown command 'jump'"),
                              ("hang.zb", "hang.zb:3: timed out after 1 s")]:
            result = cases[name].result
            assert len(result) == 1 and isinstance(result[0], Error), (name, result)
            assert result[0].message == message, (name, result[0].message)
        # What a script printed before it stopped is kept.
        assert cases["hang.zb"].system_out == "Lamp=red\n", cases["hang.zb"].system_out
    print("the JUnit report reads back as written")


# A failure and an output in UTF-8, and a script whose name holds a byte
# that is no UTF-8 (0xC2 alone, made by the file system's escape).
CHARACTERS = {
    "health.zb": "on\nconnect\nrxframe E5 32 2C 01\nwait 4000ms\nprint frames\nexpect health bad = 1\n",
    "caf\udcc2.zb": "expect Contrast 5\n",
}


def characters(bench):
    with tempfile.TemporaryDirectory() as folder:
        for name, text in CHARACTERS.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        run = subprocess.run([bench, "--line", "instant", "--junit", "r.xml", *CHARACTERS], cwd=folder, capture_output=True,
                             timeout=120)
        assert run.returncode == 1, run
        with open(os.path.join(folder, "r.xml"), "rb") as f:
            f.read().decode("utf-8")  # the whole report is UTF-8
        cases = {case.name: case for case in list(JUnitXml.fromfile(os.path.join(folder, "r.xml")))[0]}
        assert sorted(cases) == ["caf\\xC2.zb", "health.zb"], sorted(cases)
        health = cases["health.zb"]
        assert health.result[0].message == (
            "health.zb:6: expected health bad = 1, found 0 (no data from either sensor for 4 s \u00b7 0 bad)"), (
            health.result[0].message)
        assert health.system_out == (
            "40.000 rx 82 E5 03 32 2C 01 5C 83 # compass sensor \u2192 display | heading | heading 300\u00b0 | ok\n"), (
            health.system_out)
        assert cases["caf\\xC2.zb"].result[0].message == (
            "caf\\xC2.zb:1: expected Contrast=5, found Contrast=0"), cases["caf\\xC2.zb"].result[0].message
    print("its characters read back as the scripts wrote them")


# Each script's classname is its whole folder from the current one, however
# deep, as the repository's own tests/scripts/ are run.
FOLDERS = {
    "tests/scripts/deep.zb": "tests/scripts",
    "a/b/c/deeper.zb": "a/b/c",
    "top.zb": ".",
}


def folders(bench):
    with tempfile.TemporaryDirectory() as folder:
        for name in FOLDERS:
            os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(folder, name), "w") as f:
                f.write("expect Contrast 0\n")
        run = subprocess.run([bench, "--junit", "r.xml", *FOLDERS], cwd=folder, capture_output=True, text=True,
                             timeout=120)
        assert run.returncode == 0, run
        cases = {case.name: case for case in list(JUnitXml.fromfile(os.path.join(folder, "r.xml")))[0]}
        assert {name: case.classname for name, case in cases.items()} == FOLDERS, cases
    print("each classname is the script's whole folder")


if __name__ == "__main__":
    main(sys.argv[1])
    characters(sys.argv[1])
    folders(sys.argv[1])

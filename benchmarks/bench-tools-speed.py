#!/usr/bin/env python3
"""zeph-bench's own speed beside its floors, for two builds in one run.

usage: BASE=<build dir> NEW=<build dir> benchmarks/bench-tools-speed.py
       (BASE must be given; NEW by default build/bench; ROUNDS: 5)

Rows: the runner at -j15 over 10,000 scripts (wall time) against a fork-and-
wait loop given the same names; `print lcd` in a script, read and run
(processor time, a printing script less a quiet one, a frame each) against a
picture written as 64 lines; reading a script (processor time less an empty
script's, a line each) and the most memory a 1.5 MB script held; `--serve`
answering lcd, a request at a time (the round trip on the wall clock, which
a loaded machine's scheduling rules) and many at once (the server's
processor time an answer), against a server that only writes the answer.
The builds run interleaved, each figure the best of ROUNDS; the floors come
from NEW's bench-floors.
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BASE = os.environ.get("BASE") or sys.exit("bench-tools-speed.py: BASE names the baseline build folder")
NEW = os.environ.get("NEW", os.path.join(ROOT, "build/bench"))
ROUNDS = int(os.environ.get("ROUNDS", "5"))
SCRIPTS = 10000
FRAMES = 100000
ASKS = 2000


def bench(build):
    return os.path.join(build, "bench/zeph-bench")


FLOORS = os.path.join(NEW, "benchmarks/bench-floors")


def run(command, cwd=None):
    """Wall seconds, processor seconds (user + system) and peak MB of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    err = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed: {err[-500:]}")
    # Each script's process too, for the runner.
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def best(figures):
    return min(figures)


def main():
    for program in (bench(BASE), bench(NEW), FLOORS):
        if not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: build it (-DCMAKE_BUILD_TYPE=Release)")
    work = tempfile.mkdtemp(prefix="zeph-tools-speed-")
    scripts = os.path.join(work, "s")
    os.mkdir(scripts)
    for i in range(SCRIPTS):
        with open(os.path.join(scripts, f"s{i}.zb"), "w") as f:
            f.write("on\nwait 80\nclose\n")
    names = [f"s/s{i}.zb" for i in range(SCRIPTS)]
    head = "slider roll 30\nslider pitch 5\non\nwait 80\n"
    texts = {
        "printing": head + "print lcd\nwait\n" * FRAMES + "close\n",
        "quiet": head + "wait\n" * FRAMES + "close\n",
        # Read whole, run not at all: 2 * FRAMES lines after the close.
        "parse": "close\n" + "print lcd\nwait\n" * FRAMES,
        "empty": "close\n",
    }
    for name, text in texts.items():
        with open(os.path.join(work, name + ".zb"), "w") as f:
            f.write(text)
    mb = os.path.getsize(os.path.join(work, "parse.zb")) / 1e6

    builds = {"baseline": BASE, "now": NEW}
    rows = {}  # name -> {side: [figures]}

    def take(row, side, value):
        rows.setdefault(row, {}).setdefault(side, []).append(value)

    for _ in range(ROUNDS):
        for side, build in builds.items():
            b = bench(build)
            take("runner", side, run([b, "-j", "15"] + names, work)[0])
            printing = run([b, "printing.zb"], work)[1]
            quiet = run([b, "quiet.zb"], work)[1]
            take("print", side, (printing - quiet) / FRAMES * 1e6)
            _, parse, peak = run([b, "parse.zb"], work)
            empty = run([b, "empty.zb"], work)[1]
            take("parse", side, (parse - empty) / (2 * FRAMES) * 1e6)
            take("peak", side, peak)
            answer = subprocess.run([FLOORS, "ask", str(ASKS), b, "--serve"], capture_output=True, text=True)
            if answer.returncode != 0:
                sys.exit(f"--serve: {answer.stderr}")
            trip, cpu = map(float, answer.stdout.split())
            take("serve", side, cpu)
            take("trip", side, trip)
        take("runner", "floor", run([FLOORS, "fork", str(SCRIPTS), "15"] + names, work)[0])
        take("print", "floor", run([FLOORS, "print", str(FRAMES)])[1] / FRAMES * 1e6)
        answer = subprocess.run([FLOORS, "ask", str(ASKS), FLOORS, "serve"], capture_output=True, text=True)
        trip, cpu = map(float, answer.stdout.split())
        take("serve", "floor", cpu)
        take("trip", "floor", trip)

    table = [
        ("the runner at -j15, 10,000 scripts (s)", "runner", 2.0),
        ("print lcd in a script, a frame (us)", "print", 1.5),
        ("reading a script, a line (us)", "parse", None),
        (f"most memory for a {mb:.1f} MB script (MB)", "peak", None),
        ("--serve lcd, a round trip (us)", "trip", 1.3),
        ("--serve lcd, processor time an answer (us)", "serve", None),
    ]
    print(f"{'work':<44} {'baseline':>9} {'now':>9} {'floor':>9} {'ratio':>6} {'target':>7}")
    for title, key, target in table:
        figures = rows[key]
        base, now = best(figures["baseline"]), best(figures["now"])
        floor = best(figures["floor"]) if "floor" in figures else None
        ratio = f"{now / floor:.2f}" if floor else "-"
        floor_text = f"{floor:.3f}" if floor else "-"
        target_text = f"<= {target}x" if target else "-"
        print(f"{title:<44} {base:>9.3f} {now:>9.3f} {floor_text:>9} {ratio:>6} {target_text:>7}")
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()

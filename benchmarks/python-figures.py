#!/usr/bin/env python3
"""The zeph package's costs against a built zeph-bench: one request's round
trip, a fresh Unit (a server started, then closed) and a reset (a fresh
instrument in the same server); the best of ROUNDS, each the mean of a batch.

usage: PYTHONPATH=python python3 benchmarks/python-figures.py [BENCH]
"""

import os
import sys
import time

import zeph

ROUNDS = int(os.environ.get("ROUNDS", "5"))


def best(batch, what):
    times = []
    for _ in range(ROUNDS):
        t0 = time.perf_counter()
        for _ in range(batch):
            what()
        times.append((time.perf_counter() - t0) / batch)
    return min(times)


def main():
    bench = zeph.find_bench(sys.argv[1] if len(sys.argv) > 1 else None)
    with zeph.Unit(bench) as unit:
        print(f"request round trip (state Cursor): {best(5000, lambda: unit.state('Cursor')) * 1e6:.1f} us")
        print(f"request round trip (line 'push'):  {best(5000, lambda: unit.press('push')) * 1e6:.1f} us")
        unit.press("on")
        unit.wait_until("CurrentPage", "=", "MainDisplayPage")
        print(f"a pass (line 'wait'), unit on:      {best(5000, lambda: unit.wait()) * 1e6:.1f} us")
        print(f"lcd, unit on:                       {best(2000, unit.lcd) * 1e6:.1f} us")
        print(f"reset, in the same server:          {best(500, unit.reset) * 1e3:.3f} ms")

    def fresh():
        zeph.Unit(bench).close()

    print(f"fresh Unit (start, close):          {best(50, fresh) * 1e3:.2f} ms")


main()

"""A live run on a timeline: zeph-sensors flying circles on a pseudo-terminal
and zeph-bench in real time on it for MINUTES, with --timeline on; prints the
page's and the data file's sizes and how long the bench took from the
script's last line to its end (closing the line and writing both files).

usage: python3 benchmarks/timeline-live.py BENCH SENSORS FOLDER [MINUTES]   (default 10)
"""
import os
import subprocess
import sys
import time

bench, sensors, out = sys.argv[1:4]
minutes = sys.argv[4] if len(sys.argv) > 4 else "10"
os.makedirs(out, exist_ok=True)
link = os.path.join(out, "sensors.pty")
flight = subprocess.Popen([sensors, "--link", link], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, text=True)
try:
    for _ in range(200):
        if os.path.exists(link):
            break
        time.sleep(0.05)
    flight.stdin.write("circle 3\n")
    flight.stdin.flush()
    script = os.path.join(out, "live.zb")
    with open(script, "w") as f:
        f.write(f"connect\non\nwait {minutes}m\nprint lamp\n")
    run = subprocess.Popen([bench, "--port", link, "--realtime", "--timeout", "0", "--timeline", "on",
                            "--artifacts", out, script], stdout=subprocess.PIPE, text=True)
    start = time.monotonic()
    run.stdout.readline()  # the last line's print: real time flushes it at once
    last = time.monotonic()
    run.stdout.read()
    status = run.wait()
    done = time.monotonic()
finally:
    flight.terminate()
    flight.wait()
page = os.path.join(out, "live.timeline.html")
print(f"status {status}; ran {last - start:.1f} s; from the last line to the end {1000 * (done - last):.0f} ms; "
      f"page {os.path.getsize(page)} bytes; data {os.path.getsize(os.path.join(out, 'live.timeline.json'))} bytes")

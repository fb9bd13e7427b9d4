#!/usr/bin/env python3
"""The picture of a paced attitude frame on the line's timeline, for
docs/monitor.md: the bench gives the display one attitude frame on its paced
line, zeph-line lays the trace on the wires of a VCD dump, and the rx wire is
drawn from the dump, bit by bit, with each byte's value under it and the
milliseconds of the bench's virtual time.

usage: paced_frame.py ZEPH_BENCH ZEPH_LINE OUT.svg [--check]
  --check: draw to a temporary file and fail if it differs from OUT.svg."""
import os
import subprocess
import sys
import tempfile

SCRIPT = "on\nwait 80\nconnect\nrxframe E5 37 00 0A 00 FB FF 00 00 00 00 01 00 2C 01 00 00\nwait\n"
BIT_US = 1e6 / 19200
PX_PER_MS = 80
LEFT, HIGH, LOW = 40, 30, 60


def changes(vcd_text, name):
    """(time us, level) of the wire called name, from a dump in microseconds."""
    ids, out, now, body = {}, [], 0, False
    for line in vcd_text.splitlines():
        words = line.split()
        if words[:1] == ["$timescale"] and words[1:3] != ["1", "us"]:
            raise SystemExit("paced_frame.py: the dump is not in microseconds: " + line)
        if words[:1] == ["$var"]:
            ids[words[3]] = words[4]
        elif line.startswith("$enddefinitions"):
            body = True
        elif body and line.startswith("#"):
            now = int(line[1:])
        elif body and line[:1] in "01" and ids.get(line[1:]) == name:
            out.append((now, int(line[0])))
    return out


def draw(bench, line, out):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "frame.zb"), "w") as f:
            f.write(SCRIPT)
        subprocess.run([bench, "--trace", "frame.trace", "frame.zb"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([line, "convert", "frame.trace", "frame.vcd"], cwd=folder, check=True,
                       stderr=subprocess.DEVNULL)
        with open(os.path.join(folder, "frame.trace")) as f:
            record = [l for l in f if not l.startswith("#")][0]
        with open(os.path.join(folder, "frame.vcd")) as f:
            rx = changes(f.read(), "rx")
    data = record.partition(" # ")[0].split()
    end_ms, frame = float(data[0]), data[2:]
    edges = [(t, level) for t, level in rx if t > 0]
    start_us = edges[0][0]
    first_ms = start_us / 1000 - 0.5
    width = LEFT + (end_ms - first_ms + 0.5) * PX_PER_MS + 20
    x = lambda us: LEFT + (us / 1000 - first_ms) * PX_PER_MS
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="130" font-family="monospace" '
           'font-size="11">' % width,
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="14">rx: an attitude frame of %d bytes, 10 bits a byte at 19200 baud: %.3f ms, '
           'there at %.3f ms</text>' % (LEFT, len(frame), len(frame) * 10 / 19.2, end_ms)]
    # The wire: high before the first edge, then each change.
    points, level, at = [], 1, first_ms * 1000
    for t, new in edges:
        y = HIGH if level else LOW
        points += ["%.1f,%d" % (x(at), y), "%.1f,%d" % (x(t), y)]
        level, at = new, t
    points += ["%.1f,%d" % (x(at), HIGH if level else LOW), "%.1f,%d" % (width - 20, HIGH if level else LOW)]
    svg.append('<polyline fill="none" stroke="black" stroke-width="1.5" points="%s"/>' % " ".join(points))
    # Each byte: its ten bits between two thin lines, its value under them.
    for i, byte in enumerate(frame):
        b0 = start_us + i * 10 * BIT_US
        svg.append('<line x1="%.1f" y1="24" x2="%.1f" y2="66" stroke="#bbb"/>' % (x(b0), x(b0)))
        svg.append('<text x="%.1f" y="80" text-anchor="middle">%s</text>' % (x(b0 + 5 * BIT_US), byte))
    # Milliseconds of the bench's virtual time.
    ms = int(first_ms) + 1
    while ms < end_ms + 0.5:
        svg.append('<line x1="%.1f" y1="90" x2="%.1f" y2="96" stroke="black"/>' % (x(ms * 1000), x(ms * 1000)))
        svg.append('<text x="%.1f" y="110" text-anchor="middle">%d ms</text>' % (x(ms * 1000), ms))
        ms += 1
    svg.append('<line x1="%d" y1="93" x2="%.1f" y2="93" stroke="black"/>' % (LEFT, width - 20))
    svg.append("</svg>")
    with open(out, "w") as f:
        f.write("\n".join(svg) + "\n")


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    if len(args) != 3:
        raise SystemExit(__doc__)
    bench, line, out = args
    if not check:
        draw(bench, line, out)
        return
    with tempfile.TemporaryDirectory() as folder:
        fresh = os.path.join(folder, "fresh.svg")
        draw(bench, line, fresh)
        with open(fresh) as a, open(out) as b:
            if a.read() != b.read():
                raise SystemExit("paced_frame.py: %s is not what the bench and zeph-line draw now; "
                                 "run docs/img/paced_frame.py to renew it" % out)
    print("the picture of a paced frame is as drawn")


if __name__ == "__main__":
    main()

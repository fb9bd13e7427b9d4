#!/usr/bin/env python3
"""Hours of the sensor line at its full rate as a hex dump, for zeph-line's
speed figures: one frame a line, its bytes spaced, without times (each
byte comes at the pace of the line). Every 100 ms six attitude messages (18-byte
bodies) and six heading messages from the sensors, one frame every 8.333 ms,
the heading turning a degree a second; every ten seconds the display's claim
and a command to the attitude sensor takes a heading's place, and every
997th attitude message has a spoilt checksum, so that both directions,
the claim byte and a bad frame all come up in the decoding.

usage: benchmarks/line_dump.py HOURS > FILE
"""

import sys

FRAME_START, FRAME_END, SEED = 0x82, 0x83, 0xA5
DISPLAY, ATTITUDE = 229, 230


def frame(address, body):
    checksum = SEED ^ address ^ len(body)
    for b in body:
        checksum ^= b
    return bytes([FRAME_START, address, len(body), *body, checksum, FRAME_END])


def text(frame_bytes):
    return frame_bytes.hex(" ").upper() + "\n"


def main():
    hours = int(sys.argv[1])
    out = sys.stdout
    # Each heading's frames once, as text.
    attitude, spoilt, heading = [], [], []
    for h in range(360):
        lo, hi = h & 0xFF, h >> 8
        a = frame(DISPLAY, [55, 0, 10, 0, 5, 0, 0, 0, 0, 0, 1, 0, lo, hi, 0, 0, 0, 0])
        attitude.append(text(a))
        bad = bytearray(a)
        bad[-2] ^= 0x5A
        spoilt.append(text(bytes(bad)))
        heading.append(text(frame(DISPLAY, [50, lo, hi, 1])))
    command = text(bytes([DISPLAY]) + frame(ATTITUDE, [53, 9, 0xF4, 0x01]))
    out.write("# the sensor line at its full rate, one frame a line\n")
    frames = 3600 * 120 * hours
    chunk = []
    for i in range(frames):
        h = (i // 120) % 360
        if i % 2 == 0:
            chunk.append(spoilt[h] if i % 1994 == 0 and i > 0 else attitude[h])
        elif i % 1200 == 1:
            chunk.append(command)
        else:
            chunk.append(heading[h])
        if len(chunk) == 4096:
            out.write("".join(chunk))
            chunk.clear()
    out.write("".join(chunk))


if __name__ == "__main__":
    main()

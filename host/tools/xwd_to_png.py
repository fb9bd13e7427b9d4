#!/usr/bin/env python3
"""Turns Xvfb's frame buffer file (XWD, 24-bit TrueColor) into a PNG,
cropped to the part that is not the black root window, or to the box
X Y WIDTH HEIGHT when one is given (a window's, from xwininfo). Exits with
status 1 and writes nothing when the screen holds no window."""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, _fmt, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"expected 32 bits per pixel, got {bits_per_pixel}")
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + 4 * width]
        rows.append(struct.unpack(f"{order}{width}I", line))
    return width, height, rows


def crop_to_content(rows, width, height):
    ys = [y for y in range(height) if any(p & 0xFFFFFF for p in rows[y])]
    xs = [x for x in range(width) if any(rows[y][x] & 0xFFFFFF for y in ys)]
    if not ys or not xs:
        sys.exit("the screen is black: no window showed")
    x0, x1, y0, y1 = xs[0], xs[-1] + 1, ys[0], ys[-1] + 1
    return [r[x0:x1] for r in rows[y0:y1]], x1 - x0, y1 - y0


def write_png(path, rows, width, height):
    raw = bytearray()
    for r in rows:
        raw.append(0)
        for p in r:
            raw += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))

    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


if __name__ == "__main__":
    w, h, pixels = read_xwd(sys.argv[1])
    if len(sys.argv) == 7:
        x, y, bw, bh = (int(v) for v in sys.argv[3:7])
        pixels, w, h = crop_to_content([r[x:x + bw] for r in pixels[y:y + bh]], bw, bh)
    else:
        pixels, w, h = crop_to_content(pixels, w, h)
    write_png(sys.argv[2], pixels, w, h)
    print(f"{sys.argv[2]}: {w} x {h}")

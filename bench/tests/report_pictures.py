#!/usr/bin/python3
"""What a red run's pictures show, read back with Python's own base64, zlib
and HTML parser rather than with our writer's code: the HTML report's pictures
under each caption, and the difference picture (.diff.png) in the colours the
documents promise. Every link of the report leads to a section that exists.

usage: report_pictures.py ZEPH_BENCH SPLASH_GOLDEN_FOLDER
"""
import base64
import html.parser
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 114, 64


def read_png(data):
    """The pixels of an 8-bit RGB PNG as rows of (r, g, b), by the PNG standard."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:8]
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, kind
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), (depth, colour)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - 3] if i >= 3 else 0
            up = previous[i]
            corner = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            else:
                assert kind == 0, kind
        rows.append([tuple(row[x * 3:x * 3 + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def named(rgb):
    """The colour's name as the documents give it."""
    r, g, b = rgb
    if max(rgb) - min(rgb) < 0x18:
        return "black" if max(rgb) < 0x40 else "grey"
    if r > 0xC0 and g < 0x40 and b < 0x40:
        return "red"
    if b > 0xC0 and r < 0x40:
        return "blue"
    if r > 0xC0 and 0x60 < g < 0xC0 and b < 0x60:
        return "amber"
    return "other %02X%02X%02X" % rgb


def lcd_pixels(png):
    """The LCD's 114 x 64 pixels of a picture at the window's size, each a 2 x 2 block of one colour."""
    width, height, rows = read_png(png)
    assert (width, height) == (2 * WIDTH, 2 * HEIGHT), (width, height)
    pixels = []
    for y in range(HEIGHT):
        line = []
        for x in range(WIDTH):
            block = {rows[2 * y + dy][2 * x + dx] for dy in (0, 1) for dx in (0, 1)}
            assert len(block) == 1, (x, y, block)
            line.append(block.pop())
        pixels.append(line)
    return pixels


def read_lcd(path):
    with open(path) as f:
        lines = f.read().splitlines()
    assert len(lines) == HEIGHT and all(len(line) == WIDTH for line in lines), path
    return lines


class Report(html.parser.HTMLParser):
    """The figures (caption, picture bytes), the links and the ids of a report."""

    def __init__(self):
        super().__init__()
        self.figures, self.links, self.ids = [], [], set()
        self._img = None
        self._caption = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        if tag == "img":
            head, _, data = a["src"].partition(",")
            assert head == "data:image/png;base64", head
            self._img = (a.get("alt"), base64.b64decode(data, validate=True))
        if tag == "figcaption":
            self._caption = ""

    def handle_data(self, data):
        if self._caption is not None:
            self._caption += data

    def handle_endtag(self, tag):
        if tag == "figcaption":
            alt, png = self._img
            assert alt == self._caption, (alt, self._caption)
            self.figures.append((self._caption, png))
            self._caption = self._img = None


def main(bench, splash):
    # The screen at frame 53 of the splash against the golden of frame 17
    # with a block of it left out ('?'): every kind of pixel of the
    # difference is there, and the two pictures differ wherever they are
    # swapped.
    golden = [list(line) for line in read_lcd(os.path.join(splash, "frame_17.lcd"))]
    screen = read_lcd(os.path.join(splash, "frame_53.lcd"))
    for y in range(20, 40):
        for x in range(30, 60):
            golden[y][x] = "?"
    golden = ["".join(line) for line in golden]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "g.lcd"), "w") as f:
            f.write("\n".join(golden) + "\n")
        scripts = {"quiet.zb": "expect Contrast 0\n", "splash.zb": "on\nwait 52\nexpect lcd g.lcd\n",
                   "broken.zb": "bogus\n", "twice.zb": "expect Contrast 5\nexpect Contrast 6\n"}
        for name, text in scripts.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        run = subprocess.run([bench, "--html", "r.html", "--artifacts", "art", *scripts], cwd=folder,
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 2, run
        with open(os.path.join(folder, "r.html"), encoding="utf-8") as f:
            report = Report()
            report.feed(f.read())
        with open(os.path.join(folder, "art", "splash.g.diff.png"), "rb") as f:
            diff_file = f.read()

    # Every link leads to a section there, one for each script that did not pass.
    targets = [link[1:] for link in report.links if link.startswith("#")]
    assert sorted(targets) == sorted(report.ids & set(targets)), (targets, report.ids)
    assert len(targets) == 3, report.links

    captions = [caption for caption, _ in report.figures]
    assert captions == ["golden (expected)", "screen (actual)",
                        "difference: red only on the screen, blue only in the golden"], captions
    pictures = {caption: lcd_pixels(png) for caption, png in report.figures}
    bad = []
    expected = pictures["golden (expected)"]
    actual = pictures["screen (actual)"]
    diff = pictures["difference: red only on the screen, blue only in the golden"]
    assert diff == lcd_pixels(diff_file), "the report's difference is not the .diff.png written beside it"
    for y in range(HEIGHT):
        for x in range(WIDTH):
            g, s = golden[y][x], screen[y][x]
            want = {"#": "black", ".": "grey", "?": "amber"}[g]
            if named(expected[y][x]) != want:
                bad.append(f"golden picture ({x},{y}) is {named(expected[y][x])}, the golden has '{g}'")
            want = {"#": "black", ".": "grey"}[s]
            if named(actual[y][x]) != want:
                bad.append(f"screen picture ({x},{y}) is {named(actual[y][x])}, the screen has '{s}'")
            want = ("amber" if g == "?" else "red" if s == "#" and g == "." else
                    "blue" if g == "#" and s == "." else "grey")
            if named(diff[y][x]) != want:
                bad.append(f"difference ({x},{y}) is {named(diff[y][x])}, golden '{g}' screen '{s}'")
    # The rest dimmed: dark in both darker than clear in both.
    both = {diff[y][x] for y in range(HEIGHT) for x in range(WIDTH) if golden[y][x] == "#" and screen[y][x] == "#"}
    neither = {diff[y][x] for y in range(HEIGHT) for x in range(WIDTH)
               if golden[y][x] == "." and screen[y][x] == "."}
    kinds = {named(diff[y][x]) for y in range(HEIGHT) for x in range(WIDTH)}
    assert kinds == {"red", "blue", "amber", "grey"}, kinds
    assert len(both) == 1 and len(neither) == 1 and sum(both.pop()) < sum(neither.pop()), "dimmed pixels"
    assert not bad, "\n".join(bad[:20]) + f"\n({len(bad)} in all)"
    print("the report's pictures show the golden, the screen and their difference in the promised colours")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

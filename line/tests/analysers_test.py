#!/usr/bin/env python3
"""zeph-line against the field's real tools (tshark, sigrok-cli) and on its own.

Run by ctest with ZEPH_LINE, ZEPH_BENCH and ZEPH_SOURCE in the environment;
`-k NAME` picks a class. The expected values come from the link monitor's
own decoding (the trace zeph-line writes), from frames built here, or from
the tools' output: never from the code under test alone.
"""
import ast
import csv
import datetime
import glob
import hashlib
import os
import random
import re
import resource
import select
import signal
import subprocess
import tempfile
import time
import tty
import unittest
from xml.etree import ElementTree

LINE = os.environ.get("ZEPH_LINE", "zeph-line")
BENCH = os.environ.get("ZEPH_BENCH", "")
SENSORS = os.environ.get("ZEPH_SENSORS", "zeph-sensors")
SOURCE = os.environ.get("ZEPH_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
LUA = os.path.join(SOURCE, "tools", "wireshark", "zeph.lua")
SIGROK_DIR = os.path.join(SOURCE, "tools", "sigrok")
HERE = os.path.dirname(os.path.abspath(__file__))
BYTE_MS = 10 * 1000 / 19200  # one byte on the line, 8N1 at 19200 baud
# The digest of Files.long_trace(2000)'s dump without its $version line. Its
# first byte is laid from time 0, its start edge at #1 (the idle line of #0
# before it); with that edge at #0, as zeph-line 0.3.0 wrote it, the digest
# was 0c2414695f258bb1ef26f9cb9ff1ab6bd15dde16eddd7dd07ba8a999c35dad00.
LONG_DUMP_SHA256 = "628a3e3201068e22b0bb8d8e4080484aee6a330527a31eb51e47f17af2f59d66"
BOUND = 60  # seconds for anything the tests wait for: generous, for a loaded machine


def frame(address, body):
    """A frame as the line carries it, checksum and all."""
    checksum = 0xA5 ^ address ^ len(body)
    for b in body:
        checksum ^= b
    return [0x82, address, len(body)] + body + [checksum, 0x83]


def hex_line(time_ms, data):
    return "%.3f %s\n" % (time_ms, " ".join("%02X" % b for b in data))


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def byte_words(path):
    """The words of the bytes of every record of a trace file, wire marks and all ("82!", "00_")."""
    with open(path) as f:
        return [w for line in f.read().splitlines() if line and not line.startswith("#")
                for w in line.partition(" # ")[0].split()[2:]]


def trace_records(text):
    """(time ms, dir, bytes, kind, meaning, verdict) of each record line."""
    records = []
    for line in text.splitlines():
        if not line or line.startswith("#"):
            continue
        data, _, comment = line.partition(" # ")
        words = data.split()
        fields = comment.split(" | ")
        meaning = " | ".join(fields[2:-1])
        records.append((float(words[0]), words[1], words[2:], fields[1], meaning, fields[-1]))
    return records


def trace_lines(text):
    """The record lines of a trace, its comments left out."""
    return [line for line in text.splitlines() if line and not line.startswith("#")]


def every_kind_dump():
    """A hex dump with every kind of frame the display meets, and bad ones."""
    display, compass, attitude = 229, 228, 230
    claim = [0xE5]
    sent = [  # the display's commands: group, fixed bytes, arguments
        (compass, [52, 1]), (compass, [52, 2]), (compass, [52, 3]), (compass, [52, 4]), (compass, [52, 5]),
        (compass, [52, 7, 9]), (compass, [52, 10, 2]), (compass, [52, 21, 0]), (compass, [52, 21, 1]),
        (compass, [52, 21, 2]), (compass, [52, 21, 3]), (compass, [52, 21, 4]),
        (attitude, [53, 9, 0x2C, 0x01]), (attitude, [53, 16, 200, 0]), (attitude, [53, 12]),
        (attitude, [53, 17, 5]), (attitude, [53, 6, 4, 4]), (compass, [52, 50]), (compass, [52, 51]),
        (attitude, [53, 99]),  # fits no command
    ]
    # bank -12, pitch 5, slip -2, G 261/256, flags range exceeded + negative G, heading 300, turn -8 (65527 - 65535)
    attitude16 = [0xF3, 0xFF, 5, 0, 0, 0, 0xFD, 0x05, 0x01, 0x12, 0x2C, 0x01, 0, 0]
    tenths = [0xD2, 0x04, 0x32, 0, 0, 0, 3, 0, 1, 0, 0x8C, 0x0B, 0, 0]  # bank 123.4, pitch 5.0, heading 295.6
    received = [
        [10], [50, 1], [50, 0x2C, 0x01], [50, 0x2C, 0x01, 2], [51, 0, 0, 0, 0, 0],
        [51] + list(range(1, 13)), [51] + list(range(1, 19)),
        [55, 0xF3, 0xFF, 5, 0, 0, 0],
        [55, 0] + attitude16, [55, 4] + attitude16, [55, 5] + tenths, [55, 0] + attitude16 + [0xF7, 0xFF],
        [55, 7] + attitude16, [99, 1, 2], [50] + [0] * 59,  # a body too long for the display
    ]
    out, t = "", 100.0
    for address, body in sent:
        out += hex_line(t, claim + frame(address, body))
        t += 50
    for body in received:
        out += hex_line(t, frame(display, body))
        t += 50
    spoilt = frame(display, [50, 0x2C, 0x01])
    spoilt[-2] ^= 0xFF
    out += hex_line(t, spoilt)
    out += hex_line(t + 50, frame(display, [50, 0x2D, 0x01])[:-1] + [0x00])  # missing end byte
    out += hex_line(t + 100, [0x11, 0x22, 0x33])  # noise
    out += hex_line(t + 150, frame(display, [50, 0x2E, 0x01])[:5])  # cut short by the pause after it
    out += hex_line(t + 600, claim + frame(231, [52, 1]))  # for another unit
    return out


# The message tables, as the protocol states them. Command kinds: address
# and body, "a" and "b" the argument bytes (kind 17 repeats a); kinds 14 and
# 16 send the same bytes, which read as 16.
COMMAND_FORMS = {
    0: (228, [52, 1]), 1: (228, [52, 2]), 2: (228, [52, 3]), 3: (228, [52, 4]), 4: (228, [52, 5]),
    5: (228, [52, "a", "b"]), 6: (228, [52, 10, "a"]), 7: (228, [52, 21, 0]), 8: (228, [52, 21, 1]),
    9: (228, [52, 21, 2]), 10: (228, [52, 21, 3]), 11: (228, [52, 21, 4]), 12: (230, [53, 9, "a", "b"]),
    13: (230, [53, 16, "a", "b"]), 14: (230, [53, 12]), 15: (230, [53, 17, "a"]), 16: (230, [53, 12]),
    17: (230, [53, 6, "a", "a"]), 18: (228, [52, 50]), 19: (228, [52, 51]),
}
TILT_NAMES = {1: "2D", 2: "3D A", 3: "3D G"}  # the compass setup's names, without their padding
RANGE_EXCEEDED, NEGATIVE_G = 2, 16  # bits of the attitude sensor's status byte
FACTOR_NAMES = ["LOWEST", "LOW", "MEDIUM", "HIGH", "HIGHEST"]  # of the horizon setup's factor pages
BUMP_VALUES, SLEW_VALUES = [70, 100, 200, 300, 500], [50, 100, 200, 300, 500]


def command_kind(address, body):
    """The kind whose form the bytes fit, the one with the most fixed bytes (the later of equals)."""
    fits = [(sum(1 for w in form if w not in ("a", "b")), kind) for kind, (to, form) in COMMAND_FORMS.items()
            if to == address and len(form) == len(body) and
            all(w in ("a", "b") or w == b for w, b in zip(form, body))]
    return max(fits)[1] if fits else None


def converted16(v):
    return v - 65535 if v > 32767 else v  # the protocol's sign conversion: 65535 reads as 0


def converted8(v):
    return v - 255 if v > 127 else v


def spec_fields(direction, data):
    """Each decoded field of a checked frame: (name, frame offset, byte count, value), from the
    message tables' byte positions (the payload starts at offset 4, 16-bit fields low byte first)."""
    address, length, body = data[1], data[2], data[3:3 + data[2]]
    p = lambda i: body[i + 1]
    p16 = lambda i: p(i) + 256 * p(i + 1)
    fields = [("to", 1, 1, address)]
    if direction == "tx":
        kind = command_kind(address, body)
        if kind is None:
            return fields
        form = COMMAND_FORMS[kind][1]
        fields.append(("command", None, 0, kind))
        for name, word in (("a", "a"), ("b", "b")):
            if word in form:
                at = form.index(word)
                fields.append(("command." + name, 3 + at, 1, body[at]))
        if form.count("a") == 2:  # kind 17: a twice, b not used
            fields.append(("command.b", 3 + form.index("a") + 1, 1, body[form.index("a") + 1]))
        if kind in (12, 13):
            fields.append(("command.value", None, 0, body[2] + 256 * body[3]))
        return fields
    ident = body[0]
    if ident == 50 and length >= 3:
        fields.append(("heading", 4, 2, p16(0)))
        if length == 4:
            fields.append(("tilt", 6, 1, TILT_NAMES.get(p(2), str(p(2)))))
    elif ident == 51 and length in (13, 19):
        # East-west maximum, minimum, north-south maximum, minimum, the two
        # values; then Z maximum, minimum and value.
        raw = "EW max %d min %d value %d; NS max %d min %d value %d" % (
            p16(0), p16(2), p16(8), p16(4), p16(6), p16(10))
        if length == 19:
            raw += "; Z max %d min %d value %d" % (p16(12), p16(14), p16(16))
        fields.append(("raw", None, 0, raw))
    elif ident == 55 and length == 7:  # no sign conversion in the short form
        fields += [("bank", 4, 2, p16(0)), ("pitch", 6, 2, p16(2))]
    elif ident == 55 and length in (16, 18) and p(0) in (0, 4, 5):
        tenths = 10 if p(0) == 5 else 1
        flags = p(10)
        fields += [("subformat", 4, 1, p(0)), ("bank", 5, 2, converted16(p16(1) // tenths)),
                   ("pitch", 7, 2, converted16(p16(3) // tenths)), ("slip", 11, 1, converted8(p(7))),
                   ("g", 12, 2, p16(8) / 256 * (-1 if flags & NEGATIVE_G else 1)), ("flags", 14, 1, flags),
                   ("flags.range_exceeded", 14, 1, int(bool(flags & RANGE_EXCEEDED))),
                   ("flags.negative_g", 14, 1, int(bool(flags & NEGATIVE_G))),
                   ("heading", 15, 2, p16(11) // tenths)]
        if length == 18:
            fields.append(("turn", 19, 2, converted16(p16(15))))
    return fields


def mangled_dump(seed=35, lines=400):
    """Frames of every kind spoilt as a line spoils them: cut short, bytes
    changed, dropped or put in, junk between, a lone start byte, a good frame
    inside a bad one; now and then a pause past the monitor's gap."""
    rng = random.Random(seed)
    whole = []
    for line in every_kind_dump().splitlines():
        words = line.split()
        whole.append([int(w, 16) for w in words[1:]])
    out, t = "", 100.0
    for _ in range(lines):
        data = list(rng.choice(whole))
        how = rng.randrange(8)
        if how == 0:
            data = data[:rng.randrange(1, max(2, len(data)))]  # cut short
        elif how == 1:
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)  # a bit changed
        elif how == 2:
            del data[rng.randrange(len(data))]  # a byte lost
        elif how == 3:
            data.insert(rng.randrange(len(data) + 1), rng.randrange(256))  # a byte put in
        elif how == 4:
            data = [rng.randrange(256) for _ in range(rng.randrange(1, 6))] + data  # junk before
        elif how == 5:
            data = [0x82] if rng.randrange(2) else data[:2]  # a lone start byte, or two bytes of a frame
        elif how == 6:
            data = data[:rng.randrange(3, max(4, len(data)))] + list(rng.choice(whole))  # a good frame inside a bad one
        if data:
            out += hex_line(t, data)
        t += 300.0 if rng.randrange(4) == 0 else 50.0
    return out


class Tools(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zeph-line-test.")
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def line(self, *args, ok=True, stdin=None):
        r = run([LINE] + list(args), input=stdin, timeout=BOUND)
        if ok:
            self.assertEqual(r.returncode, 0, "zeph-line %s: %s" % (" ".join(args), r.stderr))
        return r

    def every_kind_trace(self):
        """The monitor's decoding of the dump of every kind, as a trace file."""
        trace = self.line("decode", stdin=every_kind_dump()).stdout
        with open(self.path("every.trace"), "w") as f:
            f.write(trace)
        return self.path("every.trace"), trace_records(trace)

    def marks_trace(self):
        """A bench run's trace of a faulty wire: a break of 5 ms, a heading from a sender 6 % fast (its
        first byte's stop bit is read in the next byte's start bit, and the UART reads garbage after
        it), a clean heading; with the words of its records' bytes."""
        if not BENCH:
            self.skipTest("zeph-bench is not built")
        with open(self.path("marks.zb"), "w") as f:
            f.write("connect\nwait 20ms\nbreak 5ms\nwait 20ms\nbaud 6\nrxframe E5 32 2C 01\nwait 20ms\n"
                    "baud 0\nrxframe E5 32 2C 01\nwait 300ms\n")
        r = run([BENCH, "--trace", self.path("marks.trace"), self.path("marks.zb")])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return self.path("marks.trace"), byte_words(self.path("marks.trace"))

    def bench_trace(self):
        """A bench run's trace: a heading, a spoilt frame, a command and its answer."""
        if not BENCH:
            self.skipTest("zeph-bench is not built")
        r = run([BENCH, "--line", "instant", "--trace", self.path("bench.trace"), os.path.join(HERE, "bench-line.zb")])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(self.path("bench.trace")) as f:
            return self.path("bench.trace"), trace_records(f.read())


def tshark(pcapng, *args):
    r = run(["tshark", "-r", pcapng, "-X", "lua_script:" + LUA] + list(args))
    if r.returncode != 0:
        raise AssertionError("tshark: " + r.stderr)
    return r.stdout


# What the monitor's meaning says of a field, and the dissector's field for it.
MEANING_FIELDS = [
    (r"heading (-?\d+)°", "zeph.heading"),
    (r"bank (-?\d+)°", "zeph.bank"),
    (r"pitch (-?\d+)°", "zeph.pitch"),
    (r"slip (-?\d+)", "zeph.slip"),
    (r"G (-?[\d.]+) g", "zeph.g"),
    (r"turn rate (-?\d+)", "zeph.turn"),
    (r"(?:bump|slew) factor (\d+)", "zeph.command.value"),
]


class Tshark(Tools):
    def test_a_marked_record_is_a_symbol_error_with_a_comment(self):
        # The bench's faulty wire: the break and the garbage after the sender 6 % fast are marked, the
        # clean headings not. Wireshark shows a marked record's packet with the flags' symbol error and
        # a comment naming the marked bytes by place (from 1), an unmarked one with neither.
        trace, _ = self.marks_trace()
        self.line("convert", trace, self.path("marks.pcapng"))
        expected = []
        with open(trace) as f:
            for line in f.read().splitlines():
                if not line or line.startswith("#"):
                    continue
                words = line.partition(" # ")[0].split()[2:]
                places = {sign: [str(i + 1) for i, w in enumerate(words) if w.endswith(sign)] for sign in "!_"}
                said = ["%s at byte%s %s" % (name + ("s" if len(places[sign]) > 1 else ""),
                                              "s" if len(places[sign]) > 1 else "", ", ".join(places[sign]))
                        for sign, name in (("!", "framing error"), ("_", "break")) if places[sign]]
                expected.append(["1" if said else "0", "; ".join(said)])
        rows = self.fields(self.path("marks.pcapng"), ["frame.packet_flags_symbol_error", "frame.comment"])
        self.assertEqual([r[:2] for r in rows], expected)
        self.assertIn(["1", "break at byte 1"], expected)
        self.assertIn(["0", ""], expected)

    def test_a_marked_trace_comes_back_from_its_capture_and_from_wireshark_s_copy_of_it(self):
        # The bench's faulty wire through pcapng and back, and through a copy editcap writes (Wireshark's
        # own writer, which keeps the flags and the comment): the records come back with their marks,
        # byte for byte. tshark reads the capture without a word of complaint.
        trace, written = self.marks_trace()
        self.assertIn("00_", written)
        self.line("convert", trace, self.path("marks.pcapng"))
        r = run(["tshark", "-r", self.path("marks.pcapng"), "-X", "lua_script:" + LUA, "-V"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([l for l in r.stderr.splitlines() if not l.startswith("Running as user")], [])
        # tshark's reading of the file's own blocks finds our option (code 32858) in each marked packet,
        # holding the place (from 0) and mark (1 '!', 2 '_') of each marked byte.
        import struct
        pdml = ElementTree.fromstring(tshark(self.path("marks.pcapng"), "-X", "read_format:MIME Files Format",
                                             "-T", "pdml"))
        with open(self.path("marks.pcapng"), "rb") as f:
            capture = f.read()
        found = []
        for option in pdml.iter("field"):
            parts = {c.get("name"): c for c in option if c.tag == "field"}
            code = parts.get("pcapng.options.option.code")
            if option.get("name") == "pcapng.options.option" and code is not None and code.get("show") == "32858":
                data = parts["pcapng.options.option.data"]
                at, size = int(data.get("pos")), int(data.get("size"))
                found.append(list(struct.iter_unpack("<II", capture[at:at + size])))
        with open(trace) as f:
            words = [l.partition(" # ")[0].split()[2:] for l in trace_lines(f.read())]
        self.assertEqual(found, [[(i, 1 if w[2] == "!" else 2) for i, w in enumerate(ws) if w[2:]]
                                 for ws in words if any(w[2:] for w in ws)])
        r = run(["editcap", self.path("marks.pcapng"), self.path("copy.pcapng")])
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(trace) as f:
            expected = [l.partition(" # ")[0] for l in trace_lines(f.read())]
        for capture in ("marks.pcapng", "copy.pcapng"):
            with self.subTest(capture=capture):
                self.line("convert", self.path(capture), self.path("back.trace"))
                with open(self.path("back.trace")) as f:
                    self.assertEqual([l.partition(" # ")[0] for l in trace_lines(f.read())], expected)

    def test_the_marks_are_read_from_our_option_else_from_the_flagged_comment(self):
        # Captures built here as the pcapng doc describes our option of local use (code 32858: the place
        # of each marked byte from 0 and its mark, 1 a framing error, 2 a break, as 32-bit numbers) and
        # Wireshark's flags (inbound 1, symbol error bit 31) and comments.
        heading = ["%02X" % b for b in HEADING]
        rx, flagged = [1], [0x80000001]
        cases = [
            ("our option", [(2, rx), (0x805A, [0, 1, 7, 2])], False, {0: "!", 7: "_"}),
            ("our option, big-endian", [(2, rx), (0x805A, [0, 1, 7, 2])], True, {0: "!", 7: "_"}),
            ("the flag and our comment", [(2, flagged), (1, b"framing errors at bytes 1, 3; break at byte 8")],
             False, {0: "!", 2: "!", 7: "_"}),
            ("our option before our comment", [(2, flagged), (1, b"framing error at byte 1"), (0x805A, [1, 1])],
             False, {1: "!"}),
            ("the flag and someone's comment", [(2, flagged), (1, b"seen at byte 1")], False, {}),
            ("our comment without the flag", [(2, rx), (1, b"framing error at byte 1")], False, {}),
            ("the flag, a comment naming a byte past the packet", [(2, flagged), (1, b"break at byte 9")],
             False, {}),
        ]
        for name, options, big_endian, marked in cases:
            with self.subTest(name=name):
                with open(self.path("h.pcapng"), "wb") as f:
                    f.write(pcapng_of_a_heading(options, big_endian))
                self.line("convert", self.path("h.pcapng"), self.path("h.trace"))
                self.assertEqual(byte_words(self.path("h.trace")),
                                 [w + marked.get(i, "") for i, w in enumerate(heading)])
        refused = [
            ([0, 3], "packet 1: its wire mark 3 is neither 1 (a framing error) nor 2 (a break)"),
            ([8, 1], "packet 1: a wire mark at byte 9 of 8"),
            ([4, 1, 2, 2], "packet 1: its wire marks are not in order of place"),
            ([4, 1, 4, 2], "packet 1: its wire marks are not in order of place"),
            ([4, 1, 2], "packet 1: its wire marks are 12 bytes long, not pairs of 32-bit numbers"),
        ]
        for value, says in refused:
            with self.subTest(says=says, value=value):
                with open(self.path("h.pcapng"), "wb") as f:
                    f.write(pcapng_of_a_heading([(2, rx), (0x805A, value)]))
                r = self.line("convert", self.path("h.pcapng"), self.path("h.trace"), ok=False)
                self.assertEqual((r.returncode, r.stderr), (2, "zeph-line: %s: %s\n" % (self.path("h.pcapng"), says)))

    def fields(self, pcapng, names):
        out = tshark(pcapng, "-T", "fields", "-E", "separator=|", "-E", "occurrence=f",
                     *sum((["-e", n] for n in names), []))
        return [row.split("|") for row in out.splitlines()]

    def test_the_dissector_reads_every_kind_as_the_monitor_does(self):
        trace, records = self.every_kind_trace()
        kinds = {r[3] for r in records}
        self.assertEqual(len({k for k in kinds if k.startswith("command ")}), 19, kinds)  # 14 shows as 16
        self.line("convert", trace, self.path("every.pcapng"))
        names = ["frame.packet_flags_direction", "zeph.kind", "zeph.verdict"] + [f for _, f in MEANING_FIELDS]
        rows = self.fields(self.path("every.pcapng"), names)
        self.assertEqual(len(rows), len(records))
        for record, row in zip(records, rows):
            time, direction, data, kind, meaning, verdict = record
            what = "%s %s %s" % (time, direction, " ".join(data))
            self.assertEqual(row[0], "0x00000001" if direction == "rx" else "0x00000002", what)
            self.assertEqual(row[1], kind, what)
            self.assertEqual(row[2], verdict, what)
            for (pattern, _), value in zip(MEANING_FIELDS, row[3:]):
                said = re.search(pattern, meaning)
                if said and verdict != "cut short":
                    self.assertEqual(round(float(value), 2), float(said.group(1)), "%s: %s" % (what, pattern))

    def test_every_field_of_every_form_stands_at_its_byte_position(self):
        # The dissector's fields of each frame, as tshark's PDML gives them
        # (name, offset in the frame, size, value), against the message tables.
        trace, records = self.every_kind_trace()
        self.line("convert", trace, self.path("every.pcapng"))
        pdml = ElementTree.fromstring(tshark(self.path("every.pcapng"), "-T", "pdml"))
        packets = pdml.findall("packet")
        self.assertEqual(len(packets), len(records))
        checked = set()
        for record, packet in zip(records, packets):
            _, direction, data, kind, _, verdict = record
            if verdict != "ok" or kind in ("claim byte", "noise"):
                continue
            data = [int(b, 16) for b in data]
            proto = packet.find("proto[@name='zeph']")
            base = int(proto.get("pos"))
            wanted = spec_fields(direction, data)
            names = {"zeph." + name for name, _, _, _ in wanted}
            found = {}
            for field in proto.iter("field"):
                name = field.get("name")
                if name in names:
                    found[name[5:]] = (int(field.get("pos")) - base, int(field.get("size")), field.get("show"))
            for name, at, size, value in wanted:
                what = "%s %s: %s" % (direction, " ".join("%02X" % b for b in data), name)
                self.assertIn(name, found, what)
                pos, got_size, show = found[name]
                if at is not None:
                    self.assertEqual((pos, got_size), (at, size), what)
                if isinstance(value, float):
                    self.assertAlmostEqual(float(show), value, places=6, msg=what)
                elif name == "flags":
                    self.assertEqual(int(show, 16), value, what)
                else:
                    self.assertEqual(show, str(value), what)
                checked.add(name)
        self.assertEqual(checked, {"to", "command", "command.a", "command.b", "command.value", "heading", "tilt",
                                   "raw", "bank", "pitch", "subformat", "slip", "g", "flags",
                                   "flags.range_exceeded", "flags.negative_g", "turn"})

    def test_captures_as_other_writers_make_them_read_as_tshark_reads_them(self):
        for big_endian in (False, True):
            with self.subTest(big_endian=big_endian):
                data, packets = pcapng_as_others_write_it(big_endian)
                with open(self.path("other.pcapng"), "wb") as f:
                    f.write(data)
                out = tshark(self.path("other.pcapng"), "-T", "fields", "-E", "separator=|", "-e",
                             "frame.time_epoch", "-e", "frame.packet_flags_direction", "-e",
                             "exported_pdu.exported_pdu")
                read = [row.split("|") for row in out.splitlines()]
                self.assertEqual(len(read), len(packets), out)
                self.line("convert", self.path("other.pcapng"), self.path("other.trace"))
                with open(self.path("other.trace")) as f:
                    records = trace_records(f.read())
                # The claim byte and its frame, in one packet, are two records.
                self.assertEqual(len(records), len(packets) + 1)
                records = records[:1] + [(records[1][0], records[1][1], records[1][2] + records[2][2])] + records[3:]
                said = [(round(float(t) * 1000, 3), "rx" if d == "0x00000001" else "tx", b.upper())
                        for t, d, b in read]
                self.assertEqual([(r[0], r[1], "".join(r[2])) for r in records], said)
                # And the times as the standard reads them: microseconds by
                # default, 10^-9 and 2^-10 s where the interface says so.
                per_second = [1e6, 1e9, 1024]
                self.assertEqual([round(r[0], 3) for r in records],
                                 [round(ticks / per_second[i] * 1000, 3) for i, ticks, _, _ in packets])

    def test_the_source_and_destination_columns_name_the_monitors_units(self):
        # The monitor's route, "compass sensor → display", in Wireshark's two
        # columns; where the monitor knows no unit ("?"), the column is empty.
        trace, _ = self.every_kind_trace()
        with open(trace) as f:
            routes = [line.partition(" # ")[2].split(" | ")[0] for line in trace_lines(f.read())]
        self.line("convert", trace, self.path("every.pcapng"))
        rows = self.fields(self.path("every.pcapng"), ["_ws.col.Source", "_ws.col.Destination"])
        self.assertEqual(len(rows), len(routes))
        for route, row in zip(routes, rows):
            expected = ["" if side == "?" else side for side in route.split(" → ")]
            self.assertEqual(row, expected, route)
        self.assertIn(["compass sensor", "display"], rows)
        self.assertIn(["display", "attitude sensor"], rows)

    def test_the_dissector_reads_mangled_lines_as_the_monitor_does(self):
        """Each record of a spoilt line: the dissector's kind, verdict and words are the monitor's."""
        with open(self.path("mangled.trace"), "w") as f:
            f.write(self.line("decode", stdin=mangled_dump()).stdout)
        with open(self.path("mangled.trace")) as f:
            records = trace_records(f.read())
        self.assertGreater(len({r[5] for r in records}), 5)  # many verdicts among them
        self.line("convert", self.path("mangled.trace"), self.path("mangled.pcapng"))
        rows = self.fields(self.path("mangled.pcapng"), ["zeph.kind", "zeph.verdict", "_ws.col.Info"])
        said = [[r[3], r[5], "%s: %s" % (r[3], r[4]) + ("" if r[5] == "ok" else " [%s]" % r[5])]
                for r in records]
        self.assertEqual(len(rows), len(said))
        for record, row, monitor in zip(records, rows, said):
            # The two single bytes the monitor tells by the byte after them, which
            # the dissector, seeing one packet at a time, cannot (docs/analysers.md):
            # a display address it calls a claim, a start byte a frame cut short.
            if record[2] == ["E5"] and record[3] == "noise":
                monitor = ["claim byte", "ok", "claim byte: " + ("claim byte: the display drops the byte after it"
                                                                 if record[1] == "rx" else "the display takes the line")]
            if record[2] == ["82"] and record[3] == "noise":
                monitor = ["fragment", "cut short", "fragment: cut short after 1 byte [cut short]"]
            self.assertEqual(row, monitor, "%s %s %s" % (record[0], record[1], " ".join(record[2])))

    def test_a_bench_trace_shows_its_heading_command_and_bad_checksum(self):
        trace, records = self.bench_trace()
        self.line("convert", trace, self.path("bench.pcapng"))
        out = tshark(self.path("bench.pcapng"))
        self.assertIn("heading: heading 300°", out)
        self.assertIn("command 12 bump factor: bump factor 100 (LOW)", out)
        bad = tshark(self.path("bench.pcapng"), "-Y", "zeph.bad_checksum", "-T", "fields", "-e", "frame.number",
                     "-e", "_ws.expert.message")
        spoilt = [i + 1 for i, r in enumerate(records) if r[5] == "bad checksum"]
        self.assertEqual(len(spoilt), 1)
        self.assertEqual(bad.split(), [str(spoilt[0]), "Bad", "checksum", "0x00,", "should", "be", "0x59"])

    def test_a_trace_s_start_dates_its_capture_and_comes_back_with_it(self):
        # Traces as any program writes them: with a start line (the wall
        # clock at time 0), or without one, as every trace before it was.
        dump = hex_line(0, frame(229, [50, 0x2C, 0x01])) + hex_line(1500.25, frame(229, [10]))
        trace = self.line("decode", stdin=dump).stdout
        cases = [
            ("# started: 2027-01-04T05:33:44.123456Z\n", 1799040824.123456),
            ("", 0.0),
        ]
        for started, epoch in cases:
            with self.subTest(started=started):
                head, _, rest = trace.partition("\n")
                with open(self.path("t.trace"), "w") as f:
                    f.write(head + "\n" + started + rest)
                self.line("convert", self.path("t.trace"), self.path("t.pcapng"))
                times = [float(t) for t in tshark(self.path("t.pcapng"), "-T", "fields", "-e",
                                                  "frame.time_epoch").split()]
                expected = [epoch + r[0] / 1000 for r in trace_records(trace)]
                self.assertEqual(len(times), len(expected))
                for got, want in zip(times, expected):
                    self.assertAlmostEqual(got, want, delta=2e-6)
                # Back to a trace: the same records at the same moments. A
                # dated capture's times count from its first packet, the
                # start line saying when that was.
                self.line("convert", self.path("t.pcapng"), self.path("back.trace"))
                with open(self.path("back.trace")) as f:
                    back = f.read()
                starts = [l for l in back.splitlines() if l.startswith("# started: ")]
                self.assertEqual(len(starts), 1 if started else 0, back)
                back_epoch = datetime.datetime.strptime(starts[0], "# started: %Y-%m-%dT%H:%M:%S.%fZ").replace(
                    tzinfo=datetime.timezone.utc).timestamp() if starts else 0.0
                self.assertEqual([r[1:3] for r in trace_records(back)], [r[1:3] for r in trace_records(trace)])
                for got, want in zip(trace_records(back), expected):
                    self.assertAlmostEqual(back_epoch + got[0] / 1000, want, delta=2e-6)

    def test_a_capture_read_back_is_the_trace(self):
        trace, records = self.bench_trace()
        self.line("convert", trace, self.path("bench.pcapng"))
        # tshark's own reading of the capture: every packet's time and bytes.
        out = tshark(self.path("bench.pcapng"), "-T", "fields", "-e", "frame.time_epoch", "-e",
                     "exported_pdu.exported_pdu")
        rows = [row.split() for row in out.splitlines()]
        self.assertEqual([(round(float(t) * 1000, 3), data) for t, data in rows],
                         [(r[0], "".join(r[2]).lower()) for r in records])
        self.line("convert", self.path("bench.pcapng"), self.path("back.trace"))
        with open(self.path("back.trace")) as f:
            self.assertEqual([r[:3] for r in trace_records(f.read())], [r[:3] for r in records])


class Decode(Tools):
    def test_a_mailed_dump_with_junk_and_a_frame_split_across_lines(self):
        dump = (
            "# from the cabin, 2 Jan\n"
            "1000.0 E5 82 E6 04 35 09 2C 01 56 83   # a bump factor command\n"
            "0x82 0xE5 0x01 0x0A\n"            # its answer, split
            "4B 83 00 FF\n"                    # ... with junk behind it
            "1500 82 e5 03 32 2c 01 5c 83\n"   # a heading, lower case
            "\n"
            "1600 %s\n"                        # a broadcast claimed by the display
            "1700 %s\n" % (                    # and one from a sensor
                " ".join("%02X" % b for b in [0xE5] + frame(255, [52, 1])),
                " ".join("%02X" % b for b in frame(255, [50, 0x2C, 0x01]))))
        records = trace_records(self.line("decode", stdin=dump).stdout)
        self.assertEqual([(r[1], " ".join(r[2]), r[3], r[5]) for r in records], [
            ("tx", "E5", "claim byte", "ok"),
            ("tx", "82 E6 04 35 09 2C 01 56 83", "command 12 bump factor", "ok"),
            ("rx", "82 E5 01 0A 4B 83", "acknowledge", "ok"),
            ("rx", "00 FF", "noise", "noise between frames"),
            ("rx", "82 E5 03 32 2C 01 5C 83", "heading", "ok"),
            ("tx", "E5", "claim byte", "ok"),
            ("tx", " ".join("%02X" % b for b in frame(255, [52, 1])), "unknown command", "ok"),
            ("rx", " ".join("%02X" % b for b in frame(255, [50, 0x2C, 0x01])), "heading", "ok"),
        ])
        # The claim byte at the line's time, the heading's last byte eight byte times after its first.
        self.assertEqual(records[0][0], 1000.0)
        self.assertAlmostEqual(records[4][0], 1500 + 7 * BYTE_MS, delta=0.001)

    def test_raw_bytes_decode_as_their_hex_dump_does(self):
        data = [0xE5] + frame(230, [53, 9, 0x2C, 0x01]) + [0x00, 0xFF] + frame(229, [10])
        with open(self.path("line.bin"), "wb") as f:
            f.write(bytes(data))
        raw = trace_records(self.line("decode", self.path("line.bin"), "--raw").stdout)
        dump = trace_records(self.line("decode", stdin=" ".join("%02X" % b for b in data)).stdout)
        self.assertEqual([r[1:] for r in raw], [r[1:] for r in dump])
        self.assertEqual([r[3] for r in raw], ["claim byte", "command 12 bump factor", "noise", "acknowledge"])


    def test_xxd_plain_hex_in_either_case_decodes_as_the_raw_bytes_do(self):
        # Thirty bytes to an xxd -p line: the frames run across lines, and the
        # last line, "1234", is all decimal digits (bytes, not a time).
        command, heading = [0xE5] + frame(230, [53, 9, 0x2C, 0x01]), frame(229, [50, 0x2C, 0x01])
        ack = frame(229, [10])
        data = command + heading + ack + heading + ack * 3 + command + [0x12, 0x34]
        self.assertEqual(len(data), 62)
        with open(self.path("capture.bin"), "wb") as f:
            f.write(bytes(data))
        raw = trace_records(self.line("decode", self.path("capture.bin"), "--raw").stdout)
        self.assertEqual([r[3] for r in raw],
                         ["claim byte", "command 12 bump factor", "heading", "acknowledge", "heading", "acknowledge",
                          "acknowledge", "acknowledge", "claim byte", "command 12 bump factor", "noise"])
        dump = run(["xxd", "-p", self.path("capture.bin")], timeout=BOUND).stdout
        self.assertEqual(dump.splitlines()[-1], "1234")
        for case, text in [("lower", dump), ("upper", dump.upper())]:
            with self.subTest(case=case):
                decoded = trace_records(self.line("decode", stdin=text).stdout)
                self.assertEqual([r[1:] for r in decoded], [r[1:] for r in raw])

    def test_bytes_run_together_read_as_apart_and_a_time_still_leads_them(self):
        apart = trace_records(self.line("decode", stdin=(
            "1000.0 E5 82 E6 04 35 09 2C 01 56 83\n"
            "1500 82 E5 03 32 2C 01 5C 83\n"
            "82 E5 01 0A 4B 83\n")).stdout)
        self.assertEqual([(r[0], r[3]) for r in apart][::2], [(1000.0, "claim byte"), (round(1500 + 7 * BYTE_MS, 3), "heading")])
        self.assertEqual([r[3] for r in apart], ["claim byte", "command 12 bump factor", "heading", "acknowledge"])
        for together in ["1000.0 E582E60435092C015683\n1500 82E503322C015C83\n82e5010a4b83\n",
                         "1000.0 E5 82E60435 092c0156 83\n1500 82E5 03322C01 5C83\n0x82 E5010A4B83\n"]:
            with self.subTest(dump=together):
                self.assertEqual(trace_records(self.line("decode", stdin=together).stdout), apart)


    def test_a_time_before_the_bytes_before_it_have_come_follows_them(self):
        """A sniffer stamps a chunk when it has it: no byte goes back, and the trace reads back."""
        dump = "1000 82 E5 05 32 2C 01 02 6E 83\n1000.5 82 E5 01 0A 4B 83\n"
        out = self.line("decode", stdin=dump).stdout
        # Nine bytes from 1000 ms at 0.521 ms a byte; the next six from the last of them.
        self.assertEqual([(r[0], r[3]) for r in trace_records(out)], [(1004.167, "heading + tilt"),
                                                                       (1006.771, "acknowledge")])
        with open(self.path("chunks.trace"), "w") as f:
            f.write(out)
        self.line("stats", self.path("chunks.trace"))


class Csv(Tools):
    def test_every_record_is_a_row_with_the_trace_s_words(self):
        trace, records = self.every_kind_trace()
        with open(trace) as f:
            routes = [l.partition(" # ")[2].split(" | ")[0] for l in f if l.strip() and not l.startswith("#")]
        self.line("convert", trace, self.path("every.csv"))
        with open(self.path("every.csv"), newline="") as f:
            self.assertTrue(f.read().endswith("\r\n"))  # RFC 4180's line ends
        with open(self.path("every.csv"), newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual(len(rows), len(records))
        self.assertTrue(any("," in r["meaning"] for r in rows))  # quoted fields come back whole
        for row, record, route in zip(rows, records, routes):
            time, direction, data, kind, meaning, verdict = record
            self.assertEqual((float(row["time_ms"]), row["direction"], row["from"] + " → " + row["to"],
                              row["kind"], row["meaning"], row["verdict"], row["bytes"].split()),
                             (time, direction, route, kind, meaning, verdict, data))


def pcapng_of_link_type(link_type, dissector=None, ticks=(1000,), resolution=None):
    """A minimal capture with one interface of that link type and a packet for each of ticks.

    With a dissector, a packet starts with the exported-PDU tag naming it
    (as Wireshark writes it); ticks are the packets' times, in the interface's
    units: microseconds, or 10^-resolution seconds (2^-r with bit 7 set).
    """
    import struct
    def block(kind, body):
        body += b"\0" * (-len(body) % 4)
        return struct.pack("<II", kind, len(body) + 12) + body + struct.pack("<I", len(body) + 12)
    shb = block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1))
    options = b"" if resolution is None else struct.pack("<HHB3xHH", 9, 1, resolution, 0, 0)
    idb = block(1, struct.pack("<HHI", link_type, 0, 0) + options)
    data = b"\x82\xe5\x01\x0a"
    if dissector is not None:
        tag = struct.pack(">HH", 12, len(dissector)) + dissector + b"\0" * (-len(dissector) % 4)
        data = tag + struct.pack(">HH", 0, 0) + data
    epbs = b"".join(block(6, struct.pack("<IIIII", 0, t >> 32, t & 0xFFFFFFFF, len(data), len(data)) + data)
                    for t in ticks)
    return shb + idb + epbs


def pcapng_as_others_write_it(big_endian=False):
    """A capture laid out as other writers lay it out, with the packets it holds.

    Options in the section header, a name resolution block and an interface
    statistics block among the others, three interfaces of exported PDUs: one
    without if_tsresol (microseconds, the standard's default), one in
    nanoseconds and one in 2^-10 s, the last described only after packets of
    the first two; packets with a comment beside their direction flags.
    Gives the file's bytes and [(interface, ticks, direction, frame bytes)].
    """
    import struct
    order = ">" if big_endian else "<"

    def block(kind, body):
        body += b"\0" * (-len(body) % 4)
        return struct.pack(order + "II", kind, len(body) + 12) + body + struct.pack(order + "I", len(body) + 12)

    def option(code, value):
        return struct.pack(order + "HH", code, len(value)) + value + b"\0" * (-len(value) % 4)

    end = struct.pack(order + "HH", 0, 0)

    def interface(resolution=None):
        options = option(2, b"line")
        if resolution is not None:
            options += option(9, bytes([resolution]))
        return block(1, struct.pack(order + "HHI", 252, 0, 0) + options + end)

    tag = struct.pack(">HH", 12, 4) + b"zeph" + struct.pack(">HH", 0, 0)
    packets = [
        (0, 1_000, "rx", frame(229, [10])),
        (1, 1_500_000_123, "tx", [0xE5] + frame(230, [53, 12])),
        (0, 2_000_250, "rx", frame(229, [50, 0x2C, 0x01, 2])),
        (2, 3_001, "rx", frame(229, [55, 0xF3, 0xFF, 5, 0, 0, 0])),
        (1, 4_000_000_400, "rx", frame(229, [50, 0x2D, 0x01])),
        (0, 5_000_000, "tx", frame(228, [52, 50])),  # no claim byte before it
        (2, 6_000, "tx", [0x11, 0x22, 0x33]),  # bytes that are no frame: only the flags say which wire
    ]

    def epb(iface, ticks, direction, data):
        data = tag + bytes(data)
        flags = option(2, struct.pack(order + "I", 1 if direction == "rx" else 2))
        body = struct.pack(order + "IIIII", iface, ticks >> 32, ticks & 0xFFFFFFFF, len(data), len(data))
        return block(6, body + data + b"\0" * (-len(data) % 4) + option(1, b"seen") + flags + end)

    shb = block(0x0A0D0D0A, struct.pack(order + "IHHq", 0x1A2B3C4D, 1, 0, -1) + option(4, b"another writer") + end)
    nrb = block(4, struct.pack(order + "HH", 0, 0))
    isb = block(5, struct.pack(order + "III", 0, 0, 0) + end)
    out = shb + interface() + nrb + interface(9) + epb(*packets[0]) + epb(*packets[1]) + epb(*packets[2])
    out += isb + interface(0x8A) + b"".join(epb(*p) for p in packets[3:])
    return out, packets


def pcapng_of_a_heading(options, big_endian=False):
    """A capture of one packet, HEADING towards the display, with the packet's options after its direction
    flags (each (code, value bytes)); a value given as a list of numbers is 32-bit numbers in the section's
    byte order."""
    import struct
    order = ">" if big_endian else "<"

    def block(kind, body):
        return struct.pack(order + "II", kind, len(body) + 12) + body + struct.pack(order + "I", len(body) + 12)

    def option(code, value):
        if isinstance(value, list):
            value = struct.pack(order + "%dI" % len(value), *value)
        return struct.pack(order + "HH", code, len(value)) + value + b"\0" * (-len(value) % 4)

    end = struct.pack(order + "HH", 0, 0)
    shb = block(0x0A0D0D0A, struct.pack(order + "IHHq", 0x1A2B3C4D, 1, 0, -1) + end)
    idb = block(1, struct.pack(order + "HHI", 252, 0, 0) + end)
    data = struct.pack(">HH", 12, 4) + b"zeph" + struct.pack(">HH", 0, 0) + bytes(HEADING)
    data += b"\0" * (-len(data) % 4)
    body = struct.pack(order + "IIIII", 0, 0, 10_000, len(data), len(data)) + data
    return shb + idb + block(6, body + b"".join(option(c, v) for c, v in options) + end)


class Files(Tools):
    """Long files, written and read a piece at a time, are what short ones are."""

    def long_trace(self, records):
        """Frames on both wires at times that cross from each count of digits to the next, in ms."""
        times = [1.0, 9.7, 10.4, 99.3, 100.6, 999.1, 1000.2, 9999.0, 10000.7, 99998.9, 100001.1, 999999.3]
        lines = []
        for i in range(records):
            base = times[i % len(times)] if i < len(times) else times[-1] + 20 * (i - len(times) + 1)
            data = frame(229, [50, i & 0xFF, i >> 8 & 0xFF, 1]) if i % 3 else [0xE5] + frame(230, [53, 12])
            lines.append(hex_line(base, data).replace(" ", " tx " if i % 3 == 0 else " rx ", 1))
        with open(self.path("long.trace"), "w") as f:
            f.write("".join(lines))
        return self.path("long.trace")

    def test_a_long_dump_is_written_to_the_byte_as_its_digest_says(self):
        """The digest of the dump of this trace (its $version line left out) as zeph-line wrote it."""
        self.line("convert", self.long_trace(2000), self.path("long.vcd"))
        with open(self.path("long.vcd"), "rb") as f:
            dump = f.read()
        self.assertGreater(len(dump), 4 << 16)  # many times what is gathered before a write
        body = dump.split(b"\n", 1)[1]
        self.assertTrue(dump.startswith(b"$version zeph-line "))
        self.assertEqual(hashlib.sha256(body).hexdigest(), LONG_DUMP_SHA256)
        # Its last time is the end of the last byte's stop bit and ten bytes' idle after it.
        last = 999999.3 + 20 * (2000 - 12)
        self.assertEqual(body.rstrip().rsplit(b"\n", 1)[1], b"#%d" % round((last + 10 * BYTE_MS) * 1000))

    def test_stats_of_a_long_capture_are_those_of_its_trace(self):
        trace = self.long_trace(6000)
        self.line("convert", trace, self.path("long.pcapng"))
        self.assertGreater(os.path.getsize(self.path("long.pcapng")), 4 << 16)  # many pieces read
        of_trace = self.line("stats", trace).stdout
        self.assertIn("rx (towards the display): 4000 frames", of_trace)
        self.assertEqual(self.line("stats", self.path("long.pcapng")).stdout, of_trace)


class Errors(Tools):
    def test_bad_input_is_one_line_and_exit_2(self):
        with open(self.path("a.trace"), "w") as f:
            f.write("10.000 rx 82 E5 01 0A 4B 83\n")
        with open(self.path("other.vcd"), "w") as f:
            f.write("$timescale 1 us $end\n$var wire 1 ! D0 $end\n$var wire 1 \" D1 $end\n$enddefinitions $end\n#0 1! 1\"\n")
        with open(self.path("far.vcd"), "w") as f:
            f.write("$timescale 1 us $end\n$var wire 1 ! rx $end\n$enddefinitions $end\n#0 1!\n#10 0!\n#1e300 1!\n")
        with open(self.path("ethernet.pcapng"), "wb") as f:
            f.write(pcapng_of_link_type(1))
        with open(self.path("bad.trace"), "w") as f:
            f.write("10.000 up 82\n")
        cases = [
            (["convert", self.path("a.trace"), self.path("a.txt")], "unknown file type"),
            (["convert", self.path("a.foo"), self.path("a.pcapng")], "unknown file type"),
            (["convert", self.path("other.vcd"), self.path("o.trace")], "no signal named 'rx' (the dump has D0, D1"),
            (["convert", self.path("far.vcd"), self.path("f.trace"), "--tx", "none"], "bad time '#1e300'"),
            (["convert", self.path("ethernet.pcapng"), self.path("e.trace")], "link type 1 (Ethernet), not ZEPH frames"),
            (["convert", self.path("bad.trace"), self.path("b.pcapng")], "bad.trace:1: unknown direction 'up'"),
            (["stats", self.path("missing.trace")], "cannot read the trace"),
            (["sniff", self.path("no-such-port")], "cannot open"),
            (["sniff", self.path("a.trace")], "not a serial port"),
            (["decode", "--raw", self.path("missing.bin")], "cannot read"),
            (["frobnicate"], "unknown command 'frobnicate'"),
        ]
        for args, says in cases:
            with self.subTest(args=args[0:2]):
                r = self.line(*args, ok=False, stdin="82 zz\n")
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(says, r.stderr)
                self.assertTrue(r.stderr.startswith("zeph-line"), r.stderr)
        for dump, says in [("82 E5\n82E 5\n", "2: '82E' is not hex bytes (two hex digits each, or 0x and two)"),
                           ("E5 0x82E5\n", "1: '0x82E5' is not hex bytes (two hex digits each, or 0x and two)"),
                           ("1500 82\n1400 82\n", "2: time 1400 goes back before 1500.000 ms")]:
            with self.subTest(dump=dump):
                r = self.line("decode", ok=False, stdin=dump)
                self.assertEqual((r.returncode, r.stderr.strip()), (2, "zeph-line: standard input:" + says))
        r = self.line("decode", ok=False, stdin="82 E5\n82 zz\n")
        self.assertEqual((r.returncode, r.stderr.strip()),
                         (2, "zeph-line: standard input:2: 'zz' is not hex bytes (two hex digits each, or 0x and two)"))

    def test_a_file_s_words_reach_the_terminal_only_escaped(self):
        """ESC, OSC and other control bytes of a file's words are written as \\xHH."""
        osc, clear = b"\x1b]0;owned\x07", b"\x1b[2J"
        definitions = b"$timescale 1 us $end\n$var wire 1 ! rx $end\n$var wire 1 \" tx $end\n$enddefinitions $end\n"
        cases = [
            ("decode", b"82 E5\n82 " + osc + b" E5\n",
             "standard input:2: '\\x1b]0;owned\\x07' is not hex bytes (two hex digits each, or 0x and two)"),
            ("decode", b"100.5 82 \x9b2J\n", "standard input:1: '\\x9b2J' is not hex bytes"),
            ("w.vcd", b"$timescale 1 us $end\n" + clear + b"\n",
             "w.vcd: '\\x1b[2J' before the end of the definitions: not a VCD file"),
            ("s.vcd", b"$timescale 1 " + osc + b" $end\n",
             "s.vcd: bad time scale '1 \\x1b]0;owned\\x07' (1, 10 or 100 of s, ms, us, ns, ps or fs)"),
            ("n.vcd", b"$var wire 1 ! \x1b[31mD0\x7f $end\n$enddefinitions $end\n",
             "n.vcd: no signal named 'rx' (the dump has \\x1b[31mD0\\x7f; name the wires"),
            ("t.vcd", definitions + b"#12" + clear + b"\n", "t.vcd: bad time '#12\\x1b[2J' (a whole number"),
            ("c.vcd", definitions + b"#0 1!\n" + osc + b"\n", "c.vcd: '\\x1b]0;owned\\x07' is not a value change"),
            ("d.pcapng", pcapng_of_link_type(252, dissector=osc),
             "d.pcapng: packet 1: exported to the dissector '\\x1b]0;owned\\x07', not to zeph"),
        ]
        for name, data, says in cases:
            with self.subTest(name=name, says=says):
                if name == "decode":
                    args, stdin = ["decode"], data
                else:
                    with open(self.path(name), "wb") as f:
                        f.write(data)
                    args, stdin = ["convert", self.path(name), self.path("out.trace")], None
                r = subprocess.run([LINE] + args, input=stdin, capture_output=True, timeout=BOUND)
                err = r.stderr.decode("latin-1").replace(self.dir + "/", "")
                self.assertEqual(r.returncode, 2, err)
                self.assertTrue(err.startswith("zeph-line: " + says), err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(all(0x20 <= b < 0x7f for b in r.stderr[:-1]), err)
        # A name given on the command line is shown as escaped as the dump's own.
        with open(self.path("a.vcd"), "wb") as f:
            f.write(definitions)
        r = self.line("convert", "--rx", "\x1b[2J", self.path("a.vcd"), self.path("a.trace"), ok=False)
        self.assertIn("no signal named '\\x1b[2J' (the dump has rx, tx;", r.stderr)

    def test_a_time_past_what_a_trace_or_a_dump_holds_is_refused_with_its_line(self):
        """A trace holds 15 digits of milliseconds; a VCD dump counts 64-bit nanoseconds."""
        latest = "the latest a trace holds (999999999999999.999 ms)"
        latest_vcd = "the latest a VCD dump holds (9000000000000.000 ms)"
        frame_hex = "82 E5 01 0A 4B 83"
        vcd_seconds = b"$timescale 1 s $end\n$var wire 1 ! rx $end\n$var wire 1 \" tx $end\n$enddefinitions $end\n"
        cases = [
            ("decode", "1234567890123456 82 E5\n",
             "standard input:1: time 1234567890123456 ms is past " + latest),
            ("decode", "82 E5\n99999999999999999999 82\n",
             "standard input:2: time 99999999999999999999 ms is past " + latest),
            # Its first byte within the latest, the next one past it.
            ("decode", "999999999999999.9 82 E5\n", "standard input:1: the line's bytes come past " + latest),
            ("x.trace", "10.000 rx %s\n9300000000000.000 rx %s\n" % (frame_hex, frame_hex),
             "x.trace:2: time 9300000000000.000 ms is past " + latest_vcd),
            ("m.trace", "999999999999999.999 rx %s\n" % frame_hex,
             "m.trace:1: time 999999999999999.999 ms is past " + latest_vcd),
            ("p.pcapng", pcapng_of_link_type(252, dissector=b"zeph", ticks=[2**64 - 1]),
             "p.pcapng: packet 1: time 184467440737095"),
            # 10^12 seconds are 10^18 microseconds, one past the latest.
            ("s.pcapng", pcapng_of_link_type(252, dissector=b"zeph", ticks=[0, 10**12], resolution=0),
             "s.pcapng: packet 2: time 1000000000000000.000 ms is past " + latest),
            ("v.pcapng", pcapng_of_link_type(252, dissector=b"zeph", ticks=[0, 9_005_000_000_000_000]),
             "v.pcapng: a record at 9005000000000.000 ms is past " + latest_vcd),
            ("w.vcd", vcd_seconds + b"#0 1! 1\"\n#1000000000000 0!\n",
             "w.vcd: time #1000000000000 is past " + latest),
        ]
        for name, data, says in cases:
            with self.subTest(name=name, says=says):
                out = self.path(name + ".out.vcd")
                if name == "decode":
                    args, stdin = ["decode"], data.encode()
                else:
                    with open(self.path(name), "wb") as f:
                        f.write(data if isinstance(data, bytes) else data.encode())
                    args, stdin = ["convert", self.path(name), out], None
                r = subprocess.run([LINE] + args, input=stdin, capture_output=True, timeout=BOUND)
                err = r.stderr.decode("latin-1").replace(self.dir + "/", "")
                # One line, and nothing from the sanitizers.
                self.assertEqual((r.returncode, err.count("\n")), (2, 1), err)
                self.assertTrue(err.startswith("zeph-line: " + says), err)
                self.assertFalse(os.path.exists(out))
        # The latest of each is carried as it is.
        with open(self.path("at.trace"), "w") as f:
            f.write("9000000000000.000 rx %s\n" % frame_hex)
        self.line("convert", self.path("at.trace"), self.path("at.vcd"))
        self.line("convert", self.path("at.vcd"), self.path("back.trace"))
        with open(self.path("back.trace")) as f:
            records = trace_records(f.read())
        self.assertEqual([r[1:3] for r in records], [("rx", frame_hex.split())])
        self.assertAlmostEqual(records[0][0], 9000000000000.000, delta=BYTE_MS)
        with open(self.path("s.pcapng"), "wb") as f:
            f.write(pcapng_of_link_type(252, dissector=b"zeph", ticks=[0, 10**18 - 128]))
        self.line("convert", self.path("s.pcapng"), self.path("s.trace"))
        with open(self.path("s.trace")) as f:
            self.assertEqual([line.split()[0] for line in f if not line.startswith("#")],
                             ["0.000", "999999999999999.872"])

    def test_every_file_read_is_bounded_and_only_a_regular_one_by_name(self):
        """A FIFO, a device, an endless word or line and a NUL are refused with one line, at once."""
        os.mkfifo(self.path("x.vcd"))
        os.symlink("/dev/zero", self.path("zero.vcd"))
        files = {
            # One word past what a dump's words are, with no end.
            "word.vcd": b"$comment " + b"x" * (65 * 1024),
            "zeros.txt": bytes(4096),
            # A NUL inside a line, which cut it and glued the next one on.
            "nul.txt": b"82 E5\n82\x00 E5\n83\n",
            "long.txt": b"82 " * (400 * 1024),
        }
        for name, data in files.items():
            with open(self.path(name), "wb") as f:
                f.write(data)
        cases = [
            (["convert", "x.vcd", "o.trace"], None, "cannot read x.vcd: is a FIFO, not a regular file"),
            (["stats", "x.vcd"], None, "cannot read x.vcd: is a FIFO, not a regular file"),
            (["convert", "zero.vcd", "o.trace"], None, "cannot read zero.vcd: is a device, not a regular file"),
            (["stats", "word.vcd"], None, "word.vcd: a word longer than 64 KB: not a VCD file"),
            (["decode", "/dev/zero"], None, "cannot read /dev/zero: is a device, not a regular file"),
            (["decode", "--raw", "/dev/zero"], None, "cannot read /dev/zero: is a device, not a regular file"),
            (["decode", "x.vcd"], None, "cannot read x.vcd: is a FIFO, not a regular file"),
            (["decode", "zeros.txt"], None, "zeros.txt:1: a NUL byte: not a hex dump (--raw reads bytes)"),
            (["decode", "nul.txt"], None, "nul.txt:2: a NUL byte: not a hex dump (--raw reads bytes)"),
            (["decode"], bytes(1 << 20), "standard input:1: a NUL byte: not a hex dump (--raw reads bytes)"),
            (["decode", "long.txt"], None, "long.txt:1: a line longer than 1 MB: not a hex dump"),
        ]
        for args, stdin, says in cases:
            with self.subTest(args=args):
                r = subprocess.run([LINE] + args, input=stdin, capture_output=True, timeout=BOUND, cwd=self.dir)
                err = r.stderr.decode("latin-1")
                self.assertEqual((r.returncode, err), (2, "zeph-line: " + says + "\n"))
                self.assertFalse(os.path.exists(self.path("o.trace")))
        # What comes before a NUL's line is decoded, as before any bad line.
        r = subprocess.run([LINE, "decode", "nul.txt"], capture_output=True, timeout=BOUND, cwd=self.dir)
        self.assertEqual([rec[2] for rec in trace_records(r.stdout.decode())], [["82", "E5"]])

    def test_an_output_past_the_file_size_limit_is_told_and_leaves_nothing(self):
        """Under ulimit -f each output fails as a full disk does: one line, status 1, no part left."""
        trace, _ = self.every_kind_trace()
        # Each output of the trace is longer than this.
        fsize = 1024

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

        for kind in ("trace", "pcapng", "vcd", "csv"):
            with self.subTest(kind=kind):
                # The shell's SIGXFSZ, not the one Python leaves ignored.
                r = subprocess.run([LINE, "convert", "every.trace", "out." + kind], capture_output=True,
                                   timeout=BOUND, cwd=self.dir, preexec_fn=limited, restore_signals=True)
                err = r.stderr.decode("latin-1")
                says = ("zeph-line: the trace out.trace was not written whole: File too large\n" if kind == "trace"
                        else "zeph-line: out.%s was not written whole: File too large\n" % kind)
                self.assertEqual((r.returncode, err), (1, says))
                self.assertEqual(os.listdir(self.dir), ["every.trace"])
                # Without the limit it is written whole.
                self.line("convert", trace, self.path("out." + kind))
                self.assertGreater(os.path.getsize(self.path("out." + kind)), fsize)
                os.remove(self.path("out." + kind))

    def test_help_lists_every_command(self):
        out = self.line("--help").stdout
        for word in ["sniff PORT [PORT2]", "decode [FILE|-] [--raw]", "convert IN OUT", "stats FILE",
                     "--extcap-interfaces", ".pcapng", ".vcd", ".csv", "--version"]:
            self.assertIn(word, out)


def sigrok(vcd, annotations, channels="rx=rx:tx=tx"):
    """The zeph decoder's annotations of the classes named, stacked on uart."""
    # The sources stay as they are: no Python cache beside the decoder.
    env = dict(os.environ, SIGROKDECODE_DIR=SIGROK_DIR, PYTHONDONTWRITEBYTECODE="1")
    r = run(["sigrok-cli", "-I", "vcd", "-i", vcd, "-P", "uart:baudrate=19200:%s,zeph" % channels,
             "-A", "zeph=" + ":".join(annotations)], env=env)
    if r.returncode != 0 or "Failed" in r.stderr:
        raise AssertionError("sigrok-cli: " + r.stderr)
    return [l.partition(": ")[2] for l in r.stdout.splitlines() if l.startswith("zeph-")]


def moved_records(vcd):
    """{(dir, time ms): shift ms} of the records a dump says it laid later."""
    with open(vcd) as f:
        head = f.read(100000)
    return {(d, float(t)): float(by) for d, t, by in re.findall(r"(rx|tx) at ([\d.]+) ms by ([\d.]+) ms", head)}


def sigrok_spans(vcd, annotation):
    """(first sample, last sample, text) of each annotation of one decoder's class, e.g. "uart=rx-data"."""
    env = dict(os.environ, SIGROKDECODE_DIR=SIGROK_DIR, PYTHONDONTWRITEBYTECODE="1")
    r = run(["sigrok-cli", "-I", "vcd", "-i", vcd, "-P", "uart:baudrate=19200:rx=rx:tx=tx,zeph", "-A", annotation,
             "--protocol-decoder-samplenum"], env=env)
    if r.returncode != 0 or "Failed" in r.stderr:
        raise AssertionError("sigrok-cli: " + r.stderr)
    spans = []
    for line in r.stdout.splitlines():
        samples, _, text = line.partition(" ")
        ss, es = samples.split("-")
        spans.append((int(ss), int(es), text.partition(": ")[2]))
    return spans


def sigrok_field_texts(direction, data):
    """The decoder's field annotations a checked frame should carry: (frame offset, byte count, text)."""
    address, body = data[1], data[3:3 + data[2]]
    if direction == "tx":
        kind = command_kind(address, body)
        if kind is None or not any(w in ("a", "b") for w in COMMAND_FORMS[kind][1]):
            return []
        form = COMMAND_FORMS[kind][1]
        at = form.index("a")
        count = len(form) - at
        a, b = body[at], body[at + 1] if count == 2 else 0
        factor = lambda word, values: "%s factor %d" % (word, a + 256 * b) + "".join(
            " (%s)" % n for n, v in zip(FACTOR_NAMES, values) if v == a + 256 * b)
        text = {5: "arguments 0x%02X 0x%02X" % (a, b), 6: "tilt mode " + TILT_NAMES.get(a, str(a)),
                12: factor("bump", BUMP_VALUES), 13: factor("slew", SLEW_VALUES),
                15: "argument 0x%02X" % a, 17: "turn and bank source " + {0: "BANK", 4: "GYRO"}.get(a, str(a))}[kind]
        return [(3 + at, count, text)]
    words = {"heading": "heading %d°", "tilt": "tilt mode %s", "bank": "bank %d°", "pitch": "pitch %d°",
             "slip": "slip %d", "g": "G %.2f g", "turn": "turn rate %d"}
    texts = []
    for name, at, count, value in spec_fields(direction, data):
        if name in words:
            texts.append((at, count, words[name] % value))
        elif name == "flags":
            said = [w for bit, w in ((RANGE_EXCEEDED, "range exceeded"), (NEGATIVE_G, "negative G")) if value & bit]
            texts.append((at, count, "flags " + " + ".join(said) if said else "no flags"))
    return texts


class Sigrok(Tools):
    def test_a_capture_with_a_baud_error_reads_as_a_uart_sampling_16_times_a_bit_reads_it(self):
        # Ten 23-byte attitude frames back to back, laid on the wire by a sender whose clock is fast.
        # At 3 % the middle of each stop bit, 9.5 bits after the start, lies at 9.5 x 1.03 = 9.79 of
        # the sender's bits, inside its stop bit, for sigrok's uart decoder and for ours alike. At 5 %
        # sigrok's decoder, which times each bit from the very edge, reads its middle at 9.975 bits, still
        # in the stop bit; a UART sampling 16 times a bit finds the start up to 1/16 bit late, and reads
        # it at up to (9.5 + 1/16) x 1.05 = 10.04 bits: in the next byte's start bit.
        frames, t, text = [], 10.0, "# ZEPH link trace: TIME DIR BYTES # MEANING\n"
        for i in range(10):
            f = frame(229, [55, 0, 0x10 + i, 0, 0x20, 0, 0, 0, 0x30, 0, 1, 0, 0x2C, 1, 0, 0, 0xAA, 0x55])
            t += len(f) * 10 / 19.2
            text += "%.3f rx %s\n" % (t, " ".join("%02X" % b for b in f))
            frames.append(f)
        with open(self.path("burst.trace"), "w") as out:
            out.write(text)
        sent = ["%02X" % b for f in frames for b in f]
        # The whole dump at the sender's rate, or the rx wire's sender alone fast at its own bit time.
        ways = {"baud": lambda percent: ["--baud", str(round(19200 * (1 + percent / 100)))],
                "rx-clock": lambda percent: ["--rx-clock", str(percent)]}
        for way, options in ways.items():
            for percent, ours_read_it in ((3, True), (5, False)):
                with self.subTest(way=way, percent=percent):
                    vcd = self.path("burst-%s-%d.vcd" % (way, percent))
                    self.line("convert", self.path("burst.trace"), vcd, *options(percent))
                    self.assertEqual([text for _, _, text in sigrok_spans(vcd, "uart=rx-data")], sent)
                    back = self.path("burst-%s-%d.trace" % (way, percent))
                    self.line("convert", vcd, back)
                    with open(back) as f:
                        records = trace_records(f.read())
                    self.assertEqual([b for r in records for b in r[2]] == sent, ours_read_it)
                    self.assertEqual(sum(r[5] == "ok" for r in records) == 10, ours_read_it)

    def test_framing_errors_and_breaks_are_laid_where_the_wire_had_them(self):
        # The dump lays a byte marked '!' with its stop bit low and one marked '_' low for longer than
        # a byte: sigrok's uart decoder reports a frame error after each, and a break after the '_';
        # read back, the dump gives the bytes and their marks again.
        trace, written = self.marks_trace()
        self.assertIn("00_", written)
        self.assertIn("82!", written)
        self.line("convert", trace, self.path("marks.vcd"))
        expected = []
        for w in written:
            expected += [w[:2]] + (["Frame error"] if w[2:] else []) + (["Break condition"] if w[2:] == "_" else [])
        got = [text for _, _, text in sigrok_spans(self.path("marks.vcd"), "uart=rx-data:rx-warnings:rx-break")]
        self.assertEqual(got, expected)
        self.line("convert", self.path("marks.vcd"), self.path("back.trace"))
        self.assertEqual(byte_words(self.path("back.trace")), written)

    def test_a_byte_that_starts_the_dump_reads_as_one_laid_later_does(self):
        # Each trace's first record ends exactly its bytes' time after 0, so its first start bit is due
        # within the dump's first microsecond; the same trace a second later has the line idle before it.
        # sigrok reads both alike, every byte where the later one has it (the very first, whose start
        # edge the dump cannot show before 0, up to a sample later: sigrok times a byte from its edge),
        # and so does our reader.
        heading = " ".join("%02X" % b for b in HEADING)
        command = " ".join("%02X" % b for b in [0xE5] + frame(230, [53, 12]))  # 8 bytes, as the heading
        cases = {
            "a frame": "4.167 rx %s\n30.000 rx %s\n" % (heading, heading),
            "a command, from the display": "4.167 tx %s\n30.000 rx %s\n" % (command, heading),
            "a break": "0.521 rx 00_\n30.000 rx %s\n" % heading,
        }
        later_ms = 1000
        annotations = "uart=rx-data:rx-warnings:rx-break:tx-data:tx-warnings:tx-break"
        for name, text in cases.items():
            with self.subTest(name=name):
                later = "".join("%.3f %s\n" % (float(t) + later_ms, rest)
                                for t, rest in (l.split(" ", 1) for l in text.splitlines()))
                spans, back = {}, {}
                for which, trace in (("first", text), ("later", later)):
                    with open(self.path(which + ".trace"), "w") as f:
                        f.write(trace)
                    self.line("convert", self.path(which + ".trace"), self.path(which + ".vcd"))
                    spans[which] = sigrok_spans(self.path(which + ".vcd"), annotations)
                    self.line("convert", self.path(which + ".vcd"), self.path(which + ".back.trace"))
                    with open(self.path(which + ".back.trace")) as f:
                        back[which] = trace_records(f.read())
                first, shifted = spans["first"], [(s - later_ms * 1000, e - later_ms * 1000, t)
                                                  for s, e, t in spans["later"]]
                self.assertEqual([t for _, _, t in first], [t for _, _, t in shifted])
                self.assertEqual(first[0][2], text.split()[2][:2])
                for got, want in zip(first, shifted):
                    late = (0, 1) if want[0] < BYTE_MS * 1000 else (0,)
                    self.assertEqual(got[2], want[2])
                    self.assertIn(got[0] - want[0], late, got)
                    self.assertIn(got[1] - want[1], late, got)
                sent = [w for l in text.splitlines() for w in l.split()[2:]]
                for which in ("first", "later"):
                    self.assertEqual([w for r in back[which] for w in r[2]], sent, which)

    def test_every_field_annotation_spans_its_bytes(self):
        # Each field annotation of a checked frame, with its first and last
        # sample, against the bytes the message tables put it on: their
        # samples as sigrok's own uart decoder gives them.
        trace, records = self.every_kind_trace()
        self.line("convert", trace, self.path("every.vcd"))
        vcd = self.path("every.vcd")
        wires = {d: sigrok_spans(vcd, "uart=%s-data" % d) for d in ("rx", "tx")}
        fields = sigrok_spans(vcd, "zeph=field")
        taken = {"rx": 0, "tx": 0}
        checked = 0
        for _, direction, data, kind, _, verdict in records:
            data = [int(b, 16) for b in data]
            at = taken[direction]
            taken[direction] += len(data)
            line_bytes = wires[direction][at:at + len(data)]
            self.assertEqual([int(text, 16) for _, _, text in line_bytes], data, (direction, at))
            if verdict != "ok" or kind in ("claim byte", "noise"):
                continue
            first, last = line_bytes[0][0], line_bytes[-1][1]
            found = sorted(f for f in fields if first <= f[0] and f[1] <= last)
            wanted = sorted((line_bytes[offset][0], line_bytes[offset + count - 1][1], text)
                            for offset, count, text in sigrok_field_texts(direction, data))
            self.assertEqual(found, wanted, "%s %s" % (direction, " ".join("%02X" % b for b in data)))
            checked += len(wanted)
        self.assertEqual(taken, {d: len(w) for d, w in wires.items()})
        # Six commands with arguments; heading 1 + 2, attitude 7 2, three
        # 16-byte forms 6 each, the 18-byte form 7.
        self.assertEqual(checked, 36)

    def test_the_documented_command_shows_every_record_claims_and_noise_too(self):
        # docs/analysers.md's sigrok-cli line, run as it stands there: the
        # frames' row holds the claim bytes and the noise beside the frames.
        with open(os.path.join(SOURCE, "docs", "analysers.md")) as f:
            documented = [l for l in f.read().splitlines() if l.startswith("sigrok-cli ")]
        self.assertEqual(len(documented), 1, documented)
        words = documented[0].split()
        trace, records = self.every_kind_trace()
        self.line("convert", trace, self.path("cabin.vcd"))
        env = dict(os.environ, SIGROKDECODE_DIR=SIGROK_DIR, PYTHONDONTWRITEBYTECODE="1")
        r = run(words, env=env, cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        shown = [l.partition(": ")[2] for l in r.stdout.splitlines() if l.startswith("zeph-")]
        self.assertEqual(len(shown), len(records), r.stdout)
        self.assertEqual(shown.count("claim byte"), sum(1 for r in records if r[3] == "claim byte"))
        self.assertEqual(sum(1 for r in records if r[3] == "noise"),
                         sum(1 for l in shown if l.endswith("bytes between frames")))

    def test_the_decoder_names_a_license_and_tags_sigrok_knows(self):
        # The license as sigrok-cli reads it, and the tags among those of the
        # decoders sigrok itself ships (PulseView groups decoders by them).
        env = dict(os.environ, SIGROKDECODE_DIR=SIGROK_DIR, PYTHONDONTWRITEBYTECODE="1")
        r = run(["sigrok-cli", "-P", "zeph", "--show"], env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        licenses = re.findall(r"^License: (.*)$", r.stdout, re.M)
        self.assertIn(licenses, [["gplv2+"], ["gplv3+"]], r.stdout)
        shipped = set()
        for pd in glob.glob("/usr/share/libsigrokdecode/decoders/*/pd.py"):
            with open(pd) as f:
                for line in f:
                    if line.strip().startswith("tags = "):
                        shipped.update(ast.literal_eval(line.split("=", 1)[1].strip()))
        if not shipped:
            self.skipTest("no decoders of sigrok's own to hold the tags to")
        with open(os.path.join(SIGROK_DIR, "zeph", "pd.py")) as f:
            tags = ast.literal_eval(re.search(r"^    tags = (.*)$", f.read(), re.M).group(1))
        self.assertTrue(tags)
        self.assertLessEqual(set(tags), shipped)

    def test_the_decoder_reads_every_kind_as_the_monitor_does(self):
        trace, records = self.every_kind_trace()
        self.line("convert", trace, self.path("every.vcd"))
        frames = sigrok(self.path("every.vcd"), ["frame"])
        said = ["%s: %s" % (r[3], r[4]) + ("" if r[5] == "ok" else " [%s]" % r[5])
                for r in records if r[3] not in ("noise", "claim byte")]
        self.assertEqual(frames, said)

    def test_the_decoder_reads_mangled_lines_as_the_monitor_does(self):
        """The same spoilt line, as a logic analyser records it: the decoder's frames are the monitor's."""
        with open(self.path("mangled.trace"), "w") as f:
            f.write(self.line("decode", stdin=mangled_dump()).stdout)
        self.line("convert", self.path("mangled.trace"), self.path("mangled.vcd"))
        # The monitor's reading of the very dump the decoder reads.
        self.line("convert", self.path("mangled.vcd"), self.path("back.trace"))
        with open(self.path("back.trace")) as f:
            records = trace_records(f.read())
        said = ["%s: %s" % (r[3], r[4]) + ("" if r[5] == "ok" else " [%s]" % r[5])
                for r in records if r[3] not in ("noise", "claim byte")]
        self.assertGreater(sum(1 for r in records if r[5] == "cut short"), 20)
        # In the monitor's order, by the end of each frame's last byte: a frame
        # on one wire may be settled only after one on the other has ended.
        env = dict(os.environ, SIGROKDECODE_DIR=SIGROK_DIR, PYTHONDONTWRITEBYTECODE="1")
        r = run(["sigrok-cli", "-I", "vcd", "-i", self.path("mangled.vcd"), "-P",
                 "uart:baudrate=19200:rx=rx:tx=tx,zeph", "-A", "zeph=frame", "--protocol-decoder-samplenum"], env=env)
        self.assertEqual((r.returncode, "Failed" in r.stderr), (0, False), r.stderr)
        ends = [(int(span.split("-")[1]), text.partition(": ")[2])
                for span, _, text in (l.partition(" ") for l in r.stdout.splitlines())]
        frames = [text for _, text in sorted(ends, key=lambda e: e[0])]
        # The decoder is not told the dump's end, which settles what each wire
        # still holds there: those few records alone it leaves out.
        self.assertEqual(frames, said[:len(frames)])
        self.assertGreaterEqual(len(frames), len(said) - 4)

    def test_a_bench_trace_shows_its_heading_and_the_bad_checksum(self):
        trace, _ = self.bench_trace()
        self.line("convert", trace, self.path("bench.vcd"))
        # As the users run it: the rx wire alone.
        self.assertIn("heading 300°", sigrok(self.path("bench.vcd"), ["field"], channels="rx=rx"))
        errors = sigrok(self.path("bench.vcd"), ["error"])
        self.assertEqual(errors, ["bad checksum 0x00, should be 0x59", "bad checksum"])
        self.assertIn("command 12 bump factor", sigrok(self.path("bench.vcd"), ["kind"]))

    def test_records_the_gap_kept_apart_stay_apart_through_a_dump(self):
        """A trace's record shares one time for its bytes: through a VCD dump the gap still parts them."""
        cut = "82 E5 05"  # the start of a frame, left open until the gap closes it
        cases = [
            # (ms after the cut frame, the bytes that follow, on the same wire)
            (200.1, "01 02 03 04 05 06 07 08"),
            (200.6, "11 12"),
            (220.0, " ".join("%02X" % b for b in range(0x20, 0x60))),  # 33 ms of bytes
        ]
        for after, noise in cases:
            with self.subTest(after=after, noise=noise):
                with open(self.path("gap.trace"), "w") as f:
                    f.write("1000.000 rx %s\n%.3f rx %s\n" % (cut, 1000 + after, noise))
                self.line("convert", self.path("gap.trace"), self.path("again.trace"))
                self.line("convert", self.path("gap.trace"), self.path("gap.vcd"))
                self.line("convert", self.path("gap.vcd"), self.path("back.trace"))
                with open(self.path("again.trace")) as f:
                    again = trace_records(f.read())
                with open(self.path("back.trace")) as f:
                    back = trace_records(f.read())
                # As the trace itself reads: the cut frame, then the noise apart.
                self.assertEqual([r[2] for r in again], [cut.split(), noise.split()])
                self.assertEqual([(r[1], r[2], r[3]) for r in back], [(r[1], r[2], r[3]) for r in again])

    def test_a_dump_read_back_gives_the_bytes_in_order_within_a_byte_time(self):
        trace, records = self.bench_trace()
        self.line("convert", trace, self.path("bench.vcd"))
        moved = moved_records(self.path("bench.vcd"))
        self.assertTrue(moved)  # the bench puts a claim byte and its frame at one time
        # sigrok's own writing of the same dump, with other names, sampled at 250 kHz.
        r = run(["sigrok-cli", "-I", "vcd:downsample=4", "-i", self.path("bench.vcd"), "-C", "rx=D0,tx=D1",
                 "-O", "vcd", "-o", self.path("sigrok.vcd")])
        self.assertEqual(r.returncode, 0, r.stderr)
        for dump, names in [("bench.vcd", []), ("sigrok.vcd", ["--rx", "D0", "--tx", "D1"])]:
            with self.subTest(dump=dump):
                self.line("convert", self.path(dump), self.path("back.trace"), *names)
                with open(self.path("back.trace")) as f:
                    back = trace_records(f.read())
                self.assertEqual([(r[1], r[2]) for r in back], [(r[1], r[2]) for r in records])
                for original, read in zip(records, back):
                    allowed = BYTE_MS + moved.get((original[1], original[0]), 0)
                    self.assertLessEqual(abs(read[0] - original[0]), allowed, original)
        # The logic analyser's capture, replayed in the bench, gives the display its heading.
        with open(self.path("replay.zb"), "w") as f:
            f.write("connect\nreplay back.trace\non\nwait 5000ms\nprint Heading\n")
        r = run([BENCH, self.path("replay.zb")])
        self.assertEqual((r.returncode, r.stdout), (0, "Heading=300\n"), r.stderr)


class Pty:
    """A pseudo-terminal standing in for a serial adapter: the test writes
    the wire's bytes to the master; the slave's path is the port."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        os.set_blocking(self.master, False)
        self.path = os.ttyname(self.slave)

    def write(self, data):
        os.write(self.master, bytes(data))

    def written_to(self):
        """What the other side wrote to the port, if anything."""
        try:
            return os.read(self.master, 4096)
        except BlockingIOError:
            return b""

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def read_until(stream, done, bound=BOUND):
    """Lines of stream (read unbuffered) until done(lines) holds, or the bound passes."""
    text, end = "", time.monotonic() + bound
    while not done(text.splitlines(True)) and time.monotonic() < end:
        ready, _, _ = select.select([stream], [], [], 0.5)
        if ready:
            chunk = os.read(stream.fileno(), 65536)
            if not chunk:
                break
            text += chunk.decode()
    return text.splitlines(True)


HEADING = frame(229, [50, 0x2C, 0x01])
COMMAND = [0xE5] + frame(230, [53, 9, 0x64, 0x00])


class Sniff(Tools):
    def start(self, *args):
        p = subprocess.Popen([LINE, "sniff"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
        self.addCleanup(lambda: p.poll() is None and p.kill())
        said = read_until(p.stderr, lambda lines: any("listening on" in l for l in lines))
        self.assertTrue(said and "listening on" in said[-1], said)
        return p

    def test_two_ports_show_both_directions_and_get_nothing_written(self):
        rx, tx = Pty(), Pty()
        self.addCleanup(rx.close)
        self.addCleanup(tx.close)
        p = self.start(rx.path, tx.path, "--trace", self.path("sniffed.trace"))
        rx.write(HEADING)
        tx.write(COMMAND)
        lines = read_until(p.stdout, lambda lines: len(trace_records("".join(lines))) >= 3)
        p.send_signal(signal.SIGINT)
        _, err = p.communicate(timeout=BOUND)
        self.assertEqual(p.returncode, 0, err)
        records = sorted((r[1], r[3], r[5]) for r in trace_records("".join(lines)))
        self.assertEqual(records, [("rx", "heading", "ok"), ("tx", "claim byte", "ok"),
                                   ("tx", "command 12 bump factor", "ok")])
        with open(self.path("sniffed.trace")) as f:
            self.assertEqual(sorted((r[1], r[3], r[5]) for r in trace_records(f.read())), records)
        self.assertIn("stopped by Ctrl+C", err)
        self.assertIn("rx (towards the display): 1 frames, 1 ok", err)
        self.assertEqual((rx.written_to(), tx.written_to()), (b"", b""))

    def test_a_sniffed_trace_is_dated_and_so_is_its_capture(self):
        # The trace says when its time 0 was on the wall clock; the pcapng
        # made of it carries the time of day, not 1970.
        rx = Pty()
        self.addCleanup(rx.close)
        before = time.time()
        p = self.start(rx.path, "--trace", self.path("sniffed.trace"))
        rx.write(HEADING)
        read_until(p.stdout, lambda lines: len(trace_records("".join(lines))) >= 1)
        after = time.time()
        p.send_signal(signal.SIGINT)
        _, err = p.communicate(timeout=BOUND)
        self.assertEqual(p.returncode, 0, err)
        with open(self.path("sniffed.trace")) as f:
            text = f.read()
        started = [l for l in text.splitlines() if l.startswith("# started: ")]
        self.assertEqual(len(started), 1, text)
        start = datetime.datetime.strptime(started[0], "# started: %Y-%m-%dT%H:%M:%S.%fZ").replace(
            tzinfo=datetime.timezone.utc).timestamp()
        self.assertTrue(before - 1 <= start <= after, (before, start, after))
        records = trace_records(text)
        self.line("convert", self.path("sniffed.trace"), self.path("sniffed.pcapng"))
        epochs = tshark(self.path("sniffed.pcapng"), "-T", "fields", "-e", "frame.time_epoch").split()
        self.assertEqual(len(epochs), len(records))
        for epoch, record in zip(epochs, records):
            self.assertAlmostEqual(float(epoch), start + record[0] / 1000, delta=2e-6)

    def test_the_bytes_of_one_read_are_spread_back_at_the_lines_pace(self):
        # A claim byte, a 9-byte command and a 6-byte acknowledge written at once come in one read (or a
        # few): each byte crossed the wire 10 bits at 19200 baud after the one before, so each record ends
        # at least its own bytes' time after the record before it.
        byte_ms = 10 / 19.2
        line = Pty()
        self.addCleanup(line.close)
        p = self.start(line.path, "--trace", self.path("sniffed.trace"))
        # A heading first, so that the burst's bytes came after the start of listening.
        line.write(HEADING)
        lines = read_until(p.stdout, lambda lines: len(trace_records("".join(lines))) >= 1)
        line.write(COMMAND + frame(229, [10]))
        lines += read_until(p.stdout, lambda more: len(trace_records("".join(lines + more))) >= 4)
        p.send_signal(signal.SIGINT)
        _, err = p.communicate(timeout=BOUND)
        self.assertEqual(p.returncode, 0, err)
        sent = [("rx", "heading"), ("tx", "claim byte"), ("tx", "command 12 bump factor"), ("rx", "acknowledge")]
        records = trace_records("".join(lines))
        self.assertEqual([(r[1], r[3]) for r in records], sent)
        times = [r[0] for r in records]
        self.assertGreaterEqual(times[2] - times[1], 9 * byte_ms - 0.0015, times)
        self.assertGreaterEqual(times[3] - times[2], 6 * byte_ms - 0.0015, times)
        # Laid on the wires of a VCD and read back, every frame keeps its place and its sender.
        self.line("convert", self.path("sniffed.trace"), self.path("sniffed.vcd"))
        self.line("convert", self.path("sniffed.vcd"), self.path("back.trace"))
        with open(self.path("back.trace")) as f:
            self.assertEqual([(r[1], r[3]) for r in trace_records(f.read())], sent)

    def test_a_tap_between_the_simulator_and_the_display_sniffs_both_wires(self):
        # tools/line-tap.sh between zeph-sensors and a display (this test): the display gets the
        # sensors' frames and the sensors its command, and zeph-line sniff the copies of both
        # directions, each on a wire of its own.
        paths = {name: self.path("tap-" + name) for name in ("sensors", "display", "rx", "tx")}
        sensors = subprocess.Popen([SENSORS, "--link", paths["sensors"]], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: (sensors.poll() is None and sensors.kill(), sensors.wait(), sensors.stdout.close()))
        said = read_until(sensors.stdout, lambda lines: any("pseudo-terminal" in l for l in lines))
        self.assertTrue(any("pseudo-terminal" in l for l in said), said)
        tap = subprocess.Popen([os.path.join(SOURCE, "tools", "line-tap.sh"), paths["sensors"], paths["display"],
                                paths["rx"], paths["tx"]], stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(lambda: (tap.poll() is None and tap.kill(), tap.wait(), tap.stderr.close()))
        end = time.monotonic() + BOUND
        while not all(os.path.exists(paths[n]) for n in ("display", "rx", "tx")) and time.monotonic() < end:
            time.sleep(0.05)
        sniff = self.start(paths["rx"], paths["tx"])
        display = os.open(paths["display"], os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, display)
        tty.setraw(display)
        heard, ack, end = b"", bytes(frame(229, [10])), time.monotonic() + BOUND
        while not heard and time.monotonic() < end:  # the sensors' frames reach the display
            if select.select([display], [], [], 0.5)[0]:
                heard += os.read(display, 4096)
        os.write(display, bytes(COMMAND))
        while ack not in heard and time.monotonic() < end:  # and their answer to its command
            if select.select([display], [], [], 0.5)[0]:
                heard += os.read(display, 4096)
        self.assertIn(ack, heard)
        seen = lambda lines: {(r[1], r[3]) for r in trace_records("".join(lines))}
        lines = read_until(sniff.stdout, lambda lines: {("tx", "command 12 bump factor"),
                                                        ("rx", "acknowledge")} <= seen(lines))
        sniff.send_signal(signal.SIGINT)
        _, err = sniff.communicate(timeout=BOUND)
        self.assertEqual(sniff.returncode, 0, err)
        self.assertLessEqual({("tx", "claim byte"), ("tx", "command 12 bump factor"), ("rx", "acknowledge"),
                              ("rx", "attitude 18/0"), ("rx", "heading + tilt")}, seen(lines))
        self.assertEqual({d for d, _ in seen(lines)}, {"rx", "tx"})
        self.assertFalse(any(kind in ("attitude 18/0", "heading + tilt") for d, kind in seen(lines) if d == "tx"))

    def test_one_port_by_address_and_a_port_that_goes_away(self):
        line = Pty()
        self.addCleanup(line.close)
        p = self.start(line.path)
        line.write(COMMAND + frame(229, [10]))
        lines = read_until(p.stdout, lambda lines: len(trace_records("".join(lines))) >= 3)
        self.assertEqual([(r[1], r[3]) for r in trace_records("".join(lines))],
                         [("tx", "claim byte"), ("tx", "command 12 bump factor"), ("rx", "acknowledge")])
        os.close(line.master)  # the adapter is pulled out
        _, err = p.communicate(timeout=BOUND)
        self.assertEqual(p.returncode, 1, err)
        self.assertIn("the port %s went away" % line.path, err)
        self.assertIn("went away (the line hung up)", err)


class Extcap(Tools):
    def test_wireshark_asks_and_is_told(self):
        self.assertIn("interface {value=zeph-line}", self.line("--extcap-interfaces", "--extcap-version=4.0").stdout)
        self.assertEqual(self.line("--extcap-interface", "zeph-line", "--extcap-dlts").stdout,
                         "dlt {number=252}{name=WIRESHARK_UPPER_PDU}{display=ZEPH frames for the zeph dissector}\n")
        config = self.line("--extcap-interface", "zeph-line", "--extcap-config").stdout
        self.assertIn("{call=--port}", config)
        self.assertIn("{call=--port2}", config)
        r = self.line("--extcap-interface", "other", "--extcap-dlts", ok=False)
        self.assertEqual(r.returncode, 2)

    def test_tshark_captures_a_pseudo_terminal_decoded(self):
        # Wireshark 4.0 looks for extcap programs of its user here.
        home = self.path("home")
        os.makedirs(os.path.join(home, ".config", "wireshark", "extcap"))
        os.symlink(os.path.abspath(LINE), os.path.join(home, ".config", "wireshark", "extcap", "zeph-line"))
        line = Pty()
        self.addCleanup(line.close)
        spoilt = frame(229, [50, 0x2C, 0x01])
        spoilt[-2] ^= 0xFF
        shark = subprocess.Popen(["tshark", "-i", "zeph-line", "-o", "extcap.zeph_line.port:" + line.path,
                                  "-X", "lua_script:" + LUA, "-c", "4", "-T", "fields", "-e", "zeph.kind",
                                  "-e", "zeph.verdict", "-e", "zeph.heading"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 env=dict(os.environ, HOME=home))
        self.addCleanup(lambda: shark.poll() is None and shark.kill())
        # The capture starts when tshark has started zeph-line: the line goes on until it has four packets.
        end = time.monotonic() + BOUND
        while shark.poll() is None and time.monotonic() < end:
            line.write(HEADING + spoilt)
            time.sleep(0.2)
        out, err = shark.communicate(timeout=BOUND)
        self.assertEqual(shark.returncode, 0, err)
        self.assertEqual(out.splitlines()[:2], ["heading\tok\t300", "heading\tbad checksum\t300"])
        self.assertEqual(line.written_to(), b"")


if __name__ == "__main__":
    unittest.main()

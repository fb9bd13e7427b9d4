"""The instrument as a Python object: a served zeph-bench, one request at a time."""

from __future__ import annotations

import dataclasses
import json
import os
import select
import shutil
import subprocess
import time
from pathlib import Path

KEYS = ("on", "off", "push", "right", "left", "f1", "f2")
COMPARISONS = ("=", "!=", "<", ">", "<=", ">=")
DIRECTIONS = ("rx", "tx", "any")  # towards the display, from it, either

# How long an answer may take by default: generous, for a loaded machine and
# long waits in virtual time; it only ends a server that has stopped answering.
DEFAULT_TIMEOUT = 300.0

# This file lives in python/zeph/ of the source tree; the build tree beside it.
_SOURCE_TREE = Path(__file__).resolve().parent.parent.parent


class BenchError(Exception):
    """A request the bench refused (a bad line, an unknown variable), or a
    bench that cannot be started or has stopped answering."""


class CheckFailed(AssertionError):
    """A check in the bench failed: an expect line, or a wait until that
    ran out of passes or time. `failures` holds the bench's records."""

    def __init__(self, line: str, failures: list[dict]):
        self.line = line
        self.failures = failures
        text = "\n".join(
            f["message"] + ("\n" + f["detail"].rstrip("\n") if f["detail"] else "") for f in failures
        )
        super().__init__(text)


class ScreenMismatch(CheckFailed):
    """The picture differs from its golden: `pixels` differ inside `box`
    (left, top, right, bottom, inclusive LCD columns and rows), and
    `pictures` names the files written of it: the picture found as text
    ("actual_lcd") and the PNGs "actual", "expected" and "difference"."""

    def __init__(self, line: str, failures: list[dict]):
        super().__init__(line, failures)
        screen = failures[0]["screen"]
        self.pixels = screen["pixels"]
        self.box = (screen["columns"][0], screen["rows"][0], screen["columns"][1], screen["rows"][1])
        self.pictures = dict(zip(("actual_lcd", "actual", "expected", "difference"), failures[0]["pictures"]))


@dataclasses.dataclass(frozen=True)
class Mark:
    """A byte of a frame the display's UART read wrong."""

    at: int  # its index in the frame's bytes
    mark: str  # "framing error" (its stop bit low) or "break" (the line held low)


@dataclasses.dataclass(frozen=True)
class Frame:
    """One record of the link monitor: a frame, or bytes between frames."""

    time_us: int  # when its last byte came, in virtual microseconds
    dir: str  # "rx" towards the display, "tx" from it
    bytes: bytes
    kind: str  # "heading", "acknowledge", "command 16 range reset", ...
    verdict: str  # "ok", "bad checksum", ...
    meaning: str  # the fields in words: "heading 300°"
    route: str  # "compass sensor → display"
    marks: tuple[Mark, ...] = ()  # the bytes read with a framing error or as a break, in order


def find_bench(bench: str | os.PathLike | None = None) -> str:
    """The zeph-bench program: the one given, else $ZEPH_BENCH, else the one
    built in this source tree (build/release first), else the one on PATH."""
    if bench is None:
        bench = os.environ.get("ZEPH_BENCH") or None
    if bench is None:
        built = sorted(_SOURCE_TREE.glob("build/*/bench/zeph-bench"), key=lambda p: p.parent.parent.name != "release")
        bench = next((p for p in built if os.access(p, os.X_OK)), None) or shutil.which("zeph-bench")
    if bench is None:
        raise BenchError("zeph-bench not found: build it, put it on PATH, or give its path "
                         "(Unit(bench=...), pytest --zeph-bench PATH or ZEPH_BENCH)")
    if not (os.path.isfile(bench) and os.access(bench, os.X_OK)):
        raise BenchError(f"zeph-bench {os.fspath(bench)!r} is not a program that can run")
    return os.fspath(bench)


def _comparison(op: str) -> str:
    if op not in COMPARISONS:
        raise ValueError(f"unknown comparison {op!r} (one of {' '.join(COMPARISONS)})")
    return op


def _word(value, what: str) -> str:
    # One word of a script line: the bench names a bad kind, verdict or figure.
    text = str(value)
    if not text or any(c.isspace() or c == "#" for c in text):
        raise ValueError(f"{what} {value!r} is not one word")
    return text


def _records(direction: str, kind: str, verdict: str | None) -> str:
    if direction not in DIRECTIONS:
        raise ValueError(f"unknown direction {direction!r} (one of {', '.join(DIRECTIONS)})")
    words = [direction, _word(kind, "frame kind")]
    if verdict is not None:
        words.append(_word(verdict, "verdict"))
    return " ".join(words)


def _byte(value: int) -> str:
    if not isinstance(value, int) or not 0 <= value <= 255:
        raise ValueError(f"{value!r} is not a byte (0..255)")
    return f"{value:02X}"


def _path_line(command: str, path: str | os.PathLike, whose: str) -> str:
    # A script line that names a file, by its absolute path.
    full = os.path.abspath(path)
    if "#" in full or "\n" in full:
        raise ValueError(f"{whose} path cannot hold '#' or a line end: {full!r}")
    # A name whose blanks a plain line would join into one goes in quotes.
    return f'{command} "{full}"' if full != " ".join(full.split()) else f"{command} {full}"


class Unit:
    """The instrument in a `zeph-bench --serve` of its own, powered off and
    as at program start. Each method runs one request and waits for its
    answer; a failed check raises CheckFailed (ScreenMismatch for a
    picture), a refused request BenchError."""

    def __init__(self, bench: str | os.PathLike | None = None, *, artifacts: str | os.PathLike | None = None,
                 timeout: float = DEFAULT_TIMEOUT, coverage: str | os.PathLike | None = None,
                 timeline: bool = False):
        self.bench = find_bench(bench)
        self.timeout = timeout
        args = [self.bench, "--serve"]
        if artifacts is not None:
            args += ["--artifacts", os.fspath(artifacts)]
        # What the server's instruments exercise, written when it ends (docs/bench.md).
        if coverage is not None:
            args += ["--coverage", os.fspath(coverage)]
        # Each instrument's run recorded, for timeline() to write (docs/timeline.md).
        if timeline:
            args += ["--timeline", "on"]
        self._process: subprocess.Popen | None = None
        self._start(args)

    def _start(self, args: list[str]) -> None:
        try:
            self._process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        except OSError as e:
            raise BenchError(f"cannot start {self.bench}: {e}") from e
        self._args = args
        self._pending = b""
        self._last_id = 0

    def __enter__(self) -> Unit:
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    @property
    def pid(self) -> int | None:
        """The server's process id; None once closed."""
        return self._process.pid if self._process is not None else None

    @property
    def running(self) -> bool:
        return self._process is not None and self._process.poll() is None

    # -- the protocol -------------------------------------------------------

    def request(self, **fields) -> dict:
        """Sends one request (docs/serve.md) and returns its answer."""
        if self._process is None:
            raise BenchError("the unit is closed")
        self._last_id += 1
        text = json.dumps({"id": self._last_id, **fields}, ensure_ascii=False) + "\n"
        try:
            self._process.stdin.write(text.encode())
            self._process.stdin.flush()
        except BrokenPipeError:
            raise self._ended() from None
        line = self._read_line()
        try:
            answer = json.loads(line)
        except ValueError:
            answer = None
        if not isinstance(answer, dict):
            shown = line[:80].decode("utf-8", "replace") + ("..." if len(line) > 80 else "")
            raise BenchError(f"zeph-bench answered request {self._last_id} with {shown!r}, not a JSON object")
        if answer.get("id") != self._last_id:
            raise BenchError(f"answer {answer!r} to request {self._last_id}")
        return answer

    def _read_line(self) -> bytes:
        deadline = time.monotonic() + self.timeout
        fd = self._process.stdout.fileno()
        while b"\n" not in self._pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                self._kill()
                raise BenchError(f"zeph-bench gave no answer within {self.timeout:g} s; it has been stopped")
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                raise self._ended()
            self._pending += chunk
        line, _, self._pending = self._pending.partition(b"\n")
        return line

    def _ended(self) -> BenchError:
        status = self._process.wait()
        self._process = None
        return BenchError(f"zeph-bench ended (exit status {status})")

    def _kill(self) -> None:
        self._process.kill()
        self._process.wait()
        self._process = None

    # -- script lines -------------------------------------------------------

    def run(self, line: str) -> str:
        """Runs one bench script line and returns what it printed."""
        __tracebackhide__ = True
        answer = self.request(line=line)
        if not answer["ok"]:
            raise BenchError(f"{line}: {answer['error']}")
        failures = answer["failures"]
        if failures:
            raise (ScreenMismatch if "screen" in failures[0] else CheckFailed)(line, failures)
        return answer["output"]

    def press(self, key: str) -> None:
        """A button, key or knob click: on off push right left f1 f2."""
        __tracebackhide__ = True
        if key not in KEYS:
            raise ValueError(f"unknown key {key!r} (one of {', '.join(KEYS)})")
        self.run(key)

    def slider(self, name: str, value: int) -> None:
        """A slider moved: heading, pitch, roll, slip, turn or g, to a whole
        number (a slider has no fractions: 5.7 is refused, not cut to 5)."""
        __tracebackhide__ = True
        if isinstance(value, bool) or not isinstance(value, (int, float)) or value != int(value):
            raise ValueError(f"a slider takes a whole number, not {value!r}")
        self.run(f"slider {name} {int(value)}")

    def wait(self, passes: int = 1) -> None:
        """Ends this event-processing pass and lets passes - 1 more go by."""
        __tracebackhide__ = True
        self.run(f"wait {int(passes)}")

    def wait_ms(self, ms: int) -> None:
        """Lets ms milliseconds of virtual time go by, the timer with them."""
        __tracebackhide__ = True
        self.run(f"wait {int(ms)}ms")

    def wait_until(self, name: str, op: str, value, within_ms: int | None = None) -> None:
        """Lets passes go by until the variable (or "lamp") compares so with
        value; raises CheckFailed when it does not within 1000 passes or
        within_ms of virtual time."""
        __tracebackhide__ = True
        line = f"wait until {name} {_comparison(op)} {value}"
        if within_ms is not None:
            line += f" within {int(within_ms)}ms"
        self.run(line)

    def rx_frame(self, address: int, *body: int) -> None:
        """A whole frame arriving on the port, framing and checksum added."""
        __tracebackhide__ = True
        self.run(" ".join(["rxframe", _byte(address), *map(_byte, body)]))

    def expect_lcd(self, golden: str | os.PathLike) -> None:
        """Compares the picture last presented with a golden screen; raises
        ScreenMismatch with the differing pixels, their box and the pictures
        written of it. A golden that does not exist yet is written from the
        picture and fails as new."""
        __tracebackhide__ = True
        self.run(_path_line("expect lcd", golden, "a golden's"))

    # -- saved states -------------------------------------------------------

    def save_state(self, path: str | os.PathLike) -> None:
        """`save state PATH`: the whole run as it stands (the unit, the host's
        clocks and sliders, the line with what is on its wire) into a text
        file (docs/saved-states.md). Inside the splash, a command exchange or
        a nested power-on, where the unit's own stack holds the rest, it is
        refused: BenchError says why."""
        __tracebackhide__ = True
        self.run(_path_line("save state", path, "a state's"))

    def load_state(self, path: str | os.PathLike) -> None:
        """`load state PATH`: a saved state back, the unit going on from
        there. A file of another ZEPH, damaged or cut short raises
        BenchError and leaves the unit as it was."""
        __tracebackhide__ = True
        self.run(_path_line("load state", path, "a state's"))

    # -- the line's records -------------------------------------------------

    def expect_frames(self, direction: str, kind: str, op: str, count: int, verdict: str | None = None) -> None:
        """`expect frames DIR KIND [VERDICT] OP N`: the line's records of that
        direction (rx, tx or any), kind and verdict since the start or the
        last clear_frames(), counted; raises CheckFailed when the count does
        not compare so with count."""
        __tracebackhide__ = True
        if not isinstance(count, int) or count < 0:
            raise ValueError(f"{count!r} is not a count (0 or more)")
        self.run(f"expect frames {_records(direction, kind, verdict)} {_comparison(op)} {count}")

    def expect_frame(self, direction: str, kind: str, verdict: str | None = None) -> None:
        """`expect frame DIR KIND [VERDICT]`: at least one such record."""
        __tracebackhide__ = True
        self.run(f"expect frame {_records(direction, kind, verdict)}")

    def wait_until_frame(self, direction: str, kind: str, verdict: str | None = None,
                         within_ms: int | None = None) -> None:
        """`wait until frame DIR KIND [VERDICT] [within Tms]`: passes go by
        until such a record comes (one that came before the wait does not
        count); raises CheckFailed when none does within 1000 passes or
        within_ms of virtual time."""
        __tracebackhide__ = True
        line = f"wait until frame {_records(direction, kind, verdict)}"
        if within_ms is not None:
            line += f" within {int(within_ms)}ms"
        self.run(line)

    def health(self, name: str, op: str, value) -> None:
        """`expect health NAME OP V`: one of the link's health figures (bad,
        ...: zeph-bench --help names them) compared with value; raises
        CheckFailed, with the whole health line, when it does not hold."""
        __tracebackhide__ = True
        self.run(f"expect health {_word(name, 'health figure')} {_comparison(op)} {value}")

    def clear_frames(self) -> None:
        """`clear frames`: the counts of expect_frames start again."""
        self.run("clear frames")

    # -- what the unit shows ------------------------------------------------

    def _get(self, request: str, **fields) -> dict:
        answer = self.request(request=request, **fields)
        if not answer["ok"]:
            raise BenchError(f"{request}: {answer['error']}")
        return answer

    def timeline(self, path: str | os.PathLike) -> Path:
        """Writes the instrument's run since its reset on a timeline: the page
        at path (NAME.timeline.html) and its data file beside it
        (NAME.timeline.json). The unit must have been made with
        timeline=True. Returns the page's path."""
        return Path(self._get("timeline", path=os.fspath(path))["page"])

    def lcd(self) -> list[str]:
        """The picture last presented: 64 strings of 114 '#' (dark) or '.'."""
        return self._get("lcd")["lcd"]

    def state(self, name: str):
        """One state variable: a number, a page's name, or a list of numbers."""
        return self._get("state", names=[name])["state"][name]

    def lamp(self) -> str:
        """The status lamp: "red" or "maroon"."""
        return self._get("lamp")["lamp"]

    def frames(self) -> list[Frame]:
        """The link monitor's records completed since the last call."""
        # Fields a later bench adds are left out; one that is missing is the bench's error.
        names = [f.name for f in dataclasses.fields(Frame)]
        frames = []
        for r in self._get("frames")["frames"]:
            missing = [n for n in names if n not in r]
            if missing:
                raise BenchError(f"a frame without {', '.join(missing)}: {r!r}")
            marks = tuple(Mark(m["at"], m["mark"]) for m in r["marks"])
            frames.append(Frame(**{**{n: r[n] for n in names}, "bytes": bytes(r["bytes"]), "marks": marks}))
        return frames

    # -- life ---------------------------------------------------------------

    def reset(self, artifacts: str | os.PathLike | None = None) -> None:
        """A fresh instrument in the same server: powered off, every variable
        as at program start, nothing on the line. The pictures of a differing
        screen go to artifacts from now on. A server that has ended is
        started again."""
        if not self.running:
            if self._process is not None:
                self._process.wait()
            self._start(self._args)
        self._get("reset", **({"artifacts": os.fspath(artifacts)} if artifacts is not None else {}))

    def close(self) -> None:
        """Ends the server (the unit with it). Closing twice does nothing."""
        if self._process is None:
            return
        try:
            self.request(request="close")
        except (BenchError, OSError):
            pass
        if self._process is not None:
            self._process.stdin.close()
            try:
                self._process.wait(self.timeout)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
            self._process.stdout.close()
            self._process = None

# The ZEPH sensor line on sigrok's uart decoder. The kinds, fields and
# verdicts are the link monitor's: the test line.Sigrok holds every kind of
# frame against its decoding. The constants and tables below are copies of the
# link's, and the tests line.Tables/AnalyserCopy.* hold them to the link's own.

import sigrokdecode as srd

FRAME_START, FRAME_END, CHECKSUM_SEED = 0x82, 0x83, 0xA5
COMPASS, DISPLAY, ATTITUDE, BROADCAST = 228, 229, 230, 255
LOWEST_ADDRESS = 224
RX_PAYLOAD_SIZE = 50
COMPASS_COMMAND, ATTITUDE_COMMAND = 52, 53
MSG_ACK, MSG_HEADING, MSG_RAW, MSG_ATTITUDE = 10, 50, 51, 55
RANGE_EXCEEDED, NEGATIVE_G = 2, 16
# A frame whose bytes stop for longer than this is cut short (seconds).
GAP = 0.2

UNITS = {COMPASS: 'compass sensor', DISPLAY: 'display', ATTITUDE: 'attitude sensor', BROADCAST: 'broadcast'}

# The twenty command kinds: sensor, group byte, fixed bytes after it, the
# argument bytes and the monitor's name.
COMMANDS = [
    (COMPASS, COMPASS_COMMAND, [1], '', 'clear deviation calibration'),
    (COMPASS, COMPASS_COMMAND, [2], '', 'start deviation calibration'),
    (COMPASS, COMPASS_COMMAND, [3], '', 'end deviation calibration (DONE key)'),
    (COMPASS, COMPASS_COMMAND, [4], '', 'end deviation calibration (push button)'),
    (COMPASS, COMPASS_COMMAND, [5], '', 'compass command 5'),
    (COMPASS, COMPASS_COMMAND, [], 'ab', 'compass command with two arguments'),
    (COMPASS, COMPASS_COMMAND, [10], 'a', 'tilt compensation'),
    (COMPASS, COMPASS_COMMAND, [21, 0], '', 'align SET NORTH'),
    (COMPASS, COMPASS_COMMAND, [21, 1], '', 'align SET SOUTH'),
    (COMPASS, COMPASS_COMMAND, [21, 2], '', 'align SET EAST'),
    (COMPASS, COMPASS_COMMAND, [21, 3], '', 'align SET WEST'),
    (COMPASS, COMPASS_COMMAND, [21, 4], '', 'align CLR ALIGNMENT'),
    (ATTITUDE, ATTITUDE_COMMAND, [9], 'ab', 'bump factor'),
    (ATTITUDE, ATTITUDE_COMMAND, [16], 'ab', 'slew factor'),
    (ATTITUDE, ATTITUDE_COMMAND, [12], '', 'attitude command 12'),
    (ATTITUDE, ATTITUDE_COMMAND, [17], 'a', 'attitude command 17'),
    (ATTITUDE, ATTITUDE_COMMAND, [12], '', 'range reset'),
    (ATTITUDE, ATTITUDE_COMMAND, [6], 'aa', 'turn and bank source'),
    (COMPASS, COMPASS_COMMAND, [50], '', 'start in-flight calibration'),
    (COMPASS, COMPASS_COMMAND, [51], '', 'stop in-flight calibration'),
]
TILT_MODES = {1: '2D', 2: '3D A', 3: '3D G'}
FACTOR_NAMES = ['LOWEST', 'LOW', 'MEDIUM', 'HIGH', 'HIGHEST']
BUMP_VALUES = [70, 100, 200, 300, 500]
SLEW_VALUES = [50, 100, 200, 300, 500]

A_FRAME, A_KIND, A_FIELD, A_ERROR, A_CLAIM, A_NOISE = range(6)


def signed16(v):
    return v - 65535 if v > 32767 else v


def signed8(v):
    return v - 255 if v > 127 else v


def command_kind(address, body, length):
    '''The command kind whose layout the body fits, or None: the most fixed
    bytes win; of kinds with the same bytes the later one (16, not 14).'''
    best, best_fixed = None, -1
    for k, (unit, group, fixed, args, _) in enumerate(COMMANDS):
        if unit != address or group != body[0] or 1 + len(fixed) + len(args) != length:
            continue
        if all(i + 1 >= len(body) or body[i + 1] == b for i, b in enumerate(fixed)) and len(fixed) >= best_fixed:
            best, best_fixed = k, len(fixed)
    return best


NOISE_LIMIT = 64  # a stretch of noise is closed at this many bytes


def checksum_holds(p, i):
    '''The checksum of the frame at p[i] (its bytes all there) holds.'''
    length = p[i + 2][0]
    good = CHECKSUM_SEED ^ p[i + 1][0] ^ length
    for b in p[i + 3:i + 3 + length]:
        good ^= b[0]
    return good == p[i + 3 + length][0]


NEED_MORE = -1


def find_good_frame(p, start, stop, final):
    '''Where a whole good frame starts in p[start:stop], or None: a frame
    with a wrong checksum that holds one was cut short by it. NEED_MORE
    while one cannot be checked yet, unless this is the end.'''
    n = len(p)
    for q in range(start, stop):
        if p[q][0] != FRAME_START:
            continue
        if q + 3 > n:
            if final:
                continue
            return NEED_MORE
        if p[q + 1][0] < LOWEST_ADDRESS or p[q + 2][0] == 0:
            continue
        whole = p[q + 2][0] + 5
        if q + whole > n:
            if final:
                continue
            return NEED_MORE
        if checksum_holds(p, q) and p[q + whole - 1][0] == FRAME_END:
            return q
    return None


class Wire:
    '''The bytes of one direction: (value, ss, es) each.'''

    def __init__(self, direction):
        self.direction = direction
        self.bytes = []  # not yet in a record
        self.start = 0  # the first of them not yet in one
        self.noise = []


class Decoder(srd.Decoder):
    api_version = 3
    id = 'zeph'
    name = 'ZEPH'
    longname = 'ZEPH sensor line'
    desc = 'Frames between the ZEPH display and its attitude and compass sensors.'
    # As the decoders it stacks on and is run by; sigrok's tags, by which
    # PulseView groups its decoders.
    license = 'gplv2+'
    inputs = ['uart']
    outputs = []
    tags = ['Embedded/industrial', 'Sensor']
    annotations = (
        ('frame', 'Frame'),
        ('kind', 'Kind'),
        ('field', 'Field'),
        ('error', 'Error'),
        ('claim', 'Claim byte'),
        ('noise', 'Bytes between frames'),
    )
    annotation_rows = (
        ('frames', 'Frames', (A_FRAME, A_CLAIM, A_NOISE)),
        ('kinds', 'Kinds', (A_KIND,)),
        ('fields', 'Fields', (A_FIELD,)),
        ('errors', 'Errors', (A_ERROR,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None
        self.wires = {0: Wire('rx'), 1: Wire('tx')}

    def metadata(self, key, value):
        if key == srd.SRD_CONF_SAMPLERATE:
            self.samplerate = value

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def put_text(self, ss, es, cls, text):
        self.put(ss, es, self.out_ann, [cls, [text]])

    def decode(self, ss, es, data):
        ptype, rxtx, pdata = data
        if ptype != 'DATA':
            return
        # What is left open for longer than the gap on either wire is over.
        for wire in self.wires.values():
            last = wire.bytes[wire.start:] or wire.noise
            if last and self.samplerate and ss - last[-1][2] > GAP * self.samplerate:
                self.close(wire)
        wire = self.wires[rxtx]
        wire.bytes.append((pdata[0], ss, es))
        self.parse(wire, False)

    def close(self, wire):
        self.parse(wire, True)
        self.flush_noise(wire)
        wire.bytes, wire.start = [], 0

    def flush_noise(self, wire):
        if wire.noise:
            n = len(wire.noise)
            self.put_text(wire.noise[0][1], wire.noise[-1][2], A_NOISE,
                          '%d byte%s between frames' % (n, '' if n == 1 else 's'))
            wire.noise = []

    def take_noise(self, wire):
        wire.noise.append(wire.bytes[wire.start])
        wire.start += 1
        if len(wire.noise) >= NOISE_LIMIT:
            self.flush_noise(wire)

    def parse(self, wire, final):
        '''The link monitor's reading of the bytes held (monitor/decoder.cpp):
        records out as soon as they are settled; at the end (final) all.'''
        p = wire.bytes
        while wire.start < len(p):
            i, n = wire.start, len(p)
            b = p[i][0]
            if b == DISPLAY:
                # The claim byte stands in front of a frame; alone it is noise.
                if i + 1 == n and not final:
                    break
                if i + 1 < n and p[i + 1][0] == FRAME_START:
                    self.flush_noise(wire)
                    self.put_text(p[i][1], p[i][2], A_CLAIM, 'claim byte')
                    wire.start += 1
                else:
                    self.take_noise(wire)
                continue
            if b != FRAME_START:
                self.take_noise(wire)
                continue
            if i + 3 > n:
                if not final:
                    break
                if i + 1 < n and p[i + 1][0] < LOWEST_ADDRESS:
                    self.take_noise(wire)
                else:
                    self.emit(wire, 'cut short', n - i)
                continue
            if p[i + 1][0] < LOWEST_ADDRESS or p[i + 2][0] == 0:
                # The display drops these at once: they are no frame.
                self.take_noise(wire)
                continue
            sum_at = i + p[i + 2][0] + 3
            if sum_at >= n:
                if not final:
                    break
                inner = find_good_frame(p, i + 1, n, True)
                self.emit(wire, 'cut short', (inner if inner is not None else n) - i)
                continue
            if not checksum_holds(p, i):
                inner = find_good_frame(p, i + 1, sum_at + 1, final)
                if inner == NEED_MORE:
                    break
                if inner is not None:
                    self.emit(wire, 'cut short', inner - i)
                    continue
                if sum_at + 1 == n and not final:
                    break  # is the end byte there?
                end = sum_at + 1 < n and p[sum_at + 1][0] == FRAME_END
                self.emit(wire, 'bad checksum', sum_at + (2 if end else 1) - i)
                continue
            if sum_at + 1 == n:
                if not final:
                    break
                self.emit(wire, 'missing end byte', sum_at + 1 - i)
                continue
            if p[sum_at + 1][0] != FRAME_END:
                self.emit(wire, 'missing end byte', sum_at + 1 - i)
                continue
            self.emit(wire, 'ok', sum_at + 2 - i)
        if wire.start == len(p):
            wire.bytes, wire.start = [], 0
        elif wire.start >= 4096:
            wire.bytes, wire.start = wire.bytes[wire.start:], 0

    def emit(self, wire, verdict, count):
        '''The next count bytes held, as a frame with this verdict.'''
        self.flush_noise(wire)
        f = wire.bytes[wire.start:wire.start + count]
        wire.start += count
        address = f[1][0] if len(f) > 1 else 0
        length = f[2][0] if len(f) > 2 else 0
        body = f[3:3 + length]
        if verdict == 'bad checksum':
            good = CHECKSUM_SEED ^ address ^ length
            for b in body:
                good ^= b[0]
            bad = (f[3 + length][0], good)
        if not body:
            kind, meaning, fields = 'fragment', '', []
        else:
            kind, meaning, fields = self.classify(address, length, body)
        if verdict == 'ok':
            if wire.direction == 'rx' and length > RX_PAYLOAD_SIZE + 1:
                verdict = 'body too long'
            elif not (address in (DISPLAY, BROADCAST) if wire.direction == 'rx'
                      else address in (COMPASS, ATTITUDE, BROADCAST)):
                verdict = 'for another unit'
        if verdict == 'cut short':
            meaning = 'cut short after %d of %d bytes' % (len(f), length + 5) if len(f) >= 3 else \
                'cut short after %d byte%s' % (len(f), '' if len(f) == 1 else 's')
        elif verdict == 'missing end byte':
            meaning += ' (no end byte)'
        elif verdict == 'body too long':
            meaning = '%d-byte body: the display takes at most %d' % (length, RX_PAYLOAD_SIZE + 1)
        elif verdict == 'bad checksum':
            meaning = 'checksum 0x%02X, should be 0x%02X; %s' % (bad[0], bad[1], meaning)
            self.put_text(f[3 + length][1], f[3 + length][2], A_ERROR,
                          'bad checksum 0x%02X, should be 0x%02X' % bad)
        if verdict != 'ok':
            self.put_text(f[0][1], f[-1][2], A_ERROR, verdict)
        ss, es = f[0][1], f[-1][2]
        text = kind + ': ' + meaning if meaning else kind
        if verdict != 'ok':
            text += ' [' + verdict + ']'
        self.put_text(ss, es, A_FRAME, text)
        if body:
            self.put_text(body[0][1], body[-1][2], A_KIND, kind)
        if verdict != 'cut short':
            for at, count, text in fields:
                if at + count <= len(body):
                    self.put_text(body[at][1], body[at + count - 1][2], A_FIELD, text)

    def classify(self, address, length, body):
        '''Kind, meaning and fields (body index, byte count, text).'''
        b = [x[0] for x in body]
        have = len(b)
        p = lambda i: b[i + 1] if i + 1 < have else 0
        p16 = lambda i: p(i) + 256 * p(i + 1)
        ident = b[0]
        if ident in (COMPASS_COMMAND, ATTITUDE_COMMAND):
            k = command_kind(address, b, length)
            if k is None:
                return 'unknown command', '%d-byte body for unit %d fits no command' % (length, address), []
            unit, group, fixed, args, name = COMMANDS[k]
            at = 1 + len(fixed)
            a = b[at] if args and at < have else 0
            second = b[at + 1] if len(args) == 2 and at + 1 < have else 0
            meaning = name
            if k == 5:
                meaning = 'arguments 0x%02X 0x%02X' % (a, second)
            elif k == 15:
                meaning = 'argument 0x%02X' % a
            elif k == 16:
                meaning = 'range reset (kind 14 sends the same bytes)'
            if k in (12, 13):
                value = a + 256 * second
                names = [FACTOR_NAMES[i] for i, v in enumerate(BUMP_VALUES if k == 12 else SLEW_VALUES) if v == value]
                meaning = '%s %d%s' % (name, value, ''.join(' (%s)' % n for n in names))
                return 'command %d %s' % (k, name), meaning, [(at, 2, meaning)]
            if k == 6:
                meaning = 'tilt mode ' + TILT_MODES.get(a, str(a))
            elif k == 17:
                meaning = 'turn and bank source ' + {0: 'BANK', 4: 'GYRO'}.get(a, str(a))
                if second != a:
                    meaning += ' (second byte %d)' % second
            return 'command %d %s' % (k, name), meaning, [(at, len(args), meaning)] if args else []
        if ident == MSG_ACK:
            return 'acknowledge', 'acknowledge', []
        if ident == MSG_HEADING:
            if length < 3:
                return 'heading', '%d-byte heading message: too short, ignored' % length, []
            heading = 'heading %d°' % p16(0)
            if length == 3:
                return 'heading', heading, [(1, 2, heading)]
            tilt = 'tilt mode ' + TILT_MODES.get(p(2), str(p(2)))
            return 'heading + tilt', heading + ', ' + tilt, [(1, 2, heading), (3, 1, tilt)]
        if ident == MSG_RAW:
            if length < 13:
                return 'raw magnetometer', '%d-byte raw data message: too short, ignored' % length, []
            text = 'EW max %d min %d value %d; NS max %d min %d value %d' % (
                p16(0), p16(2), p16(8), p16(4), p16(6), p16(10))
            if length == 19:
                text += '; Z max %d min %d value %d' % (p16(12), p16(14), p16(16))
            return ('raw magnetometer + Z' if length == 19 else 'raw magnetometer'), text, []
        if ident == MSG_ATTITUDE:
            sub = p(0)
            if length == 7:
                # The short form is read without sign conversion.
                bank, pitch = 'bank %d°' % p16(0), 'pitch %d°' % p16(2)
                return 'attitude 7', bank + ', ' + pitch, [(1, 2, bank), (3, 2, pitch)]
            if not (length in (16, 18) and have >= 2 and sub in (0, 4, 5)):
                if length in (16, 18):
                    return 'attitude', 'sub-format %d: not decoded' % sub, []
                return 'attitude', '%d-byte attitude message: not decoded' % length, []
            bank, pitch, heading = p16(1), p16(3), p16(11)
            if sub == 5:  # tenths of a degree
                bank, pitch, heading = bank // 10, pitch // 10, heading // 10
            bank, pitch = signed16(bank), signed16(pitch)
            flags = p(10)
            g = p16(8) / 256 * (-1 if flags & NEGATIVE_G else 1)
            fields = [(2, 2, 'bank %d°' % bank), (4, 2, 'pitch %d°' % pitch), (8, 1, 'slip %d' % signed8(p(7))),
                      (9, 2, 'G %.2f g' % g), (12, 2, 'heading %d°' % heading)]
            kind = 'attitude %d/%d' % (length, sub)
            if length == 18:
                fields.append((16, 2, 'turn rate %d' % signed16(p16(15))))
            flag_words = [{RANGE_EXCEEDED: 'range exceeded', NEGATIVE_G: 'negative G'}.get(1 << bit, 'bit %d' % bit)
                          for bit in range(8) if flags & (1 << bit)]
            fields.append((11, 1, 'flags ' + ' + '.join(flag_words) if flag_words else 'no flags'))
            return kind, ', '.join(t for _, _, t in fields), fields
        return 'unknown message', 'message id %d: ignored' % ident, []

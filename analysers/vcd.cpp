#include "analysers/vcd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "cli/bounded_read.h"
#include "cli/message_text.h"
#include "monitor/decoder.h"
#include "monitor/uart_bits.h"

namespace analysers {
namespace {

using monitor::Direction;
using monitor::Micros;

// ---- writing

// A change of one wire.
struct Change {
    Micros time; // microseconds, the dump's time unit
    int level;
};

// The changes of a wire not yet written, oldest first: a queue in one
// vector, whose front is given back to it now and then.
class Changes {
  public:
    bool empty() const { return head_ == items_.size(); }
    const Change& front() const { return items_[head_]; }
    void push_back(Change c) {
        if (head_ == items_.size()) {
            items_.clear();
            head_ = 0;
        } else if (head_ >= 4096 && head_ * 2 >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        items_.push_back(c);
    }
    void pop_front() { ++head_; }

  private:
    std::vector<Change> items_;
    std::size_t head_ = 0;
};

struct Wire {
    explicit Wire(char c) : id(c) {}
    char id;
    int level = 1;
    std::int64_t freeAt = 0;      // nanoseconds: the end of the last byte's stop bit
    std::int64_t breakStart = -1; // a break being laid: its start
    Changes changes;
};

Micros ToMicros(std::int64_t ns) {
    return (ns + 500) / 1000;
}

// The dump's text, gathered in a buffer of its own and written a large
// piece at a time: a dump is tens of millions of short lines, and a write
// or a string each would cost more than the rest of the work.
class Dump {
  public:
    explicit Dump(std::FILE* out) : out_(out) {}
    Dump(const Dump&) = delete;
    Dump& operator=(const Dump&) = delete;
    ~Dump() { Flush(); }
    // "#T" on a line of its own, unless the dump is at T already. The time's
    // digits are kept and moved on by what it grows by, a digit or two a
    // change, as times only grow, by a bit time or so.
    void At(Micros t) {
        if (t == time_) return;
        if (t > time_) {
            Count(static_cast<std::uint64_t>(t - time_));
        } else {
            std::memset(digits_, '0', sizeof digits_);
            first_ = sizeof digits_ - 1;
            Count(static_cast<std::uint64_t>(t));
        }
        time_ = t;
        char* p = Room(sizeof digits_ + 2);
        *p++ = '#';
        for (std::size_t i = first_; i < sizeof digits_; ++i)
            *p++ = digits_[i];
        *p++ = '\n';
        used_ = static_cast<std::size_t>(p - buffer_);
    }
    // A change of one wire: its level and its id, on a line.
    void Change(int level, char id) {
        char* p = Room(3);
        p[0] = static_cast<char>('0' + level);
        p[1] = id;
        p[2] = '\n';
        used_ += 3;
    }
    void Print(std::string_view s) {
        if (s.size() > sizeof buffer_ / 2) {
            Flush();
            Write(s.data(), s.size());
            return;
        }
        std::memcpy(Room(s.size()), s.data(), s.size());
        used_ += s.size();
    }
    // Writes what is gathered; false when something could not be written.
    bool Flush() {
        Write(buffer_, used_);
        used_ = 0;
        return good_;
    }

  private:
    // Where n more bytes go: the buffer is written out first when they
    // would not fit.
    char* Room(std::size_t n) {
        if (used_ + n > sizeof buffer_) Flush();
        return buffer_ + used_;
    }
    void Write(const char* data, std::size_t n) {
        if (n > 0 && std::fwrite(data, 1, n, out_) != n) good_ = false;
    }
    // Adds n to the time's digits.
    void Count(std::uint64_t n) {
        unsigned carry = 0;
        for (std::size_t i = sizeof digits_ - 1; n != 0 || carry != 0; --i) {
            unsigned v = static_cast<unsigned>(digits_[i] - '0') + static_cast<unsigned>(n % 10) + carry;
            n /= 10;
            carry = v >= 10 ? 1 : 0;
            digits_[i] = static_cast<char>('0' + v - 10 * carry);
            first_ = std::min(first_, i);
        }
    }

    std::FILE* out_;
    Micros time_ = 0;
    // The time's digits, right-aligned from first_ on, zeros before them.
    char digits_[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                        '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    std::size_t first_ = sizeof digits_ - 1;
    bool good_ = true;
    std::size_t used_ = 0;
    char buffer_[1 << 16];
};

void Emit(Dump& dump, Wire& w) {
    const Change& c = w.changes.front();
    dump.At(c.time);
    dump.Change(c.level, w.id);
    w.changes.pop_front();
}

// Writes the changes of both wires before `bound`, oldest first.
void Drain(Dump& dump, Wire& a, Wire& b, Micros bound) {
    for (;;) {
        const bool hasA = !a.changes.empty() && a.changes.front().time < bound;
        const bool hasB = !b.changes.empty() && b.changes.front().time < bound;
        if (!hasA && !hasB) return;
        if (hasA && (!hasB || a.changes.front().time <= b.changes.front().time)) {
            Emit(dump, a);
        } else {
            Emit(dump, b);
        }
    }
}

std::string MillisText(std::int64_t ns) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e6);
    return text;
}

// ---- reading

// A word of the dump in a message: escaped, and cut after 40 bytes.
std::string ShownWord(const std::string& word) {
    return zeph::cli::Shown(word, 40);
}

class Tokens {
  public:
    explicit Tokens(std::FILE* in) : in_(in) {}
    // The next whitespace-separated word, or false at the end (or at a
    // fault: Fault tells).
    bool Next(std::string& word) {
        word.clear();
        if (!fault_.empty()) return false;
        int c;
        while ((c = Get()) != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
            ;
        if (c == EOF) return false;
        do {
            if (word.size() == MaxVcdWordBytes) {
                fault_ =
                    "a word longer than " + std::to_string(MaxVcdWordBytes >> 10) + " KB: not a VCD file";
                return false;
            }
            word += static_cast<char>(c);
        } while ((c = Get()) != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r');
        return true;
    }
    // Skips to the word $end; the words before it, joined by single spaces
    // (those past MaxVcdWordBytes are skipped, not kept).
    std::string UntilEnd() {
        std::string all, word;
        while (Next(word) && word != "$end") {
            if (all.size() + word.size() >= MaxVcdWordBytes) continue;
            if (!all.empty()) all += ' ';
            all += word;
        }
        return all;
    }
    // True, with error, when the dump could not be read or passed a limit.
    bool Fault(std::string& error) const {
        if (!fault_.empty()) {
            error = fault_;
            return true;
        }
        if (std::ferror(in_) == 0) return false;
        error = "cannot be read";
        return true;
    }

  private:
    int Get() {
        if (++read_ > MaxVcdBytes) {
            fault_ = zeph::cli::LongerThanMb(MaxVcdBytes, "a VCD dump");
            return EOF;
        }
        return getc_unlocked(in_);
    }

    std::FILE* in_;
    std::size_t read_ = 0;
    std::string fault_;
};

// Nanoseconds per unit of "1 us", "10ns", "100 ps", or 0.
double TimeScale(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
        ++digits;
    const std::string number = s.substr(0, digits), unit = s.substr(digits);
    if (number != "1" && number != "10" && number != "100") return 0;
    static const std::map<std::string, double> units = {{"s", 1e9}, {"ms", 1e6},  {"us", 1e3},
                                                        {"ns", 1},  {"ps", 1e-3}, {"fs", 1e-6}};
    const auto u = units.find(unit);
    return u == units.end() ? 0 : std::stod(number) * u->second;
}

// The most digits a dump's time may have: days of a capture even in
// picoseconds.
constexpr std::size_t MaxTimeDigits = 18;

// One wire read as a UART (monitor/uart_bits.h): idle high, a falling edge
// starts a byte. As a UART does, it looks at the line 16 times a bit, on a
// clock of its own: a byte starts at the first of those samples after the
// falling edge (up to 1/16 bit late), and its bits are read at their middles
// from there. A sender's clock off by a few per cent then reads as it would
// on the display's port, where the lateness and the drift add up: back to
// back, from about 4.6 % fast a stop bit is looked for in the next start
// bit. A stop bit read low is a framing error, and the byte is given as
// read with its mark; a zero byte whose line is still low at the middle of
// the bit after its stop bit (low for longer than a byte) is a break. After
// either the UART waits for the line to go high.
class Uart {
  public:
    Uart(Direction d, double bitNs) : direction_(d), bitNs_(bitNs) {}
    bool Reading() const { return inByte_; }
    // When the next sample of the byte being read is due.
    double NextSample() const { return start_ + monitor::ReadAt(0, bit_) * bitNs_; }
    void Set(double now, int level, VcdReadReport& report, const VcdByteSink& sink) {
        // A zero byte with its stop bit low and the line up again before the
        // bit after it: no break.
        if (inByte_ && bit_ == monitor::StopBit + 1 && level == 1)
            Give(monitor::WireMark::FramingError, report, sink);
        if (!inByte_ && level_ == 1 && level == 0 && !waitIdle_) {
            inByte_ = true;
            const double sampleNs = bitNs_ / monitor::SamplesPerBit;
            start_ = std::ceil(now / sampleNs) * sampleNs;
            bit_ = 0;
            value_ = 0;
        }
        if (level == 1) waitIdle_ = false;
        level_ = level;
    }
    // Takes the sample due now: the line has held its level since the last change.
    void Sample(VcdReadReport& report, const VcdByteSink& sink) {
        if (bit_ == 0) {
            // The start bit high at its middle: a glitch, no byte.
            if (level_ == 1) {
                inByte_ = false;
                return;
            }
            ++bit_;
            return;
        }
        if (bit_ < monitor::StopBit) {
            value_ |= level_ << (bit_ - 1);
            ++bit_;
            return;
        }
        if (bit_ == monitor::StopBit) {
            if (level_ == 1) {
                Give(monitor::WireMark::None, report, sink);
                return;
            }
            // No stop bit: a framing error, or a break if the line stays low.
            if (value_ == 0) {
                ++bit_;
                return;
            }
            Give(monitor::WireMark::FramingError, report, sink);
            waitIdle_ = true;
            return;
        }
        Give(level_ == 0 ? monitor::WireMark::Break : monitor::WireMark::FramingError, report, sink);
        waitIdle_ = level_ == 0;
    }

  private:
    void Give(monitor::WireMark mark, VcdReadReport& report, const VcdByteSink& sink) {
        inByte_ = false;
        ++report.bytes;
        if (mark == monitor::WireMark::FramingError) ++report.framingErrors;
        if (mark == monitor::WireMark::Break) ++report.breaks;
        sink(direction_, static_cast<Micros>(std::llround((start_ + monitor::BitsPerByte * bitNs_) / 1000)),
             static_cast<std::uint8_t>(value_), mark);
    }

    Direction direction_;
    double bitNs_;
    int level_ = 1;
    bool inByte_ = false;
    bool waitIdle_ = false;
    double start_ = 0;
    int bit_ = 0;
    int value_ = 0;
};

// Takes every sample of the wires due before now, oldest first, so that
// bytes come out in the order they ended whatever their wire.
void Advance(std::map<std::string, Uart>& wires, double now, VcdReadReport& report, const VcdByteSink& sink) {
    for (;;) {
        Uart* due = nullptr;
        for (auto& [id, uart] : wires)
            if (uart.Reading() && uart.NextSample() < now &&
                (due == nullptr || uart.NextSample() < due->NextSample()))
                due = &uart;
        if (due == nullptr) return;
        due->Sample(report, sink);
    }
}

monitor::WireMark MarkOf(const monitor::TraceFileLine& l, std::size_t i) {
    for (const monitor::ByteMark& m : l.marks)
        if (m.at == i) return m.mark;
    return monitor::WireMark::None;
}

// The bits a marked byte takes its wire for after its ten.
int ExtraBits(monitor::WireMark m) {
    return m == monitor::WireMark::Break ? 2 : m == monitor::WireMark::FramingError ? 1 : 0;
}

// Where each byte of the lines starts, in nanoseconds, wire by wire: laid
// back to back to end at its record's time, or just after the byte before
// it on its wire where it would overlap that one (or start before 0). A
// record that came more than the monitor's gap after the one before it on
// its wire (which the gap closed, had it been left open) starts more than
// the gap after that one's last byte: in a trace its bytes share its time,
// and laid back to back its first byte could come within the gap, joining
// the two when the dump is read.
//
// A byte read with a framing error is laid with its stop bit low and the
// line high for a bit after it; a break is laid low for longer than a byte
// and high for a bit before what follows (so that a UART finds its end and
// the next start): such a byte takes its wire for a bit or two more.
// One wire's sender's bit time, in nanoseconds.
// Where each bit of a byte begins, from a table made once: a division or a
// rounding a bit would cost more than laying the bit.
class SenderTiming {
  public:
    SenderTiming(int baud, double error) {
        for (int k = 0; k <= monitor::BitsPerByte; ++k)
            // A sender on time, in whole numbers: the same at every baud rate.
            starts_[k] = error == 0 ? (std::int64_t{k} * 1'000'000'000 + baud / 2) / baud
                                    : std::llround(monitor::SentBitStart(k, error) * 1e9 / baud);
    }
    // Where bit k (0 to BitsPerByte) of a byte begins after its start edge.
    std::int64_t BitStart(int k) const { return starts_[k]; }
    std::int64_t BitNs() const { return starts_[1]; }
    std::int64_t ByteNs() const { return starts_[monitor::BitsPerByte]; }

  private:
    std::int64_t starts_[monitor::BitsPerByte + 1];
};

template <typename Take>
void LayBytes(const monitor::TraceFileLines& lines, const SenderTiming (&timing)[2], Take take) {
    // A microsecond or two more, for the reader's rounding of both times.
    constexpr std::int64_t PastTheGap = monitor::DefaultGap * 1000 + 2000;
    std::int64_t freeAt[2] = {0, 0};
    monitor::Micros lastTime[2] = {0, 0};
    bool any[2] = {false, false};
    for (std::size_t record = 0; record < lines.Size(); ++record) {
        const monitor::TraceFileLine e = lines[record];
        const int w = e.direction == Direction::Rx ? 0 : 1;
        const std::int64_t byteNs = timing[w].ByteNs();
        std::int64_t& free = freeAt[w];
        const bool apart = any[w] && e.time - lastTime[w] > monitor::DefaultGap;
        const std::int64_t firstFree = apart ? free - byteNs + PastTheGap : free;
        any[w] = true;
        lastTime[w] = e.time;
        const auto n = static_cast<std::int64_t>(e.bytes.size());
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t due = e.time * 1000 - (n - i) * byteNs;
            const std::int64_t start = std::max(due, i == 0 ? firstFree : free);
            const monitor::WireMark mark = MarkOf(e, static_cast<std::size_t>(i));
            take(e, record, static_cast<std::size_t>(i), mark, start, start - due);
            free = start + byteNs + ExtraBits(mark) * timing[w].BitNs();
        }
    }
}

} // namespace

std::size_t FirstPastVcd(const monitor::TraceFileLines& lines) {
    for (std::size_t i = 0; i < lines.Size(); ++i)
        if (lines[i].time > MaxVcdTime) return i;
    return lines.Size();
}

bool WriteVcd(std::FILE* out, const monitor::TraceFileLines& lines, int baud, const std::string& version,
              VcdWriteReport& report, const VcdSenderClocks& clocks) {
    report = {};
    if (FirstPastVcd(lines) != lines.Size()) return false;
    // Bit k of a byte starts k * 1e9 / baud ns after its start bit.
    const SenderTiming timing[2] = {SenderTiming(baud, clocks.rx), SenderTiming(baud, clocks.tx)};
    // The bytes laid later are told in the heading: sigrok reads no comment
    // among the changes.
    std::string moved;
    std::size_t records = 0;
    std::size_t last = lines.Size(); // the record last told of
    LayBytes(lines, timing,
             [&](const monitor::TraceFileLine& l, std::size_t record, std::size_t, monitor::WireMark,
                 std::int64_t, std::int64_t shift) {
                 ++report.bytes;
                 if (shift == 0) return;
                 ++report.shifted;
                 report.mostShift = std::max(report.mostShift, ToMicros(shift));
                 if (record == last) return; // the rest of a record follows its first byte
                 last = record;
                 if (++records <= 20)
                     moved += std::string(records == 1 ? "" : ", ") +
                              std::string(DirectionName(l.direction)) + " at " + MillisText(l.time * 1000) +
                              " ms by " + MillisText(shift) + " ms";
             });
    Dump dump(out);
    dump.Print("$version " + version + " $end\n$comment the ZEPH sensor line, " + std::to_string(baud) +
               " baud 8N1: rx towards the display, tx from it $end\n");
    if (report.shifted > 0)
        dump.Print("$comment " + std::to_string(records) +
                   " records are laid later than their time, as they would overlap the byte before them or "
                   "come within "
                   "the gap after it: " +
                   moved + (records > 20 ? ", ..." : "") + " $end\n");
    dump.Print("$timescale 1 us $end\n$scope module zeph $end\n$var wire 1 r rx $end\n$var wire 1 t tx $end\n"
               "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n1r\n1t\n$end\n");
    Wire wires[2] = {Wire('r'), Wire('t')};
    std::size_t longest = 1;
    for (const monitor::TraceFileLine l : lines)
        longest = std::max(longest, l.bytes.size());
    // The dump's first instant is the idle line of $dumpvars: a reader takes
    // the line's level there as where it starts, and would see no falling
    // edge of a start bit due then. That edge falls a unit later instead;
    // the byte's other bits keep their places.
    const auto change = [](Wire& w, std::int64_t at, int level) {
        if (level == w.level) return;
        w.level = level;
        w.changes.push_back({std::max<Micros>(1, ToMicros(at)), level});
    };
    // A break's end waits for what follows it on its wire.
    const auto endBreak = [&](Wire& w, std::int64_t nextStart) {
        if (w.breakStart < 0) return;
        const std::int64_t bitNs = timing[&w == &wires[0] ? 0 : 1].BitNs();
        const std::int64_t up = std::max(w.breakStart + 11 * bitNs, nextStart - bitNs);
        change(w, up, 1);
        w.freeAt = std::max(w.freeAt, up + bitNs);
        w.breakStart = -1;
    };
    // No record starts earlier than its time less the longest record at the
    // slower sender's pace, nor the end of a break two bits before that.
    const std::int64_t slowestByteNs = std::max(timing[0].ByteNs(), timing[1].ByteNs());
    const std::int64_t slowestBitNs = std::max(timing[0].BitNs(), timing[1].BitNs());
    LayBytes(lines, timing,
             [&](const monitor::TraceFileLine& e, std::size_t, std::size_t i, monitor::WireMark mark,
                 std::int64_t start, std::int64_t) {
                 const int wire = e.direction == Direction::Rx ? 0 : 1;
                 Wire& w = wires[wire];
                 const SenderTiming& t = timing[wire];
                 endBreak(w, start);
                 for (int k = 0; k < monitor::BitsPerByte; ++k)
                     change(w, start + t.BitStart(k), monitor::SentLevel(e.bytes[i], k, mark));
                 w.freeAt = start + t.ByteNs();
                 if (mark == monitor::WireMark::FramingError) {
                     change(w, w.freeAt, 1);
                     w.freeAt += t.BitNs();
                 }
                 if (mark == monitor::WireMark::Break) w.breakStart = start;
                 if (i + 1 == e.bytes.size()) {
                     const std::int64_t earliest = e.time * 1000 -
                                                   static_cast<std::int64_t>(longest) * slowestByteNs -
                                                   2 * slowestBitNs;
                     Drain(dump, wires[0], wires[1], ToMicros(earliest));
                 }
             });
    // A break at the end is held for two bytes' time.
    for (Wire& w : wires)
        if (w.breakStart >= 0) endBreak(w, w.breakStart + 2 * timing[&w == &wires[0] ? 0 : 1].ByteNs());
    Drain(dump, wires[0], wires[1], INT64_MAX);
    // Idle after the last byte, so that its stop bit shows whole.
    const std::int64_t end = std::max(wires[0].freeAt, wires[1].freeAt) + 10 * timing[0].ByteNs();
    dump.At(ToMicros(end));
    return dump.Flush() && std::fflush(out) == 0;
}

bool ReadVcd(std::FILE* in, const VcdReadOptions& options, const VcdByteSink& given, VcdReadReport& report,
             std::string& error) {
    report = {};
    // A byte whose mark waits for the bit after its stop bit may be told
    // after one of the other wire that ended a little later: its time is
    // then that one's, so that times never go back.
    Micros lastTold = 0;
    const VcdByteSink sink = [&given, &lastTold](Direction d, Micros t, std::uint8_t b, monitor::WireMark m) {
        lastTold = std::max(lastTold, t);
        given(d, lastTold, b, m);
    };
    Tokens tokens(in);
    std::string word;
    std::map<std::string, std::string> idOfName;
    std::vector<std::string> names;
    double unitNs = 0;
    bool definitions = false;
    bool declared = false;
    while (!definitions && tokens.Next(word)) {
        if (word == "$var") {
            declared = true;
            std::vector<std::string> parts;
            std::string all = tokens.UntilEnd();
            for (std::size_t i = 0; i < all.size();) {
                const std::size_t j = std::min(all.find(' ', i), all.size());
                parts.push_back(all.substr(i, j - i));
                i = j + 1;
            }
            if (parts.size() >= 4) {
                idOfName.emplace(parts[3], parts[2]);
                names.push_back(parts[3]);
            }
        } else if (word == "$timescale") {
            declared = true;
            const std::string text = tokens.UntilEnd();
            unitNs = TimeScale(text);
            if (unitNs == 0) {
                error = "bad time scale '" + zeph::cli::Shown(text) +
                        "' (1, 10 or 100 of s, ms, us, ns, ps or fs)";
                return false;
            }
        } else if (word == "$enddefinitions") {
            tokens.UntilEnd();
            definitions = true;
        } else if (!word.empty() && word[0] == '$') {
            tokens.UntilEnd();
            declared = true;
        } else if (!declared) {
            // sigrok-cli puts a line of its own ("META samplerate: ...") in
            // front of the dump it writes.
        } else {
            error = "'" + ShownWord(word) + "' before the end of the definitions: not a VCD file";
            return false;
        }
    }
    if (tokens.Fault(error)) return false;
    if (!definitions) {
        error = "no $enddefinitions: not a VCD file";
        return false;
    }
    if (unitNs == 0) unitNs = 1; // the standard's default, 1 ns
    const double bitNs = 1e9 / options.baud;
    std::map<std::string, Uart> wires;
    for (const auto& [name, d] :
         {std::pair{options.rx, Direction::Rx}, std::pair{options.tx, Direction::Tx}}) {
        if (name == "none") continue;
        const auto id = idOfName.find(name);
        if (id == idOfName.end()) {
            std::string known;
            for (const auto& n : names)
                known += (known.empty() ? "" : ", ") + zeph::cli::Shown(n);
            error = "no signal named '" + zeph::cli::Shown(name) + "' (the dump has " +
                    (known.empty() ? "none" : known) + "; name the wires with --rx NAME --tx NAME)";
            return false;
        }
        wires.emplace(id->second, Uart(d, bitNs));
    }
    double now = 0;
    const auto set = [&](const std::string& id, char value) {
        const auto w = wires.find(id);
        if (w != wires.end()) w->second.Set(now, value == '0' ? 0 : 1, report, sink);
    };
    while (tokens.Next(word)) {
        const char c = word[0];
        if (c == '#') {
            // A time is a whole number of the dump's units.
            const std::string digits = word.substr(1);
            if (digits.empty() || digits.size() > MaxTimeDigits ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                error = "bad time '" + ShownWord(word) +
                        "' (a whole number of the dump's time units, at most " +
                        std::to_string(MaxTimeDigits) + " digits)";
                return false;
            }
            const double t = std::stod(digits) * unitNs;
            if (t < now) {
                error = "time " + ShownWord(word) + " goes back";
                return false;
            }
            // A byte's time is a Micros, and is written in a trace.
            if (!(t / 1000 < static_cast<double>(monitor::MaxTraceTime))) {
                error = "time " + ShownWord(word) + " is " + monitor::PastTheLatestTraceTime();
                return false;
            }
            now = t;
            Advance(wires, now, report, sink);
        } else if (word == "$comment") {
            tokens.UntilEnd();
        } else if (c == '$') {
            // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end hold plain changes.
        } else if (c == '0' || c == '1' || c == 'x' || c == 'X' || c == 'z' || c == 'Z') {
            set(word.substr(1), c);
        } else if (c == 'b' || c == 'B') {
            const std::string value = word.substr(1);
            if (!tokens.Next(word)) break;
            set(word, value.empty() ? '1' : value.back());
        } else if (c == 'r' || c == 'R') {
            tokens.Next(word);
        } else {
            error = "'" + ShownWord(word) + "' is not a value change";
            return false;
        }
    }
    if (tokens.Fault(error)) return false;
    Advance(wires, 1e300, report, sink);
    return true;
}

} // namespace analysers

/*
 * Holds frames back so that their bytes leave at the pace of the serial line, whatever the real
 * port could take. Offer gives each byte of a frame the time at which it has crossed the line,
 * Flush writes the bytes whose time has come, and NextWake tells the main loop when to call again.
 * Times are microseconds since start_, and frames leave in the order they were queued.
 */
#include "sensors/paced_writer.h"

#include <chrono>

namespace sensors {

PacedWriter::PacedWriter(Overload policy, Clock::time_point start) : policy_(policy), start_(start) {}

monitor::Micros PacedWriter::Us(Clock::time_point t) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(t - start_).count();
}

bool PacedWriter::Offer(const Bytes& frame, From from, Clock::time_point now) {
    const monitor::Micros at = Us(now);
    // Noted before the drop test, so the load figures include frames that are then left out.
    offered_.push_back(Offered{at, frame.size()});
    if (policy_ == Overload::Drop && clock_.Backlog(at) > DropBacklogUs) {
        ++dropped_;
        return false;
    }
    if (faults_.Any()) {
        // The bytes as the display's UART reads them, at their times.
        const monitor::Micros start = clock_.NextStart(at);
        // Books the line time of the frame, with pauses between bytes but none before the first.
        // The returned times are not used, as the sampled bytes below bring their own.
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (i > 0 && gapUs_ > 0) clock_.Hold(at, gapUs_);
            clock_.Put(at);
        }
        Frame f{{}, {}, 0, from, {}};
        bool marked = false;
        for (const zeph::hosting::Sampled& s : faults_.Cross(frame.data(), frame.size())) {
            f.bytes.push_back(s.byte);
            f.ends.push_back(start + zeph::hosting::ArrivalUs(s));
            f.marks.push_back(s.framingError ? monitor::WireMark::FramingError : monitor::WireMark::None);
            marked = marked || s.framingError;
        }
        // Empty marks stand for a frame without errors; Flush then passes an empty span.
        if (!marked) f.marks.clear();
        // Faults may leave no byte at all. Such a frame must stay out of the queue, since NextWake
        // reads the time of the front frame's next byte.
        if (!f.bytes.empty()) frames_.push_back(std::move(f));
        return true;
    }
    Frame f{frame, {}, 0, from, {}};
    f.ends.reserve(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        f.ends.push_back(clock_.Put(at));
    frames_.push_back(std::move(f));
    return true;
}

void PacedWriter::SetGap(monitor::Micros us) {
    gapUs_ = us;
    // The fault model wants bit times: 1,000 us at 19200 baud are 19.2 bits.
    faults_.SetGapBits(static_cast<double>(us) * monitor::LineBaud / 1e6);
}

void PacedWriter::Break(monitor::Micros us, Clock::time_point now) {
    const monitor::Micros at = Us(now);
    const monitor::Micros start = clock_.NextStart(at);
    // A break is queued as one marked zero byte; the Hold after it keeps later frames off the line
    // for its length.
    frames_.push_back(
        Frame{{0x00}, {start + zeph::hosting::LineTimeUs(1)}, 0, From::Pair, {monitor::WireMark::Break}});
    clock_.Hold(at, us);
}

void PacedWriter::Flush(Clock::time_point now, Sink& sink) {
    const monitor::Micros at = Us(now);
    while (!frames_.empty()) {
        Frame& f = frames_.front();
        std::size_t due = f.written;
        while (due < f.bytes.size() && f.ends[due] <= at)
            ++due;
        if (due == f.written) return;
        const Bytes chunk(f.bytes.begin() + static_cast<std::ptrdiff_t>(f.written),
                          f.bytes.begin() + static_cast<std::ptrdiff_t>(due));
        const std::span<const monitor::WireMark> marks =
            f.marks.empty() ? std::span<const monitor::WireMark>()
                            : std::span(f.marks).subspan(f.written, due - f.written);
        // A failed write gives up the rest of this frame, even if part of it went out, and goes on
        // with the next.
        if (!sink.Write(chunk, marks)) {
            sink.GaveUp(f.from);
            frames_.pop_front();
            continue;
        }
        f.written = due;
        if (f.written < f.bytes.size()) return;
        frames_.pop_front();
    }
}

void PacedWriter::Clear(Sink& sink) {
    for (const Frame& f : frames_)
        sink.GaveUp(f.from);
    frames_.clear();
}

Clock::time_point PacedWriter::NextWake() const {
    if (frames_.empty()) return Clock::time_point::max();
    const Frame& f = frames_.front();
    return start_ + std::chrono::microseconds(f.ends[f.written]);
}

std::uint64_t PacedWriter::OfferedPerSecond(Clock::time_point now) {
    const monitor::Micros at = Us(now);
    // An entry exactly one second old is already out of the window.
    while (!offered_.empty() && offered_.front().at <= at - 1'000'000)
        offered_.pop_front();
    std::uint64_t bytes = 0;
    for (const Offered& o : offered_)
        bytes += o.bytes;
    return bytes;
}

std::string PacedWriter::Text(Clock::time_point now) {
    return "line: delay " + std::to_string(DelayUs(now) / 1000) + " ms, offered " +
           Thousands(OfferedPerSecond(now)) + " B/s of " + Thousands(zeph::hosting::LineBytesPerSecond) +
           (policy_ == Overload::Drop ? ", left out for a full line " + std::to_string(dropped_) : "");
}

std::string PacedWriter::OverloadWarning(Clock::time_point now) {
    // Said once per run, and not before a full second has been measured.
    if (warned_ || Us(now) < 1'000'000) return "";
    const std::uint64_t offered = OfferedPerSecond(now);
    if (offered <= zeph::hosting::LineBytesPerSecond) return "";
    warned_ = true;
    return "offered " + Thousands(offered) + " B/s on a " + Thousands(zeph::hosting::LineBytesPerSecond) +
           " B/s line; " +
           (policy_ == Overload::Queue
                ? "every frame waits its turn and the delay grows (--overload drop keeps it short)"
                : "frames that find the line more than 50 ms behind are left out");
}

std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Goes from right to left so that earlier positions stay valid: 1234567 gets commas at 4 and
    // 1, giving 1,234,567.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

} // namespace sensors

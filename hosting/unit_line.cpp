/*
 * Carries bytes between the port, the session and the unit by two routes. On an instant line they
 * are handed over within the call; on a paced line they queue in wire_ with the end times the
 * clock or the fault model gives them, until Carry finds them due. With a fault set, bytes from
 * the port first pass through the UART model, at either pace. On each route the session is fed
 * received bytes before the unit gets them.
 */
#include "hosting/unit_line.h"

#include <cmath>
#include <vector>

#include "link/framing.h"

namespace zeph::hosting {

void UnitLine::SetPace(LinePace pace) {
    if (pace == LinePace::Instant) {
        // Everything still on the wire arrives now, in its order.
        std::vector<u8> received;
        for (const Crossing& c : wire_) {
            session_.Feed(c.direction, &c.byte, 1, &c.mark);
            // Sent bytes go to the session only: the port had them in FromUnit.
            if (c.direction == monitor::Direction::Rx) received.push_back(c.byte);
        }
        wire_.clear();
        if (!received.empty()) ReceiveBytes(received.data(), static_cast<u32>(received.size()));
    }
    pace_ = pace;
}

LineState UnitLine::State() const {
    return LineState{pace_,          session_.State(), std::vector<WireByte>(wire_.begin(), wire_.end()),
                     clock_.State(), faults_.State(),  gapUs_};
}

void UnitLine::SetState(const LineState& state) {
    // Set directly, since SetPace would hand over the bytes on the wire.
    pace_ = state.pace;
    session_.SetState(state.session);
    wire_.assign(state.wire.begin(), state.wire.end());
    clock_.SetState(state.clock);
    faults_.SetState(state.faults);
    gapUs_ = state.gapUs;
}

void UnitLine::FromPort(const u8* bytes, std::size_t count) {
    if (faults_.Any()) {
        PutFaulted(bytes, count);
        return;
    }
    if (pace_ == LinePace::Paced) {
        for (std::size_t i = 0; i < count; ++i)
            Put(monitor::Direction::Rx, bytes[i]);
        return;
    }
    Deliver(bytes, count);
}

void UnitLine::FromPort(const u8* bytes, std::size_t count, monitor::Micros arrived) {
    // The given arrival time counts only on an instant line without faults; otherwise the line
    // works out its own times.
    if (pace_ == LinePace::Paced || faults_.Any()) {
        FromPort(bytes, count);
        return;
    }
    session_.Feed(monitor::Direction::Rx, arrived, bytes, count);
    ReceiveBytes(bytes, static_cast<u32>(count));
}

void UnitLine::Deliver(const u8* bytes, std::size_t count, const monitor::WireMark* marks) {
    session_.Feed(monitor::Direction::Rx, bytes, count, marks);
    ReceiveBytes(bytes, static_cast<u32>(count));
}

void UnitLine::SetGap(monitor::Micros us) {
    gapUs_ = us;
    // The gap is kept twice, in microseconds for the clock and in bits for the UART model: 1000 us
    // at 19200 baud is 19.2 bits. A gap above zero also makes Any() true, which sends paced bytes
    // through PutFaulted, where the pauses are applied.
    faults_.SetGapBits(static_cast<double>(us) * monitor::LineBaud / 1e6);
}

void UnitLine::PutFaulted(const u8* bytes, std::size_t count) {
    const std::vector<Sampled> got = faults_.Cross(bytes, count);
    if (pace_ == LinePace::Instant) {
        std::vector<u8> delivered;
        std::vector<monitor::WireMark> marks;
        for (const Sampled& s : got) {
            delivered.push_back(s.byte);
            marks.push_back(s.framingError ? monitor::WireMark::FramingError : monitor::WireMark::None);
        }
        if (!delivered.empty()) Deliver(delivered.data(), delivered.size(), marks.data());
        return;
    }
    const monitor::Micros now = HostNow();
    // Read before the loop below, which moves the clock on.
    const monitor::Micros start = clock_.NextStart(now);
    // The wire is taken for the bytes and the pauses between them.
    for (std::size_t i = 0; i < count; ++i) {
        // The clock counts the bytes sent, not those read, as a flipped start bit can lose one.
        // Three bytes take three byte times and two pauses.
        if (i > 0 && gapUs_ > 0) clock_.Hold(now, gapUs_);
        clock_.Put(now);
    }
    for (const Sampled& s : got)
        wire_.push_back(Crossing{start + ArrivalUs(s), monitor::Direction::Rx, s.byte,
                                 s.framingError ? monitor::WireMark::FramingError : monitor::WireMark::None});
}

void UnitLine::Break(monitor::Micros us) {
    const u8 zero = 0;
    const monitor::WireMark mark = monitor::WireMark::Break;
    if (pace_ == LinePace::Instant) {
        Deliver(&zero, 1, &mark);
        return;
    }
    const monitor::Micros now = HostNow();
    const monitor::Micros start = clock_.NextStart(now);
    wire_.push_back(Crossing{start + LineTimeUs(1), monitor::Direction::Rx, zero, mark});
    // The zero byte is due one byte time after the start, but the wire stays taken for the whole
    // break: with 5000 us on an idle wire, the next byte starts at now + 5000.
    clock_.Hold(now, us);
}

void UnitLine::FromUnit(u8 b) {
    if (pace_ == LinePace::Paced) {
        Put(monitor::Direction::Tx, b);
    } else {
        session_.Feed(monitor::Direction::Tx, &b, 1);
    }
    port_.Write(b);
}

void UnitLine::Carry() {
    // Read once, so the whole pass works to the same moment.
    const monitor::Micros now = HostNow();
    received_.clear();
    // The bytes that have come, a run of one direction at a time.
    while (!wire_.empty() && wire_.front().end <= now) {
        const monitor::Direction d = wire_.front().direction;
        runBytes_.clear();
        runTimes_.clear();
        runMarks_.clear();
        bool marked = false;
        // With Rx, Rx, Tx, Rx all due, the session is fed three runs, of 2, 1 and 1 bytes, and the
        // unit then gets the three received bytes in one call.
        while (!wire_.empty() && wire_.front().end <= now && wire_.front().direction == d) {
            runBytes_.push_back(wire_.front().byte);
            runTimes_.push_back(wire_.front().end);
            runMarks_.push_back(wire_.front().mark);
            marked = marked || wire_.front().mark != monitor::WireMark::None;
            wire_.pop_front();
        }
        session_.FeedTimed(d, runTimes_.data(), runBytes_.data(), runBytes_.size(),
                           marked ? runMarks_.data() : nullptr);
        if (d == monitor::Direction::Rx)
            received_.insert(received_.end(), runBytes_.begin(), runBytes_.end());
    }
    if (!received_.empty()) ReceiveBytes(received_.data(), static_cast<u32>(received_.size()));
}

} // namespace zeph::hosting

#include "hosting/unit_line.h"

#include <vector>

#include "link/framing.h"

namespace zeph::hosting {

void UnitLine::SetPace(LinePace pace) {
    if (pace == LinePace::Instant) {
        // Everything still on the wire arrives now, in its order.
        std::vector<u8> received;
        for (const Crossing& c : wire_) {
            session_.Feed(c.direction, &c.byte, 1);
            if (c.direction == monitor::Direction::Rx) received.push_back(c.byte);
        }
        wire_.clear();
        if (!received.empty()) ReceiveBytes(received.data(), static_cast<u32>(received.size()));
    }
    pace_ = pace;
}

void UnitLine::FromPort(const u8* bytes, std::size_t count) {
    if (pace_ == LinePace::Paced) {
        for (std::size_t i = 0; i < count; ++i)
            Put(monitor::Direction::Rx, bytes[i]);
        return;
    }
    session_.Feed(monitor::Direction::Rx, bytes, count);
    ReceiveBytes(bytes, static_cast<u32>(count));
}

void UnitLine::FromPort(const u8* bytes, std::size_t count, monitor::Micros arrived) {
    if (pace_ == LinePace::Paced) {
        FromPort(bytes, count);
        return;
    }
    session_.Feed(monitor::Direction::Rx, arrived, bytes, count);
    ReceiveBytes(bytes, static_cast<u32>(count));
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
    const monitor::Micros now = HostNow();
    std::vector<u8> received;
    while (!wire_.empty() && wire_.front().end <= now) {
        const Crossing c = wire_.front();
        wire_.pop_front();
        session_.Feed(c.direction, c.end, &c.byte, 1);
        if (c.direction == monitor::Direction::Rx) received.push_back(c.byte);
    }
    if (!received.empty()) ReceiveBytes(received.data(), static_cast<u32>(received.size()));
}

} // namespace zeph::hosting

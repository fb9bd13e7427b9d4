#include "hosting/unit_line.h"

#include "link/framing.h"

namespace zeph::hosting {

void UnitLine::FromPort(const u8* bytes, std::size_t count) {
    session_.Feed(monitor::Direction::Rx, bytes, count);
    ReceiveBytes(bytes, static_cast<u32>(count));
}

void UnitLine::FromPort(const u8* bytes, std::size_t count, monitor::Micros arrived) {
    session_.Feed(monitor::Direction::Rx, arrived, bytes, count);
    ReceiveBytes(bytes, static_cast<u32>(count));
}

void UnitLine::FromUnit(u8 b) {
    session_.Feed(monitor::Direction::Tx, &b, 1);
    port_.Write(b);
}

} // namespace zeph::hosting

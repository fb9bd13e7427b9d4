// Fixed-width types of the instrument firmware.
#pragma once

#include <cstdint>

namespace zeph {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using i8 = std::int8_t;
using i32 = std::int32_t;
using u32 = std::uint32_t;

// A page routine draws its whole picture and then consumes PendingEvent.
using PageRoutine = void (*)();

// Input events held in PendingEvent.
enum : u8 {
    EvNone = 0,
    EvPush = 1,
    EvKnobRight = 2,
    EvKnobLeft = 3,
    EvF1 = 4,
    EvF2 = 5,
};

} // namespace zeph

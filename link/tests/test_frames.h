// Frame builders for the link tests: whole frames as the sensors send them,
// and as the display sends its commands.
#pragma once

#include <vector>

#include "base/types.h"
#include "link/framing.h"

namespace zeph::test {

using Bytes = std::vector<u8>;

// A whole frame of at most 255 body bytes, written here from the line's
// definition rather than by the link's builder, so that the link's frames
// are compared with an independent writer's: 0x82, address, length, body,
// then 0xA5 XOR the address, the length and each body byte, then 0x83.
inline Bytes Frame(u8 address, const Bytes& body) {
    const u8 length = static_cast<u8>(body.size());
    Bytes bytes{0x82, address, length};
    u8 checksum = 0xA5 ^ address ^ length;
    for (u8 b : body) {
        bytes.push_back(b);
        checksum ^= b;
    }
    bytes.push_back(checksum);
    bytes.push_back(0x83);
    return bytes;
}

// A frame as the display sends it: its claim byte on the line first.
inline Bytes Transmission(u8 address, const Bytes& body) {
    Bytes bytes{DisplayAddress};
    const Bytes frame = Frame(address, body);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline void Feed(const Bytes& bytes) {
    ReceiveBytes(bytes.data(), static_cast<u32>(bytes.size()));
}

// A compass heading message: easy to spot, since it sets Heading.
inline Bytes HeadingBody(u16 heading, u8 tilt = 1) {
    return {50, static_cast<u8>(heading & 0xFF), static_cast<u8>(heading >> 8), tilt};
}

} // namespace zeph::test

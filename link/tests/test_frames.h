// Frame builders for the link tests: whole frames as the sensors send them,
// and as the display sends its commands.
#pragma once

#include <vector>

#include "base/types.h"
#include "link/framing.h"

namespace zeph::test {

using Bytes = std::vector<u8>;

// A whole frame of at most 255 body bytes, built by the link's own builder.
inline Bytes Frame(u8 address, const Bytes& body) {
    Bytes bytes(body.size() + FrameOverhead);
    bytes.resize(BuildFrame(address, body.data(), static_cast<u8>(body.size()), bytes.data()));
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

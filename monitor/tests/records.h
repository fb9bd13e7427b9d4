// Helpers of the monitor tests: decoding a whole stream at once and in
// pieces, and short descriptions of the records to compare.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/tests/test_frames.h"
#include "monitor/decoder.h"
#include "monitor/meaning.h"

namespace monitor {
// Verdicts by name in the tests' messages.
inline void PrintTo(Verdict v, std::ostream* os) {
    *os << VerdictName(v);
}
} // namespace monitor

namespace monitor::test {

using zeph::test::Frame;
using zeph::test::Join;
using zeph::test::Transmission;

// Everything of a record but its time, for comparing decodings.
inline std::string Shape(const Record& r) {
    std::string s(DirectionName(r.direction));
    s += " " + KindName(r) + " [" + std::string(VerdictName(r.verdict)) + "]";
    for (std::uint8_t b : r.bytes)
        s += " " + std::to_string(b);
    return s;
}

inline std::vector<std::string> Shapes(const std::vector<Record>& records) {
    std::vector<std::string> shapes;
    for (const Record& r : records)
        shapes.push_back(Shape(r));
    return shapes;
}

// The stream fed in chunks cut at the given points, all at time 0, then
// finished.
inline std::vector<Record> DecodeCut(Direction d, const Bytes& bytes, const std::vector<std::size_t>& cuts) {
    Decoder decoder;
    std::vector<Record> out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        decoder.Feed(d, 0, bytes.data() + from, cut - from, out);
        from = cut;
    }
    decoder.Feed(d, 0, bytes.data() + from, bytes.size() - from, out);
    decoder.Finish(out);
    return out;
}

inline std::vector<Record> Decode(Direction d, const Bytes& bytes) {
    return DecodeCut(d, bytes, {});
}

// A 16- or 18-byte attitude body: sub-format, bank, pitch, slip, G, status
// byte, heading and (18) turn rate, low byte first.
inline Bytes AttitudeBody(std::uint8_t sub, std::uint16_t bank, std::uint16_t pitch, std::uint8_t slip,
                          std::uint16_t g, std::uint8_t status, std::uint16_t heading, int turn = -1) {
    auto lo = [](std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    auto hi = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
    Bytes body{55,   sub,   lo(bank), hi(bank), lo(pitch),   hi(pitch),   0, 0,
               slip, lo(g), hi(g),    status,   lo(heading), hi(heading), 0, 0};
    if (turn >= 0) {
        body.push_back(lo(static_cast<std::uint16_t>(turn)));
        body.push_back(hi(static_cast<std::uint16_t>(turn)));
    }
    return body;
}

inline std::vector<Verdict> Verdicts(const std::vector<Record>& records) {
    std::vector<Verdict> v;
    for (const Record& r : records)
        v.push_back(r.verdict);
    return v;
}

} // namespace monitor::test

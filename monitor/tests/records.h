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

inline std::vector<Verdict> Verdicts(const std::vector<Record>& records) {
    std::vector<Verdict> v;
    for (const Record& r : records)
        v.push_back(r.verdict);
    return v;
}

} // namespace monitor::test

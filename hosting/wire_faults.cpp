#include "hosting/wire_faults.h"

#include <cmath>

#include "monitor/line_stats.h"
#include "monitor/uart_bits.h"

namespace zeph::hosting {
namespace {

constexpr double Sample = 1.0 / monitor::SamplesPerBit; // the UART's sampling step, in bits

// The sent line: bytes of 10 bits (start low, data from the lowest, stop
// high) with gaps of idle between them, in the sender's bits.
struct SentLine {
    const u8* bytes;
    std::size_t count;
    double error;
    double gapBits;
    const std::vector<std::uint16_t>& flips;

    // The level at receiver time t (in receiver bits from the first start
    // edge): the sender is then at t * (1 + error) of its own bits.
    bool High(double t) const {
        if (t < 0) return true;
        // The sender's own bits, each 1 / (1 + error) long (uart_bits.h).
        const double s = t * (1 + error);
        const double period = 10 + gapBits;
        const auto k = static_cast<std::size_t>(std::floor(s / period));
        if (k >= count) return true;
        const double within = s - static_cast<double>(k) * period;
        if (within >= 10) return true; // the gap
        const int i = static_cast<int>(std::floor(within));
        bool level = monitor::SentLevel(bytes[k], i) != 0;
        if (k < flips.size() && ((flips[k] >> i) & 1) != 0) level = !level;
        return level;
    }
    // Receiver time past which the line stays high.
    double End() const { return (static_cast<double>(count) * (10 + gapBits)) / (1 + error) + 1; }
};

} // namespace

std::vector<Sampled> SampleUart(const u8* bytes, std::size_t count, double error, double gapBits,
                                const std::vector<std::uint16_t>& flips) {
    const SentLine line{bytes, count, error, gapBits, flips};
    std::vector<Sampled> got;
    const double end = line.End();
    // The first sample a little before the first edge, on the UART's own grid.
    double t = -Sample / 2;
    bool seenHigh = true;
    while (t < end) {
        if (line.High(t)) {
            seenHigh = true;
            t += Sample;
            continue;
        }
        if (!seenHigh) {
            t += Sample;
            continue;
        }
        // A start: checked at its middle, eight samples on.
        const double start = t;
        if (line.High(monitor::ReadAt(start, 0))) {
            t = monitor::ReadAt(start, 0);
            continue;
        }
        u8 b = 0;
        for (int i = 1; i <= 8; ++i)
            b = static_cast<u8>(b | (line.High(monitor::ReadAt(start, i)) ? 1 << (i - 1) : 0));
        const double stopAt = monitor::ReadAt(start, monitor::StopBit);
        const bool stopHigh = line.High(stopAt);
        got.push_back(Sampled{b, stopAt, !stopHigh});
        // After a framing error the UART waits for the line to go high.
        seenHigh = stopHigh;
        t = stopAt + Sample;
    }
    return got;
}

monitor::Micros ArrivalUs(const Sampled& s) {
    const double bits = s.bits + 0.5 - 1.0 / 32;
    return static_cast<monitor::Micros>(std::ceil(bits * 1e6 / monitor::LineBaud - 1e-6));
}

std::uint64_t WireFaults::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool WireFaults::Flip() {
    // 53 bits of the number as a fraction of 1, against the rate.
    return static_cast<double>(Next() >> 11) / 9007199254740992.0 < ber_;
}

std::vector<Sampled> WireFaults::Cross(const u8* bytes, std::size_t count) {
    std::vector<std::uint16_t> flips(count, 0);
    for (std::size_t k = 0; k < count; ++k) {
        if (glitches_ > 0) {
            --glitches_;
            flips[k] = 1 << 4; // data bit 3
        }
        if (ber_ > 0) {
            for (int i = 0; i < 10; ++i)
                if (Flip()) flips[k] = static_cast<std::uint16_t>(flips[k] ^ (1 << i));
        }
    }
    return SampleUart(bytes, count, baudError_, gapBits_, flips);
}

} // namespace zeph::hosting

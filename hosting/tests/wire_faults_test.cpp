// The wire's faults as a UART that samples 16 times a bit reads them. The
// expected values are the sampling's arithmetic: bit i of a byte is read
// (i + 1/2) bits after its start edge, up to 1/16 bit late, where a sender
// whose clock is e fast has moved on (i + 1/2)(1 + e) of its own bits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosting/wire_faults.h"

namespace zeph::hosting {
namespace {

// 0x55 and 0xAA alternate every bit: a sample in a neighbouring bit reads wrong.
std::vector<u8> Burst() {
    std::vector<u8> b;
    for (int i = 0; i < 32; ++i)
        b.push_back(i % 2 == 0 ? 0x55 : 0xAA);
    return b;
}

std::vector<u8> Bytes(const std::vector<Sampled>& got) {
    std::vector<u8> b;
    for (const Sampled& s : got)
        b.push_back(s.byte);
    return b;
}

TEST(WireFaults, ACleanLineDeliversEveryByteAtItsStopBit) {
    const std::vector<u8> sent = Burst();
    const std::vector<Sampled> got = SampleUart(sent.data(), sent.size(), 0, 0, {});
    EXPECT_EQ(Bytes(got), sent);
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_FALSE(got[k].framingError) << k;
        // The middle of byte k's stop bit, 10k + 9.5 bits, up to a sample late.
        EXPECT_GE(got[k].bits, 10.0 * static_cast<double>(k) + 9.5) << k;
        EXPECT_LT(got[k].bits, 10.0 * static_cast<double>(k) + 9.5 + 1.0 / 16) << k;
    }
}

// Back to back, the stop bit's middle (9.5 bits, up to 9.5625) must stay
// within the sender's stop bit, before its 10th bit: e < 0.5 / 9.5625 =
// 5.2 %. Slow, the last data bit's middle (8.5 bits) must stay after the
// sender's 8th: e > -0.5 / 8.5 = -5.9 %.
TEST(WireFaults, ASendersClockOffBeyondWhatSamplingToleratesSpoilsTheBytes) {
    const struct {
        double percent;
        bool intact;
    } cases[] = {{0, true},    {3, true},    {-3, true}, {4, true},     {-4, true},
                 {-5.5, true}, {5.5, false}, {7, false}, {-6.5, false}, {-10, false}};
    const std::vector<u8> sent = Burst();
    for (const auto& c : cases) {
        WireFaults faults;
        faults.SetBaudError(c.percent);
        EXPECT_EQ(Bytes(faults.Cross(sent.data(), sent.size())) == sent, c.intact) << c.percent << " %";
    }
}

// A zero byte whose stop bit is flipped low runs straight into the next
// byte's start bit: the UART reads the zero with a framing error and waits
// for the line to go high, which it does only inside 0xFF's data, so it
// never sees 0xFF's start.
TEST(WireFaults, AfterAFramingErrorTheUartWaitsForTheLineToGoHigh) {
    const std::vector<u8> sent = {0x00, 0xFF};
    const std::vector<Sampled> got = SampleUart(sent.data(), sent.size(), 0, 0, {1 << 9, 0});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].byte, 0x00);
    EXPECT_TRUE(got[0].framingError);
}

TEST(WireFaults, AGlitchSpoilsOneByteInItsMiddleBit) {
    WireFaults faults;
    faults.Glitch();
    const std::vector<u8> sent = {0x82, 0xE5, 0x03};
    EXPECT_EQ(Bytes(faults.Cross(sent.data(), sent.size())), (std::vector<u8>{0x8A, 0xE5, 0x03}));
    EXPECT_EQ(Bytes(faults.Cross(sent.data(), sent.size())), sent);
}

TEST(WireFaults, AGapBetweenBytesDelaysEachByItsLength) {
    WireFaults faults;
    faults.SetGapBits(38.4); // 2 ms at 19200 baud
    const std::vector<u8> sent = {0x82, 0xE5, 0x03};
    const std::vector<Sampled> got = faults.Cross(sent.data(), sent.size());
    ASSERT_EQ(Bytes(got), sent);
    EXPECT_NEAR(got[2].bits, 2 * 48.4 + 9.5, 1.0 / 16);
}

// A frame of 8 bytes is 80 bits: at a bit error rate p it crosses whole
// with the chance (1 - p)^80. Over 20,000 frames the share spoilt comes
// within a tenth of 1 - (1 - p)^80 (7.69 % at 1e-3, 0.80 % at 1e-4: 1,538
// and 160 frames, whose chance spread is about 2.5 % and 8 % of that).
TEST(WireFaults, NoiseSpoilsFramesAsTheBitErrorRatePredicts) {
    const std::vector<u8> frame = {0x82, 0xE5, 0x03, 0x32, 0x2C, 0x01, 0x5C, 0x83};
    for (const double ber : {1e-3, 1e-4}) {
        WireFaults faults;
        faults.SetNoise(ber);
        int spoilt = 0;
        constexpr int Frames = 20000;
        for (int i = 0; i < Frames; ++i)
            spoilt += Bytes(faults.Cross(frame.data(), frame.size())) == frame ? 0 : 1;
        const double predicted = 1 - std::pow(1 - ber, 80);
        EXPECT_NEAR(static_cast<double>(spoilt) / Frames, predicted, predicted / 10) << ber;
    }
}

} // namespace
} // namespace zeph::hosting

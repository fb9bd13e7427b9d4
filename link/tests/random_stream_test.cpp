#include <gtest/gtest.h>

#include <random>

#include "core/state.h"
#include "link/framing.h"
#include "link/tests/test_frames.h"
#include "tests/test_host.h"

namespace zeph {
namespace {

// Bytes that matter to the receiver come up far more often than chance
// would bring them, so that every state is reached again and again.
u8 NoiseByte(std::mt19937& rng) {
    static const u8 Special[] = {FrameStart,
                                 FrameEnd,
                                 DisplayAddress,
                                 BroadcastAddress,
                                 CompassAddress,
                                 AttitudeAddress,
                                 0,
                                 1,
                                 10,
                                 50,
                                 51,
                                 55,
                                 7,
                                 16,
                                 18,
                                 19,
                                 60,
                                 255};
    if (rng() % 2 == 0) return Special[rng() % sizeof Special];
    return static_cast<u8>(rng());
}

bool KnownState(u8 s) {
    return s <= RxWaitEnd || s == RxSkipNext;
}

// Garbage of every kind, cut into receive events of random size: nothing may
// break, and a good frame sent after it is still received. A garbage frame
// can hold the receiver for up to 255 body bytes, or wait for an end byte,
// so the good frame is repeated as a sender repeats a command.
TEST(ReceiverRandomStream, GarbageThenAGoodFrameIsReceived) {
    test::FreshHost();
    std::mt19937 rng(20240611);
    const test::Bytes good = test::Frame(DisplayAddress, test::HeadingBody(12345, 77));
    for (int round = 0; round < 300; ++round) {
        test::Bytes noise(rng() % 600);
        for (u8& b : noise)
            b = NoiseByte(rng);
        u32 at = 0;
        while (at < noise.size()) {
            const u32 n = std::min<u32>(1 + rng() % 40, static_cast<u32>(noise.size()) - at);
            ReceiveBytes(noise.data() + at, n);
            at += n;
            ASSERT_TRUE(KnownState(RxState));
            ASSERT_LE(RxIndex, RxPayloadSize);
        }
        Heading = 0;
        TiltComp = 0;
        int copies = 0;
        while (Heading != 12345 && copies < 60) {
            test::Feed(good);
            ++copies;
        }
        ASSERT_EQ(Heading, 12345) << "round " << round;
        ASSERT_EQ(TiltComp, 77);
        // 255 body bytes hold at most 28 copies of this 9-byte frame, and a
        // frame waiting for its end byte takes one more.
        ASSERT_LE(copies, 30) << "round " << round;
    }
}

} // namespace
} // namespace zeph

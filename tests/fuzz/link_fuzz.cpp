// libFuzzer target: any byte stream through the frame receiver and the
// message decoder, then a good frame that must still get through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/state.h"
#include "link/framing.h"

namespace {

void Feed(const zeph::u8* bytes, zeph::u32 n) {
    zeph::ReceiveBytes(bytes, n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeph;
    ResetAllState();
    // The first byte picks the settings the decoder reads, the rest is line.
    if (size > 0) {
        TrueHeading = data[0] & 1;
        Variation = (data[0] >> 1) - 64;
        HeadingFromCompass = (data[0] >> 7) & 1;
        ++data;
        --size;
    }
    // Cut into receive events at every 0x83, as a port might deliver them.
    std::size_t from = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == FrameEnd || i + 1 == size) {
            Feed(data + from, static_cast<u32>(i + 1 - from));
            from = i + 1;
        }
    }
    if (RxIndex > RxPayloadSize) std::abort();

    const u8 body[] = {50, 0x39, 0x30, 0x4D}; // heading 12345, tilt 77
    u8 frame[9] = {FrameStart, DisplayAddress, 4,       body[0],
                   body[1],    body[2],        body[3], FrameChecksum(DisplayAddress, 4, body),
                   FrameEnd};
    TrueHeading = 0;
    for (int copies = 0; copies < 40 && !(Heading == 12345 && TiltComp == 77); ++copies)
        Feed(frame, sizeof frame);
    if (Heading != 12345 || TiltComp != 77) std::abort();
    return 0;
}

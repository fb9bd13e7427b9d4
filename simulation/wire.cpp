/*
 * Builds sensor frames and takes a byte stream apart again, one byte per call. BuildFrame and Take
 * form the checksum the same way, so what one writes the other accepts. Take keeps its place
 * between calls and gives a frame only on the end byte; after a refusal it hunts for the next
 * start byte.
 */
#include "simulation/wire.h"

#include "link/framing.h"

namespace sensors {

Bytes BuildFrame(std::uint8_t address, const Bytes& body) {
    Bytes frame{zeph::FrameStart, address, static_cast<std::uint8_t>(body.size())};
    // The sum is an exclusive or over the seed, address, length and body; the start and end bytes
    // stay out of it.
    std::uint8_t sum = zeph::ChecksumSeed ^ address ^ static_cast<std::uint8_t>(body.size());
    for (std::uint8_t b : body) {
        frame.push_back(b);
        sum ^= b;
    }
    frame.push_back(sum);
    frame.push_back(zeph::FrameEnd);
    return frame;
}

std::optional<ReceivedFrame> FrameReceiver::Take(std::uint8_t c) {
    switch (state_) {
    case State::Start:
        // The claim byte 229 and any noise between frames are skipped.
        if (c == zeph::FrameStart) {
            state_ = State::Address;
            checksum_ = zeph::ChecksumSeed;
            body_.clear();
        }
        return std::nullopt;
    case State::Address:
        address_ = c;
        checksum_ ^= c;
        if (c >= zeph::LowestAddress) {
            state_ = State::Length;
        } else {
            ++counts_.bad;
            state_ = State::Start;
        }
        return std::nullopt;
    case State::Length:
        checksum_ ^= c;
        remaining_ = c;
        // A zero length has to stop here: the decrement in Body would wrap it to 255.
        if (c > 0) {
            state_ = State::Body;
        } else {
            ++counts_.bad;
            state_ = State::Start;
        }
        return std::nullopt;
    case State::Body:
        body_.push_back(c);
        checksum_ ^= c;
        if (--remaining_ == 0) state_ = State::Checksum;
        return std::nullopt;
    case State::Checksum:
        if (c == checksum_) {
            state_ = State::End;
        } else {
            ++counts_.bad;
            state_ = State::Start;
        }
        return std::nullopt;
    case State::End:
        // The frame is already checked, so any other byte is dropped here, even a start byte.
        if (c != zeph::FrameEnd) return std::nullopt;
        state_ = State::Start;
        ++counts_.good;
        return ReceivedFrame{address_, body_};
    }
    return std::nullopt;
}

std::uint16_t Signed16(long v) {
    // Clamping first keeps the two halves apart: -1 becomes 65534 and -32767 becomes 32768, still
    // above the largest positive value.
    if (v > 32767) v = 32767;
    if (v < -32767) v = -32767;
    return static_cast<std::uint16_t>(v < 0 ? 65535 + v : v);
}

std::uint8_t Signed8(long v) {
    // The same in one byte: -1 becomes 254 and -127 becomes 128.
    if (v > 127) v = 127;
    if (v < -127) v = -127;
    return static_cast<std::uint8_t>(v < 0 ? 255 + v : v);
}

} // namespace sensors

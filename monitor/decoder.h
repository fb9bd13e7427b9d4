// The frame decoder of the link monitor: bytes of both directions in, with
// the time they arrived; records out, one per frame and one per stretch of
// bytes that is not a frame. Chunks may split frames anywhere: the records
// are the same however the bytes are cut, only their times follow the
// chunks.
//
// A frame is taken as it stands on the line, not as the display's receiver
// would take it: a frame with a wrong checksum that holds a good frame
// further on is called cut short, and the good frame is decoded; a checked
// frame without its end byte is reported as such and the next byte starts
// afresh. Each verdict says what the display makes of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/record.h"

namespace monitor {

// A frame whose bytes stop for longer than this is cut short: the longest
// frame takes about 135 ms at 19200 baud, and the display gives up on a
// half-received frame after 300 ms when it wants to send.
inline constexpr Micros DefaultGap = 200'000;
// A stretch of noise is closed at this many bytes, so garbage on the line
// still shows while it lasts.
inline constexpr std::size_t NoiseLimit = 64;

// What a decoder holds between two feeds, one lane a direction: the bytes
// not yet in a record with their times and marks, an open stretch of
// noise, and the sensor last commanded. A saved state keeps it so that a record left open
// completes as it would have.
struct DecoderLane {
    Bytes bytes;               // not yet in a record
    std::vector<Micros> times; // of each byte
    std::size_t start = 0;     // first byte not yet in a record
    Bytes noise;               // an open stretch of noise
    Micros noiseTime = 0;
    Micros last = 0; // arrival of the newest byte
    bool any = false;
    // Each byte's wire mark, kept only once one has come (then as many as
    // the bytes): most lines never see one.
    std::vector<WireMark> marks = {};
    ByteMarks noiseMarks = {}; // of the open stretch of noise
};
struct DecoderState {
    DecoderLane rx;
    DecoderLane tx;
    std::uint8_t lastCommanded = NoUnit;
};

class Decoder {
  public:
    explicit Decoder(Micros gap = DefaultGap) : gap_(gap) {}

    // Takes bytes that arrived at one time and appends the records they
    // complete to out, oldest first. Times should not go back; a byte that
    // comes more than the gap after the one before it first closes what was
    // left open.
    // marks, where given, holds each byte's wire mark, and the records
    // carry those that are not None.
    void Feed(Direction d, Micros time, const std::uint8_t* bytes, std::size_t count,
              std::vector<Record>& out, const WireMark* marks = nullptr);
    // Bytes that came one after another, each at its own time (times in
    // order, as many as the bytes).
    void FeedTimed(Direction d, const Micros* times, const std::uint8_t* bytes, std::size_t count,
                   std::vector<Record>& out, const WireMark* marks = nullptr);
    // Closes what has been left open for more than the gap by now (call it
    // now and then while the line is quiet).
    void Idle(Micros now, std::vector<Record>& out);
    // Closes everything left open: the end of a stream.
    void Finish(std::vector<Record>& out);
    // Forgets everything, as after a new Connect.
    void Reset();
    // What it holds, and the same put back (its gap stays its own).
    DecoderState State() const { return DecoderState{rx_, tx_, lastCommanded_}; }
    void SetState(const DecoderState& state) {
        rx_ = state.rx;
        tx_ = state.tx;
        lastCommanded_ = state.lastCommanded;
    }

  private:
    using Lane = DecoderLane;
    Lane& LaneOf(Direction d) { return d == Direction::Rx ? rx_ : tx_; }
    // Adds bytes and their marks (or none) to the lane.
    static void Take(Lane& lane, const std::uint8_t* bytes, std::size_t count, const WireMark* marks);
    static void DropTaken(Lane& lane);
    void Parse(Direction d, bool final, std::vector<Record>& out);
    void Close(Direction d, std::vector<Record>& out);
    void Emit(Direction d, Verdict v, std::size_t length, std::vector<Record>& out);
    void TakeNoise(Lane& lane, std::size_t length, Direction d, std::vector<Record>& out);
    void EmitNoise(Lane& lane, Direction d, std::vector<Record>& out);

    Micros gap_;
    Lane rx_;
    Lane tx_;
    // The sensor the display last sent a command to: an acknowledge names
    // no sender, and comes from that one.
    std::uint8_t lastCommanded_ = NoUnit;
};

// What a frame's bytes are (kind, from, to, command), for a record whose
// bytes and direction are set. Used by the decoder; open for tests and
// tools that build records by hand.
void Classify(Record& r, std::uint8_t lastCommanded);

} // namespace monitor

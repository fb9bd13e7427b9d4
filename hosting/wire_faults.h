// Faults of the wire itself, at the byte level as the receiving UART
// delivers them. The UART samples the line 16 times a bit: it takes a byte's
// start at the first sample low after one high, checks the start bit at its
// middle, and reads each bit at its middle from there; a stop bit read low
// is a framing error, and the UART waits for the line to go high again
// before it looks for the next start. The display's port has no handler for
// line errors, so a byte with a framing error reaches the unit as read.
//
// - noise: independent bit errors at a rate (BER), on every bit the sender
//   sends. A flipped data bit spoils the byte; a flipped start bit hides the
//   byte's start (the UART may take a later low bit for one, and read
//   garbage); a flipped stop bit is a framing error, delivered as read.
// - baud: the sender's clock off by a percentage. The UART reads each bit
//   where the sender's bits then lie; beyond about +-5 % the middle of the
//   last bits falls in a neighbour, and back to back the next start is
//   missed: bytes arrive wrong.
// - gap: the sender pauses between bytes.
// - glitch: one byte spoilt, its middle data bit flipped.
// - break: the line held low for a time: one zero byte with a framing
//   error, and nothing more until the line is high again.
//
// Random faults come from a generator of their own with a fixed seed, so a
// run is the same every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/types.h"
#include "monitor/record.h"

namespace zeph::hosting {

// A byte the UART delivered, `bits` receiver bit times after the first
// sent byte's start edge (when its stop bit was read), and whether that stop
// bit was low.
struct Sampled {
    u8 byte;
    double bits;
    bool framingError;
};

// What a UART that samples at 16 times the baud rate reads of bytes sent
// with `gapBits` idle bits between them by a sender whose clock is `error`
// fast (0.03: 3 %; negative: slow), each sent bit of byte k flipped where bit
// i of flips[k] is set (bit 0 start, 1..8 data from the lowest, 9 stop;
// flips may be empty). The line is high before and after.
std::vector<Sampled> SampleUart(const u8* bytes, std::size_t count, double error, double gapBits,
                                const std::vector<std::uint16_t>& flips);

// When a byte the UART delivered arrives, in microseconds after the edge
// that began its burst: at its stop bit's end, counted from the edge its
// start was found after (on average 1/32 bit before it).
monitor::Micros ArrivalUs(const Sampled& s);

// What the faults hold: their settings, the glitches still to come and the
// random generator's place, so that a saved run goes on with the same faults.
struct WireFaultsState {
    double bitErrorRate = 0;
    double baudError = 0; // a fraction: 0.03 is 3 %
    double gapBits = 0;
    int glitches = 0;
    std::uint64_t random = 0;
};

class WireFaults {
  public:
    void SetNoise(double bitErrorRate) { ber_ = bitErrorRate; }
    void SetBaudError(double percent) { baudError_ = percent / 100; }
    void Glitch() { ++glitches_; }
    // Sender's bits a byte waits after the one before it.
    void SetGapBits(double bits) { gapBits_ = bits; }
    double GapBits() const { return gapBits_; }
    bool Any() const { return ber_ > 0 || baudError_ != 0 || glitches_ > 0 || gapBits_ > 0; }

    WireFaultsState State() const { return WireFaultsState{ber_, baudError_, gapBits_, glitches_, state_}; }
    void SetState(const WireFaultsState& state) {
        ber_ = state.bitErrorRate;
        baudError_ = state.baudError;
        gapBits_ = state.gapBits;
        glitches_ = state.glitches;
        state_ = state.random;
    }

    // What the UART makes of one burst of bytes.
    std::vector<Sampled> Cross(const u8* bytes, std::size_t count);

  private:
    // A fair 64-bit number (splitmix64): the same everywhere.
    std::uint64_t Next();
    bool Flip();

    double ber_ = 0;
    double baudError_ = 0;
    double gapBits_ = 0;
    int glitches_ = 0;
    std::uint64_t state_ = 0x5EED0F7A11E5ULL;
};

} // namespace zeph::hosting

// One record of the link monitor: a frame, or a stretch of bytes on the line
// that is not one, with its time, direction, what it is and a verdict.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace monitor {

using Bytes = std::vector<std::uint8_t>;
// Microseconds from the origin of a session (the window's Connect, the
// bench's start, the simulator's start).
using Micros = std::int64_t;

// rx: towards the display; tx: from the display.
enum class Direction : std::uint8_t { Rx, Tx };

enum class Verdict : std::uint8_t {
    Ok,
    BadChecksum,
    MissingEnd,     // a checked frame whose next byte is not the end byte
    BodyTooLong,    // a checked frame with more payload than the display takes
    CutShort,       // a frame that stopped before its checksum
    ForAnotherUnit, // a checked frame its direction's receivers do not take
    Noise,          // bytes between frames
};
inline constexpr int VerdictCount = 7;

// A frame spoilt on the line (bad checksum, missing end byte, body too long,
// cut short): the bad frames the health line counts and the monitor marks
// in red. Noise and frames for another unit are not.
bool IsBad(Verdict v);

enum class Kind : std::uint8_t {
    Noise,
    Claim,    // the display's claim byte 229 in front of its transmission
    Fragment, // a frame cut short before its first body byte
    Ack,
    HeadingShort, // a heading message too short to carry a heading
    Heading,      // without the tilt byte
    HeadingTilt,
    RawShort,          // a raw data message too short to be read
    Raw,               // east-west and north-south
    RawZ,              // and Z
    AttitudeShort,     // the 7-byte form
    Attitude16,        // sub-format 0, 4 or 5
    Attitude18,        // the same with the turn rate
    AttitudeUndecoded, // another length or sub-format: the display reads nothing
    UnknownMessage,
    Command,        // one of the command kinds; Record::command says which
    UnknownCommand, // a command group byte in a body that fits no kind
};
inline constexpr int KindCount = 17;

// The kinds by what they are, whatever their form: every heading message,
// every raw data message, every attitude message, every command.
enum class Family : std::uint8_t {
    Noise,
    Claim,
    Fragment,
    Ack,
    Heading,
    Raw,
    Attitude,
    UnknownMessage,
    Command, // a command kind, or a command group byte that fits none
};
Family FamilyOf(Kind k);

// What the receiving UART found wrong with a byte, where a program can see
// it (the bench's and the simulator's wire, a logic analyser's dump, a
// serial port that reports line errors): its stop bit read low (a framing
// error), or the line held low for longer than a byte (a break: the UART
// delivers a zero byte). The byte itself is as it was read.
enum class WireMark : std::uint8_t { None, FramingError, Break };

// A marked byte of a record: its place among the record's bytes (from 0).
struct ByteMark {
    std::uint32_t at = 0;
    WireMark mark = WireMark::None;
    bool operator==(const ByteMark&) const = default;
};
using ByteMarks = std::vector<ByteMark>;

// A unit's address, or NoUnit where the sender is not known.
inline constexpr std::uint8_t NoUnit = 0;

struct Record {
    Micros time = 0; // arrival of its last byte
    Direction direction = Direction::Rx;
    Verdict verdict = Verdict::Ok;
    Kind kind = Kind::Noise;
    std::uint8_t from = NoUnit;
    std::uint8_t to = NoUnit;
    std::int8_t command = -1; // the command kind, for Kind::Command
    Bytes bytes;
    ByteMarks marks; // in order of place; empty for a record read without fault
};

// "rx" or "tx".
std::string_view DirectionName(Direction d);
// "ok", "bad checksum", ...
std::string_view VerdictName(Verdict v);
// "attitude sensor", "compass sensor", "display", "broadcast"; empty for
// other addresses (shown by number) and NoUnit.
std::string_view UnitName(std::uint8_t address);

// The units that have a name, the sensors first, as a list offers them.
struct NamedUnit {
    std::uint8_t address;
    std::string_view name;
};
std::span<const NamedUnit> NamedUnits();

} // namespace monitor

/*
 * Puts a record into words: its route, its kind, what its fields say and its verdict.
 * AddDescription joins these parts, each written by a helper that appends to the caller's string.
 * The verdict is looked at before the fields, because a damaged record may lack the bytes that the
 * field readers index directly. The public functions that return a string wrap the same helpers,
 * except KindName, which has its own switch.
 */
#include "monitor/meaning.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "link/command_forms.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/message_forms.h"
#include "link/value_names.h"
#include "monitor/frame_values.h"
#include "monitor/wire_marks.h"

namespace monitor {
namespace {

[[gnu::format(printf, 2, 3)]] void Add(std::string& s, const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would have had, which can exceed the buffer. At
    // most 159 characters are appended, and nothing on an error.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n > 0)
        s.append(text,
                 static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1);
}

// The digits of v, and its sign: "%ld" without a formatted print.
void AddLong(std::string& s, long v) {
    // Filled from the back, as the lowest digit comes first: -45 writes 5, then 4, then the sign.
    // 24 characters hold a 64-bit number with its sign.
    char text[24];
    char* const end = text + sizeof text;
    char* p = end;
    // Negated as unsigned, because the most negative long has no positive counterpart.
    unsigned long rest = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    // The body runs at least once, so that 0 gives "0".
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (v < 0) *--p = '-';
    s.append(p, end);
}

std::string Trimmed(const char* name) {
    std::string s = name;
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string TiltModeName(std::uint8_t mode) {
    zeph::UnnamedValue spare;
    std::string name = Trimmed(zeph::NameOf(zeph::TiltCompNames, mode, spare));
    // A name that is empty or only spaces falls back to the mode's number.
    return name.empty() ? std::to_string(mode) : name;
}

// Goes from the lowest bit to the highest and gives a bit without a name its number, so no set bit
// is lost. Two unnamed bits 0 and 3 would read ", flags bit 0 + bit 3".
void AddFlags(std::string& s, std::uint8_t flags) {
    if (flags == 0) {
        s += ", no flags";
        return;
    }
    s += ", flags";
    const char* separator = " ";
    for (int bit = 0; bit < 8; ++bit) {
        if ((flags & (1 << bit)) == 0) continue;
        s += separator;
        if ((1 << bit) == zeph::AttitudeRangeExceeded) {
            s += "range exceeded";
        } else if ((1 << bit) == zeph::AttitudeNegativeG) {
            s += "negative G";
        } else {
            Add(s, "bit %d", bit);
        }
        separator = " + ";
    }
}

// The number is written in any case; a name follows only where it equals one of the five set
// values.
void AddFactor(std::string& s, const char* what, long value, const zeph::i32 (&values)[5]) {
    Add(s, "%s %ld", what, value);
    for (int i = 0; i < 5; ++i)
        if (values[i] == value) Add(s, " (%s)", zeph::FactorNames[i]);
}

// Here body starts at the id byte, so the arguments come after it and the form's fixed bytes.
// r.command must be a valid index into CommandForms, and the body must be as long as its form
// says.
void AddCommandMeaning(std::string& s, const Record& r, const std::uint8_t* body) {
    const zeph::CommandForm& form = zeph::CommandForms[r.command];
    // An argument the form does not have is taken as 0 and not read, as it would lie beyond the
    // body.
    const std::uint8_t a = form.args == zeph::CommandArgs::None ? 0 : body[1 + form.fixedCount];
    const std::uint8_t b = form.args == zeph::CommandArgs::AB || form.args == zeph::CommandArgs::AA
                               ? body[2 + form.fixedCount]
                               : 0;
    switch (r.command) {
    case zeph::CmdCompassKind5: Add(s, "arguments 0x%02X 0x%02X", a, b); break;
    case zeph::CmdTiltComp:
        s += "tilt mode ";
        s += TiltModeName(a);
        break;
    // Both factors travel low byte first: 0x2C 0x01 is 0x012C, or 300.
    case zeph::CmdBumpFactor: AddFactor(s, "bump factor", a | (b << 8), zeph::BumpFactorValues); break;
    case zeph::CmdSlewFactor: AddFactor(s, "slew factor", a | (b << 8), zeph::SlewFactorValues); break;
    case zeph::CmdAttitudeKind15: Add(s, "argument 0x%02X", a); break;
    case zeph::CmdRangeReset: s += "range reset (kind 14 sends the same bytes)"; break;
    case zeph::CmdTurnBankSource:
        s += "turn and bank source ";
        if (a == 0) {
            s += "BANK";
        } else if (a == 4) {
            s += "GYRO";
        } else {
            Add(s, "%u", a);
        }
        // The second byte is mentioned only when it differs from the first.
        if (b != a) Add(s, " (second byte %u)", b);
        break;
    default: s += zeph::CommandForms[r.command].name; break;
    }
}

void AddAttitudeMeaning(std::string& s, const Record& r) {
    AttitudeValues v;
    // The result can be ignored because AddFrameMeaning calls this for the two full attitude kinds
    // alone.
    ReadAttitude(r, v);
    s += "bank ";
    AddLong(s, v.bank);
    s += "°, pitch ";
    AddLong(s, v.pitch);
    s += "°, slip ";
    AddLong(s, v.slip);
    s += ", G ";
    AddHundredths(s, v.g);
    s += " g, heading ";
    AddLong(s, v.heading);
    s += "°";
    if (v.hasTurnRate) Add(s, ", turn rate %ld", v.turnRate);
    AddFlags(s, v.flags);
}

void AddFrameMeaning(std::string& s, const Record& r) {
    const Payload p = PayloadOf(r);
    // Read before the kind is known, so the record must hold at least 3 bytes. AddFieldsMeaning
    // handles noise, claim bytes and cut frames itself for that reason.
    const unsigned length = r.bytes[2];
    switch (r.kind) {
    case Kind::Ack: s += "acknowledge"; return;
    case Kind::HeadingShort: Add(s, "%u-byte heading message: too short, ignored", length); return;
    case Kind::Heading: Add(s, "heading %ld°", p.Field16(zeph::HeadingFields::Heading)); return;
    case Kind::HeadingTilt:
        s += "heading ";
        AddLong(s, p.Field16(zeph::HeadingFields::Heading));
        s += "°, tilt mode ";
        s += TiltModeName(static_cast<std::uint8_t>(p.Byte(zeph::HeadingFields::TiltMode)));
        return;
    case Kind::RawShort: Add(s, "%u-byte raw data message: too short, ignored", length); return;
    case Kind::Raw:
    case Kind::RawZ: {
        using F = zeph::RawFields;
        Add(s, "EW max %ld min %ld value %ld; NS max %ld min %ld value %ld", p.Field16(F::EwMax),
            p.Field16(F::EwMin), p.Field16(F::Ew), p.Field16(F::NsMax), p.Field16(F::NsMin),
            p.Field16(F::Ns));
        // Both raw kinds share the two horizontal axes; the Z fields are read only for the kind
        // that has them.
        if (r.kind == Kind::RawZ)
            Add(s, "; Z max %ld min %ld value %ld", p.Field16(F::ZMax), p.Field16(F::ZMin), p.Field16(F::Z));
        return;
    }
    case Kind::AttitudeShort:
        // The short form is read without sign conversion.
        Add(s, "bank %ld°, pitch %ld°", p.Field16(zeph::ShortAttitudeFields::Bank),
            p.Field16(zeph::ShortAttitudeFields::Pitch));
        return;
    case Kind::Attitude16:
    case Kind::Attitude18: AddAttitudeMeaning(s, r); return;
    case Kind::AttitudeUndecoded:
        // A length that fits one of the full forms means that the sub-format was the obstacle;
        // otherwise the length itself is reported.
        if (length == zeph::AttitudeForm.length || length == zeph::AttitudeTurnForm.length) {
            Add(s, "sub-format %ld: not decoded", p.Byte(zeph::AttitudeFields::SubFormat));
        } else {
            Add(s, "%u-byte attitude message: not decoded", length);
        }
        return;
    case Kind::UnknownMessage: Add(s, "message id %u: ignored", r.bytes[3]); return;
    case Kind::Command: AddCommandMeaning(s, r, &r.bytes[3]); return;
    case Kind::UnknownCommand: Add(s, "%u-byte body for unit %u fits no command", length, r.to); return;
    default: return;
    }
}

} // namespace

void AddHundredths(std::string& s, double g) {
    // n / 256 in hundredths is n * 25 / 64: exact in whole numbers.
    const auto n = static_cast<unsigned long>(std::fabs(g) * 256);
    unsigned long hundredths = n * 25 / 64;
    const unsigned long rest = n * 25 % 64;
    // Rounds to nearest, and a tie to the even digit. For 0.125, n is 32 and 800 / 64 is 12 rest
    // 32, which stays 0.12; for 0.375, 2400 / 64 is 37 rest 32, which becomes 0.38.
    if (rest > 32 || (rest == 32 && hundredths % 2 == 1)) ++hundredths;
    // signbit also sees a negative zero, so a G of 0 with the negative flag prints as "-0.00".
    if (std::signbit(g)) s += '-';
    AddLong(s, static_cast<long>(hundredths / 100));
    s += '.';
    // Both decimals are written singly to keep a leading zero: 305 gives "3.05".
    s += static_cast<char>('0' + hundredths / 10 % 10);
    s += static_cast<char>('0' + hundredths % 10);
}

namespace {

// An address without a name shows as its number, and NoUnit as a question mark.
void AddUnitLabel(std::string& s, std::uint8_t address) {
    if (address == NoUnit) {
        s += '?';
        return;
    }
    const std::string_view name = UnitName(address);
    if (name.empty()) {
        AddLong(s, address);
    } else {
        s += name;
    }
}

void AddRouteFrom(std::string& s, const Record& r) {
    // Bytes that are no frame name no ends: the wire says which way they went.
    if (r.kind == Kind::Noise || r.kind == Kind::Claim) {
        s += r.direction == Direction::Rx ? "?" : "display";
        return;
    }
    AddUnitLabel(s, r.from);
}

void AddRouteTo(std::string& s, const Record& r) {
    if (r.kind == Kind::Noise || r.kind == Kind::Claim) {
        // Sent by the display, a claim byte goes to the line as a whole and noise to nobody known.
        // Towards the display both end there.
        s += r.direction == Direction::Rx ? "display" : r.kind == Kind::Claim ? "line" : "?";
        return;
    }
    AddUnitLabel(s, r.to);
}

void AddRoute(std::string& s, const Record& r) {
    AddRouteFrom(s, r);
    s += " → ";
    AddRouteTo(s, r);
}

// Must write the same text as KindName, which StatsCounter uses as its key; otherwise descriptions
// and statistics would name one kind differently. It appends straight to s where a number is part
// of the name.
void AddKindName(std::string& s, const Record& r) {
    switch (r.kind) {
    case Kind::Attitude16:
    case Kind::Attitude18: {
        s += r.kind == Kind::Attitude16 ? "attitude 16/" : "attitude 18/";
        // The payload starts at byte 4, as in PayloadOf. A record too short for the sub-format
        // shows 0.
        constexpr std::size_t At = 4 + zeph::AttitudeFields::SubFormat;
        AddLong(s, r.bytes.size() > At ? r.bytes[At] : 0);
        return;
    }
    case Kind::Command:
        s += "command ";
        AddLong(s, r.command);
        s += ' ';
        s += zeph::CommandForms[r.command].name;
        return;
    default: s += KindName(r); return;
    }
}

} // namespace

// This and the three route functions below start from an empty string and hand it to the matching
// helper.
std::string UnitLabel(std::uint8_t address) {
    std::string s;
    AddUnitLabel(s, address);
    return s;
}

std::string RouteFrom(const Record& r) {
    std::string s;
    AddRouteFrom(s, r);
    return s;
}

std::string RouteTo(const Record& r) {
    std::string s;
    AddRouteTo(s, r);
    return s;
}

std::string Route(const Record& r) {
    std::string s;
    AddRoute(s, r);
    return s;
}

std::string KindName(const Record& r) {
    // Short and full heading messages share a name, as do short and full raw ones, so statistics
    // by name add them together.
    switch (r.kind) {
    case Kind::Noise: return "noise";
    case Kind::Claim: return "claim byte";
    case Kind::Fragment: return "fragment";
    case Kind::Ack: return "acknowledge";
    case Kind::HeadingShort:
    case Kind::Heading: return "heading";
    case Kind::HeadingTilt: return "heading + tilt";
    case Kind::RawShort:
    case Kind::Raw: return "raw magnetometer";
    case Kind::RawZ: return "raw magnetometer + Z";
    case Kind::AttitudeShort: return "attitude 7";
    case Kind::Attitude16:
    case Kind::Attitude18: {
        std::string s = r.kind == Kind::Attitude16 ? "attitude 16/" : "attitude 18/";
        constexpr std::size_t At = 4 + zeph::AttitudeFields::SubFormat;
        return s + std::to_string(r.bytes.size() > At ? r.bytes[At] : 0);
    }
    case Kind::AttitudeUndecoded: return "attitude";
    case Kind::UnknownMessage: return "unknown message";
    case Kind::Command:
        return "command " + std::to_string(r.command) + " " + zeph::CommandForms[r.command].name;
    case Kind::UnknownCommand: return "unknown command";
    }
    // Reached only by a value that is none of the kinds above.
    return "?";
}

namespace {

// What the fields say, or what is wrong with the frame.
void AddFieldsMeaning(std::string& s, const Record& r) {
    switch (r.verdict) {
    case Verdict::Noise:
        Add(s, "%zu byte%s between frames", r.bytes.size(), r.bytes.size() == 1 ? "" : "s");
        return;
    case Verdict::CutShort:
        // The length byte is the third, so the expected size is known only from 3 bytes on. It is
        // the body plus 5: three bytes before it, the checksum and the end byte. A length of 16
        // means 21 bytes.
        if (r.bytes.size() >= 3) {
            Add(s, "cut short after %zu of %u bytes", r.bytes.size(), r.bytes[2] + 5u);
        } else {
            Add(s, "cut short after %zu byte%s", r.bytes.size(), r.bytes.size() == 1 ? "" : "s");
        }
        return;
    case Verdict::BadChecksum: {
        // The checksum follows the body, which starts at byte 3: with a length of 5 it is byte 8.
        // It covers bytes 1 and 2 and the body.
        const std::size_t at = 3u + r.bytes[2];
        Add(s, "checksum 0x%02X, should be 0x%02X", r.bytes[at],
            zeph::FrameChecksum(r.bytes[1], r.bytes[2], &r.bytes[3]));
        // What it would have said, for a look at what was spoilt.
        const std::size_t before = s.size();
        s += "; ";
        AddFrameMeaning(s, r);
        // If the kind had nothing to say, the two characters of the separator are taken off again.
        if (s.size() == before + 2) s.resize(before);
        return;
    }
    case Verdict::BodyTooLong:
        // The limit is for the payload, and the body has the id on top of it.
        Add(s, "%u-byte body: the display takes at most %u", r.bytes[2], zeph::RxPayloadSize + 1);
        return;
    default: break;
    }
    // Must come before AddFrameMeaning, which reads the length byte at once and has no words for a
    // claim.
    if (r.kind == Kind::Claim) {
        s += r.direction == Direction::Tx ? "the display takes the line"
                                          : "claim byte: the display drops the byte after it";
        return;
    }
    AddFrameMeaning(s, r);
    // A frame that lacks only its end byte still has all its fields, so they are told as usual and
    // the lack is noted after them.
    if (r.verdict == Verdict::MissingEnd) s += " (no end byte)";
}

// The meaning added to s: the fields', then the wire marks'.
void AddMeaning(std::string& s, const Record& r) {
    const std::size_t from = s.size();
    AddFieldsMeaning(s, r);
    if (!r.marks.empty()) {
        // Compared with the length at entry, since s may already hold the route and kind; marks
        // alone get no separator in front.
        if (s.size() != from) s += "; ";
        s += MarksText(r.marks);
    }
}

} // namespace

std::string Meaning(const Record& r) {
    std::string s;
    AddMeaning(s, r);
    return s;
}

// Appends to s and leaves what is there. Three stray bytes towards the display without marks begin
// "? → display | noise | 3 bytes between frames | " and end with the verdict's name.
void AddDescription(std::string& s, const Record& r) {
    AddRoute(s, r);
    s += " | ";
    AddKindName(s, r);
    // " | " and the meaning, unless it says nothing.
    const std::size_t before = s.size();
    s += " | ";
    AddMeaning(s, r);
    // 3 is the length of " | "; if nothing came after it, it goes, so that no empty column is
    // left.
    if (s.size() == before + 3) s.resize(before);
    s += " | ";
    s += VerdictName(r.verdict);
}

std::string Describe(const Record& r) {
    std::string s;
    AddDescription(s, r);
    return s;
}

} // namespace monitor

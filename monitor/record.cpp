/*
 * Turns the enum values and unit addresses of a record into the words people read, and its kinds
 * into families. The functions keep no state and depend only on their argument. One constant table
 * of units serves both the lookup by address and the list of names, so the two cannot disagree.
 */
#include "monitor/record.h"

#include "link/framing.h"

namespace monitor {

std::string_view DirectionName(Direction d) {
    return d == Direction::Rx ? "rx" : "tx";
}

std::string_view VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Ok: return "ok";
    case Verdict::BadChecksum: return "bad checksum";
    case Verdict::MissingEnd: return "missing end byte";
    case Verdict::BodyTooLong: return "body too long";
    case Verdict::CutShort: return "cut short";
    case Verdict::ForAnotherUnit: return "for another unit";
    case Verdict::Noise: return "noise between frames";
    }
    // Reached only by a value outside the enum, since each verdict returns above. A new verdict
    // needs its own case, or it shows as "?".
    return "?";
}

bool IsBad(Verdict v) {
    return v == Verdict::BadChecksum || v == Verdict::MissingEnd || v == Verdict::BodyTooLong ||
           v == Verdict::CutShort;
}

Family FamilyOf(Kind k) {
    switch (k) {
    case Kind::Noise: return Family::Noise;
    case Kind::Claim: return Family::Claim;
    case Kind::Fragment: return Family::Fragment;
    case Kind::Ack: return Family::Ack;
    case Kind::HeadingShort:
    case Kind::Heading:
    case Kind::HeadingTilt: return Family::Heading;
    case Kind::RawShort:
    case Kind::Raw:
    case Kind::RawZ: return Family::Raw;
    case Kind::AttitudeShort:
    case Kind::Attitude16:
    case Kind::Attitude18:
    case Kind::AttitudeUndecoded: return Family::Attitude;
    case Kind::UnknownMessage: return Family::UnknownMessage;
    case Kind::Command:
    case Kind::UnknownCommand: return Family::Command;
    }
    // The same fallback as for the verdicts: all 17 kinds are handled above.
    return Family::UnknownMessage;
}

namespace {
// NamedUnits hands this table out as it stands, so its order is the order a list shows.
constexpr NamedUnit Units[] = {
    {zeph::AttitudeAddress, "attitude sensor"},
    {zeph::CompassAddress, "compass sensor"},
    {zeph::DisplayAddress, "display"},
    {zeph::BroadcastAddress, "broadcast"},
};
} // namespace

std::string_view UnitName(std::uint8_t address) {
    for (const NamedUnit& u : Units)
        if (u.address == address) return u.name;
    return {};
}

std::span<const NamedUnit> NamedUnits() {
    return Units;
}

} // namespace monitor

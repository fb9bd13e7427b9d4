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
    return "?";
}

bool IsBad(Verdict v) {
    return v == Verdict::BadChecksum || v == Verdict::MissingEnd || v == Verdict::BodyTooLong ||
           v == Verdict::CutShort;
}

std::string_view UnitName(std::uint8_t address) {
    switch (address) {
    case zeph::AttitudeAddress: return "attitude sensor";
    case zeph::CompassAddress: return "compass sensor";
    case zeph::DisplayAddress: return "display";
    case zeph::BroadcastAddress: return "broadcast";
    default: return {};
    }
}

} // namespace monitor

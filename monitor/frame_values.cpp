/*
 * Turns a record's raw bytes into numbers: PayloadOf finds the payload within the frame, and the
 * two readers check the record's kind before taking fields from it. A wrong kind returns false and
 * leaves the output untouched.
 */
#include "monitor/frame_values.h"

#include <algorithm>

#include "link/commands.h"
#include "link/message_forms.h"

namespace monitor {

Payload PayloadOf(const Record& r) {
    if (r.bytes.size() < 5) return {};
    // The length byte counts the id as well, so the payload is one shorter. A record of 10 bytes
    // whose length byte is 16 gives min(16, 7) - 1 = 6.
    const std::size_t body = std::min<std::size_t>(r.bytes[2], r.bytes.size() - 3);
    return {&r.bytes[4], body - 1};
}

bool ReadAttitude(const Record& r, AttitudeValues& v) {
    if (r.kind != Kind::Attitude16 && r.kind != Kind::Attitude18) return false;
    using F = zeph::AttitudeFields;
    const Payload p = PayloadOf(r);
    long bank = p.Field16(F::Bank);
    long pitch = p.Field16(F::Pitch);
    long heading = p.Field16(F::Heading);
    // Scaling works on the unsigned field, before the sign conversion, and truncates: 123 becomes
    // 12.
    if (p.Byte(F::SubFormat) == zeph::TenthsSubFormat) {
        // Tenths of a degree.
        bank /= 10;
        pitch /= 10;
        heading /= 10;
    }
    v.bank = zeph::SensorSigned16(static_cast<zeph::i32>(bank));
    v.pitch = zeph::SensorSigned16(static_cast<zeph::i32>(pitch));
    v.slip = zeph::SensorSigned8(static_cast<zeph::i32>(p.Byte(F::Slip)));
    v.flags = static_cast<std::uint8_t>(p.Byte(F::Status));
    // The field is a magnitude in 1/256 g and the sign comes from v.flags, which must be set
    // first: 384 gives 1.5 or -1.5.
    v.g = static_cast<double>(p.Field16(F::GForce)) / 256.0 *
          ((v.flags & zeph::AttitudeNegativeG) != 0 ? -1 : 1);
    v.heading = heading;
    v.hasTurnRate = r.kind == Kind::Attitude18;
    v.turnRate = v.hasTurnRate ? zeph::SensorSigned16(static_cast<zeph::i32>(p.Field16(F::TurnRate))) : 0;
    return true;
}

bool ReadHeading(const Record& r, long& heading) {
    if (r.kind != Kind::Heading && r.kind != Kind::HeadingTilt) return false;
    heading = PayloadOf(r).Field16(zeph::HeadingFields::Heading);
    return true;
}

} // namespace monitor

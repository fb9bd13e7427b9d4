// The four messages of the sensors and what each sets in the instrument.
//
// A message is decoded only as far as its own body reaches: a field past the
// end of the body would be a byte left in RxPayload by an earlier frame.
//   heading message: shorter than 3 bytes (no heading) is ignored; 3 bytes
//     sets the heading and keeps TiltComp;
//   raw data: shorter than 13 bytes is ignored;
//   7-byte attitude message: bank and pitch only; Slip and AttitudeFlags
//     keep their values.
#include "core/heading.h"
#include "core/state.h"
#include "link/calibration_progress.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/message_forms.h"

namespace zeph {
namespace {

i32 Field16(u32 at) {
    return RxPayload[at] | (RxPayload[at + 1] << 8);
}

// A received heading adds the variation; the simulated one takes it off.
void SetReceivedHeading(i32 h) {
    Heading = ShownHeading(h, Variation);
}

void CompassHeading() {
    if (RxLength < HeadingForm.length) return;
    SetReceivedHeading(Field16(HeadingFields::Heading));
    if (RxLength >= HeadingTiltForm.length) TiltComp = RxPayload[HeadingFields::TiltMode];
    CompassTimeout = 5;
    CompassValid = 1;
    HeadingFromCompass = 1;
    CompassMsgReceived = 1;
    CountCalibrationHeading();
}

void CompassRaw() {
    if (RxLength < RawForm.length) return;
    CalEwMax = Field16(RawFields::EwMax);
    CalEwMin = Field16(RawFields::EwMin);
    CalNsMax = Field16(RawFields::NsMax);
    CalNsMin = Field16(RawFields::NsMin);
    CalEw = Field16(RawFields::Ew);
    CalNs = Field16(RawFields::Ns);
    if (RxLength == RawZForm.length) {
        CalZMax = Field16(RawFields::ZMax);
        CalZMin = Field16(RawFields::ZMin);
        CalZ = Field16(RawFields::Z);
    }
    CompassTimeout = 5;
    CompassValid = 1;
    CalDataReceived = 1;
}

void ShortAttitude() {
    AttitudeFormat = 0;
    Bank = Field16(ShortAttitudeFields::Bank);
    Pitch = Field16(ShortAttitudeFields::Pitch);
    Pitch = Pitch - PitchTrim;
}

void FullAttitude() {
    const u8 subFormat = RxPayload[AttitudeFields::SubFormat];
    Bank = Field16(AttitudeFields::Bank);
    Pitch = Field16(AttitudeFields::Pitch);
    Slip = RxPayload[AttitudeFields::Slip];
    GForceRaw = Field16(AttitudeFields::GForce);
    AttitudeFlags = RxPayload[AttitudeFields::Status];
    if (HeadingFromCompass == 0) {
        i32 h = Field16(AttitudeFields::Heading);
        if (subFormat == TenthsSubFormat) h = h / 10;
        SetReceivedHeading(h);
        CompassTimeout = 5;
        CompassValid = 1;
    }
    if (RxLength == AttitudeForm.length) {
        AttitudeFormat = 1;
    } else {
        AttitudeFormat = 2;
        TurnRate = SensorSigned16(Field16(AttitudeFields::TurnRate));
    }
    if (subFormat == TenthsSubFormat) {
        // Tenths of a degree. The quotients are never sign-converted: that
        // is how the sensors' tenths are read.
        Pitch = Pitch / 10;
        Bank = Bank / 10;
    }
    Pitch = SensorSigned16(Pitch);
    Bank = SensorSigned16(Bank);
    Slip = SensorSigned8(Slip);
    Pitch = Pitch - PitchTrim;
}

void Attitude() {
    if (RxLength == ShortAttitudeForm.length) {
        ShortAttitude();
    } else if (RxLength == AttitudeForm.length || RxLength == AttitudeTurnForm.length) {
        if (DecodedSubFormat(RxPayload[AttitudeFields::SubFormat])) FullAttitude();
    }
    AttitudeValid = 1;
}

} // namespace

i32 SensorSigned16(i32 value) {
    return value > 32767 ? value - 65535 : value;
}
i32 SensorSigned8(i32 value) {
    return value > 127 ? value - 255 : value;
}

void HandleMessage() {
    switch (RxMessageId) {
    case MsgAck: AckReceived = 1; break;
    case MsgCompassHeading: CompassHeading(); break;
    case MsgCompassRaw: CompassRaw(); break;
    case MsgAttitude: Attitude(); break;
    default: break;
    }
}

} // namespace zeph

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

namespace zeph {
namespace {

// Payload bytes in the frame just received.
u32 PayloadLength() {
    return RxLength > 0 ? static_cast<u32>(RxLength) - 1 : 0;
}

i32 Field16(u32 at) {
    return RxPayload[at] | (RxPayload[at + 1] << 8);
}

// A received heading adds the variation; the simulated one takes it off.
void SetReceivedHeading(i32 h) {
    Heading = ShownHeading(h, Variation);
}

void CompassHeading() {
    if (PayloadLength() < 2) return;
    SetReceivedHeading(Field16(0));
    if (PayloadLength() >= 3) TiltComp = RxPayload[2];
    CompassTimeout = 5;
    CompassValid = 1;
    HeadingFromCompass = 1;
    CompassMsgReceived = 1;
    CountCalibrationHeading();
}

void CompassRaw() {
    if (RxLength < 13) return;
    CalEwMax = Field16(0);
    CalEwMin = Field16(2);
    CalNsMax = Field16(4);
    CalNsMin = Field16(6);
    CalEw = Field16(8);
    CalNs = Field16(10);
    if (RxLength == 19) {
        CalZMax = Field16(12);
        CalZMin = Field16(14);
        CalZ = Field16(16);
    }
    CompassTimeout = 5;
    CompassValid = 1;
    CalDataReceived = 1;
}

void ShortAttitude() {
    AttitudeFormat = 0;
    Bank = Field16(0);
    Pitch = Field16(2);
    Pitch = Pitch - PitchTrim;
}

void FullAttitude() {
    const u8 subFormat = RxPayload[0];
    Bank = Field16(1);
    Pitch = Field16(3);
    Slip = RxPayload[7];
    GForceRaw = Field16(8);
    AttitudeFlags = RxPayload[10];
    if (HeadingFromCompass == 0) {
        i32 h = Field16(11);
        if (subFormat == 5) h = h / 10;
        SetReceivedHeading(h);
        CompassTimeout = 5;
        CompassValid = 1;
    }
    if (RxLength == 16) {
        AttitudeFormat = 1;
    } else {
        AttitudeFormat = 2;
        TurnRate = SensorSigned16(Field16(15));
    }
    if (subFormat == 5) {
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
    if (RxLength == 7) {
        ShortAttitude();
    } else if (RxLength == 16 || RxLength == 18) {
        const u8 subFormat = RxPayload[0];
        if (subFormat == 0 || subFormat == 4 || subFormat == 5) FullAttitude();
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

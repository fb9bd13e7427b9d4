// The twenty command kinds: which sensor each goes to and its body.
#include "link/commands.h"

#include "link/command_forms.h"
#include "link/framing.h"

namespace zeph {
const CommandForm CommandForms[CommandKinds] = {
    {CompassAddress, CompassCommand, 1, {1, 0}, CommandArgs::None},    // 0 clear deviation calibration
    {CompassAddress, CompassCommand, 1, {2, 0}, CommandArgs::None},    // 1 start deviation calibration
    {CompassAddress, CompassCommand, 1, {3, 0}, CommandArgs::None},    // 2 end it (DONE key)
    {CompassAddress, CompassCommand, 1, {4, 0}, CommandArgs::None},    // 3 end it (push button)
    {CompassAddress, CompassCommand, 1, {5, 0}, CommandArgs::None},    // 4
    {CompassAddress, CompassCommand, 0, {0, 0}, CommandArgs::AB},      // 5
    {CompassAddress, CompassCommand, 1, {10, 0}, CommandArgs::A},      // 6 tilt compensation
    {CompassAddress, CompassCommand, 2, {21, 0}, CommandArgs::None},   // 7 align north
    {CompassAddress, CompassCommand, 2, {21, 1}, CommandArgs::None},   // 8 align south
    {CompassAddress, CompassCommand, 2, {21, 2}, CommandArgs::None},   // 9 align east
    {CompassAddress, CompassCommand, 2, {21, 3}, CommandArgs::None},   // 10 align west
    {CompassAddress, CompassCommand, 2, {21, 4}, CommandArgs::None},   // 11 clear alignment
    {AttitudeAddress, AttitudeCommand, 1, {9, 0}, CommandArgs::AB},    // 12 bump factor
    {AttitudeAddress, AttitudeCommand, 1, {16, 0}, CommandArgs::AB},   // 13 slew factor
    {AttitudeAddress, AttitudeCommand, 1, {12, 0}, CommandArgs::None}, // 14
    {AttitudeAddress, AttitudeCommand, 1, {17, 0}, CommandArgs::A},    // 15
    {AttitudeAddress, AttitudeCommand, 1, {12, 0}, CommandArgs::None}, // 16 range reset
    {AttitudeAddress, AttitudeCommand, 1, {6, 0}, CommandArgs::AA},    // 17 turn and bank source
    {CompassAddress, CompassCommand, 1, {50, 0}, CommandArgs::None},   // 18 start in-flight calibration
    {CompassAddress, CompassCommand, 1, {51, 0}, CommandArgs::None},   // 19 stop in-flight calibration
};

void SendCommand(u8 kind, u8 a, u8 b) {
    if (kind >= CommandKinds) return;
    const CommandForm& form = CommandForms[kind];
    u8 n = 0;
    TxBody[n++] = form.group;
    for (u8 i = 0; i < form.fixedCount; ++i)
        TxBody[n++] = form.fixed[i];
    switch (form.args) {
    case CommandArgs::None: break;
    case CommandArgs::AB:
        TxBody[n++] = a;
        TxBody[n++] = b;
        break;
    case CommandArgs::A: TxBody[n++] = a; break;
    case CommandArgs::AA:
        TxBody[n++] = a;
        TxBody[n++] = a;
        break;
    }
    TxAddress = form.address;
    TxLength = n;
    SendPacket();
}

} // namespace zeph

// The twenty command kinds: which sensor each goes to and its body.
#include "link/commands.h"

#include "link/command_forms.h"
#include "link/framing.h"

namespace zeph {
constexpr CommandForm CommandForms[CommandKinds] = {
    {CmdClearDevCal, CompassAddress, CompassCommand, 1, {1, 0}, CommandArgs::None},
    {CmdStartDevCal, CompassAddress, CompassCommand, 1, {2, 0}, CommandArgs::None},
    {CmdEndDevCalByDoneKey, CompassAddress, CompassCommand, 1, {3, 0}, CommandArgs::None},
    {CmdEndDevCalByPush, CompassAddress, CompassCommand, 1, {4, 0}, CommandArgs::None},
    {CmdCompassKind4, CompassAddress, CompassCommand, 1, {5, 0}, CommandArgs::None},
    {CmdCompassKind5, CompassAddress, CompassCommand, 0, {0, 0}, CommandArgs::AB},
    {CmdTiltComp, CompassAddress, CompassCommand, 1, {10, 0}, CommandArgs::A},
    {CmdAlignNorth, CompassAddress, CompassCommand, 2, {21, 0}, CommandArgs::None},
    {CmdAlignSouth, CompassAddress, CompassCommand, 2, {21, 1}, CommandArgs::None},
    {CmdAlignEast, CompassAddress, CompassCommand, 2, {21, 2}, CommandArgs::None},
    {CmdAlignWest, CompassAddress, CompassCommand, 2, {21, 3}, CommandArgs::None},
    {CmdClearAlignment, CompassAddress, CompassCommand, 2, {21, 4}, CommandArgs::None},
    {CmdBumpFactor, AttitudeAddress, AttitudeCommand, 1, {9, 0}, CommandArgs::AB},
    {CmdSlewFactor, AttitudeAddress, AttitudeCommand, 1, {16, 0}, CommandArgs::AB},
    {CmdAttitudeKind14, AttitudeAddress, AttitudeCommand, 1, {12, 0}, CommandArgs::None},
    {CmdAttitudeKind15, AttitudeAddress, AttitudeCommand, 1, {17, 0}, CommandArgs::A},
    {CmdRangeReset, AttitudeAddress, AttitudeCommand, 1, {12, 0}, CommandArgs::None},
    {CmdTurnBankSource, AttitudeAddress, AttitudeCommand, 1, {6, 0}, CommandArgs::AA},
    {CmdStartInFlightCal, CompassAddress, CompassCommand, 1, {50, 0}, CommandArgs::None},
    {CmdStopInFlightCal, CompassAddress, CompassCommand, 1, {51, 0}, CommandArgs::None},
};

namespace {
constexpr bool InKindOrder() {
    for (u8 i = 0; i < CommandKinds; ++i) {
        if (CommandForms[i].kind != i) return false;
    }
    return true;
}
static_assert(InKindOrder(), "each kind's form stands at its number");
} // namespace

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

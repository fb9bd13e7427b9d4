// The twenty command kinds: which sensor each goes to, its body and its name.
#include "link/commands.h"

#include "link/command_forms.h"
#include "link/framing.h"

namespace zeph {
// One row a kind: its form, then its name.
// clang-format off
constexpr CommandForm CommandForms[CommandKinds] = {
    {CmdClearDevCal, CompassAddress, CompassCommand, 1, {1, 0}, CommandArgs::None,
     "clear deviation calibration"},
    {CmdStartDevCal, CompassAddress, CompassCommand, 1, {2, 0}, CommandArgs::None,
     "start deviation calibration"},
    {CmdEndDevCalByDoneKey, CompassAddress, CompassCommand, 1, {3, 0}, CommandArgs::None,
     "end deviation calibration (DONE key)"},
    {CmdEndDevCalByPush, CompassAddress, CompassCommand, 1, {4, 0}, CommandArgs::None,
     "end deviation calibration (push button)"},
    {CmdCompassKind4, CompassAddress, CompassCommand, 1, {5, 0}, CommandArgs::None,
     "compass command 5"},
    {CmdCompassKind5, CompassAddress, CompassCommand, 0, {0, 0}, CommandArgs::AB,
     "compass command with two arguments"},
    {CmdTiltComp, CompassAddress, CompassCommand, 1, {10, 0}, CommandArgs::A,
     "tilt compensation"},
    {CmdAlignNorth, CompassAddress, CompassCommand, 2, {21, 0}, CommandArgs::None,
     "align SET NORTH"},
    {CmdAlignSouth, CompassAddress, CompassCommand, 2, {21, 1}, CommandArgs::None,
     "align SET SOUTH"},
    {CmdAlignEast, CompassAddress, CompassCommand, 2, {21, 2}, CommandArgs::None,
     "align SET EAST"},
    {CmdAlignWest, CompassAddress, CompassCommand, 2, {21, 3}, CommandArgs::None,
     "align SET WEST"},
    {CmdClearAlignment, CompassAddress, CompassCommand, 2, {21, 4}, CommandArgs::None,
     "align CLR ALIGNMENT"},
    {CmdBumpFactor, AttitudeAddress, AttitudeCommand, 1, {9, 0}, CommandArgs::AB,
     "bump factor"},
    {CmdSlewFactor, AttitudeAddress, AttitudeCommand, 1, {16, 0}, CommandArgs::AB,
     "slew factor"},
    {CmdAttitudeKind14, AttitudeAddress, AttitudeCommand, 1, {12, 0}, CommandArgs::None,
     "attitude command 12"},
    {CmdAttitudeKind15, AttitudeAddress, AttitudeCommand, 1, {17, 0}, CommandArgs::A,
     "attitude command 17"},
    {CmdRangeReset, AttitudeAddress, AttitudeCommand, 1, {12, 0}, CommandArgs::None,
     "range reset"},
    {CmdTurnBankSource, AttitudeAddress, AttitudeCommand, 1, {6, 0}, CommandArgs::AA,
     "turn and bank source"},
    {CmdStartInFlightCal, CompassAddress, CompassCommand, 1, {50, 0}, CommandArgs::None,
     "start in-flight calibration"},
    {CmdStopInFlightCal, CompassAddress, CompassCommand, 1, {51, 0}, CommandArgs::None,
     "stop in-flight calibration"},
};
// clang-format on

namespace {
// SendCommand takes a kind as an index into the table and CommandKindOf returns an index as a
// kind. Both hold only while each row stands at its own number, so a misplaced row stops the build
// here.
constexpr bool InKindOrder() {
    for (u8 i = 0; i < CommandKinds; ++i) {
        if (CommandForms[i].kind != i) return false;
    }
    return true;
}
static_assert(InKindOrder(), "each kind's form stands at its number");
} // namespace

// Compass body {52, 21, 1} of length 3, all known: kind 5 fits first with no fixed bytes, then
// kind 8 matches both of its own and wins. With only {52, 21} known, kinds 7 to 11 all fit and the
// last, 11, is returned.
i32 CommandKindOf(u8 address, const u8* body, u32 length, u32 have) {
    i32 best = -1;
    // Below any fixedCount, so that kind 5, which has no fixed bytes, can be taken as a match.
    i32 bestFixed = -1;
    for (u8 k = 0; k < CommandKinds; ++k) {
        const CommandForm& form = CommandForms[k];
        if (form.address != address || form.group != body[0] || CommandBodyLength(form) != length) continue;
        bool fits = true;
        // Bytes from `have` on are not read; a fixed byte that has not come yet counts as fitting.
        for (u32 i = 0; i < form.fixedCount && 1 + i < have; ++i)
            fits = fits && body[1 + i] == form.fixed[i];
        // With >= a later row wins a tie, so the order of the table decides between kinds of the
        // same bytes.
        if (fits && form.fixedCount >= bestFixed) {
            best = k;
            bestFixed = form.fixedCount;
        }
    }
    return best;
}

// Lays the body out as group, fixed bytes, then arguments. Kind 12 with a 44 and b 1 gives {53, 9,
// 44, 1}, length 4; kind 17 with a 4 gives {53, 6, 4, 4} and ignores b. The length comes out as
// CommandBodyLength tells it, which is how CommandKindOf finds the kind again.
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
    // SendPacket takes no arguments: address, length and body must all stand in the transmit
    // globals before the call. A second command overwrites the body of the first.
    TxAddress = form.address;
    TxLength = n;
    SendPacket();
}

} // namespace zeph

// The twenty command kinds: which sensor each goes to and its body.
#include "link/commands.h"

#include "link/framing.h"

namespace zeph {
namespace {

// How a kind fills the body bytes after its fixed ones.
enum class Args : u8 {
    None, // fixed bytes only
    AB,   // then a, b
    A,    // then a
    AA,   // then a twice
};

struct CommandForm {
    u8 address;
    u8 group;
    u8 fixedCount; // fixed bytes after the group byte
    u8 fixed[2];
    Args args;
};

constexpr CommandForm CommandForms[CommandKinds] = {
    {CompassAddress, CompassCommand, 1, {1, 0}, Args::None},    // 0 clear deviation calibration
    {CompassAddress, CompassCommand, 1, {2, 0}, Args::None},    // 1 start deviation calibration
    {CompassAddress, CompassCommand, 1, {3, 0}, Args::None},    // 2 end it (DONE key)
    {CompassAddress, CompassCommand, 1, {4, 0}, Args::None},    // 3 end it (push button)
    {CompassAddress, CompassCommand, 1, {5, 0}, Args::None},    // 4
    {CompassAddress, CompassCommand, 0, {0, 0}, Args::AB},      // 5
    {CompassAddress, CompassCommand, 1, {10, 0}, Args::A},      // 6 tilt compensation
    {CompassAddress, CompassCommand, 2, {21, 0}, Args::None},   // 7 align north
    {CompassAddress, CompassCommand, 2, {21, 1}, Args::None},   // 8 align south
    {CompassAddress, CompassCommand, 2, {21, 2}, Args::None},   // 9 align east
    {CompassAddress, CompassCommand, 2, {21, 3}, Args::None},   // 10 align west
    {CompassAddress, CompassCommand, 2, {21, 4}, Args::None},   // 11 clear alignment
    {AttitudeAddress, AttitudeCommand, 1, {9, 0}, Args::AB},    // 12 bump factor
    {AttitudeAddress, AttitudeCommand, 1, {16, 0}, Args::AB},   // 13 slew factor
    {AttitudeAddress, AttitudeCommand, 1, {12, 0}, Args::None}, // 14
    {AttitudeAddress, AttitudeCommand, 1, {17, 0}, Args::A},    // 15
    {AttitudeAddress, AttitudeCommand, 1, {12, 0}, Args::None}, // 16 range reset
    {AttitudeAddress, AttitudeCommand, 1, {6, 0}, Args::AA},    // 17 turn and bank source
    {CompassAddress, CompassCommand, 1, {50, 0}, Args::None},   // 18 start in-flight calibration
    {CompassAddress, CompassCommand, 1, {51, 0}, Args::None},   // 19 stop in-flight calibration
};

} // namespace

void SendCommand(u8 kind, u8 a, u8 b) {
    if (kind >= CommandKinds) return;
    const CommandForm& form = CommandForms[kind];
    u8 n = 0;
    TxBody[n++] = form.group;
    for (u8 i = 0; i < form.fixedCount; ++i)
        TxBody[n++] = form.fixed[i];
    switch (form.args) {
    case Args::None: break;
    case Args::AB:
        TxBody[n++] = a;
        TxBody[n++] = b;
        break;
    case Args::A: TxBody[n++] = a; break;
    case Args::AA:
        TxBody[n++] = a;
        TxBody[n++] = a;
        break;
    }
    TxAddress = form.address;
    TxLength = n;
    SendPacket();
}

} // namespace zeph

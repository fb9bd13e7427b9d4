// The layout of the twenty command kinds: which sensor each goes to and how
// its body is made. SendCommand builds frames from this table; the link
// monitor reads frames back with it.
#pragma once

#include "base/types.h"
#include "link/commands.h"

namespace zeph {

// How a kind fills the body bytes after its fixed ones.
enum class CommandArgs : u8 {
    None, // fixed bytes only
    AB,   // then a, b
    A,    // then a
    AA,   // then a twice
};

struct CommandForm {
    CommandKind kind; // its place in the table
    u8 address;
    u8 group;      // CompassCommand or AttitudeCommand
    u8 fixedCount; // fixed bytes after the group byte
    u8 fixed[2];
    CommandArgs args;
};

extern const CommandForm CommandForms[CommandKinds];

// The body length of a kind's frame, group byte included.
constexpr u8 CommandBodyLength(const CommandForm& form) {
    const u8 argBytes = form.args == CommandArgs::None ? 0 : form.args == CommandArgs::A ? 1 : 2;
    return static_cast<u8>(1 + form.fixedCount + argBytes);
}

} // namespace zeph

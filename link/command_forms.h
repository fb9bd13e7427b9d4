// The layout of the twenty command kinds: which sensor each goes to, how its
// body is made, and what it is called. SendCommand builds frames from this
// table; the link monitor and the simulated sensors read frames back with it
// and name them by it. The field's analysers (tools/wireshark/zeph.lua,
// tools/sigrok/zeph/pd.py) hold a copy, checked against this one by
// line/tests/analyser_tables_test.cpp.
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
    const char* name; // in words, as the monitor shows it: "bump factor"
};

extern const CommandForm CommandForms[CommandKinds];

// The body length of a kind's frame, group byte included.
constexpr u8 CommandBodyLength(const CommandForm& form) {
    const u8 argBytes = form.args == CommandArgs::None ? 0 : form.args == CommandArgs::A ? 1 : 2;
    return static_cast<u8>(1 + form.fixedCount + argBytes);
}

// The command kind whose layout a body of `length` bytes fits, of which the
// first `have` (at least the group byte) are known, or -1. The most fixed
// bytes win (kind 5 takes any two arguments); of kinds with the same bytes
// the later one, the one a page sends (16 rather than 14).
i32 CommandKindOf(u8 address, const u8* body, u32 length, u32 have);

} // namespace zeph

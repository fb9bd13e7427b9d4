// A table of every state variable by its name, made from core/state_list.inc, for hosts that print or
// compare the instrument's state (the bench) and for ResetAllState.
#pragma once

#include "base/types.h"

namespace zeph {

enum class StateKind : u8 { U8, I32, Page };

// What power-on does to a variable (see core/state_list.inc).
enum class PowerOnRule : u8 { Kept, Default, BeforeSplash, AfterSplash, EveryFrame, Scratch };

struct StateVariable {
    const char* name;
    StateKind kind;
    void* address;
    u32 count;   // elements; more than 1 for the byte arrays
    bool listed; // printed by "print state" (the frame buffer is not)
    PowerOnRule powerOn;
};

extern const StateVariable StateVariables[];
extern const u32 StateVariableCount;

// Range-for over the table.
struct StateVariableList {
    const StateVariable* begin() const { return StateVariables; }
    const StateVariable* end() const { return StateVariables + StateVariableCount; }
};
inline constexpr StateVariableList AllStateVariables{};

// Finds a variable by its exact name; nullptr when there is none.
const StateVariable* FindStateVariable(const char* name);

// One value of a variable (element index of an array) as the hosts show it:
// a page routine's name, or the number in decimal. A number is written into
// out; the text returned is out or a name from the page table.
inline constexpr u32 StateValueTextSize = 12; // "-2147483648" and its end
const char* StateValueText(const StateVariable& variable, u32 index, char (&out)[StateValueTextSize]);

struct PageName {
    PageRoutine page;
    const char* name;
};

// The page table: every page routine with its name, in the unit's order.
extern const PageName PageNames[];
extern const u32 PageNameCount;

// The name of a page routine, "none" for no page, "unknown" for a routine
// missing from the table.
const char* PageRoutineName(PageRoutine page);
// The page routine of a name; false when the name is unknown ("none" gives nullptr).
bool FindPageRoutine(const char* name, PageRoutine* page);

} // namespace zeph

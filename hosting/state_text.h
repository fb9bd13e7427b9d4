// State variables as the bench prints them, Name=value, bytes as upper-case
// hex (monitor/hex_text.h); expect compares against the same texts, and a
// session the window records is checked by them.
#pragma once

#include <string>

#include "unit/state_table.h"

namespace zeph::hosting {

// The value alone: decimal numbers, page names, or hex bytes for byte arrays.
std::string ValueText(const StateVariable& variable);
// "Name=value".
std::string VariableText(const StateVariable& variable);
// Every variable that print state lists, one "Name=value" line each.
std::string StateText();

} // namespace zeph::hosting

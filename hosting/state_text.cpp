/*
 * Builds state text from the inside out: StateText joins the lines of VariableText, which puts the
 * name before the value from ValueText.
 */
#include "hosting/state_text.h"

#include "monitor/hex_text.h"

namespace zeph::hosting {

std::string ValueText(const StateVariable& variable) {
    // A single U8 goes on to StateValueText below, so only arrays of bytes become hex; other
    // arrays are elements with spaces between.
    if (variable.kind == StateKind::U8 && variable.count > 1)
        return monitor::HexBytes(static_cast<const u8*>(variable.address), variable.count);
    std::string text;
    char number[StateValueTextSize];
    for (u32 i = 0; i < variable.count; ++i) {
        if (i > 0) text += ' ';
        text += StateValueText(variable, i, number);
    }
    return text;
}

std::string VariableText(const StateVariable& variable) {
    return std::string(variable.name) + "=" + ValueText(variable);
}

std::string StateText() {
    std::string text;
    for (const StateVariable& v : AllStateVariables) {
        if (!v.listed) continue;
        text += VariableText(v);
        text += '\n';
    }
    return text;
}

} // namespace zeph::hosting

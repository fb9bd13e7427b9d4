/*
 * Builds the shown form in one pass over the bytes that are kept, escaping as it goes, and adds
 * the length note last.
 */
#include "cli/message_text.h"

namespace zeph::cli {

std::string Shown(std::string_view text, std::size_t most) {
    static const char Hex[] = "0123456789abcdef";
    const std::size_t shown = text.size() > most ? most : text.size();
    std::string out;
    out.reserve(shown + 32);
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, since a negative char such as 0xff would make c >> 4 a bad index into Hex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace zeph::cli

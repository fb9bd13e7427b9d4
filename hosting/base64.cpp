/*
 * Encodes bytes three at a time into four characters of the standard alphabet, with '=' filling up
 * a last group of one or two bytes.
 */
#include "hosting/base64.h"

namespace zeph::hosting {

std::string Base64(std::string_view bytes) {
    std::string out;
    AppendBase64(out, bytes);
    return out;
}

void AppendBase64(std::string& out, std::string_view bytes) {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t at = out.size();
    // Sized once and then filled through a pointer: 4 bytes take (4 + 2) / 3 * 4 = 8 characters,
    // no bytes take 0.
    out.resize(at + (bytes.size() + 2) / 3 * 4);
    char* to = out.data() + at;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
        *to++ = Digits[(v >> 18) & 63];
        *to++ = Digits[(v >> 12) & 63];
        *to++ = n > 1 ? Digits[(v >> 6) & 63] : '=';
        *to++ = n > 2 ? Digits[v & 63] : '=';
    }
}

} // namespace zeph::hosting

/*
 * Turns a line typed by a user into the bytes to send. ParseSendText hands the line to ParseForm,
 * which chooses by the first word: frame and badframe go on to ParseFrame and FrameBytes, send and
 * plain hex to ParseHexText, and burst parses the form behind the count by calling ParseForm once
 * more. A failure returns false with the reason in error, and the caller's bytes are then left as
 * they were.
 */
#include "monitor/send_text.h"

#include <charconv>
#include <vector>

#include "cli/message_text.h"
#include "link/framing.h"
#include "monitor/hex_text.h"

namespace monitor {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first word of text and what follows it, without the spaces between.
std::string_view FirstWord(std::string_view text, std::string_view& rest) {
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !IsSpace(text[end]))
        ++end;
    // The rest still begins with the space after the word, and the next call skips it. text is a
    // view passed by value, so a caller may pass one variable as both text and rest, as
    // ParseHexText does.
    rest = text.substr(end);
    return text.substr(start, end - start);
}

constexpr const char* Forms = "hex bytes, send HEX..., frame ADDR B..., badframe ADDR B... or burst N FORM";

// The first hex byte is the address and the others are the body: "frame E5 32 2C" gives address E5
// and body 32 2C. An address alone makes a frame with an empty body.
bool ParseFrame(std::string_view word, std::string_view rest, Bytes& bytes, std::string& error) {
    Bytes hex;
    if (!ParseHexText(rest, hex, error)) {
        error = std::string(word) + ": " + error;
        return false;
    }
    if (hex.empty()) {
        error = std::string(word) + " needs the address and the body: " + std::string(word) + " ADDR B...";
        return false;
    }
    // The check for empty above keeps this unsigned subtraction from wrapping. FrameBytes passes
    // the body length on as one byte, so a body of 256 would be cut to length 0.
    if (hex.size() - 1 > 255) {
        error = std::string(word) + ": a frame body holds at most 255 bytes, not " +
                std::to_string(hex.size() - 1);
        return false;
    }
    bytes = FrameBytes(hex[0], Bytes(hex.begin() + 1, hex.end()), word == "badframe");
    return true;
}

bool ParseForm(std::string_view text, bool inBurst, Bytes& bytes, std::string& error) {
    std::string_view rest;
    const std::string_view word = FirstWord(text, rest);
    if (word.empty()) {
        error =
            inBurst ? "burst N needs what to send: burst N FORM" : "nothing to send: " + std::string(Forms);
        return false;
    }
    if (word == "frame" || word == "badframe") return ParseFrame(word, rest, bytes, error);
    if (word == "send") {
        if (!ParseHexText(rest, bytes, error)) {
            error = "send: " + error;
            return false;
        }
        // ParseHexText takes blank text as success with no bytes, so a bare "send" has to be
        // caught here.
        if (bytes.empty()) error = "send needs the bytes: send HEX...";
        return !bytes.empty();
    }
    if (word == "burst") {
        if (inBurst) {
            error = "a burst cannot hold a burst";
            return false;
        }
        std::string_view form;
        const std::string_view count = FirstWord(rest, form);
        int n = 0;
        // from_chars stops at the first character that is no digit, so "3x" parses as 3 and is
        // refused because end falls short of the word's end. A number too large for an int comes
        // back as a problem, and "0" or "-2" fails the range check.
        const auto [end, problem] = std::from_chars(count.data(), count.data() + count.size(), n);
        if (count.empty() || problem != std::errc{} || end != count.data() + count.size() || n < 1 ||
            n > MaxBurst) {
            error =
                "burst '" + zeph::cli::Shown(count) + "': the count must be 1.." + std::to_string(MaxBurst);
            return false;
        }
        Bytes one;
        // With inBurst set, a second burst is refused, so the recursion goes one level deep at
        // most.
        if (!ParseForm(form, true, one, error)) return false;
        // The count alone does not bound the total: 1000 copies of 65 bytes make 65000 and pass,
        // while 1000 of 66 make 66000 and are refused.
        if (one.size() * static_cast<std::size_t>(n) > MaxSendBytes) {
            error = "burst " + std::to_string(n) + " of " + std::to_string(one.size()) + " bytes: at most " +
                    std::to_string(MaxSendBytes) + " bytes are sent at once";
            return false;
        }
        bytes.clear();
        for (int i = 0; i < n; ++i)
            bytes.insert(bytes.end(), one.begin(), one.end());
        return true;
    }
    // The whole text is parsed, not rest, because the first word is already data here.
    if (!ParseHexText(text, bytes, error)) {
        error += "; a line is " + std::string(Forms);
        return false;
    }
    return true;
}

} // namespace

bool ParseHexText(std::string_view text, Bytes& bytes, std::string& error) {
    Bytes out;
    std::string_view rest = text;
    for (std::string_view word = FirstWord(rest, rest); !word.empty(); word = FirstWord(rest, rest)) {
        // Two hex digits a byte, however many bytes the word runs to.
        bool whole = word.size() % 2 == 0;
        // A word of odd length skips this loop, and a bad pair ends it. "E50A" gives E5, then 0A.
        for (std::size_t i = 0; whole && i < word.size(); i += 2) {
            std::uint8_t b = 0;
            whole = ParseHexByte(word.substr(i, 2), b);
            out.push_back(b);
        }
        if (!whole) {
            error = "'" + zeph::cli::Shown(word) + "' is not hex bytes (two hex digits each)";
            return false;
        }
        // Checked after each word, so a line of many words is given up soon after it passes the
        // bound.
        if (out.size() > MaxSendBytes) {
            error = "more than " + std::to_string(MaxSendBytes) + " bytes";
            return false;
        }
    }
    bytes = std::move(out);
    return true;
}

Bytes FrameBytes(std::uint8_t address, const Bytes& body, bool spoilt) {
    Bytes frame(body.size() + zeph::FrameOverhead);
    // The buffer is made for the body plus the frame's overhead, then set to the length BuildFrame
    // returns.
    frame.resize(zeph::BuildFrame(address, body.data(), static_cast<zeph::u8>(body.size()), frame.data()));
    // The checksum is the last byte but one, in front of the end byte. Flipping all its bits
    // always changes it.
    if (spoilt) frame[frame.size() - 2] ^= 0xFF;
    return frame;
}

bool ParseSendText(std::string_view text, Bytes& bytes, std::string& error) {
    Bytes out;
    if (!ParseForm(text, false, out, error)) return false;
    if (out.empty()) {
        error = "nothing to send: " + std::string(Forms);
        return false;
    }
    bytes = std::move(out);
    return true;
}

} // namespace monitor

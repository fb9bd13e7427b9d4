/*
 * Converts between the packed one-bit LCD frame and lines of characters, and finds where two
 * frames differ. WriteLcdText fills a caller's buffer; LcdText calls it and then lays '?' over the
 * ignored pixels. ParseLcdText goes the other way and clears its buffers before it reads, so after
 * a failure they hold the pixels read up to the fault.
 */
#include "hosting/lcd_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "cli/message_text.h"

namespace zeph::hosting {

std::string LongerThanLcdText() {
    return "longer than a picture (" + std::to_string(LcdHeight) + " lines of " + std::to_string(LcdWidth) +
           " characters)";
}

// Eight columns of a row at a time: the row's bit of eight neighbouring band
// bytes, one per byte lane, turns eight '.' into '#' by one subtraction.
void WriteLcdText(const u8* frame, char* out) {
    constexpr std::uint64_t Lanes = 0x0101010101010101ull;
    constexpr std::uint64_t Dots = Lanes * '.';
    // '.' is 46 and '#' is 35, so Step is 11. A lane goes from 46 to 35 at the lowest, so no
    // borrow reaches the lane beside it.
    constexpr std::uint64_t Step = '.' - '#';
    for (int y = 0; y < LcdHeight; ++y) {
        const u8* band = frame + BandStart(y);
        const unsigned shift = RowShift(y);
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // 114 columns make 14 steps of eight; the loop after this one writes the last two.
            for (; x + 8 <= LcdWidth; x += 8, out += 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, band + x, 8);
                // The shift also brings bits of the next byte into a lane; the mask drops them and
                // keeps the row's own bit at the bottom of each lane.
                const std::uint64_t chars = Dots - ((bytes >> shift) & Lanes) * Step;
                std::memcpy(out, &chars, 8);
            }
        }
        for (; x < LcdWidth; ++x)
            *out++ = static_cast<char>('.' - Step * ((band[x] >> shift) & 1));
        *out++ = '\n';
    }
}

std::string LcdText(const u8* frame, const u8* ignored) {
    std::string text(LcdTextSize, '\0');
    WriteLcdText(frame, text.data());
    if (ignored == nullptr) return text;
    // Done over the finished text, so an ignored pixel shows '?' even where the frame is dark.
    for (int y = 0; y < LcdHeight; ++y) {
        for (int x = 0; x < LcdWidth; ++x) {
            if (PixelDark(ignored, x, y))
                text[static_cast<std::size_t>(y) * (LcdWidth + 1) + static_cast<std::size_t>(x)] =
                    IgnoredPixel;
        }
    }
    return text;
}

bool ParseLcdText(const std::string& text, u8* frame, std::string& error, u8* ignored) {
    for (u32 i = 0; i < FrameBufferSize; ++i)
        frame[i] = 0;
    if (ignored != nullptr) {
        for (u32 i = 0; i < FrameBufferSize; ++i)
            ignored[i] = 0;
    }
    std::size_t pos = 0;
    for (int y = 0; y < LcdHeight; ++y) {
        if (pos >= text.size()) {
            error = "has " + std::to_string(y) + " lines, expected " + std::to_string(LcdHeight);
            return false;
        }
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::size_t lineEnd = end;
        // One carriage return belongs to the line end; a second one counts as a character and
        // makes the line too long.
        if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
        const std::string line = text.substr(pos, lineEnd - pos);
        if (line.size() != LcdWidth) {
            error = "line " + std::to_string(y + 1) + " has " + std::to_string(line.size()) +
                    " characters, expected " + std::to_string(LcdWidth);
            return false;
        }
        for (int x = 0; x < LcdWidth; ++x) {
            const char c = line[static_cast<std::size_t>(x)];
            if (c == '#') {
                MarkPixelDark(frame, x, y);
            } else if (c == IgnoredPixel && ignored != nullptr) {
                MarkPixelDark(ignored, x, y);
            } else if (c != '.') {
                error = "line " + std::to_string(y + 1) + " column " + std::to_string(x + 1) + ": '" +
                        cli::Shown(std::string_view(&c, 1)) +
                        (ignored != nullptr ? "' is none of '#', '.' and '?'" : "' is neither '#' nor '.'");
                return false;
            }
        }
        // After a last line without a line feed this is one past the text's size, which the tests
        // on pos here and below allow for.
        pos = end + 1;
    }
    // Only blank lines may follow the picture.
    for (; pos < text.size(); ++pos) {
        if (text[pos] != '\n' && text[pos] != '\r') {
            error = "has more than " + std::to_string(LcdHeight) + " lines";
            return false;
        }
    }
    return true;
}

// at is set only when a difference is found; for equal pictures it keeps what the caller had in
// it.
bool FirstDifference(const u8* expected, const u8* found, PixelPosition& at) {
    for (int y = 0; y < LcdHeight; ++y) {
        for (int x = 0; x < LcdWidth; ++x) {
            if (PixelDark(expected, x, y) != PixelDark(found, x, y)) {
                at = {x, y};
                return true;
            }
        }
    }
    return false;
}

} // namespace zeph::hosting

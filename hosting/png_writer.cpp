/*
 * Builds a PNG in memory from RGB bytes, and makes such bytes from LCD frames at double size.
 * EncodePng puts a filter byte before each row, wraps the rows with StoredZlib and frames the
 * parts with Chunk. LcdPictureRgb chooses a colour for each LCD pixel and DoubledRgb spreads it
 * over the larger picture. WriteFile passes finished bytes on to the whole-file writer.
 */
#include "hosting/png_writer.h"

#include <string_view>

#include "cli/whole_file.h"
#include "core/host.h"
#include "lcd/frame_view.h"

namespace zeph::hosting {
namespace {

// Highest byte first, the order PNG and zlib use for these numbers: 0x0102 is added as 00 00 01
// 02.
void Put32(std::vector<u8>& out, u32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<u8>(v >> shift));
}

void Chunk(std::vector<u8>& out, const char type[5], const std::vector<u8>& data) {
    Put32(out, static_cast<u32>(data.size()));
    // An offset, not a pointer, because the insertions that follow may move the vector's storage.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data.
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::vector<u8> StoredZlib(const std::vector<u8>& raw) {
    // The zlib header: read as one number the bytes are 0x7801 = 30721, a multiple of 31 as the
    // format demands.
    std::vector<u8> z{0x78, 0x01};
    std::size_t pos = 0;
    // Tested at the end, so that empty input still gives one block of length 0 marked as the last;
    // a deflate stream cannot do without one.
    do {
        const std::size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length, low byte first, then its complement: a full block of 65535 is written FF FF
        // 00 00.
        z.push_back(static_cast<u8>(n));
        z.push_back(static_cast<u8>(n >> 8));
        z.push_back(static_cast<u8>(~n));
        z.push_back(static_cast<u8>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    Put32(z, Adler32(raw.data(), raw.size()));
    return z;
}

void PutRgb(std::vector<u8>& rgb, std::size_t pixel, u32 colour) {
    rgb[pixel * 3] = static_cast<u8>(colour >> 16);
    rgb[pixel * 3 + 1] = static_cast<u8>(colour >> 8);
    rgb[pixel * 3 + 2] = static_cast<u8>(colour);
}

} // namespace

u32 Crc32(const u8* data, std::size_t count, u32 crc) {
    static const auto table = [] {
        struct Table {
            u32 v[256];
        } t{};
        for (u32 n = 0; n < 256; ++n) {
            // An entry is one byte value taken through eight bit steps, so the loop below can go a
            // byte at a time.
            u32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.v[n] = c;
        }
        return t;
    }();
    // Inverting on the way in and out lets the result for one piece be passed as crc for the next;
    // 0 starts afresh.
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i)
        crc = table.v[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

u32 Adler32(const u8* data, std::size_t count) {
    u32 a = 1;
    u32 b = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Reduced at every byte, so neither sum can overflow however long the data is.
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<u8> EncodePng(const std::vector<u8>& rgb, u32 width, u32 height) {
    std::vector<u8> raw;
    raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (u32 y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const auto row = rgb.begin() + static_cast<long>(y) * width * 3;
        raw.insert(raw.end(), row, row + static_cast<long>(width) * 3);
    }
    std::vector<u8> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", StoredZlib(raw));
    Chunk(out, "IEND", {});
    return out;
}

std::vector<u8> DoubledRgb(const u32* colours) {
    std::vector<u8> rgb(static_cast<std::size_t>(LcdPictureWidth) * LcdPictureHeight * 3);
    for (u32 y = 0; y < LcdPictureHeight; ++y) {
        // Halving both places gives the 2 x 2 blocks: picture pixel (5, 3) takes colour (2, 1), at
        // index 1 * 114 + 2 = 116.
        for (u32 x = 0; x < LcdPictureWidth; ++x)
            PutRgb(rgb, static_cast<std::size_t>(y) * LcdPictureWidth + x,
                   colours[(y / 2) * LcdWidth + x / 2]);
    }
    return rgb;
}

std::vector<u8> LcdPictureRgb(const u8* frame, const u8* ignored) {
    u32 colours[LcdWidth * LcdHeight];
    for (int y = 0; y < LcdHeight; ++y) {
        for (int x = 0; x < LcdWidth; ++x) {
            colours[y * LcdWidth + x] = ignored != nullptr && PixelDark(ignored, x, y) ? LcdIgnoredRgb
                                        : PixelDark(frame, x, y)                       ? LcdDarkRgb
                                                                                       : LcdClearRgb;
        }
    }
    return DoubledRgb(colours);
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes, std::string& reason) {
    return cli::WriteWholeFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason);
}

} // namespace zeph::hosting

/*
 * Adds up how often each name was counted, keeps one picture a page, and carries both between runs
 * as JSON. Each file is read up to a size limit, parsed into a separate Coverage and merged into
 * the caller's only once its whole text has proved valid. Counts add up and pictures are chosen by
 * a fixed rule, so the order of the files does not change the result.
 */
#include "bench/coverage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/bounded_read.h"
#include "cli/message_text.h"
#include "hosting/png_writer.h"
#include "lcd/framebuffer.h"

namespace zeph::bench {
namespace {

// A version word at the head of every file, so that a later layout is told apart.
constexpr const char* Format = "zeph-bench coverage 1";
// Far more than any suite's file: a name a key event, a picture a page.
constexpr std::size_t MaxFileBytes = 64u << 20;

std::string Hex(const std::vector<u8>& bytes) {
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (u8 b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

// Takes only the form Hex writes for a full frame: two lowercase digits a byte, high digit first,
// so "3f" gives 3 * 16 + 15 = 63. After a false return, bytes may hold a partly decoded picture.
bool FromHex(const std::string& text, std::vector<u8>& bytes) {
    if (text.size() != 2 * FrameBufferSize) return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (char c : {text[i], text[i + 1]}) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        bytes.push_back(static_cast<u8>(value));
    }
    return true;
}

} // namespace

std::uint64_t Coverage::Of(const std::string& name) const {
    const auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

void Coverage::Picture(const std::string& page, const u8* frame) {
    std::vector<u8> bytes(frame, frame + FrameBufferSize);
    // emplace gets a copy because bytes is still needed when the page already has a picture. The
    // one that sorts lower byte by byte stays: at the first difference 0x01 beats 0x02, whichever
    // came first.
    auto [it, added] = pictures.emplace(page, bytes);
    if (!added && bytes < it->second) it->second = std::move(bytes);
}

void Coverage::Merge(const Coverage& other) {
    for (const auto& [name, n] : other.counts)
        counts[name] += n;
    for (const auto& [page, bytes] : other.pictures)
        Picture(page, bytes.data());
}

std::string CoverageJson(const Coverage& c, bool compact) {
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (const auto& [name, n] : c.counts)
        counts[name] = n;
    nlohmann::ordered_json pictures = nlohmann::ordered_json::object();
    for (const auto& [page, bytes] : c.pictures)
        pictures[page] = Hex(bytes);
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    file["format"] = Format;
    file["counts"] = std::move(counts);
    file["pictures"] = std::move(pictures);
    // An indent of -1 puts everything on one line; 1 breaks the lines and indents by one blank a
    // level.
    return file.dump(compact ? -1 : 1) + "\n";
}

bool ParseCoverage(const std::string& text, Coverage& c, std::string& error) {
    // The false makes the parser return a discarded value for bad JSON instead of throwing, hence
    // the test that follows.
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        error = "not JSON";
        return false;
    }
    const auto format = file.find("format");
    if (format == file.end() || *format != Format) {
        error = std::string("not a coverage file (its \"format\" is not \"") + Format + "\")";
        return false;
    }
    Coverage read;
    const auto counts = file.find("counts");
    if (counts == file.end() || !counts->is_object()) {
        error = "\"counts\" is not an object";
        return false;
    }
    for (const auto& [name, n] : counts->items()) {
        // The parser stores whole numbers without a minus sign as unsigned, so -1 and 2.5 are both
        // refused.
        if (!n.is_number_unsigned()) {
            error = "count " + cli::Shown(name) + " is not a whole number";
            return false;
        }
        read.Count(name, n.get<std::uint64_t>());
    }
    // Pictures may be missing from a file, while counts may not.
    const auto pictures = file.find("pictures");
    if (pictures != file.end()) {
        if (!pictures->is_object()) {
            error = "\"pictures\" is not an object";
            return false;
        }
        for (const auto& [page, hex] : pictures->items()) {
            std::vector<u8> bytes;
            // The type is tested first because get would throw on anything but a string.
            if (!hex.is_string() || !FromHex(hex.get<std::string>(), bytes)) {
                error = "the picture of " + cli::Shown(page) + " is not " + std::to_string(FrameBufferSize) +
                        " bytes in hex";
                return false;
            }
            read.Picture(page, bytes.data());
        }
    }
    c.Merge(read);
    return true;
}

// Stops at the first file that fails. Those before it are already merged, so after a false return
// c may hold part of the total.
bool ReadCoverageFiles(const std::vector<std::string>& paths, Coverage& c, std::string& error) {
    for (const std::string& path : paths) {
        std::string text;
        std::string reason;
        if (!cli::ReadFileAtMost(path, MaxFileBytes, "too long for a coverage file", text, reason) ||
            !ParseCoverage(text, c, reason)) {
            error = cli::ShownPath(path) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool WriteCoverageFile(const std::string& path, const Coverage& c, std::string& error) {
    const std::string text = CoverageJson(c);
    std::string reason;
    if (hosting::WriteFile(path, std::vector<u8>(text.begin(), text.end()), reason)) return true;
    error = "cannot write " + cli::ShownPath(path) + ": " + reason;
    return false;
}

} // namespace zeph::bench

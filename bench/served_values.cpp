/*
 * Turns state variables, line records and failed checks into JSON values, and puts answers on a
 * descriptor one line at a time. The converters only build values; WriteAnswer dumps one to text
 * and passes it to WriteLine. LcdAnswer skips the JSON tree and lays out its text by hand, line
 * feed included, so that text is ready for WriteLine as it is.
 */
#include "bench/served_values.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "hosting/lcd_text.h"
#include "monitor/meaning.h"
#include "monitor/wire_marks.h"

namespace zeph::bench {

Json StateValue(const StateVariable& v) {
    if (v.kind == StateKind::Page) return PageRoutineName(*static_cast<const PageRoutine*>(v.address));
    const auto element = [&](u32 i) {
        return v.kind == StateKind::I32 ? Json(static_cast<const i32*>(v.address)[i])
                                        : Json(static_cast<const u8*>(v.address)[i]);
    };
    // A count of 1 gives the bare number, not a list of one; a count of 0 gives an empty list.
    if (v.count == 1) return element(0);
    Json list = Json::array();
    for (u32 i = 0; i < v.count; ++i)
        list.push_back(element(i));
    return list;
}

Json FrameRecord(const monitor::Record& r) {
    Json marks = Json::array();
    for (const monitor::ByteMark& m : r.marks)
        marks.push_back(Json{{"at", m.at}, {"mark", std::string(monitor::MarkName(m.mark))}});
    return Json{{"time_us", r.time},
                {"dir", std::string(monitor::DirectionName(r.direction))},
                {"bytes", r.bytes},
                {"kind", monitor::KindName(r)},
                {"verdict", std::string(monitor::VerdictName(r.verdict))},
                {"meaning", monitor::Meaning(r)},
                {"route", monitor::Route(r)},
                {"marks", std::move(marks)}};
}

Json FailureRecord(const Failure& f) {
    Json record{{"message", f.message}, {"detail", f.detail}};
    if (f.screen) {
        const hosting::ScreenDifference& d = *f.screen;
        record["screen"] =
            Json{{"pixels", d.count}, {"columns", {d.left, d.right}}, {"rows", {d.top, d.bottom}}};
        record["pictures"] = f.pictures;
    }
    return record;
}

std::string LcdAnswer(const Json& id, const u8* frame) {
    char rows[hosting::LcdTextSize];
    hosting::WriteLcdText(frame, rows);
    // With replace, an id holding bytes that are not UTF-8 is still written; the default handler
    // would throw.
    const std::string head =
        "{\"id\":" + id.dump(-1, ' ', false, Json::error_handler_t::replace) + ",\"ok\":true,\"lcd\":[";
    // Each row in quotes, a comma between them: 116 characters a row and 63 commas.
    constexpr std::size_t Row = LcdWidth + 2;
    // Filled with commas, so those between rows are already in place: 64 * 116 + 63 + 3 = 7490
    // bytes after the head.
    std::string text(head.size() + LcdHeight * Row + (LcdHeight - 1) + 3, ',');
    std::memcpy(text.data(), head.data(), head.size());
    char* out = text.data() + head.size();
    for (int y = 0; y < LcdHeight; ++y, out += Row + 1) {
        out[0] = '"';
        std::memcpy(out + 1, rows + static_cast<std::size_t>(y) * (LcdWidth + 1), LcdWidth);
        out[Row - 1] = '"';
    }
    // The loop leaves out one past the slot of a comma the last row does not have, so the tail
    // starts at out - 1.
    std::memcpy(out - 1, "]}\n", 3);
    return text;
}

bool WriteLine(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 counts as failure too, otherwise the loop could spin without progress.
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAnswer(int fd, const Json& answer) {
    return WriteLine(fd, answer.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
}

} // namespace zeph::bench

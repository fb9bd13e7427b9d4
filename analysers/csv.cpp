/*
 * Builds CSV text from monitor records, one row each; the row's eight values are joined in the
 * heading's order, so a column added to one function needs the same place in the other.
 */
#include "analysers/csv.h"

#include "monitor/hex_text.h"
#include "monitor/meaning.h"
#include "monitor/trace.h"
#include "monitor/wire_marks.h"

namespace analysers {
namespace {

// Text without special characters, empty text included, comes back unchanged; say "hi" becomes
// "say ""hi""".
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string s = "\"";
    for (char c : text) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

} // namespace

std::string CsvHeading() {
    return "time_ms,direction,from,to,kind,verdict,meaning,bytes\r\n";
}

std::string CsvLine(const monitor::Record& r) {
    std::string s = monitor::TraceTime(r.time);
    s += ',';
    s += monitor::DirectionName(r.direction);
    s += ',' + Field(monitor::RouteFrom(r));
    s += ',' + Field(monitor::RouteTo(r));
    s += ',' + Field(monitor::KindName(r));
    s += ',' + Field(std::string(monitor::VerdictName(r.verdict)));
    s += ',' + Field(monitor::Meaning(r));
    s += ',' + monitor::MarkedHex(r);
    return s + "\r\n";
}

} // namespace analysers

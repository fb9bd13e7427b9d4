/*
 * Reads test times from a JUnit report, estimates a time for each script and deals the scripts
 * greedily into n slices. ReadDurations fills the map that ExpectedTimes looks scripts up in, and
 * Deal sorts and distributes the result. ShardByTime and ShardTimes each run Deal afresh and share
 * no state, so their answers agree only when given the same scripts, sizes on disk, n and
 * durations.
 */
#include "bench/shard_plan.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include "cli/bounded_read.h"

namespace zeph::bench {
namespace {

// CI servers keep reports of many thousand cases; far more than that is no report.
constexpr std::size_t MaxReportBytes = 256u << 20;

// Replaces the five named XML entities and numeric ones in a single pass. The result is not
// scanned again, so "&amp;lt;" becomes "&lt;" and not "<". An ampersand with no semicolon after it
// keeps the rest of the text as it stands, and an unknown entity is copied unchanged.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const std::string entity = text.substr(i + 1, end - i - 1);
        static const std::map<std::string, char> Named = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        if (const auto it = Named.find(entity); it != Named.end()) {
            out += it->second;
        } else if (entity.size() > 1 && entity[0] == '#') {
            // The entity still has its '#', so the digits start at 1, or at 2 after an x. For
            // "#xE9" the code is 233, written below as the two bytes C3 A9.
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const long code = std::strtol(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            // The names here are paths: a character above ASCII as its UTF-8.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            out += text.substr(i, end - i + 1);
        }
        i = end;
    }
    return out;
}

// The value of attribute `name` in a start tag's text, or false.
bool AttributeOf(const std::string& tag, const std::string& name, std::string& value) {
    for (std::size_t at = 0; (at = tag.find(name, at)) != std::string::npos; at += name.size()) {
        // The name must follow white space and lead to an '=': in classname="a" name="b" the first
        // hit for "name" sits inside classname, has an 's' before it and is passed over.
        const bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' ||
                                           tag[at - 1] == '\r');
        std::size_t eq = at + name.size();
        while (eq < tag.size() && (tag[eq] == ' ' || tag[eq] == '\t'))
            ++eq;
        if (!startsWord || eq >= tag.size() || tag[eq] != '=') continue;
        std::size_t open = eq + 1;
        while (open < tag.size() && (tag[open] == ' ' || tag[open] == '\t'))
            ++open;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) return false;
        const std::size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) return false;
        value = Unescaped(tag.substr(open + 1, close - open - 1));
        return true;
    }
    return false;
}

// A script that cannot be looked up counts as 0 bytes, so planning goes on without it failing
// here.
double SizeOf(const std::string& script) {
    struct stat st {};
    return stat(script.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0.0;
}

} // namespace

bool ReadDurations(const std::string& path, Durations& durations, std::string& error) {
    std::string text;
    if (!cli::ReadFileAtMost(path, MaxReportBytes, "too long for a JUnit report", text, error)) return false;
    std::size_t cases = 0;
    for (std::size_t at = 0; (at = text.find("<testcase", at)) != std::string::npos;) {
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = text.substr(at, end - at);
        // Moved on before the checks below, so that a case skipped by continue is not found again
        // for ever.
        at = end;
        std::string name;
        std::string time;
        if (!AttributeOf(tag, "name", name) || !AttributeOf(tag, "time", time)) continue;
        char* stop = nullptr;
        const double seconds = std::strtod(time.c_str(), &stop);
        // No digits read, a negative time or a NaN drops the case. The test is written as a
        // negated >= because a NaN fails every comparison; one let through would break the
        // ordering Deal sorts by.
        if (stop == time.c_str() || !(seconds >= 0)) continue;
        // Times add up: cases sharing a name are summed, and so is whatever durations held before
        // the call.
        durations[name] += seconds;
        std::string file;
        // Several cases of one file sum to the file's time. When file and name are equal the time
        // is already in, and adding it here would double it.
        if (AttributeOf(tag, "file", file) && file != name) durations[file] += seconds;
        ++cases;
    }
    if (cases == 0) {
        error = "no <testcase> with a name and a time: not a JUnit report";
        return false;
    }
    return true;
}

std::vector<PlannedScript> ExpectedTimes(const std::vector<std::string>& scripts,
                                         const Durations& durations) {
    std::vector<PlannedScript> planned;
    std::set<std::string> seen;
    double knownSeconds = 0;
    double knownBytes = 0;
    std::vector<double> sizes;
    for (const std::string& s : scripts) {
        // A script given twice is planned once, at its first place, so its time weighs on the
        // slices once.
        if (!seen.insert(s).second) continue;
        PlannedScript p{s, 0, false};
        const double size = SizeOf(s);
        if (const auto it = durations.find(s); it != durations.end()) {
            p.seconds = it->second;
            p.fromReport = true;
            knownSeconds += it->second;
            knownBytes += size;
        }
        planned.push_back(p);
        sizes.push_back(size);
    }
    // If the scripts found in the report total 10 s and 2000 bytes, a byte is worth 0.005 s and an
    // unlisted script of 600 bytes is expected to take 3 s. Without both totals above zero the
    // rate is 1, which avoids dividing by zero and still ranks scripts by size.
    const double perByte = knownBytes > 0 && knownSeconds > 0 ? knownSeconds / knownBytes : 1.0;
    for (std::size_t i = 0; i < planned.size(); ++i)
        if (!planned[i].fromReport) planned[i].seconds = sizes[i] * perByte;
    return planned;
}

namespace {

// The slice (0..n-1) of each distinct script.
std::map<std::string, int> Deal(const std::vector<std::string>& scripts, int n, const Durations& durations,
                                std::vector<double>& loads) {
    std::vector<PlannedScript> planned = ExpectedTimes(scripts, durations);
    // Longest first; of equal times the path decides, so that every machine deals alike.
    std::sort(planned.begin(), planned.end(), [](const PlannedScript& a, const PlannedScript& b) {
        return a.seconds != b.seconds ? a.seconds > b.seconds : a.script < b.script;
    });
    // n must be at least 1, since the search below starts from slice 0 without a check.
    loads.assign(static_cast<std::size_t>(n), 0.0);
    // Of slices with equal times the one with fewer scripts, then the first:
    // scripts of no time still spread, one a slice.
    std::vector<std::size_t> counts(static_cast<std::size_t>(n), 0);
    std::map<std::string, int> slice;
    // Times 5, 4, 3 and 3 on two slices: 5 goes to slice 0, 4 to slice 1, the first 3 to slice 1
    // (4 < 5, now 7), the last to slice 0 (5 < 7), giving loads of 8 and 7.
    for (const PlannedScript& p : planned) {
        std::size_t least = 0;
        for (std::size_t i = 1; i < loads.size(); ++i)
            if (loads[i] < loads[least] || (loads[i] == loads[least] && counts[i] < counts[least])) least = i;
        loads[least] += p.seconds;
        ++counts[least];
        slice[p.script] = static_cast<int>(least);
    }
    return slice;
}

} // namespace

std::vector<std::string> ShardByTime(const std::vector<std::string>& scripts, int k, int n,
                                     const Durations& durations) {
    std::vector<double> loads;
    const std::map<std::string, int> slice = Deal(scripts, n, durations, loads);
    std::vector<std::string> mine;
    // Walking the given list, not the sorted plan, keeps the caller's order; a script listed twice
    // appears twice in its one slice. Deal has seen every script, so at() finds each. k counts
    // from 1, the slices from 0.
    for (const std::string& s : scripts)
        if (slice.at(s) == k - 1) mine.push_back(s);
    return mine;
}

std::vector<double> ShardTimes(const std::vector<std::string>& scripts, int n, const Durations& durations) {
    std::vector<double> loads;
    Deal(scripts, n, durations, loads);
    return loads;
}

} // namespace zeph::bench

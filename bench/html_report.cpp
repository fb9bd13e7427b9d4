/*
 * Builds the report page as one string. HtmlReport writes the heading, the summary and a table
 * with a row for each outcome, then adds a section from Details for each script that did not pass;
 * Details in turn inlines the pictures of its failures through Picture. Names, messages and output
 * of the run pass through XmlEscaped before they join the markup, and new text from a run must do
 * the same. ShellWords prepares the command line that the caller puts in RunHeading.
 */
#include "bench/html_report.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "bench/junit_report.h"
#include "cli/bounded_read.h"
#include "cli/version.h"
#include "hosting/base64.h"

namespace zeph::bench {
namespace {

// The largest picture inlined: the bench's PNGs are about 88 kB.
constexpr std::size_t MaxPictureBytes = 4u << 20;

// The classes PASS, FAIL and ERROR are the words ResultWord returns. A figure is 344px wide to
// hold the 342px image and its border of 1px on either side; pixelated keeps the LCD's dots sharp
// when the browser scales them.
const char* const Style = R"(body { font: 14px/1.4 sans-serif; margin: 2em; color: #222; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 0.2em 0.8em; border-bottom: 1px solid #ddd; vertical-align: top; }
.PASS { color: #107010; } .FAIL { color: #b00000; } .ERROR { color: #b06000; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
.pictures { display: flex; flex-wrap: wrap; gap: 12px; }
figure { margin: 0; width: 344px; }
.run { color: #555; }
img { width: 342px; height: 192px; image-rendering: pixelated; border: 1px solid #888; }
)";

const char* ResultWord(ScriptOutcome::Result r) {
    switch (r) {
    case ScriptOutcome::Result::Passed: return "PASS";
    case ScriptOutcome::Result::Failed: return "FAIL";
    case ScriptOutcome::Result::Error: return "ERROR";
    }
    return "?";
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// A picture inline, or a line saying why it is not there.
std::string Picture(const std::string& path, const char* caption) {
    std::string bytes;
    std::string reason;
    // A picture that is missing, unreadable or over 4 MiB costs only its own figure: the caption
    // gives the reason and the rest of the page stands.
    if (!cli::ReadFileAtMost(path, MaxPictureBytes, "too long for a picture", bytes, reason))
        return "<figure><figcaption>" + XmlEscaped(caption) + ": " + XmlEscaped(reason) +
               "</figcaption></figure>";
    // Base64 makes four characters of three bytes, so a picture of 88 kB adds about 117 kB to the
    // page.
    return "<figure><img alt=\"" + XmlEscaped(caption) + "\" src=\"data:image/png;base64," +
           hosting::Base64(bytes) + "\"><figcaption>" + XmlEscaped(caption) + "</figcaption></figure>";
}

// A link to a script's timeline from the page's folder, its path as a URL
// (every byte but letters, digits and -._~/ written as %XX).
std::string TimelineLink(const ScriptOutcome& o, const std::string& folder) {
    // A script without a timeline leaves its table cell empty.
    if (o.timeline.empty()) return "";
    std::error_code ec;
    // lexically_relative compares names only and finds no way between a relative and an absolute
    // path, so both are made absolute first. From folder "reports", "timelines/a.html" becomes
    // "../timelines/a.html".
    const auto from = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
    auto path = std::filesystem::absolute(o.timeline, ec).lexically_relative(from);
    // Empty when no relative path exists, as between different roots; the link is then absolute.
    if (path.empty()) path = std::filesystem::absolute(o.timeline, ec);
    std::string url;
    for (const char c : path.generic_string()) {
        // isalnum is undefined for a negative char, which bytes from 0x80 up may be. Through
        // unsigned char they also give two hex digits: a space becomes %20, the byte 0xE9 %E9.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            url += escaped;
        }
    }
    return "<a class=\"timeline\" href=\"" + XmlEscaped(url) + "\">timeline</a>";
}

// index must be the script's place in the outcomes, since the table links to "#script" and that
// number.
std::string Details(const ScriptOutcome& o, std::size_t index, const std::string& folder) {
    std::string html = "<section id=\"script" + std::to_string(index) + "\"><h2 class=\"" +
                       ResultWord(o.result) + "\">" + ResultWord(o.result) + " " + XmlEscaped(o.script) +
                       "</h2>\n";
    if (!o.timeline.empty()) html += "<p>" + TimelineLink(o, folder) + "</p>\n";
    if (o.result == ScriptOutcome::Result::Error) html += "<p>" + XmlEscaped(o.error) + "</p>\n";
    for (const Failure& f : o.failures) {
        html += "<h3>" + XmlEscaped(o.script + ":" + std::to_string(f.line) + ": " + f.message) + "</h3>\n";
        static const struct {
            const char* ending;
            const char* caption;
        } Shown[] = {{".expected.png", "golden (expected)"},
                     {".actual.png", "screen (actual)"},
                     {".diff.png", "difference: red only on the screen, blue only in the golden"}};
        std::string pictures;
        // The outer loop runs over the endings, so golden, screen and difference stand in this
        // order whatever the order in f.pictures. The .actual.lcd among them matches no ending and
        // is left out.
        for (const auto& shown : Shown) {
            for (const std::string& path : f.pictures) {
                const std::string ending = shown.ending;
                if (path.size() > ending.size() &&
                    path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
                    pictures += Picture(path, shown.caption);
            }
        }
        if (!pictures.empty()) html += "<div class=\"pictures\">" + pictures + "</div>\n";
        // A marked picture is long: the pictures above say it at a glance.
        if (!f.detail.empty()) {
            html += f.pictures.empty() ? "<pre>" + XmlEscaped(f.detail) + "</pre>\n"
                                       : "<details><summary>the differing pixels, marked</summary><pre>" +
                                             XmlEscaped(f.detail) + "</pre></details>\n";
        }
    }
    if (!o.err.empty())
        html += "<details><summary>standard error</summary><pre>" + XmlEscaped(o.err) + "</pre></details>\n";
    if (!o.out.empty())
        html += "<details><summary>standard output</summary><pre>" + XmlEscaped(o.out) + "</pre></details>\n";
    return html + "</section>\n";
}

} // namespace

std::string ShellWords(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i];
        // An empty word is not plain: it must appear as '' or the shell would lose the argument.
        const bool plain =
            !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                    "0123456789_@%+=:,./-") == std::string::npos;
        if (i > 0) line += ' ';
        if (plain) {
            line += word;
            continue;
        }
        line += '\'';
        for (char c : word)
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

std::string LocalTimeText(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so it is
    // not read then.
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local) > 0 ? text : "";
}

std::string HtmlReport(std::span<const ScriptOutcome> outcomes, const RunHeading& heading) {
    const std::string summary = SummaryLine(outcomes);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>zeph-bench: " +
        XmlEscaped(summary) + "</title>\n<style>\n" + Style + "</style>\n</head>\n<body>\n" +
        "<h1>zeph-bench</h1>\n<p class=\"run\">" + XmlEscaped(LocalTimeText(heading.started)) +
        " · zeph-bench " + XmlEscaped(cli::Version) + "<br><code>" + XmlEscaped(heading.commandLine) +
        "</code></p>\n<p>" + XmlEscaped(summary) + "</p>\n" +
        "<table>\n<tr><th>result</th><th>script</th><th>time</th><th>first failure</th><th></th></tr>\n";
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const ScriptOutcome& o = outcomes[i];
        const bool passed = o.result == ScriptOutcome::Result::Passed;
        std::string first;
        if (!o.failures.empty())
            first =
                o.script + ":" + std::to_string(o.failures.front().line) + ": " + o.failures.front().message;
        // An error takes the place of the first failure in the row, though the column is headed by
        // the latter; the failures still appear in the section.
        if (o.result == ScriptOutcome::Result::Error) first = o.error;
        // A passed script has no section below, so its name is not a link.
        const std::string name =
            passed ? XmlEscaped(o.script)
                   : "<a href=\"#script" + std::to_string(i) + "\">" + XmlEscaped(o.script) + "</a>";
        html += std::string("<tr><td class=\"") + ResultWord(o.result) + "\">" + ResultWord(o.result) +
                "</td><td>" + name + "</td><td>" + Seconds(o.seconds) + "</td><td>" + XmlEscaped(first) +
                "</td><td>" + TimelineLink(o, heading.folder) + "</td></tr>\n";
    }
    html += "</table>\n";
    // Uses the same i as the table. With a pass, a failure and a pass, the only section is
    // script1; counting just the sections would break the links.
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i].result != ScriptOutcome::Result::Passed)
            html += Details(outcomes[i], i, heading.folder);
    return html + "</body>\n</html>\n";
}

} // namespace zeph::bench

/*
 * Turns a Coverage into a text summary and an HTML page, and carries out the report command that
 * reads the files, prints the summary and writes the optional outputs. GroupFigures checks each
 * name from CoverageGroups against the counts, and both forms draw on it, so their figures agree.
 * Menu rows and commands sent without an exchange belong to no group; they are gathered from the
 * counts and appear only in the text summary.
 */
#include "bench/coverage_report.h"

#include <cstdio>
#include <set>

#include "bench/coverage_names.h"
#include "bench/html_report.h"
#include "bench/junit_report.h"
#include "bench/run_options.h"
#include "cli/message_text.h"
#include "hosting/base64.h"
#include "hosting/png_writer.h"
#include "link/commands.h"
#include "unit/state_table.h"

namespace zeph::bench {
namespace {

// A total of 0 does occur: the edit-mode group is empty until some page was seen in edit mode. 3
// of 8 gives "37.5 %". Rounding to one decimal can show "100.0 %" for 9999 of 10000, so the list
// of names never reached is what tells whether a group is complete.
std::string Share(std::size_t reached, std::size_t total) {
    if (total == 0) return "none to reach";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%",
                  100.0 * static_cast<double>(reached) / static_cast<double>(total));
    return text;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// The menu rows are counted as they are seen: the pages keep no table of rows.
struct RowFigure {
    // Both figures are numbers of different names, not of frames: a row shown for 500 frames adds
    // 1.
    std::size_t entered = 0;
    std::size_t edited = 0;
    std::set<std::string> pages;
};
RowFigure Rows(const Coverage& c) {
    RowFigure f;
    for (const auto& [name, n] : c.counts) {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        if (name.rfind("row ", 0) != 0) continue;
        // In "row 3 of MainMenuPage" the " of " is found at 5, and the page's name starts four
        // characters later, at 9.
        const std::size_t of = name.find(" of ");
        if (of == std::string::npos) continue;
        const bool edited = name.size() > 7 && name.compare(name.size() - 7, 7, " edited") == 0;
        (edited ? f.edited : f.entered) += 1;
        // Pages are taken from the unedited names only, as an edited one would carry " edited"
        // into the page's name and make a second page of it.
        if (!edited) f.pages.insert(name.substr(of + 4));
    }
    return f;
}

// Asks for each command's key in turn rather than searching the counts, so the names come out in
// the order of the command numbers.
std::vector<std::string> WithoutExchange(const Coverage& c) {
    std::vector<std::string> names;
    for (u8 kind = 0; kind < CommandKinds; ++kind) {
        const std::string name = CommandSeen(kind, CommandOutcome::NoExchange);
        if (c.Of(name) > 0) names.push_back(name);
    }
    return names;
}

// The class names here have to match those that PagePicture, KeyCell and CoverageHtml write. A
// figure's 344 pixels are the picture's 342 and a border of 1 on each side; the blank box has the
// picture's size, so that the pages stay aligned.
const char* const Style = R"(body { font: 14px/1.4 sans-serif; margin: 2em; color: #222; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { text-align: left; padding: 0.2em 0.8em; border-bottom: 1px solid #ddd; vertical-align: top; }
td.figure { white-space: nowrap; }
td.yes { background: #d8f0d8; } td.no { background: #f6d6d6; } td.none { color: #999; }
.never { color: #b00000; font-size: 12px; }
.pages { display: flex; flex-wrap: wrap; gap: 12px; }
figure { margin: 0; width: 344px; }
img { width: 342px; height: 192px; image-rendering: pixelated; border: 1px solid #888; }
.blank { width: 342px; height: 192px; border: 1px dashed #b00000; display: flex; align-items: center;
  justify-content: center; color: #b00000; }
)";

std::string PagePicture(const Coverage& c, const char* page) {
    const auto it = c.pictures.find(page);
    if (it == c.pictures.end()) return "<div class=\"blank\">never entered</div>";
    // LcdPictureRgb is given a pointer and no length, so it depends on the stored picture having
    // its full size.
    const std::vector<u8> png = hosting::EncodePng(hosting::LcdPictureRgb(it->second.data()),
                                                   hosting::LcdPictureWidth, hosting::LcdPictureHeight);
    // The picture is embedded as base64, so the report is one file that needs no others beside it.
    return "<img alt=\"" + XmlEscaped(page) + "\" src=\"data:image/png;base64," +
           hosting::Base64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) + "\">";
}

// The count is shown even when it is 0, and the same test that GroupFigures uses picks the cell's
// colour, so a "no" cell is also a name in the table's "never" column.
std::string KeyCell(const Coverage& c, const char* page, u8 event, bool editMode) {
    const std::uint64_t n = c.Of(KeyTaken(page, event, editMode));
    return std::string("<td class=\"") + (n > 0 ? "yes" : "no") + "\">" + KeyEventName(event) + " " +
           std::to_string(n) + "</td>";
}

} // namespace

// A name is reached once its count is above 0, however high it is. Each name goes either into
// reached or into never, so reached plus the size of never equals the total.
std::vector<GroupFigure> GroupFigures(const Coverage& c) {
    std::vector<GroupFigure> figures;
    for (const CoverageGroup& g : CoverageGroups(c)) {
        GroupFigure f{g.title, 0, g.names.size(), {}};
        for (const std::string& name : g.names) {
            if (c.Of(name) > 0) {
                ++f.reached;
            } else {
                f.never.push_back(name);
            }
        }
        figures.push_back(std::move(f));
    }
    return figures;
}

// The first line holds all groups in short form, and the lines after it give each group's share
// and unreached names. CoverageHtml cuts at the first line break, so head must not contain one.
std::string CoverageSummary(const Coverage& c) {
    const std::vector<GroupFigure> figures = GroupFigures(c);
    std::string head;
    std::string lines;
    for (const GroupFigure& f : figures) {
        const std::string figure = std::to_string(f.reached) + "/" + std::to_string(f.total);
        head += (head.empty() ? "" : " · ") + f.title + " " + figure;
        lines += f.title + ": " + figure + " (" + Share(f.reached, f.total) + ")\n";
        // A fully reached group gets no "never" line.
        if (!f.never.empty()) lines += "  never: " + Joined(f.never) + "\n";
    }
    const RowFigure rows = Rows(c);
    lines += "menu rows: " + std::to_string(rows.entered) + " entered on " +
             std::to_string(rows.pages.size()) + " pages, " + std::to_string(rows.edited) +
             " edited (counted as seen: the pages keep no table of rows)\n";
    const std::vector<std::string> once = WithoutExchange(c);
    if (!once.empty()) lines += "sent without an exchange: " + Joined(once) + "\n";
    return head + "\n" + lines;
}

std::string CoverageHtml(const Coverage& c, const std::string& commandLine) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>zeph-bench: behaviour coverage</title>\n<style>\n";
    html += Style;
    html += "</style>\n</head>\n<body>\n<h1>Behaviour coverage</h1>\n";
    if (!commandLine.empty()) html += "<p><code>" + XmlEscaped(commandLine) + "</code></p>\n";
    const std::string summary = CoverageSummary(c);
    // Only the summary's first line is taken, as the table further down gives the groups in full.
    html += "<p>" + XmlEscaped(summary.substr(0, summary.find('\n'))) + "</p>\n";
    html += "<h2>The pages and their key events</h2>\n<div class=\"pages\">\n";
    for (u32 i = 0; i < PageNameCount; ++i) {
        const char* page = PageNames[i].name;
        html += "<figure>" + PagePicture(c, page) + "<figcaption><b>" + XmlEscaped(page) + "</b> (" +
                std::to_string(c.Of(PageEntered(page))) + " frames)<table><tr>";
        for (u8 e : KeyEvents)
            html += KeyCell(c, page, e, false);
        html += "</tr>";
        // The same test by which CoverageGroups adds edit-mode keys, so a second row appears for
        // just those pages whose edit-mode keys are in the totals.
        if (c.Of(PageInEditMode(page)) > 0) {
            html += "<tr>";
            for (u8 e : KeyEvents)
                html += KeyCell(c, page, e, true);
            // The colspan is the number of entries in KeyEvents, one cell for each key event, and
            // has to follow if that list changes.
            html += "</tr><tr><td class=\"none\" colspan=\"5\">second row: in edit mode</td></tr>";
        }
        html += "</table></figcaption></figure>\n";
    }
    html += "</div>\n<h2>What was "
            "reached</h2>\n<table>\n<tr><th>what</th><th>reached</th><th>share</th><th>never</th></tr>\n";
    for (const GroupFigure& f : GroupFigures(c))
        html += "<tr><td>" + XmlEscaped(f.title) + "</td><td class=\"figure\">" + std::to_string(f.reached) +
                "/" + std::to_string(f.total) + "</td><td class=\"figure\">" + Share(f.reached, f.total) +
                "</td><td class=\"never\">" + XmlEscaped(Joined(f.never)) + "</td></tr>\n";
    html += "</table>\n</body>\n</html>\n";
    return html;
}

// Works in the order read, print, merged file, HTML, and stops at the first failure. What was
// printed or written before then remains, so an error exit can come with a summary already on
// stdout. An empty path leaves that output out.
int CoverageReport(const std::vector<std::string>& files, const std::string& htmlPath,
                   const std::string& mergedPath, const std::string& commandLine) {
    Coverage c;
    std::string error;
    // A failure can leave c with some of the files merged; returning here keeps a partial total
    // from being reported.
    if (!ReadCoverageFiles(files, c, error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        return ExitScriptError;
    }
    std::fputs(CoverageSummary(c).c_str(), stdout);
    // The path is tested first, so nothing is written unless a merged file was asked for.
    if (!mergedPath.empty() && !WriteCoverageFile(mergedPath, c, error)) {
        std::fprintf(stderr, "zeph-bench: %s\n", error.c_str());
        return ExitScriptError;
    }
    if (!htmlPath.empty()) {
        const std::string text = CoverageHtml(c, commandLine);
        std::string reason;
        if (!hosting::WriteFile(htmlPath, std::vector<u8>(text.begin(), text.end()), reason)) {
            std::fprintf(stderr, "zeph-bench: cannot write %s: %s\n", cli::ShownPath(htmlPath).c_str(),
                         reason.c_str());
            return ExitScriptError;
        }
    }
    return ExitOk;
}

} // namespace zeph::bench

/*
 * Keeps what each golden file holds, or is to hold, during a run, and writes goldens and pictures.
 * For answers from settled_ first and from the script's own reading second, so later lines compare
 * with what earlier ones settled. While updating, Held and Approve record in memory only, and
 * WriteApproved brings the approved screens to disk at the end; Write does so at once. Findings
 * receives the outcome, except that WriteArtifacts returns its error to the caller.
 */
#include "bench/golden_store.h"

#include <filesystem>

#include "cli/message_text.h"
#include "hosting/lcd_text.h"
#include "hosting/png_writer.h"
#include "hosting/screen_diff.h"

namespace zeph::bench {

// The goldens' text and the pictures written beside them.
using hosting::DifferenceRgb;
using hosting::EncodePng;
using hosting::LcdPictureHeight;
using hosting::LcdPictureRgb;
using hosting::LcdPictureWidth;
using hosting::LcdText;
using hosting::WriteFile;

GoldenStore::GoldenStore(const Script& script, const RunOptions& options, Findings& findings)
    : script_(script), update_(options.update), artifactsDir_(options.artifactsDir), findings_(findings) {}

// The result points into settled_ or into the command, not to a copy. Settling the same path again
// through Approve or Write replaces the buffer behind it.
GoldenStore::Golden GoldenStore::For(const Command& c) const {
    const auto earlier = settled_.find(c.Parts().path);
    if (earlier != settled_.end())
        return Golden{earlier->second.picture.data(), &earlier->second.ignored, earlier->second.line};
    return Golden{c.Parts().picture.empty() ? nullptr : c.Parts().picture.data(), &c.Parts().ignored, 0};
}

// Copies FrameBufferSize bytes, so golden.picture must not be null. emplace leaves an existing
// entry alone: the first line that settled the path stays the one named.
void GoldenStore::Held(const Command& c, const Golden& golden) {
    settled_.emplace(
        c.Parts().path,
        Settled{c.line, std::vector<u8>(golden.picture, golden.picture + FrameBufferSize), *golden.ignored});
}

void GoldenStore::Approve(const Command& c, const u8* picture) {
    // The '?' pixels stay where the golden has them.
    settled_[c.Parts().path] =
        Settled{c.line, std::vector<u8>(picture, picture + FrameBufferSize), c.Parts().ignored};
    // Keeps a pointer, so the command must stay in place until WriteApproved.
    approved_.push_back(&c);
}

void GoldenStore::WriteApproved(bool clean) {
    for (const Command* c : approved_) {
        if (clean) {
            const Settled& s = settled_[c->Parts().path];
            // Stops at the first golden that cannot be written; Write has already reported it.
            if (!Write(*c, s.picture.data(), s.ignored)) return;
            continue;
        }
        findings_.GoldenWithheld(*c, "golden not updated, since a check of the script failed: " +
                                         cli::ShownPath(c->text));
    }
}

bool GoldenStore::Write(const Command& c, const u8* picture, const std::vector<u8>& ignored) {
    const std::string& path = c.Parts().path;
    const std::string text = LcdText(picture, ignored.empty() ? nullptr : ignored.data());
    std::string reason;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // An error here is left in ec: WriteFile then fails in its turn and gives the reason. A bare
    // file name has no folder to make.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!WriteFile(path, std::vector<u8>(text.begin(), text.end()), reason)) {
        findings_.Erred(c, "cannot write " + cli::ShownPath(c.text) + ": " + reason);
        return false;
    }
    // picture and ignored may point into this very entry, as they do from WriteApproved. The new
    // value is copied in full before it replaces the old one, and neither is read afterwards.
    settled_[path] = Settled{c.line, std::vector<u8>(picture, picture + FrameBufferSize), ignored};
    findings_.GoldenWritten(c, (c.Parts().picture.empty() ? "new golden written: " : "golden updated: ") +
                                   cli::ShownPath(c.text));
    return true;
}

std::vector<std::string> GoldenStore::WriteArtifacts(const Command& c, const u8* found, const u8* expected,
                                                     const u8* ignored, std::string& detail,
                                                     std::string& error) {
    const std::filesystem::path folder =
        !artifactsDir_.empty() ? std::filesystem::path(artifactsDir_) : std::filesystem::path(script_.folder);
    const std::string scriptStem =
        script_.name == "-" ? "stdin" : std::filesystem::path(script_.name).stem().string();
    // For a script menu.txt and a golden g.lcd the name is "menu.g", and the second time
    // "menu.g.2". Goldens of the same stem in different folders share the count, so they do not
    // overwrite each other.
    std::string name = scriptStem + "." + std::filesystem::path(c.text).stem().string();
    // The same golden failing again in this run keeps the earlier pictures.
    const int seen = ++artifactNames_[name];
    if (seen > 1) name += "." + std::to_string(seen);
    const std::string base = (folder / name).string();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const std::string text = LcdText(found);
    // The HTML report picks its pictures by these endings; change them in both places.
    const struct {
        std::string path;
        std::vector<u8> bytes;
    } files[] = {
        {base + ".actual.lcd", std::vector<u8>(text.begin(), text.end())},
        {base + ".actual.png", EncodePng(LcdPictureRgb(found), LcdPictureWidth, LcdPictureHeight)},
        {base + ".expected.png",
         EncodePng(LcdPictureRgb(expected, ignored), LcdPictureWidth, LcdPictureHeight)},
        {base + ".diff.png",
         EncodePng(DifferenceRgb(expected, found, ignored), LcdPictureWidth, LcdPictureHeight)},
    };
    for (const auto& f : files) {
        std::string reason;
        if (!WriteFile(f.path, f.bytes, reason)) {
            error = "cannot write the pictures: " + cli::ShownPath(f.path) + ": " + reason;
            // Files written before the failing one stay on disk, but none is named to the caller.
            return {};
        }
    }
    detail += "  pictures: " + cli::ShownPath(files[0].path) + ", " + cli::ShownPath(files[1].path) + ", " +
              cli::ShownPath(files[2].path) + ", " + cli::ShownPath(files[3].path) + "\n";
    return {files[0].path, files[1].path, files[2].path, files[3].path};
}

void GoldenStore::SaveLcd(const Command& c, const u8* picture) {
    std::string reason;
    // Writes to c.text as it stands and, unlike Write, makes no folder first.
    if (WriteFile(c.text, EncodePng(LcdPictureRgb(picture), LcdPictureWidth, LcdPictureHeight), reason))
        return;
    findings_.Erred(c, "cannot write " + cli::ShownPath(c.text) + ": " + reason);
}

} // namespace zeph::bench

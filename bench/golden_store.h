// The goldens of a run: the screens expect lcd compares with, written when
// new or, with --update, when they differ (at the end of the script, and
// only if every other check held); the pictures of a differing screen; and
// the pictures save lcd writes. What it writes and what it cannot write it
// hands to the run's findings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/types.h"
#include "bench/findings.h"
#include "bench/run_options.h"
#include "bench/script.h"

namespace zeph::bench {

class GoldenStore {
  public:
    GoldenStore(const Script& script, const RunOptions& options, Findings& findings);

    // --update: goldens that differ are rewritten and pass.
    bool Updating() const { return update_; }

    // The golden line c compares with: one this run has settled (written, or
    // found to hold while updating) is what the file now holds; else the one
    // the script read.
    struct Golden {
        const u8* picture = nullptr;              // nullptr: there is no golden yet
        const std::vector<u8>* ignored = nullptr; // its '?' pixels; empty for none
        int settledBy = 0;                        // the line that settled it; 0: as read
    };
    Golden For(const Command& c) const;
    // While updating: a golden that held stays as it is, since an earlier
    // line needs it so.
    void Held(const Command& c, const Golden& golden);
    // While updating: the screen becomes the golden of c, written at the end.
    void Approve(const Command& c, const u8* picture);
    // At the end of the script: the approved goldens written when the run
    // is clean, else each noted as withheld.
    void WriteApproved(bool clean);
    // Writes the golden of c from the picture, keeping the '?' pixels of
    // ignored (empty for none); false (and an error) when it cannot.
    bool Write(const Command& c, const u8* picture, const std::vector<u8>& ignored);

    // Writes the pictures of a screen that differs from its golden and adds
    // the line that names them to detail; returns where they went. When one
    // cannot be written, nothing is added and error says why.
    std::vector<std::string> WriteArtifacts(const Command& c, const u8* found, const u8* expected,
                                            const u8* ignored, std::string& detail, std::string& error);
    // save lcd: the picture as a PNG.
    void SaveLcd(const Command& c, const u8* picture);

  private:
    const Script& script_;
    const bool update_;
    const std::string artifactsDir_;
    Findings& findings_;
    struct Settled {
        int line;
        std::vector<u8> picture;
        std::vector<u8> ignored; // its '?' pixels; empty for none
    };
    std::map<std::string, Settled> settled_;   // by path
    std::vector<const Command*> approved_;     // with --update, in the order of their lines
    std::map<std::string, int> artifactNames_; // artifact names used so far
};

} // namespace zeph::bench

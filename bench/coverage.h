// What runs of the bench exercised of the unit's behaviour, as counts under
// names ("page MainMenuPage", "key CompassSetupPage F2 edit", "message
// attitude 18 bad checksum"), and one picture of each page entered. Counts
// add up and of two pictures of a page the smaller bytes are kept, so that
// files merged in any order and any grouping give the same file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/types.h"

namespace zeph::bench {

struct Coverage {
    std::map<std::string, std::uint64_t> counts;
    // A page's name: the 912 bytes of a picture it presented.
    std::map<std::string, std::vector<u8>> pictures;

    void Count(const std::string& name, std::uint64_t n = 1) { counts[name] += n; }
    std::uint64_t Of(const std::string& name) const;
    void Picture(const std::string& page, const u8* frame);
    // Adds another's counts and pictures to these.
    void Merge(const Coverage& other);
    bool operator==(const Coverage&) const = default;
};

// The file: a JSON object, its names in sorted order, pictures in hex; on
// one line when compact (a script's process telling its runner).
std::string CoverageJson(const Coverage& c, bool compact = false);
// Reads a file's text; false with the reason when it is not a coverage file.
bool ParseCoverage(const std::string& text, Coverage& c, std::string& error);
// Reads and merges every file into c; false with the reason at the first
// that cannot be read.
bool ReadCoverageFiles(const std::vector<std::string>& paths, Coverage& c, std::string& error);
bool WriteCoverageFile(const std::string& path, const Coverage& c, std::string& error);

} // namespace zeph::bench

// Reads a whole bench script and checks every line before anything runs, so
// that a bad line never leaves half a script run.
#pragma once

#include <string>

#include "bench/script.h"

namespace zeph::bench {

// Parses script text. name is how messages call the script; folder is where
// the files it names are looked up. On a bad line returns false with
// "NAME:LINE: reason" in error.
bool ParseScript(const std::string& text, const std::string& name, const std::string& folder, Script& script,
                 std::string& error);

// Reads and parses the script at path ("-": standard input, files then taken
// from the current folder).
bool LoadScript(const std::string& path, Script& script, std::string& error);

} // namespace zeph::bench

// Reads a whole bench script and checks every line before anything runs, so
// that a bad line never leaves half a script run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bench/script.h"
#include "hosting/path_root.h"

namespace zeph::bench {

// The largest script read; a longer one (or an endless device) is an error.
inline constexpr std::size_t MaxScriptBytes = std::size_t{64} << 20;

// Parses script text. name is how messages call the script; folder is where
// the files it names are looked up. On a bad line returns false with
// "NAME:LINE: reason" in error.
bool ParseScript(const std::string& text, const std::string& name, const std::string& folder, Script& script,
                 std::string& error);

// Parses one line of a script, the number-th; a blank line or a comment
// gives no command. On a bad line returns false with the reason alone. With
// root, every file the line names is taken from it, and one that leads out
// of it is a bad line (folder is then not looked at).
bool ParseScriptLine(std::string line, int number, const std::string& folder, std::optional<Command>& command,
                     std::string& reason, const hosting::PathRoot* root = nullptr);

// The state variable of a name; nullptr with "unknown variable 'NAME'" (and
// the right spelling when only the case is wrong) in reason.
const StateVariable* LookUpVariable(const std::string& name, std::string& reason);

// Reads and parses the script at path ("-": standard input, files then taken
// from the current folder). A golden named by `expect lcd` is read only as
// far as a picture can go: 64 lines of 114 characters with their line ends.
bool LoadScript(const std::string& path, Script& script, std::string& error);

} // namespace zeph::bench

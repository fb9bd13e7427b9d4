// Runs the zeph-bench program as a user would, in a folder of its own.
#pragma once

#include <string>
#include <vector>

namespace zeph::bench::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A fresh folder under the test's temporary folder.
std::string MakeFolder();
void WriteText(const std::string& path, const std::string& text);

// Runs zeph-bench with args in folder; stdinText becomes its standard input.
Outcome RunBench(const std::vector<std::string>& args, const std::string& folder,
                 const std::string& stdinText = "");

// A script of text written to folder/s.zb, run as "zeph-bench [options] s.zb".
Outcome RunScript(const std::string& text, const std::vector<std::string>& options = {},
                  const std::string& folder = MakeFolder());

} // namespace zeph::bench::test

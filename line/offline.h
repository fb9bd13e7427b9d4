// zeph-line's commands on files: decode, convert and stats. Each returns
// the program's exit status: 0 done, 1 an output not written whole, 2 bad
// input (one line on standard error says what).
#pragma once

namespace line {

int Decode(int argc, char** argv);
int Convert(int argc, char** argv);
int Stats(int argc, char** argv);

} // namespace line

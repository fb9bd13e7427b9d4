// zeph-line on a live line: sniff prints the decoded frames of one or two
// serial ports; the extcap interface lets Wireshark capture them. Each
// returns the program's exit status: 0 ended by a signal (or Wireshark),
// 1 a port went away, 2 bad arguments or a port that cannot be opened.
#pragma once

namespace line {

int Sniff(int argc, char** argv);
// True when the arguments are Wireshark's extcap calls (--extcap-...,
// --capture).
bool IsExtcapCall(int argc, char** argv);
int Extcap(int argc, char** argv);

} // namespace line

// What a record means, in words for people: its route, its kind and its
// fields as the display reads them ("bank -12°", "G 1.02 g", "bump factor
// 300"). Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/record.h"

namespace monitor {

// The unit's name, its number where it has none, "?" for NoUnit.
std::string UnitLabel(std::uint8_t address);
// "attitude sensor → display"; "?" stands for an end not known.
std::string Route(const Record& r);
// The two ends of the route, each on its own ("attitude sensor", "display").
std::string RouteFrom(const Record& r);
std::string RouteTo(const Record& r);
// The kind column: "attitude 16/0", "heading + tilt", "bump factor", ...
std::string KindName(const Record& r);
// The fields in words, or what is wrong with the record, and its wire
// marks in words ("framing error at byte 3").
std::string Meaning(const Record& r);
// Everything at once, as a trace line's comment: route, kind, meaning and
// verdict, separated by " | ".
std::string Describe(const Record& r);
// The same added to s: a trace line is written into one string.
void AddDescription(std::string& s, const Record& r);

// Adds g (a whole number of 256ths of a g, either sign) as "%.2f" writes it:
// the hundredths rounded half to even from its exact value, "-0.00" for a
// negative zero. The attitude meaning writes one a frame, and a formatted
// print is most of a trace line's cost.
void AddHundredths(std::string& s, double g);

} // namespace monitor

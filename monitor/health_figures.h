// The figures of the link's health that a script compares by name (the
// bench's expect health): each name once, with how it is read from
// LinkHealth, for the script parser, the check and the help text alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "monitor/link_health.h"

namespace monitor {

struct HealthFigure {
    std::string_view name; // "attitude_fps"
    // The figure at `now`; -1 while it waits for a good frame.
    std::int64_t (*read)(const LinkHealth& health, Micros now);
    // Whose good frame a -1 waits for ("that sensor"); empty where it never
    // is -1.
    std::string_view awaits;
};

// Every figure, in the order the help text lists them.
std::span<const HealthFigure> HealthFigures();
// The figure of that name, or nullptr.
const HealthFigure* FindHealthFigure(std::string_view name);
// Their names, ", " between them: "bad, attitude_fps, ...".
std::string HealthFigureNames();

} // namespace monitor

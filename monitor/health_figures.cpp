/*
 * Maps names to small reader functions over LinkHealth, so that lookup, listing and reading share
 * one table. A caller finds an entry by name and calls its read with a LinkHealth and the present
 * time.
 */
#include "monitor/health_figures.h"

#include <algorithm>
#include <cmath>

namespace monitor {
namespace {

// Ages in whole milliseconds, -1 for none yet.
std::int64_t Ms(Micros us) {
    // Any negative age becomes -1, and the rest truncates: 1999 microseconds give 1.
    return us < 0 ? -1 : us / 1000;
}

// The count does not depend on the time; the unused parameter keeps the signature the table needs.
std::int64_t Bad(const LinkHealth& h, Micros) {
    return static_cast<std::int64_t>(h.BadFrames());
}
std::int64_t AttitudeFps(const LinkHealth& h, Micros now) {
    return h.Attitude(now).perSecond;
}
std::int64_t CompassFps(const LinkHealth& h, Micros now) {
    return h.Compass(now).perSecond;
}
// The newest good frame from either sensor.
std::int64_t Age(const LinkHealth& h, Micros now) {
    const Micros attitude = h.Attitude(now).age;
    const Micros compass = h.Compass(now).age;
    // A -1 must not reach std::min, where it would win over a real age. With no attitude frame and
    // a compass age of 250000 the result is 250; with neither it is -1.
    return attitude < 0 ? Ms(compass) : compass < 0 ? Ms(attitude) : Ms(std::min(attitude, compass));
}
std::int64_t AttitudeAge(const LinkHealth& h, Micros now) {
    return Ms(h.Attitude(now).age);
}
std::int64_t CompassAge(const LinkHealth& h, Micros now) {
    return Ms(h.Compass(now).age);
}
// The line load of the last second, in whole percent of the baud rate.
std::int64_t RxLoad(const LinkHealth& h, Micros now) {
    // Rounded to the nearest whole percent, so a load of 0.375 gives 38.
    return std::lround(100 * h.Load(Direction::Rx, now));
}
std::int64_t TxLoad(const LinkHealth& h, Micros now) {
    return std::lround(100 * h.Load(Direction::Tx, now));
}

constexpr HealthFigure Figures[] = {
    {"bad", Bad, {}},
    {"attitude_fps", AttitudeFps, {}},
    {"compass_fps", CompassFps, {}},
    {"age_ms", Age, "either sensor"},
    {"attitude_age_ms", AttitudeAge, "that sensor"},
    {"compass_age_ms", CompassAge, "that sensor"},
    {"rx_load_percent", RxLoad, {}},
    {"tx_load_percent", TxLoad, {}},
};

} // namespace

std::span<const HealthFigure> HealthFigures() {
    return Figures;
}

// The match is exact, case included. The pointer is into the static table and stays valid.
const HealthFigure* FindHealthFigure(std::string_view name) {
    for (const HealthFigure& f : Figures)
        if (f.name == name) return &f;
    return nullptr;
}

std::string HealthFigureNames() {
    std::string names;
    for (const HealthFigure& f : Figures) {
        if (!names.empty()) names += ", ";
        names += f.name;
    }
    return names;
}

} // namespace monitor

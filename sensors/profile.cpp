#include "sensors/profile.h"

#include <cmath>

namespace sensors {
namespace {

constexpr double Pi = 3.14159265358979323846;

double Wave(double t, double period, double amplitude) {
    return amplitude * std::sin(2 * Pi * t / period);
}

} // namespace

void FlightProfile::Advance(double dt) {
    time_ += dt;
    FlightValues& v = values_;
    // Banks of up to 25 degrees, each way in turn, every one and a half
    // minutes; the heading follows the bank as in a coordinated turn (a
    // positive bank turns left here, 20 degrees giving a rate-one turn).
    v.bank = Wave(time_, 90, 25);
    const double degreesPerSecond = -v.bank * 3.0 / 20.0;
    v.turn = degreesPerSecond * 10;
    v.heading = std::fmod(v.heading + degreesPerSecond * dt + 360.0, 360.0);
    v.pitch = Wave(time_, 40, 6);
    v.slip = Wave(time_, 25, 15);
    v.g = 256.0 / std::cos(v.bank * Pi / 180);
}

} // namespace sensors

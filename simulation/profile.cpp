#include "simulation/profile.h"

#include <algorithm>
#include <cmath>

namespace sensors {
namespace {

constexpr double Pi = 3.14159265358979323846;

double Wave(double t, double period, double amplitude) {
    return amplitude * std::sin(2 * Pi * t / period);
}

double Around(double heading) {
    const double h = std::fmod(heading, 360.0);
    return h < 0 ? h + 360.0 : h;
}

// In this flight a positive bank turns left, 20 degrees giving a rate-one
// turn (3 degrees per second), as in a coordinated turn at a modest speed.
double BankForRate(double degreesPerSecond) {
    return -degreesPerSecond * 20.0 / 3.0;
}

double GForBank(double bank) {
    return 256.0 / std::cos(bank * Pi / 180);
}

} // namespace

void FlightProfile::Advance(double dt) {
    time_ += dt;
    FlightValues& v = values_;
    // Banks of up to 25 degrees, each way in turn, every one and a half
    // minutes; the heading follows the bank.
    v.bank = Wave(time_, 90, 25);
    const double degreesPerSecond = -v.bank * 3.0 / 20.0;
    v.turn = degreesPerSecond * 10;
    v.heading = Around(v.heading + degreesPerSecond * dt);
    v.pitch = Wave(time_, 40, 6);
    v.slip = Wave(time_, 25, 15);
    v.g = GForBank(v.bank);
}

Flight::Flight(bool fixed, const FlightValues& values)
    : mode_(fixed ? FlightMode::Fixed : FlightMode::Gentle), gentle_(values.heading), values_(values) {
    if (!fixed) values_ = gentle_.Values();
}

void Flight::Advance(double dt) {
    switch (mode_) {
    case FlightMode::Gentle:
        gentle_.Advance(dt);
        values_ = gentle_.Values();
        break;
    case FlightMode::Fixed: break;
    case FlightMode::Circle: values_.heading = Around(values_.heading + rate_ * dt); break;
    }
}

void Flight::Gentle() {
    mode_ = FlightMode::Gentle;
    gentle_ = FlightProfile(values_.heading);
    values_ = gentle_.Values();
}

void Flight::Fix(const FlightValues& values) {
    mode_ = FlightMode::Fixed;
    values_ = values;
}

void Flight::Circle(double degreesPerSecond) {
    mode_ = FlightMode::Circle;
    rate_ = degreesPerSecond;
    // Steep circles are flown at 60 degrees of bank at most.
    values_.bank = std::clamp(BankForRate(degreesPerSecond), -60.0, 60.0);
    values_.turn = degreesPerSecond * 10;
    values_.g = GForBank(values_.bank);
}

} // namespace sensors

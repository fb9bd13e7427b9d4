// What the simulated sensors measure: a gentle flight (slow turns both
// ways, small pitch changes, a little slip), fixed values, or a steady
// circle.
#pragma once

#include <cstdint>

namespace sensors {

struct FlightValues {
    double heading = 0; // degrees, 0..360
    double pitch = 0;   // degrees, nose up positive
    double bank = 0;    // degrees
    double slip = 0;    // slip units of the attitude sensor, -127..127
    double turn = 0;    // turn rate in tenths of a degree per second
    double g = 256;     // 256 to one g
};

// The gentle flight, from a heading.
class FlightProfile {
  public:
    explicit FlightProfile(double startHeading) { values_.heading = startHeading; }
    // Moves the flight on by dt seconds.
    void Advance(double dt);
    const FlightValues& Values() const { return values_; }

  private:
    double time_ = 0;
    FlightValues values_;
};

enum class FlightMode { Gentle, Fixed, Circle };

// The flight being flown. Each change starts from the present values, so
// the heading never jumps.
class Flight {
  public:
    // Fixed at `values` or, when not fixed, the gentle flight from their heading.
    Flight(bool fixed, const FlightValues& values);

    void Advance(double dt);
    const FlightValues& Values() const { return values_; }
    FlightMode Mode() const { return mode_; }
    double CircleRate() const { return rate_; }

    // The gentle flight, from the present heading.
    void Gentle();
    // Fixed values, from now on these.
    void Fix(const FlightValues& values);
    // A steady coordinated turn at degreesPerSecond (positive: the heading
    // grows), keeping the present pitch and slip.
    void Circle(double degreesPerSecond);

  private:
    FlightMode mode_;
    FlightProfile gentle_;
    FlightValues values_;
    double rate_ = 0;
};

} // namespace sensors

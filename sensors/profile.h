// What the simulated sensors measure: a gentle flight (slow turns both
// ways, small pitch changes, a little slip) or fixed values.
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

} // namespace sensors

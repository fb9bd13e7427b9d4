// The page's simulated sensor pair on its line: the simulator's own flight
// and answers, joined to the instrument's receiver without a serial port.
#pragma once

#include <memory>

#include "base/types.h"
#include "hosting/unit_line.h"
#include "simulation/sensor_pair.h"

namespace zeph::web {

class SimulatedLine {
  public:
    // Starts a fresh pair (flight from its beginning), as a newly started
    // zeph-sensors.
    void Connect();
    void Disconnect();
    bool Connected() const { return pair_ != nullptr; }

    // A byte the instrument sends: the sensors' receiver takes it.
    void Write(u8 b);
    // Moves the flight on and hands the frames that are due to the unit's
    // line, each as one receive event.
    void Deliver(hosting::UnitLine& line);
    // Milliseconds until something is due (0: now), at most `most`.
    int MillisecondsToWake(int most) const;

    // The heading of the last heading message sent, -1 before the first.
    int LastHeading() const { return lastHeading_; }

  private:
    std::unique_ptr<sensors::SensorPair> pair_;
    sensors::FrameReceiver receiver_;
    sensors::Bytes frame_;
    int lastHeading_ = -1;
};

} // namespace zeph::web

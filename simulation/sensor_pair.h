// The two simulated sensors: what each streams, and how each answers the
// display's commands.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "simulation/pair_settings.h"
#include "simulation/profile.h"
#include "simulation/wire.h"

namespace sensors {

using Clock = std::chrono::steady_clock;

struct SendCounts {
    unsigned long attitude = 0; // frames written, by sensor
    unsigned long compass = 0;
    unsigned long dropped = 0;   // left out on purpose (--drop)
    unsigned long corrupted = 0; // written with a spoilt checksum (--corrupt)
    unsigned long lost = 0;      // could not be written (no display, or it did not read)
    unsigned long byHand = 0;    // lines of bytes sent by hand (send, frame, badframe, burst)
};

struct ReceiveCounts {
    unsigned long commands = 0;   // frames for one of the two sensors
    unsigned long otherUnits = 0; // good frames for other addresses
};

class SensorPair {
  public:
    SensorPair(const PairSettings& settings, Clock::time_point start);

    // One frame taken from the line: prints it and schedules the answers.
    void OnFrame(const ReceivedFrame& frame, Clock::time_point now);
    // Moves the flight on to now and, when the line is ready, queues the
    // messages that are due (none pile up while nobody listens).
    void Stream(Clock::time_point now, bool lineReady);
    // The frames that are due, in order, with drop and corrupt applied.
    // Call Sent or Lost for each popped frame.
    bool NextDue(Clock::time_point now, Bytes& frame);
    void Lost() { ++sent_.lost; }
    // The earliest moment something is due.
    Clock::time_point NextWake() const;
    // Bytes typed by hand: written next, as they are, ahead of what is
    // streamed and untouched by drop and corrupt. False while no display is
    // on the line (as the last Stream found it): they are not kept for later.
    bool SendByHand(Bytes bytes);

    // Live control, by the console and scenarios. Changes take effect at once.
    // The flight, to be changed by hand: an in-flight calibration then leaves
    // it as it is at its stop.
    Flight& Steer();
    const Flight& CurrentFlight() const { return flight_; }
    // Status byte, silence, faults and rates.
    PairSettings& Settings() { return settings_; }
    const PairSettings& Settings() const { return settings_; }
    // After a change of a rate: the next messages go out at the new pace.
    void RatesChanged(Clock::time_point now);
    bool InFlightCalibration() const { return inFlight_; }

    // While an in-flight calibration runs the sensors fly a circle at this
    // rate (unless they already fly one), so that every heading comes round.
    static constexpr double CalibrationCircleRate = 6; // degrees per second

    const SendCounts& Sent() const { return sent_; }
    const ReceiveCounts& Received() const { return received_; }

  private:
    enum class Unit { Attitude, Compass };
    struct Outgoing {
        Clock::time_point due;
        Unit unit;
        Bytes body;
    };

    void Queue(Unit unit, Bytes body, Clock::time_point due);
    void Answer(Unit unit, Bytes body, Clock::time_point now);
    bool Silent(Unit unit) const;
    // A received command in words: the link's name for its kind and the
    // value it carries ("bump factor 500"); "command" for a body of no kind.
    std::string Describe(std::uint8_t address, const Bytes& body) const;

    Bytes AttitudeBody() const;
    Bytes HeadingBody() const;
    Bytes RawBody();
    FlightValues Current() const { return flight_.Values(); }
    void StartInFlightCalibration();
    void StopInFlightCalibration();

    PairSettings settings_;
    Flight flight_;
    Flight beforeCircle_;    // the flight an in-flight calibration interrupted
    bool inFlight_ = false;  // an in-flight calibration runs
    bool ownCircle_ = false; // ... and flies its circle, unchanged by hand
    Clock::time_point lastAdvance_;
    Clock::time_point nextAttitude_;
    Clock::time_point nextCompass_;
    std::deque<Outgoing> outgoing_;
    std::deque<Bytes> byHand_;
    bool lineReady_ = false;
    std::mt19937 rng_;
    int tilt_;
    bool calibrating_ = false;
    long minEw_ = 0, maxEw_ = 0, minNs_ = 0, maxNs_ = 0, minZ_ = 0, maxZ_ = 0;
    SendCounts sent_;
    ReceiveCounts received_;
};

} // namespace sensors

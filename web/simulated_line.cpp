/*
 * Runs a simulated sensor pair in place of a serial port. Write gathers the instrument's bytes
 * into frames for the pair; Deliver moves the pair on and passes its due frames to the unit's
 * line. Without a pair, both do nothing.
 */
#include "web/simulated_line.h"

#include <chrono>

#include "link/commands.h"
#include "link/message_forms.h"

namespace zeph::web {

void SimulatedLine::Connect() {
    pair_ = std::make_unique<sensors::SensorPair>(sensors::PairSettings{}, sensors::Clock::now());
    receiver_ = sensors::FrameReceiver{};
    lastHeading_ = -1;
}

void SimulatedLine::Disconnect() {
    pair_.reset();
}

void SimulatedLine::Write(u8 b) {
    if (!pair_) return;
    if (auto frame = receiver_.Take(b)) pair_->OnFrame(*frame, sensors::Clock::now());
}

void SimulatedLine::Deliver(hosting::UnitLine& line) {
    if (!pair_) return;
    const auto now = sensors::Clock::now();
    pair_->Stream(now, true);
    while (pair_ && pair_->NextDue(now, frame_)) {
        // 0x82, address, length, then the body: the id, then the payload.
        constexpr std::size_t At = 4 + HeadingFields::Heading;
        // The heading takes two bytes, low one first: 0x2C, 0x01 gives 300. The size test keeps
        // both reads inside the frame.
        if (frame_.size() > At + 1 && frame_[3] == MsgCompassHeading)
            lastHeading_ = frame_[At] | (frame_[At + 1] << 8);
        line.FromPort(frame_.data(), frame_.size());
    }
}

int SimulatedLine::MillisecondsToWake(int most) const {
    if (!pair_) return most;
    const auto now = sensors::Clock::now();
    const auto wake = pair_->NextWake();
    if (wake <= now) return 0;
    // The cast drops the fraction, so one is added to avoid waking early: 2.4 ms left gives 3.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
    return ms < most ? static_cast<int>(ms) : most;
}

} // namespace zeph::web

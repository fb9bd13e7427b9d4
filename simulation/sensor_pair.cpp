/*
 * Plays two sensors on one line, with time passed in by the caller. Stream moves the flight on and
 * queues messages built from its values; OnFrame reads a command, changes state and queues
 * answers. Both fill one queue sorted by due time, which NextDue empties a frame at a time,
 * applying drops and corruption on the way out. Bytes sent by hand have a queue of their own that
 * goes first. Compass calibration swaps heading messages for raw ones, while in-flight calibration
 * borrows the flight for a circle and gives it back afterwards.
 */
#include "simulation/sensor_pair.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/command_forms.h"
#include "link/commands.h"
#include "link/framing.h"

namespace sensors {
namespace {

constexpr double Pi = 3.14159265358979323846;

// The rate must be above zero, which Stream tests before calling; 10 a second gives 100 ms.
Clock::duration Period(double perSecond) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
}

// Low byte first: 500 (0x01F4) goes out as F4 01.
void Put16(Bytes& body, unsigned value) {
    body.push_back(static_cast<std::uint8_t>(value & 0xFF));
    body.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

FlightValues FixedValues(const PairSettings& o) {
    FlightValues v;
    v.heading = o.heading;
    v.pitch = o.pitch;
    v.bank = o.bank;
    v.slip = o.slip;
    v.turn = o.turn;
    v.g = o.g;
    return v;
}

} // namespace

// Both due times begin at start, so the first Stream with a ready line sends at once.
// beforeCircle_ is only a filler copy until a calibration overwrites it; it can copy flight_
// because that is declared, and so initialised, before it.
SensorPair::SensorPair(const PairSettings& settings, Clock::time_point start)
    : settings_(settings), flight_(settings.fixed, FixedValues(settings)), beforeCircle_(flight_),
      lastAdvance_(start), nextAttitude_(start), nextCompass_(start), rng_(settings.seed),
      tilt_(settings.tilt) {}

// Giving up ownCircle_ here is what makes StopInFlightCalibration leave the flight alone.
Flight& SensorPair::Steer() {
    ownCircle_ = false;
    return flight_;
}

// Without this a message already set far ahead by a slow rate would hold up the faster one: at
// 0.01 a second the old due time may be 100 seconds away.
void SensorPair::RatesChanged(Clock::time_point now) {
    nextAttitude_ = nextCompass_ = now;
}

void SensorPair::StartInFlightCalibration() {
    if (inFlight_) return; // a repeated copy of the start
    inFlight_ = true;
    // A circle already being flown serves as it is; ownCircle_ stays false, so the stop won't end
    // it.
    if (flight_.Mode() == FlightMode::Circle) return;
    beforeCircle_ = flight_;
    flight_.Circle(CalibrationCircleRate);
    ownCircle_ = true;
    std::printf("zeph-sensors: in-flight calibration: flying a circle at %g degrees per second\n",
                CalibrationCircleRate);
}

void SensorPair::StopInFlightCalibration() {
    if (!inFlight_) return;
    inFlight_ = false;
    if (!ownCircle_) return;
    ownCircle_ = false;
    // The flight from before, on the heading the circle reached.
    if (beforeCircle_.Mode() == FlightMode::Fixed) {
        // Fixed at heading 90 with the circle now at 200, the flight goes on with its old pitch,
        // bank and the rest, but at 200.
        FlightValues v = beforeCircle_.Values();
        v.heading = flight_.Values().heading;
        flight_.Fix(v);
    } else {
        // Only the gentle flight is left here, since the start never saves a circle. It begins its
        // waves anew, from level.
        flight_.Gentle();
    }
    std::printf("zeph-sensors: in-flight calibration stopped: the flight goes on as before\n");
}

bool SensorPair::Silent(Unit unit) const {
    return unit == Unit::Attitude ? settings_.attitudeSilent : settings_.compassSilent;
}

// The message bodies are laid out here byte by byte, not from the unit's
// message table: they are what the unit's reader is tested against (see
// wire.h).
//
// Sub-format 5 carries tenths of a degree; the display divides them by ten
// before its sign conversion, so a negative bank or pitch arrives as a large
// positive value there. That is how this form is read.
Bytes SensorPair::AttitudeBody() const {
    const FlightValues v = Current();
    const bool tenths = settings_.subFormat == 5;
    const double scale = tenths ? 10 : 1;
    // The remainder is taken after rounding, so 359.6 becomes 360 and then 0, never 360 on the
    // wire.
    const long heading = std::lround(v.heading) % 360;
    Bytes body{zeph::MsgAttitude, static_cast<std::uint8_t>(settings_.subFormat)};
    // In sub-format 5 a bank of -12.3 is written as -123, in the others as -12.
    Put16(body, Signed16(std::lround(v.bank * scale)));
    Put16(body, Signed16(std::lround(v.pitch * scale)));
    Put16(body, 0);
    body.push_back(Signed8(std::lround(v.slip)));
    Put16(body, static_cast<unsigned>(std::clamp(std::lround(v.g), 0L, 65535L)));
    body.push_back(static_cast<std::uint8_t>(settings_.status));
    Put16(body, static_cast<unsigned>(heading * static_cast<long>(scale)));
    Put16(body, 0);
    // The fields above make 16 bytes; the turn rate brings the longer form to 18.
    if (settings_.form == 18) Put16(body, Signed16(std::lround(v.turn)));
    return body;
}

Bytes SensorPair::HeadingBody() const {
    const long heading = std::lround(Current().heading) % 360;
    Bytes body{zeph::MsgCompassHeading};
    Put16(body, static_cast<unsigned>(heading));
    body.push_back(static_cast<std::uint8_t>(tilt_));
    return body;
}

// The magnetometer as the compass turns: east-west and north-south follow
// the heading, Z the pitch; minima and maxima grow from the calibration's start.
Bytes SensorPair::RawBody() {
    const FlightValues v = Current();
    const double h = v.heading * Pi / 180;
    const long ew = std::lround(2000 + 800 * std::sin(h));
    const long ns = std::lround(2000 + 800 * std::cos(h));
    const long z = std::lround(1500 + 300 * std::sin(v.pitch * Pi / 180));
    // Each call widens the extremes, even if the message is then not sent, so call this only for a
    // reading that belongs to the calibration.
    minEw_ = std::min(minEw_, ew);
    maxEw_ = std::max(maxEw_, ew);
    minNs_ = std::min(minNs_, ns);
    maxNs_ = std::max(maxNs_, ns);
    minZ_ = std::min(minZ_, z);
    maxZ_ = std::max(maxZ_, z);
    Bytes body{zeph::MsgCompassRaw};
    // The order is the message's layout: maximum before minimum for each axis, with the present
    // readings between and after them.
    for (long field : {maxEw_, minEw_, maxNs_, minNs_, ew, ns, maxZ_, minZ_, z}) {
        Put16(body, static_cast<unsigned>(field));
    }
    return body;
}

void SensorPair::Queue(Unit unit, Bytes body, Clock::time_point due) {
    // Silence is checked on entry only: messages queued before a sensor was silenced still go out.
    if (Silent(unit)) return;
    // Kept in order of time: answers may be delayed behind streamed messages.
    auto at = std::upper_bound(outgoing_.begin(), outgoing_.end(), due,
                               [](Clock::time_point t, const Outgoing& o) { return t < o.due; });
    // An entry goes behind those with the same due time, so an acknowledgement stays ahead of the
    // answer queued right after it.
    outgoing_.insert(at, Outgoing{due, unit, std::move(body)});
}

void SensorPair::Answer(Unit unit, Bytes body, Clock::time_point now) {
    // The delay is fixed when the answer is queued; changing delayMs later doesn't move it.
    Queue(unit, std::move(body), now + std::chrono::milliseconds(settings_.delayMs));
}

void SensorPair::Stream(Clock::time_point now, bool lineReady) {
    // The flight moves on even with no display on the line, so the heading is current when one
    // returns.
    flight_.Advance(std::chrono::duration<double>(now - lastAdvance_).count());
    lastAdvance_ = now;
    lineReady_ = lineReady;
    if (!lineReady) byHand_.clear();
    // A replayed trace takes the place of the flight.
    if (!lineReady || !settings_.replay.empty()) {
        // Carrying the due times along means that a returning line gets one message of each kind,
        // not all those missed.
        nextAttitude_ = nextCompass_ = now;
        return;
    }
    if (settings_.attitudeRate > 0 && now >= nextAttitude_) {
        Queue(Unit::Attitude, AttitudeBody(), now);
        // Counting from the due time keeps the pace when calls come slightly late: due at 100 ms
        // and sent at 103, the next is due at 200. After a long gap the missed ones are skipped:
        // due at 0 and sent at 250, the next is due at 250, not 100.
        nextAttitude_ = std::max(nextAttitude_ + Period(settings_.attitudeRate), now);
    }
    if (settings_.headingRate > 0 && now >= nextCompass_) {
        Queue(Unit::Compass, calibrating_ ? RawBody() : HeadingBody(), now);
        nextCompass_ = std::max(nextCompass_ + Period(settings_.headingRate), now);
    }
}

Clock::time_point SensorPair::NextWake() const {
    Clock::time_point wake = Clock::time_point::max();
    if (settings_.attitudeRate > 0) wake = std::min(wake, nextAttitude_);
    if (settings_.headingRate > 0) wake = std::min(wake, nextCompass_);
    if (!outgoing_.empty()) wake = std::min(wake, outgoing_.front().due);
    // The earliest possible time means "due already"; the latest, set at the top, means that
    // nothing is scheduled.
    if (!byHand_.empty()) wake = Clock::time_point::min();
    return wake;
}

bool SensorPair::SendByHand(Bytes bytes) {
    if (!lineReady_) return false;
    byHand_.push_back(std::move(bytes));
    return true;
}

bool SensorPair::NextDue(Clock::time_point now, Bytes& frame) {
    if (!byHand_.empty()) {
        frame = std::move(byHand_.front());
        byHand_.pop_front();
        ++sent_.byHand;
        return true;
    }
    while (!outgoing_.empty() && outgoing_.front().due <= now) {
        Outgoing o = std::move(outgoing_.front());
        outgoing_.pop_front();
        std::uniform_real_distribution<double> percent(0, 100);
        // The draw lies from 0 up to but not including 100, so 100 percent drops every queued
        // frame. At 0 no number is drawn, so switching a fault on or off shifts the later draws of
        // the same seed.
        if (settings_.dropPercent > 0 && percent(rng_) < settings_.dropPercent) {
            ++sent_.dropped;
            // Going on to the next entry keeps a drop from looking like an empty queue to the
            // caller.
            continue;
        }
        frame = BuildFrame(zeph::DisplayAddress, o.body);
        if (settings_.corruptPercent > 0 && percent(rng_) < settings_.corruptPercent) {
            // XOR with a value other than zero always changes the byte. The frame is counted below
            // as well, so corrupted is a part of the sensors' counts.
            frame[frame.size() - 2] ^= 0x5A;
            ++sent_.corrupted;
        }
        ++(o.unit == Unit::Attitude ? sent_.attitude : sent_.compass);
        return true;
    }
    return false;
}

std::string SensorPair::Describe(std::uint8_t address, const Bytes& body) const {
    const auto length = static_cast<zeph::u32>(body.size());
    const zeph::i32 kind = body.empty() ? -1 : zeph::CommandKindOf(address, body.data(), length, length);
    if (kind < 0) return "command";
    const zeph::CommandForm& form = zeph::CommandForms[kind];
    // The arguments stand after the group byte and the fixed ones.
    const unsigned a = form.args == zeph::CommandArgs::None ? 0 : body[1 + form.fixedCount];
    const unsigned b = form.args == zeph::CommandArgs::AB ? body[2 + form.fixedCount] : 0;
    char text[96];
    switch (kind) {
    case zeph::CmdTiltComp: std::snprintf(text, sizeof text, "%s mode %u", form.name, a); return text;
    // The two arguments form one number, low byte first: 244 and 1 give 244 + 256 = 500.
    case zeph::CmdBumpFactor:
    case zeph::CmdSlewFactor: std::snprintf(text, sizeof text, "%s %u", form.name, a | (b << 8)); return text;
    case zeph::CmdTurnBankSource:
        std::snprintf(text, sizeof text, "%s %s", form.name, a == 0 ? "bank" : a == 4 ? "gyro" : "?");
        return text;
    default: return form.name;
    }
}

void SensorPair::OnFrame(const ReceivedFrame& frame, Clock::time_point now) {
    const bool attitude = frame.address == zeph::AttitudeAddress;
    if (!attitude && frame.address != zeph::CompassAddress) {
        ++received_.otherUnits;
        return;
    }
    ++received_.commands;
    const Unit unit = attitude ? Unit::Attitude : Unit::Compass;
    std::string bytes;
    for (std::uint8_t b : frame.body)
        bytes += " " + std::to_string(b);
    std::printf("%s <-%s: %s%s\n", attitude ? "attitude" : "compass ", bytes.c_str(),
                Describe(frame.address, frame.body).c_str(),
                Silent(unit)           ? " (silent)"
                : settings_.replayOnly ? " (not answered: replay only)"
                                       : "");
    // Shows the command at once even when standard output is buffered.
    std::fflush(stdout);

    const bool compassCommand = !attitude && frame.body[0] == zeph::CompassCommand && frame.body.size() > 1;
    const std::uint8_t what = compassCommand ? frame.body[1] : 0;
    if (compassCommand && what == 10 && frame.body.size() > 2) {
        // Tilt compensation is not acknowledged; the heading messages show it.
        tilt_ = frame.body[2];
        return;
    }
    if (settings_.replayOnly) return;
    // Queued before any further answer, so that it goes out first.
    Answer(unit, Bytes{zeph::MsgAck}, now);
    if (!compassCommand) return;
    if (what == 2) {
        calibrating_ = true;
        // Starting at the opposite ends makes the first reading both minimum and maximum; this
        // must precede the RawBody call below.
        minEw_ = minNs_ = minZ_ = 65535;
        maxEw_ = maxNs_ = maxZ_ = 0;
        Answer(unit, RawBody(), now);
    } else if (what == 3 || what == 4) {
        calibrating_ = false;
        Answer(unit, HeadingBody(), now);
    } else if (what == 50 && !Silent(unit)) {
        // A silent compass doesn't acknowledge the command, so it doesn't act on it either.
        StartInFlightCalibration();
    } else if (what == 51 && !Silent(unit)) {
        StopInFlightCalibration();
    }
}

} // namespace sensors

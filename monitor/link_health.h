// The link's health at a glance, from the monitor's records: frames per
// second from each sensor, bad frames so far, the age of the newest good
// frame from each sensor, a warning for a sensor silent for more than a
// second, and the line load of each direction over the last second. Plain
// logic on the records' times (microseconds since Connect), for the window's
// status bar and the bench's expect health alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "monitor/session.h"

namespace monitor {

// A sensor silent for longer than this is warned of.
inline constexpr Micros SilenceLimit = 1'000'000;

class LinkHealth : public Listener {
  public:
    // Starts afresh: the port has just been opened.
    void Reset();
    void Take(const Record& r) override;
    void Opened(Micros) override { Reset(); }

    struct Sensor {
        int perSecond = 0;   // good frames in the last second
        Micros age = -1;     // since its newest good frame; -1: none yet
        bool silent = false; // nothing good for more than SilenceLimit
        Micros silentFor = 0;
    };
    Sensor Attitude(Micros now) const { return Look(attitude_, now); }
    Sensor Compass(Micros now) const { return Look(compass_, now); }
    std::uint64_t BadFrames() const { return bad_; }

    // "attitude 10/s 0.1 s · compass 10/s 0.0 s · 0 bad". A sensor silent
    // for more than a second is named first, "no data from the compass
    // sensor for 3 s · attitude 10/s 0.1 s · 0 bad"; both silent, "no data
    // from either sensor for 3 s · 0 bad" (the shorter silence).
    std::string Line(Micros now) const;
    // The same without the ages, for a status bar's narrow room:
    // "attitude 10/s · compass 10/s · 0 bad"; the warnings as in Line.
    std::string BriefLine(Micros now) const;
    // The share of the line's baud rate that the bytes of the last second
    // took, in one direction, 0..1.
    double Load(Direction d, Micros now) const;
    // "line 38 % / 2 %": towards the display, then from it; "line 97 % / 1 %
    // · full" when both together take FullLoad of the one wire or more.
    std::string LoadText(Micros now) const;
    // A wire this busy has no room left for a command and its answer.
    static constexpr double FullLoad = 0.95;

  private:
    struct Track {
        std::deque<Micros> recent; // good frames of the last second
        Micros newest = -1;
    };
    static Sensor Look(const Track& t, Micros now);
    static std::string Part(const char* name, const Sensor& s, bool withAge);
    std::string Line(Micros now, bool withAges) const;

    struct Sent {
        Micros time;
        std::size_t bytes;
    };
    std::deque<Sent> recentBytes_[2]; // by direction, of the last second

    Track attitude_;
    Track compass_;
    std::uint64_t bad_ = 0;
};

} // namespace monitor

/*
 * Follows the link over a sliding window of one second. Take stores byte counts and the times of
 * good sensor frames; the const readers judge that state against the time they are given, so a
 * sensor's silence shows even when no record arrives. The text functions build on Look and Load.
 */
#include "monitor/link_health.h"

#include <algorithm>
#include <cstdio>

#include "link/framing.h"
#include "monitor/line_stats.h"

namespace monitor {

void LinkHealth::Reset() {
    *this = LinkHealth{};
}

void LinkHealth::Take(const Record& r) {
    // Bytes are counted for each record, bad or not, since they all occupy the line; the filters
    // come after.
    std::deque<Sent>& bytes = recentBytes_[static_cast<std::size_t>(r.direction)];
    bytes.push_back(Sent{r.time, r.bytes.size()});
    // The entry just pushed is newer than the limit, so the loop stops there at the latest and
    // front() never meets an empty queue. At 5,000,000 entries from 4,000,000 or earlier go.
    while (bytes.front().time <= r.time - 1'000'000)
        bytes.pop_front();
    if (IsBad(r.verdict)) ++bad_;
    if (r.verdict != Verdict::Ok) return;
    // Only good frames towards the display prove that a sensor is alive.
    if (r.direction != Direction::Rx) return;
    Track* t = r.from == zeph::AttitudeAddress  ? &attitude_
               : r.from == zeph::CompassAddress ? &compass_
                                                : nullptr;
    if (t == nullptr) return;
    t->newest = r.time;
    t->recent.push_back(r.time);
    while (!t->recent.empty() && t->recent.front() <= r.time - 1'000'000)
        t->recent.pop_front();
}

// Take trims a queue only when a new frame comes, so old times may still be in it and are sifted
// again here.
LinkHealth::Sensor LinkHealth::Look(const Track& t, Micros now) {
    Sensor s;
    for (Micros at : t.recent)
        s.perSecond += at > now - 1'000'000 ? 1 : 0;
    // Before its first frame a sensor has been silent since Connect.
    s.age = t.newest >= 0 ? now - t.newest : -1;
    s.silentFor = t.newest >= 0 ? now - t.newest : now;
    // Exactly one second is not yet silence.
    s.silent = s.silentFor > SilenceLimit;
    return s;
}

std::string LinkHealth::Part(const char* name, const Sensor& s, bool withAge) {
    char text[96];
    // Silence is tested first, because a sensor that never sent also has age -1. "waiting"
    // therefore shows only until SilenceLimit has passed.
    if (s.silent) {
        std::snprintf(text, sizeof text, "no data from the %s sensor for %lld s", name,
                      static_cast<long long>(s.silentFor / 1'000'000));
    } else if (s.age < 0) {
        std::snprintf(text, sizeof text, "%s: waiting", name);
    } else if (withAge) {
        std::snprintf(text, sizeof text, "%s %d/s %.1f s", name, s.perSecond,
                      static_cast<double>(s.age) / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%s %d/s", name, s.perSecond);
    }
    return text;
}

double LinkHealth::Load(Direction d, Micros now) const {
    std::size_t bytes = 0;
    for (const Sent& s : recentBytes_[static_cast<std::size_t>(d)])
        bytes += s.time > now - 1'000'000 ? s.bytes : 0;
    // The window is one second, so bits over baud is the share: 720 bytes give 7200 / 19200 =
    // 0.375.
    return static_cast<double>(bytes * BitsPerByte) / LineBaud;
}

std::string LinkHealth::LoadText(Micros now) const {
    char text[48];
    const double rx = Load(Direction::Rx, now);
    const double tx = Load(Direction::Tx, now);
    std::snprintf(text, sizeof text, "line %.0f %% / %.0f %%%s", 100 * rx, 100 * tx,
                  rx + tx >= FullLoad ? " · full" : "");
    return text;
}

std::string LinkHealth::Line(Micros now) const {
    return Line(now, true);
}

std::string LinkHealth::BriefLine(Micros now) const {
    return Line(now, false);
}

std::string LinkHealth::Line(Micros now, bool withAges) const {
    const Sensor attitude = Attitude(now);
    const Sensor compass = Compass(now);
    const std::string bad = std::to_string(bad_) + " bad";
    // A warning leads: the status bar cuts the line at its right end.
    if (attitude.silent && compass.silent) {
        // The shorter silence is the time for which neither sensor was heard.
        const Micros silentFor = std::min(attitude.silentFor, compass.silentFor);
        return "no data from either sensor for " + std::to_string(silentFor / 1'000'000) + " s · " + bad;
    }
    const std::string a = Part("attitude", attitude, withAges);
    const std::string c = Part("compass", compass, withAges);
    // Only a silent compass needs the swap, since attitude leads anyway.
    return (compass.silent ? c + " · " + a : a + " · " + c) + " · " + bad;
}

} // namespace monitor

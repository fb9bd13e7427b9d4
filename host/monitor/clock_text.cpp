/*
 * Turns milliseconds since the epoch into a time of day by arithmetic, keeping the last quarter
 * hour's offset from UTC between calls to Local.
 */
#include "host/monitor/clock_text.h"

#include <QDateTime>
#include <cstdio>

namespace zeph::host {
namespace {

constexpr qint64 QuarterMs = 15 * 60 * 1000;
constexpr qint64 DayMs = 24 * 60 * 60 * 1000;

// Rounds down for b above zero, so times before the epoch work too: -1 over DayMs is -1, and Utc
// then prints 23:59:59.999.
qint64 FloorDiv(qint64 a, qint64 b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

} // namespace

QString ClockText::Local(qint64 msecs) {
    const qint64 quarter = FloorDiv(msecs, QuarterMs);
    if (quarter != quarter_) {
        quarter_ = quarter;
        offsetMs_ = qint64{QDateTime::fromMSecsSinceEpoch(msecs).offsetFromUtc()} * 1000;
    }
    return Utc(msecs + offsetMs_);
}

QString ClockText::Utc(qint64 msecs) {
    const qint64 ms = msecs - FloorDiv(msecs, DayMs) * DayMs;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3'600'000),
                  static_cast<int>(ms / 60'000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    return QString::fromLatin1(text);
}

} // namespace zeph::host

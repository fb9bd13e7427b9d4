// A wall-clock time as hh:mm:ss.zzz, as the link monitor's Time column shows
// it for every row it paints. Asking the time zone for each row's local time
// (and formatting through the locale) cost more than drawing the text; the
// offset from UTC is asked once a quarter hour instead, since zones change
// their offset only on the quarter hour.
#pragma once

#include <QString>
#include <QtGlobal>
#include <limits>

namespace zeph::host {

class ClockText {
  public:
    // The local time of day of msecs since the epoch.
    QString Local(qint64 msecs);
    // The same in UTC: for a time since an origin, its hours, minutes and
    // seconds.
    static QString Utc(qint64 msecs);

  private:
    qint64 quarter_ = std::numeric_limits<qint64>::min(); // of offsetMs_
    qint64 offsetMs_ = 0;
};

} // namespace zeph::host

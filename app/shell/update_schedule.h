#pragma once
// When an automatic update check is due: the checker runs it 4 s after
// start and then every 3 hours, and asks this rule each time.

#include <QDateTime>
#include <QString>

// Due when checks are on, none is running, and "updateIntervalDays" have
// passed since the last successful check (missing or unreadable: due; dated
// ahead of now, as after the clock was set back: due, or checks would stop
// until that date). An interval below 1 day means once per start: due
// exactly when forced (the check 4 s after start), never from the timer.
inline bool updateCheckDue(bool checksOn, bool checking, int intervalDays, const QString& lastCheck,
                           const QDateTime& now, bool forced) {
  if (!checksOn || checking)
    return false;
  if (intervalDays < 1)
    return forced;
  const QDateTime last = QDateTime::fromString(lastCheck, Qt::ISODate);
  return !last.isValid() || last > now || last.addDays(intervalDays) <= now;
}

/*
 * Applies the rule for when a check is due to the settings held by an AppController, and records
 * the time of a check there for the next decision.
 */
#include "update_schedule.h"

bool updateCheckDue(bool checksOn, bool checking, int intervalDays, const QString& lastCheck, const QDateTime& now,
                    bool forced) {
  if (!checksOn || checking)
    return false;
  if (intervalDays < 1)
    return forced;
  const QDateTime last = QDateTime::fromString(lastCheck, Qt::ISODate);
  return !last.isValid() || last.addDays(intervalDays) <= now;
}

bool updateCheckDueFor(const AppController& app, bool checking, bool forced) {
  return updateCheckDue(app.setting(QStringLiteral("checkUpdates"), true).toBool(), checking,
                        app.setting(QStringLiteral("updateIntervalDays"), 1).toInt(),
                        app.setting(QStringLiteral("lastUpdateCheck")).toString(), QDateTime::currentDateTime(),
                        forced);
}

// An error leaves the old time, so a failed check doesn't postpone the next. The ISO text is the
// format updateCheckDue parses.
void recordUpdateCheck(AppController& app, const QString& error, const QDateTime& now) {
  if (error.isEmpty())
    app.setSetting(QStringLiteral("lastUpdateCheck"), now.toString(Qt::ISODate));
}

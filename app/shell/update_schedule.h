#pragma once
// When the automatic update check runs: 4 s after start and then every
// 3 hours, when checks are on, none is running and the interval has passed
// since the last successful one ("lastUpdateCheck").

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app_controller.h"

// Whether a check is due. An interval below 1 day means once per start: due
// exactly when forced (the first check after start).
bool updateCheckDue(bool checksOn, bool checking, int intervalDays, const QString& lastCheck, const QDateTime& now,
                    bool forced);

// The due rule over the stored settings.
bool updateCheckDueFor(const AppController& app, bool checking, bool forced);

// After a finished check: only a successful one (no error text) moves
// "lastUpdateCheck", so a failed one is retried at the next due time.
void recordUpdateCheck(AppController& app, const QString& error, const QDateTime& now);

// Wires a checker (checking(), error(), check(bool), finished(bool)) to the
// schedule; the timers belong to the checker and end with it.
template <class Checker>
void scheduleUpdateChecks(AppController& app, Checker& checker) {
  QObject::connect(&checker, &Checker::finished, &app,
                   [&app, &checker] { recordUpdateCheck(app, checker.error(), QDateTime::currentDateTime()); });
  const auto dueCheck = [&app, &checker](bool forced) {
    if (updateCheckDueFor(app, checker.checking(), forced))
      checker.check(false);
  };
  QTimer::singleShot(4000, &checker, [dueCheck] { dueCheck(true); });
  auto* everyThreeHours = new QTimer(&checker);
  everyThreeHours->setInterval(3 * 60 * 60 * 1000);
  QObject::connect(everyThreeHours, &QTimer::timeout, &checker, [dueCheck] { dueCheck(false); });
  everyThreeHours->start();
}

#pragma once
// What the update steps share: the checker pointed at the run's update
// mock and the mock's site, every page it would open caught, and the wait
// for the check a step started to end (its finished signal counted, so a
// result from before that check never passes for it).

#include <QMetaObject>
#include <QString>
#include <optional>

class Runner;

namespace SelfTest {

// Covers the checker's request time-out and two seconds of a slow run.
inline constexpr int kUpdateCheckWaitMs = 12000;

struct UpdateWatch {
  int finishedCount = 0;
  int awaited = 0;
  // What the last finished check reported.
  bool lastManual = false;
  QString lastError;
  QMetaObject::Connection connection;
};

// Makes the update mock when there is none, points the checker at it and
// at the mock's site, catches opened pages in openedUrls and counts the
// checker's finished signals in watch.
void pointUpdatesAtMock(Runner& run, UpdateWatch& watch);
// Starts a check that waitForCheck then waits for.
void startCheck(Runner& run, UpdateWatch& watch, bool manual);
// Notes that the next finished check is the one to wait for (for a click
// that starts it).
void expectCheck(UpdateWatch& watch);
// Empty while the awaited check runs; true once it finished and no check
// runs; false after a reported time-out. True at once without a checker.
std::optional<bool> waitForCheck(Runner& run, const UpdateWatch& watch, const QString& label);
// The product's own service and site as the settings give them (none by
// default).
void restoreUpdateAddresses(Runner& run);
// The desktop's page opener back, and no more finished counting.
void stopWatching(Runner& run, UpdateWatch& watch);

}  // namespace SelfTest

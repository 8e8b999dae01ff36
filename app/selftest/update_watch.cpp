/*
 * Redirects the update checker to a local mock and counts its finished signals, so that a step can
 * wait for exactly the check it caused. The awaited number is set before a check starts, the wait
 * compares it with the running count, and the watch ends by disconnecting.
 */
#include "update_watch.h"

#include <QSettings>

#include "mock_ai.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"

namespace SelfTest {

void pointUpdatesAtMock(Runner& run, UpdateWatch& watch) {
  if (!run.updateMock)
    run.updateMock = run.startMock();
  UpdateChecker* updater = run.updater();
  if (!updater)
    return;
  updater->setEndpoint(
      QUrl(QStringLiteral("http://127.0.0.1:%1/api/update/kestrel").arg(run.updateMock->serverPort())));
  updater->setSite(QUrl(MockAi::productSite()));
  updater->setOpenUrlHandler([&run](const QUrl& url) { run.openedUrls.append(url); });
  // Drops the connection of an earlier call, which would otherwise count each finish twice. The
  // new one holds watch by reference, so watch must outlive it or be passed to stopWatching first.
  QObject::disconnect(watch.connection);
  watch.connection = QObject::connect(updater, &UpdateChecker::finished, &run, [&watch, updater](bool manual) {
    ++watch.finishedCount;
    watch.lastManual = manual;
    watch.lastError = updater->error();
  });
}

void expectCheck(UpdateWatch& watch) { watch.awaited = watch.finishedCount + 1; }

void startCheck(Runner& run, UpdateWatch& watch, bool manual) {
  // Must precede check(): with two finished so far this awaits the third, even if that one ends
  // within the call.
  expectCheck(watch);
  if (UpdateChecker* updater = run.updater())
    updater->check(manual);
}

std::optional<bool> waitForCheck(Runner& run, const UpdateWatch& watch, const QString& label) {
  const UpdateChecker* updater = run.updater();
  if (!updater)
    return true;
  return run.boundedWait(
      label, [&watch, updater] { return !updater->checking() && watch.finishedCount >= watch.awaited; },
      kUpdateCheckWaitMs);
}

void stopWatching(Runner& run, UpdateWatch& watch) {
  QObject::disconnect(watch.connection);
  if (UpdateChecker* updater = run.updater())
    updater->setOpenUrlHandler({});
}

void restoreUpdateAddresses(Runner& run) {
  UpdateChecker* updater = run.updater();
  if (!updater)
    return;
  // A checker made now reads the service from the settings as a start does.
  const UpdateChecker fresh(updater->currentVersion());
  updater->setEndpoint(fresh.endpoint());
  // Called for its sync, which writes out pending settings before the separate QSettings below
  // reads the site.
  if (run.app)
    run.app->settingsFileName();
  updater->setSite(QUrl(QSettings().value(QStringLiteral("updateSite")).toString().trimmed()));
}

}  // namespace SelfTest

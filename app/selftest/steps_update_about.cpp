// The About dialog's update row against the update mock, a service that
// cannot be reached, and one check of the product's configured service.
// A step that starts a check returns at once; the next waits for it.

#include <QQuickItem>

#include "mock_ai.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"
#include "steps_update_banner.h"

namespace SelfTest {

namespace {

const QUrl kUnreachable(QStringLiteral("http://127.0.0.1:1/api/update/kestrel"));
const QString kCheckEnded = QStringLiteral("update check finished");

QObject* aboutDialog(const Runner& run) {
  QObject* root = run.root();
  return root ? root->findChild<QObject*>(QStringLiteral("aboutDialog")) : nullptr;
}

// The About dialog's own control (the settings dialog has an update status
// of the same name); only a shown one counts as visible.
QQuickItem* aboutItem(const Runner& run, const QString& name) {
  QObject* about = aboutDialog(run);
  return about ? about->findChild<QQuickItem*>(name) : nullptr;
}

bool visible(const QQuickItem* item) { return item && item->isVisible(); }

QString statusText(const Runner& run) {
  const QQuickItem* status = aboutItem(run, QStringLiteral("updateStatus"));
  return status ? status->property("text").toString() : QString();
}

// Clicks the About dialog's control when it is shown; whether it was.
bool clickAbout(Runner& run, const QString& name) {
  QQuickItem* item = aboutItem(run, name);
  if (!visible(item))
    return false;
  run.click(run.sceneCenter(item));
  return true;
}

// Clicks the About dialog's check button when shown, the check it starts
// awaited; whether it was shown (else no check is awaited).
bool clickToCheck(Runner& run, UpdateWatch& watch) {
  expectCheck(watch);
  const bool clicked = clickAbout(run, QStringLiteral("aboutCheckUpdate"));
  if (!clicked)
    watch.awaited = watch.finishedCount;
  return clicked;
}

}  // namespace

void appendAboutUpdateSteps(Runner& run, SharedRecords& records) {
  const std::shared_ptr<UpdateWatch> watch = records.updateWatch;
  // 78
  run.addStep([&run, watch] {
    run.check(clickToCheck(run, *watch), QStringLiteral("About has '업데이트 확인'"));
    return 50;
  });
  // 79
  run.addStep([&run, watch] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    const QString status = statusText(run);
    run.check(status.contains(QStringLiteral("최신 버전")),
              QStringLiteral("UI: About says up to date: %1").arg(status));
    run.shot(QStringLiteral("18_about_up_to_date"));
    if (run.updateMock)
      run.updateMock->latestVersion = QStringLiteral("9.9.9");
    clickToCheck(run, *watch);
    return 50;
  });
  // 80
  run.addStep([&run, watch] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    const QString status = statusText(run);
    run.check(status.contains(QStringLiteral("9.9.9")) && visible(aboutItem(run, QStringLiteral("aboutGetUpdate"))),
              QStringLiteral("UI: About shows the new version with '받기' (%1)").arg(status));
    run.shot(QStringLiteral("18b_about_update"));
    run.openedUrls.clear();
    clickAbout(run, QStringLiteral("aboutGetUpdate"));
    run.check(run.openedUrls.size() == 1 &&
                  run.openedUrls.first().toString().contains(QStringLiteral("/programs/kestrel?from=app")),
              QStringLiteral("UI: About '받기' opens the program page"));
    if (UpdateChecker* updater = run.updater())
      updater->setEndpoint(kUnreachable);
    startCheck(run, *watch, true);
    return 50;
  });
  // 81
  run.addStep([&run, watch] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    UpdateChecker* updater = run.updater();
    const QString error = updater ? updater->error() : QString();
    run.check(updater && !error.isEmpty() && !updater->checking(),
              QStringLiteral("server unreachable -> message: %1").arg(error));
    if (QObject* about = aboutDialog(run))
      QMetaObject::invokeMethod(about, "close");
    restoreUpdateAddresses(run);
    // Without a configured service nothing is asked (the next step says so).
    if (updater && !updater->endpoint().isEmpty())
      startCheck(run, *watch, true);
    else
      watch->awaited = watch->finishedCount;
    return 50;
  });
  // 82: the product's own service answers, or the run says why not.
  run.addStep([&run, watch] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, QStringLiteral("live update check finished"));
        !ended)
      return -50;
    UpdateChecker* updater = run.updater();
    const bool configured = updater && !updater->endpoint().isEmpty();
    if (!configured) {
      run.log(QStringLiteral("live update server: skipped (no update server configured)"));
    } else if (!updater->error().isEmpty()) {
      run.log(QStringLiteral("live update server: skipped (%1)").arg(updater->error()));
    } else {
      const QString page = updater->downloadUrl().toString();
      const QString version = run.app ? run.app->version() : QString();
      run.check(!updater->latestVersion().isEmpty() && page.contains(QStringLiteral("v=") + version),
                QStringLiteral("live update server: latest=%1 available=%2 page=%3")
                    .arg(updater->latestVersion())
                    .arg(updater->available() ? 1 : 0)
                    .arg(page));
    }
    stopWatching(run, *watch);
    restoreUpdateAddresses(run);
    if (run.app)
      run.app->removeSetting(QStringLiteral("updateDismissed"));
    return 100;
  });
}

}  // namespace SelfTest

// The update banner driven against the run's update mock. Each step that
// starts a check returns at once; the next one waits, bounded, for that
// check to end before it reads what the checker and the banner did.

#include "steps_update_banner.h"

#include <QQuickItem>
#include <QSettings>

#include "early_step_tools.h"
#include "mock_ai.h"
#include "required_object.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"

namespace SelfTest {

namespace {

// Takes the banner through its buttons (get, close, skip, off) and checks after each what is
// shown, what is stored and whether the next check brings it back. Steps work in pairs: one starts
// a check and returns, the next calls waitForCheck and reads results once that has ended. The
// watch from the shared records links the two, and the About steps use it as well. Settings
// changed by one step are reset before the next needs them, so the order must be kept. The last
// step leaves the mock and the About dialog ready for the About checks.
const QString kFoundVersion = QStringLiteral("9.9.9");
// Given to the mock as the address in its reply; the checker must offer its own page instead.
const QString kForeignInstaller = QStringLiteral("https://downloads.example.net/Kestrel.exe");
const QString kCheckEnded = QStringLiteral("update check finished");
// Between a step and the next when no check runs.
constexpr int kSettleMs = 400;

// Reads through a QSettings made on the spot, so the checks see what is stored and not what the
// banner says. A missing key gives an empty string.
QString storedText(Runner& run, const QString& key) {
  if (run.app)
    run.app->settingsFileName();
  return QSettings().value(key).toString();
}

bool shown(QObject* banner) { return banner && banner->property("shown").toBool(); }
// There and not shown: a missing banner passes no check.
bool hidden(QObject* banner) { return banner && !banner->property("shown").toBool(); }

// Builds the text for a check's label, such as "v9.9.9 (available=1 err=)", and copes with a
// missing checker.
QString checkerState(const UpdateChecker* updater) {
  return updater ? QStringLiteral("v%1 (available=%2 err=%3)")
                       .arg(updater->latestVersion())
                       .arg(updater->available() ? 1 : 0)
                       .arg(updater->error())
                 : QStringLiteral("(no update checker)");
}

}  // namespace

void appendUpdateBannerSteps(Runner& run, SharedRecords& records) {
  const std::shared_ptr<UpdateWatch> watch = records.updateWatch;
  auto banner = std::make_shared<RequiredObject>(QStringLiteral("updateBanner"), QStringLiteral("update banner"));
  // 69
  run.addStep([&run, watch] {
    pointUpdatesAtMock(run, *watch);
    // Must come before the check starts: a version still stored as skipped would keep the banner
    // hidden.
    if (run.app)
      run.app->removeSetting(QStringLiteral("updateDismissed"));
    // The last argument is false for an automatic check, which may show the banner, and true for a
    // manual one, which must not.
    startCheck(run, *watch, false);
    return 50;
  });
  // 70
  run.addStep([&run, watch, banner] {
    // No value yet means the check is still awaited, so the step leaves before reading anything.
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    const UpdateChecker* updater = run.updater();
    run.check(
        updater && updater->available() && updater->latestVersion() == kFoundVersion && updater->error().isEmpty(),
        QStringLiteral("update check finds %1").arg(checkerState(updater)));
    run.check(shown(banner->find(run, QStringLiteral("the banner's checks"))),
              QStringLiteral("UI: update banner shown"));
    const QString query = run.mockRequest();
    const QString version = run.app ? run.app->version() : QString();
    // The version must not be empty, or the search would be for "version=" alone and pass for any
    // version sent.
    run.check(!version.isEmpty() && query.contains(QStringLiteral("version=") + version),
              QStringLiteral("update request sends current version (%1)").arg(query));
    return kSettleMs;
  });
  // 71
  run.addStep([&run, watch, banner] {
    run.shot(QStringLiteral("17_update_banner"));
    // Emptied so that the count of 1 below stands for this click.
    run.openedUrls.clear();
    clickItem(run, QStringLiteral("updateBannerGet"));
    const UpdateChecker* updater = run.updater();
    const QString opened = run.openedUrls.isEmpty() ? QString() : run.openedUrls.first().toString();
    run.check(run.openedUrls.size() == 1 && updater && run.openedUrls.first() == updater->defaultDownloadUrl(),
              QStringLiteral("UI: '받기' opens the program page: %1").arg(opened));
    run.check(!opened.contains(QLatin1String(".exe")) && !opened.contains(QLatin1String("uploads")),
              QStringLiteral("'받기' does not use the installer link"));
    run.check(hidden(banner->peek(run)), QStringLiteral("banner hides after '받기'"));
    run.check(!run.findItem("text", QStringLiteral("자세히 보기")), QStringLiteral("no separate '자세히 보기' button"));
    // Plays the part of the next start: pressing the get button hid the banner but must not stop
    // it from coming back.
    startCheck(run, *watch, false);
    return 50;
  });
  // 72
  run.addStep([&run, watch, banner] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    run.check(shown(banner->peek(run)), QStringLiteral("banner shown again on next start"));
    clickItem(run, QStringLiteral("updateBannerClose"));
    // Closing must hide the banner and store nothing, which is what sets it apart from skipping a
    // version.
    run.check(hidden(banner->peek(run)) && storedText(run, QStringLiteral("updateDismissed")).isEmpty(),
              QStringLiteral("UI: closing the banner is 'later' (no version skipped)"));
    startCheck(run, *watch, false);
    return 50;
  });
  // 73
  run.addStep([&run, watch, banner] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    QObject* card = banner->peek(run);
    run.check(hidden(card), QStringLiteral("'later' keeps the banner away for this session"));
    if (card) {
      // Clears the postponement before showing the banner by hand, so that the skip button can be
      // clicked in the next step.
      card->setProperty("later", false);
      QMetaObject::invokeMethod(card, "show");
    }
    return kSettleMs;
  });
  // 74
  run.addStep([&run, banner] {
    QQuickItem* skip = clickItem(run, QStringLiteral("updateBannerSkip"));
    run.check(skip != nullptr, QStringLiteral("UI: banner offers '이 버전 건너뛰기'"));
    QObject* card = banner->peek(run);
    // Skipping stores the version itself, so the setting must read exactly 9.9.9.
    run.check(hidden(card) && storedText(run, QStringLiteral("updateDismissed")) == kFoundVersion,
              QStringLiteral("UI: '이 버전 건너뛰기' skips v%1").arg(kFoundVersion));
    // Undoes the skip and shows the banner again for the button tried next.
    if (run.app)
      run.app->removeSetting(QStringLiteral("updateDismissed"));
    if (card)
      QMetaObject::invokeMethod(card, "show");
    return kSettleMs;
  });
  // 75
  run.addStep([&run, watch, banner] {
    clickItem(run, QStringLiteral("updateBannerOff"));
    if (run.app)
      run.app->settingsFileName();
    // The default is true, so the check below passes just when false has really been stored.
    const bool checksOn = QSettings().value(QStringLiteral("checkUpdates"), true).toBool();
    QObject* card = banner->peek(run);
    run.check(hidden(card) && !checksOn, QStringLiteral("UI: '알림 끄기' turns update checks off"));
    if (run.app) {
      // Removing the key turns checks on again through that default. The skipped version is then
      // stored directly, so that the next automatic check finds a version that must stay hidden.
      run.app->removeSetting(QStringLiteral("checkUpdates"));
      run.app->setSetting(QStringLiteral("updateDismissed"), kFoundVersion);
    }
    startCheck(run, *watch, false);
    return 50;
  });
  // 76
  run.addStep([&run, watch, banner] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    run.check(hidden(banner->peek(run)), QStringLiteral("skipped version is not shown again"));
    if (run.updateMock) {
      run.updateMock->openUrlOverride = kForeignInstaller;
      // Emptied so that a query seen in the next step proves that the manual check sent its own
      // request.
      run.updateMock->lastUpdateQuery.clear();
    }
    startCheck(run, *watch, true);
    return 50;
  });
  // 77: the page kept must come from this manual check's own reply.
  run.addStep([&run, watch, banner] {
    if (const std::optional<bool> ended = waitForCheck(run, *watch, kCheckEnded); !ended)
      return -50;
    const UpdateChecker* updater = run.updater();
    const QUrl page = updater ? updater->downloadUrl() : QUrl();
    const bool asked = !run.mockRequest().isEmpty();
    // An empty page is ruled out separately, because two empty addresses would compare equal. The
    // watch fields tie the result to a finished manual check without an error.
    run.check(updater && watch->lastManual && watch->lastError.isEmpty() && asked &&
                  watch->finishedCount >= watch->awaited && page == updater->defaultDownloadUrl() && !page.isEmpty(),
              QStringLiteral("foreign openUrl replaced by our page (%1)").arg(page.toString()));
    run.check(hidden(banner->peek(run)), QStringLiteral("manual check does not pop the banner"));
    if (run.updateMock) {
      // Ends the foreign address and offers a version low enough for the About dialog to report
      // that the program is up to date.
      run.updateMock->openUrlOverride.clear();
      run.updateMock->latestVersion = QStringLiteral("0.0.1");
    }
    // Opened here, with a wait after it, because the first About step clicks a button that has to
    // be visible by then.
    if (QObject* root = run.root())
      if (QObject* about = root->findChild<QObject*>(QStringLiteral("aboutDialog")))
        QMetaObject::invokeMethod(about, "open");
    return 600;
  });
}

}  // namespace SelfTest

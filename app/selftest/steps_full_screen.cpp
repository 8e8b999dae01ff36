// The window-state steps. The frameless window's full screen covers its
// screen within 2 px (the chrome makes it a pixel taller, so the window
// manager keeps it above the panels); every way back gives the geometry
// noted at the first step exactly.

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include "shell/app_controller.h"
#include "shell/crash_log.h"
#include "shell/window_chrome.h"
#include "staged_step.h"
#include "steps_full_screen.h"

namespace SelfTest {

namespace {

// Milliseconds returned after a change of window state has been started; the step that follows
// checks the outcome.
constexpr int kStateChangeMs = 1200;
constexpr int kMaximizeMs = 1000;
constexpr int kPressMs = 100;
constexpr int kHeldMoveMs = 300;
constexpr int kLastStepMs = 100;
constexpr int kScreenSlackPx = 2;
constexpr qreal kHeldMovePx = 200;
constexpr int kMinSealFonts = 5;
constexpr int kShownSealFonts = 6;

// Null when the runner has no chrome or one of another type. The state queries below then answer
// false and the setters do nothing.
WindowChrome* chromeOf(Runner& run) { return qobject_cast<WindowChrome*>(run.chrome()); }

QString geometryText(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect windowGeometry(Runner& run) {
  QQuickWindow* window = run.window();
  return window ? window->geometry() : QRect();
}

bool fullScreen(Runner& run) { return chromeOf(run) && chromeOf(run)->fullScreen(); }
bool maximized(Runner& run) { return chromeOf(run) && chromeOf(run)->maximized(); }
bool presenting(Runner& run) { return run.root() && run.root()->property("presentation").toBool(); }

// Compares sizes, not positions. On a 1920x1080 screen a window of 1920x1081 passes, while one of
// 1920x1040 that leaves room for a panel is 40 px short and fails.
bool coversScreen(Runner& run) {
  QQuickWindow* window = run.window();
  if (!window || !window->screen())
    return false;
  const QRect w = window->geometry();
  const QRect s = window->screen()->geometry();
  return qAbs(s.width() - w.width()) <= kScreenSlackPx && qAbs(s.height() - w.height()) <= kScreenSlackPx;
}

void setFullScreen(Runner& run, bool on) {
  if (WindowChrome* chrome = chromeOf(run))
    chrome->setFullScreen(on);
}

// A toggle depends on the current state, so a caller has to know whether the window is maximised
// before calling it.
void toggleMaximize(Runner& run) {
  if (WindowChrome* chrome = chromeOf(run))
    chrome->toggleMaximize();
}

QObject* presentationMode(Runner& run) {
  QObject* root = run.root();
  return root ? root->findChild<QObject*>(QStringLiteral("presentationMode")) : nullptr;
}

// Starts or stops the presentation; a window without it fails the check
// that names it.
void present(Runner& run, const char* function) {
  QObject* mode = presentationMode(run);
  if (!mode) {
    run.check(false, QStringLiteral("presentation: presentationMode exists"));
    return;
  }
  QMetaObject::invokeMethod(mode, function);
}

QQuickItem* maxButton(Runner& run) {
  return run.findItem("objectName", QStringLiteral("maxButton"), true);
}

// The button's own "held" property, which tells a press still in progress from one that was let go
// or cancelled.
bool held(Runner& run) {
  QQuickItem* button = maxButton(run);
  return button && button->property("held").toBool();
}

// The left button's press, a move holding it and its release, as the
// window gets them from the pointer.
void sendMouse(Runner& run, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // Takes a position in window coordinates and adds the global one. As in Qt's own events, button
  // is the one that caused the event and buttons are those down after it: Left and Left for a
  // press, none and Left for a held move, Left and none for a release.
  QQuickWindow* window = run.window();
  if (!window)
    return;
  QMouseEvent event(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier,
                    QPointingDevice::primaryPointingDevice());
  // sendEvent delivers before it returns, so the event can live on the stack and the button's
  // state can be checked on the next line.
  QCoreApplication::sendEvent(window, &event);
}

void checkSealFonts(Runner& run) {
  const QStringList fonts = run.app ? run.app->sealFontFamilies() : QStringList();
  // Matches Korean families such as "Noto Sans CJK KR", but not "Noto Sans CJK JP".
  const QRegularExpression notoKorean(QStringLiteral("^Noto .* CJK KR$"));
  bool clean = true;
  // A leading "@" marks the variant for vertical writing on Windows, and private families are
  // internal to the system; neither belongs in a list offered to the user.
  for (const QString& family : fonts)
    clean = clean && !family.startsWith(QLatin1Char('@')) && !QFontDatabase::isPrivateFamily(family);
  // Both NanumGothic and a Korean Noto family are required, so the result depends on the fonts
  // installed on the machine.
  const bool expected = fonts.contains(QStringLiteral("NanumGothic")) && !fonts.filter(notoKorean).isEmpty();
  run.check(fonts.size() >= kMinSealFonts && clean && expected,
            QStringLiteral("seal fonts: %1 installed Hangul fonts (%2 …)")
                .arg(fonts.size())
                .arg(fonts.mid(0, kShownSealFonts).join(QStringLiteral(", "))));
}

// Writes a report and takes it twice: the first call must give the URL of a file, the second
// nothing. Faults are collected instead of stopping at the first, so the log names all of them in
// one line.
void checkCrashReport(Runner& run) {
  CrashLog::writeTestReport();
  const QString first = run.app ? run.app->takeCrashReport() : QString();
  const QString second = run.app ? run.app->takeCrashReport() : QString();
  const QUrl url(first);
  QString text;
  // An empty URL or a file that cannot be opened leaves the text empty, and the two content checks
  // below then add their faults too.
  if (QFile file(url.toLocalFile()); !first.isEmpty() && file.open(QIODevice::ReadOnly))
    text = QString::fromUtf8(file.readAll());
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QString version = run.app ? run.app->version() : QString();
  QStringList faults;
  if (first.isEmpty())
    faults << QStringLiteral("none offered");
  if (!second.isEmpty())
    faults << QStringLiteral("offered twice");
  if (!text.contains(QStringLiteral("Kestrel ") + version))
    faults << QStringLiteral("no \"Kestrel %1\"").arg(version);
  // Looks for an address given as an offset into the program, in the form of its file name
  // followed by "+0x".
  if (!text.contains(program + QStringLiteral("+0x")))
    faults << QStringLiteral("no \"%1+0x\"").arg(program);
  if (!faults.isEmpty())
    run.log(QStringLiteral("  crash report: ") + faults.join(QStringLiteral(", ")));
  run.check(faults.isEmpty(), QStringLiteral("crash report written and offered once (%1)").arg(url.fileName()));
}

bool normalAtSaved(Runner& run) {
  return !fullScreen(run) && !maximized(run) && !presenting(run) && windowGeometry(run) == run.savedGeometry;
}

// The last step: the button released away from it, the fonts, the crash
// report, and the window put back in the normal state at the saved
// geometry when a check left it otherwise.
Runner::StepBody lastStep(Runner& run, std::shared_ptr<QPointF> point) {
  QList<Stage> stages;
  stages.append([&run, point] {
    // The point lies 200 px left of the button by now, so this release must cancel the press
    // instead of maximising the window.
    sendMouse(run, QEvent::MouseButtonRelease, *point, Qt::LeftButton, Qt::NoButton);
    QString overButton;
    // The real pointer can influence the button alongside the sent events. Its position is only
    // added to the message as a hint and does not change the result.
    if (WindowChrome* chrome = chromeOf(run); chrome && run.window())
      if (chrome->hitTestAt(run.window()->mapFromGlobal(QCursor::pos())) == WindowChrome::MaxButton)
        overButton = QStringLiteral(", real cursor is over the button");
    const bool stillHeld = held(run);
    run.check(!stillHeld && !maximized(run) && windowGeometry(run) == run.savedGeometry,
              QStringLiteral("max button released elsewhere: no change (pressed=%1 maximized=%2 after %3 ms%4)")
                  .arg(int(stillHeld))
                  .arg(int(maximized(run)))
                  .arg(run.pressTimer.isValid() ? run.pressTimer.elapsed() : 0)
                  .arg(overButton));
    checkSealFonts(run);
    checkCrashReport(run);
    // The clean-up goes from the outer state to the inner one: presentation and full screen, then
    // maximised, then the geometry, which belongs to the normal state.
    if (presenting(run))
      present(run, "stop");
    if (fullScreen(run))
      setFullScreen(run, false);
    return StageWait{[&run] { return !fullScreen(run) && !presenting(run); },
                     QStringLiteral("clean-up: full screen left")};
  });
  stages.append([&run] {
    // Asked first because the toggle would maximise a window that is already normal.
    if (maximized(run))
      toggleMaximize(run);
    return StageWait{[&run] { return !maximized(run); }, QStringLiteral("clean-up: maximised window restored")};
  });
  stages.append([&run] {
    if (QQuickWindow* window = run.window(); window && run.savedGeometry.isValid())
      window->setGeometry(run.savedGeometry);
    // With no valid geometry noted there is nothing to put back, and the condition holds at once.
    return StageWait{[&run] { return !run.savedGeometry.isValid() || normalAtSaved(run); },
                     QStringLiteral("clean-up: window back at the saved geometry")};
  });
  return stagedStep(run, stages, kLastStepMs);
}

}  // namespace

void appendFullScreenSteps(Runner& run, SharedRecords&) {
  // Where the button is held: its centre, then 200 px left of it.
  auto point = std::make_shared<QPointF>();
  run.addStep([&run] {
    // Noted before the first change of state, because the later checks and the clean-up compare
    // the window with this rectangle.
    run.savedGeometry = windowGeometry(run);
    setFullScreen(run, true);
    return kStateChangeMs;
  });
  run.addStep([&run] {
    QQuickWindow* window = run.window();
    const QRect w = windowGeometry(run);
    const QRect s = window && window->screen() ? window->screen()->geometry() : QRect();
    run.log(QStringLiteral("full screen: window %1  screen %2x%3").arg(geometryText(w)).arg(s.width()).arg(s.height()));
    run.check(fullScreen(run) && coversScreen(run), QStringLiteral("F11: full screen covers the monitor"));
    const QImage image = window ? window->grabWindow() : QImage();
    // A black pixel in the middle is taken as a window that no longer paints. The null test comes
    // first, since a null image has no pixel to read.
    run.check(!image.isNull() && image.pixel(image.width() / 2, image.height() / 2) != qRgb(0, 0, 0),
              QStringLiteral("full screen still renders"));
    run.shot(QStringLiteral("19_full_screen"));
    setFullScreen(run, false);
    return kStateChangeMs;
  });
  run.addStep([&run] {
    const QRect now = windowGeometry(run);
    // No slack here: position and size must both match the noted rectangle.
    run.check(!fullScreen(run) && now == run.savedGeometry,
              QStringLiteral("F11 again: back to the same window size (%1 -> %2)")
                  .arg(geometryText(run.savedGeometry), geometryText(now)));
    toggleMaximize(run);
    return kMaximizeMs;
  });
  // Enters full screen from maximised, the second starting state; the two steps after this one
  // check the way in and the way back.
  run.addStep([&run] {
    run.check(maximized(run), QStringLiteral("maximised"));
    setFullScreen(run, true);
    return kStateChangeMs;
  });
  run.addStep([&run] {
    const QRect now = windowGeometry(run);
    // Maximised must read false while full screen is on, and the size must match the whole screen,
    // so a window that merely stayed maximised does not pass.
    run.check(fullScreen(run) && !maximized(run) && coversScreen(run),
              QStringLiteral("F11 from maximised: real full screen (%1x%2)").arg(now.width()).arg(now.height()));
    setFullScreen(run, false);
    return kStateChangeMs;
  });
  run.addStep([&run] {
    // Leaving full screen has to restore the state it was entered from, here maximised and not
    // normal. The toggle after it then brings the window back to normal size.
    run.check(!fullScreen(run) && maximized(run), QStringLiteral("leaving full screen returns to maximised"));
    toggleMaximize(run);
    return kMaximizeMs;
  });
  run.addStep([&run] {
    run.check(windowGeometry(run) == run.savedGeometry, QStringLiteral("restored to the normal size"));
    // Started from the normal state, so that ending the presentation must bring back the noted
    // geometry.
    present(run, "start");
    return kStateChangeMs;
  });
  run.addStep([&run] {
    run.check(fullScreen(run) && presenting(run), QStringLiteral("presentation: full screen"));
    run.shot(QStringLiteral("19b_presentation"));
    present(run, "stop");
    return kStateChangeMs;
  });
  run.addStep([&run, point] {
    const QRect now = windowGeometry(run);
    run.check(!fullScreen(run) && !presenting(run) && now == run.savedGeometry,
              QStringLiteral("presentation end: window back (%1 -> %2)")
                  .arg(geometryText(run.savedGeometry), geometryText(now)));
    // Without the button the point falls back to 0,0 and the events are still sent, but the check
    // below fails.
    QQuickItem* button = maxButton(run);
    *point = button ? run.sceneCenter(button) : QPointF();
    // A move without buttons comes first, so the pointer is over the button when the press
    // arrives, as with a real mouse.
    sendMouse(run, QEvent::MouseMove, *point, Qt::NoButton, Qt::NoButton);
    sendMouse(run, QEvent::MouseButtonPress, *point, Qt::LeftButton, Qt::LeftButton);
    run.check(button && held(run), QStringLiteral("max button held while pressed"));
    run.pressTimer.start();
    return kPressMs;
  });
  run.addStep([&run, point] {
    *point -= QPointF(kHeldMovePx, 0);
    // The left button is still reported as down, so this is a drag: from 900,20 it goes to 700,20.
    // The button must stay held, since letting go is what decides whether the press counts.
    sendMouse(run, QEvent::MouseMove, *point, Qt::NoButton, Qt::LeftButton);
    run.check(held(run), QStringLiteral("max button still held 200 px away"));
    return kHeldMoveMs;
  });
  // Built right away, but its stages run later and read the point through the shared pointer, so
  // they see the moved position.
  run.addStep(lastStep(run, point));
}

}  // namespace SelfTest

#include "steps_open_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <qpa/qwindowsysteminterface.h>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "models/search_model.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

void setLeftPanel(Runner& run, const char* panel) {
  if (QObject* root = run.root())
    root->setProperty("leftPanel", QString::fromLatin1(panel));
}

bool currentIsWorkingCopy(const Runner& run) {
  const EditorDocument* document = currentDocument(run);
  return document && document->filePath().endsWith(QLatin1String("work.pdf"));
}

// A press and a release of button at a scene point, delivered at once.
void sendMouseButton(QQuickWindow* window, QPointF at, Qt::MouseButton button) {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  for (const bool press : {true, false}) {
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, window->mapToGlobal(at),
                      button, press ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    event.setTimestamp(quint64(clock.elapsed()));
    QCoreApplication::sendEvent(window, &event);
  }
}

// A key pressed and released the way the platform delivers it, through the
// window's shortcuts first: a key sent to the window straight runs a
// shortcut and the focus item's own handling both.
void sendPlatformKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, type, key, modifiers);
}

// Activates every shortcut of the window that carries the sequence; how
// many there were.
int activateShortcuts(QObject* root, const QString& sequence) {
  int count = 0;
  if (!root)
    return count;
  for (QObject* object : root->findChildren<QObject*>()) {
    if (!QString::fromLatin1(object->metaObject()->className()).contains(QLatin1String("Shortcut")))
      continue;
    const QVariantList sequences = object->property("sequences").toList();
    const bool carries = std::any_of(sequences.cbegin(), sequences.cend(),
                                     [&](const QVariant& entry) { return entry.toString() == sequence; });
    if (carries) {
      ++count;
      QMetaObject::invokeMethod(object, "activated");
    }
  }
  return count;
}

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// The history's checks after the jumps to pages 6 and 9 (y 300).
void checkHistory(Runner& run, PdfView* view) {
  const auto atJumpTarget = [view] {
    return view->currentPage() == 8 && std::abs(view->currentLocation().value(QStringLiteral("y")).toDouble() - 300) < 3;
  };
  run.check(atJumpTarget(), QStringLiteral("history: jump to page 9 at y=300 (page %1, y=%2)")
                                .arg(view->currentPage() + 1)
                                .arg(shortest(view->currentLocation().value(QStringLiteral("y")).toDouble())));
  view->goBack();
  const int i = view->currentPage();
  view->goBack();
  const int j = view->currentPage();
  run.check(i == 5 && j == 0 && view->canGoForward(),
            QStringLiteral("history: back, back -> pages %1, %2").arg(i + 1).arg(j + 1));
  view->goForward();
  const int k = view->currentPage();
  view->goForward();
  run.check(k == 5 && atJumpTarget() && !view->canGoForward(),
            QStringLiteral("history: forward, forward -> pages %1, %2 (y=%3)")
                .arg(k + 1)
                .arg(view->currentPage() + 1)
                .arg(shortest(view->currentLocation().value(QStringLiteral("y")).toDouble())));
  view->forceActiveFocus();
  if (QQuickWindow* window = run.window())
    sendPlatformKey(window, Qt::Key_Left, Qt::AltModifier);
  const int q = view->currentPage();
  const int shortcuts = activateShortcuts(run.root(), QStringLiteral("Alt+Right"));
  run.check(q == 5 && shortcuts == 1 && view->currentPage() == 8,
            QStringLiteral("history: Alt+Left (key), Alt+Right (shortcut) -> pages %1, %2")
                .arg(q + 1)
                .arg(view->currentPage() + 1));
  QQuickWindow* window = run.window();
  const QPointF centre = run.sceneCenter(view);
  if (window)
    sendMouseButton(window, centre, Qt::BackButton);
  const int s = view->currentPage();
  if (window)
    sendMouseButton(window, centre, Qt::ForwardButton);
  run.check(s == 5 && view->currentPage() == 8,
            QStringLiteral("history: mouse back/forward buttons -> pages %1, %2").arg(s + 1).arg(view->currentPage() + 1));
}

}  // namespace

void appendOpeningSteps(Runner& run, SharedRecords&) {
  Runner* r = &run;
  r->addStep([r] {
    r->app->setThemeMode(QStringLiteral("dark"));
    return 700;
  });
  r->addStep([r] {
    r->shot(QStringLiteral("01b_start_dark"));
    r->app->setThemeMode(QStringLiteral("light"));
    return 700;
  });
  r->addStep([r] {
    r->shot(QStringLiteral("01_start_light"));
    return 100;
  });
  r->addStep([r] {
    r->runTimer.start();
    const bool opened = r->app->openPath(QDir(r->outDir).filePath(QStringLiteral("work.pdf")), QString());
    const EditorDocument* document = currentDocument(*r);
    r->log(QStringLiteral("open: %1 ms, pages=%2").arg(r->runTimer.elapsed()).arg(document ? document->pageCount() : 0));
    r->check(opened && document, QStringLiteral("open document"));
    r->runTimer.restart();
    return 1200;
  });
  r->addStep([r] {
    r->shot(QStringLiteral("02_document_light"));
    return 100;
  });
  r->addStep([r] {
    r->runTimer.restart();
    if (EditorDocument* document = currentDocument(*r))
      document->searchModel()->start(QStringLiteral("휘리"), 0);
    return 1500;
  });
  r->addStep([r] {
    const QString check = QStringLiteral("full-text search (Korean)");
    if (SearchModel* search = currentSearchOrFail(*r, check)) {
      r->log(QStringLiteral("search: %1 hits, searching=%2").arg(search->count()).arg(search->searching() ? 1 : 0));
      r->check(search->count() > 0, check);
    }
    setLeftPanel(*r, "search");
    return 600;
  });
  r->addStep([r] {
    r->shot(QStringLiteral("03_search"));
    if (EditorDocument* document = currentDocument(*r))
      document->searchModel()->clear();
    setLeftPanel(*r, "thumbs");
    return 100;
  });
}

void appendTabSteps(Runner& run, SharedRecords&) {
  Runner* r = &run;
  r->addStep([r] {
    AppController* app = r->app;
    for (int i = app->count() - 1; i >= 1; --i)
      app->closeDocument(i, true);
    app->setCurrentIndex(0);
    if (EditorDocument* document = currentDocument(*r))
      document->searchModel()->clear();
    setLeftPanel(*r, "thumbs");
    r->check(app->count() == 1 && currentIsWorkingCopy(*r), QStringLiteral("second document closed"));
    return 600;
  });
  r->addStep([r] {
    AppController* app = r->app;
    for (const char* name : {"tab-a.pdf", "tab-b.pdf", "tab-c.pdf"}) {
      const QString copy = copyOfTestDocument(*r, QString::fromLatin1(name));
      if (!copy.isEmpty())
        app->openPath(copy, QString());
    }
    r->check(app->count() == 4, QStringLiteral("tabs: three more documents open (%1)").arg(app->count()));
    const EditorDocument* second = app->count() >= 2 ? app->documents().at(1).value<EditorDocument*>() : nullptr;
    app->setCurrentIndex(3);
    const bool rightClosed = app->closeToRight(1);
    const EditorDocument* stillSecond = app->count() >= 2 ? app->documents().at(1).value<EditorDocument*>() : nullptr;
    r->check(rightClosed && app->count() == 2 && second && stillSecond == second && app->currentIndex() == 1,
             QStringLiteral("tabs: close to the right keeps 2 and shows the clicked tab (%1 open, current %2)")
                 .arg(app->count())
                 .arg(app->currentIndex()));
    const bool othersClosed = app->closeOthers(0);
    r->check(othersClosed && app->count() == 1 && currentIsWorkingCopy(*r),
             QStringLiteral("tabs: close others leaves only the test document (%1 open)").arg(app->count()));
    app->closeOthers(0);
    r->check(app->count() == 1 && app->currentIndex() == 0, QStringLiteral("tabs: close others with one tab does nothing"));
    return 600;
  });
  r->addStep([r] {
    if (PdfView* view = r->view()) {
      view->goToPage(0, -1, false);
      view->jumpTo(5, -1, 0);
      view->jumpTo(8, 300, 0);
    }
    return 300;
  });
  r->addStep([r] {
    if (PdfView* view = r->view())
      checkHistory(*r, view);
    else
      r->check(false, QStringLiteral("history: no document view"));
    return 300;
  });
  r->addStep([r] {
    r->shot(QStringLiteral("03d_history_statusbar"));
    if (PdfView* view = r->view())
      view->goToPage(0, -1, false);
    return 100;
  });
}

}  // namespace SelfTest

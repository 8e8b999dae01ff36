#pragma once
// The real main window for the screenshot runners, started as the program
// starts it under X: its identity, the interface font, a steady text cursor,
// the pointer outside the window, one user name on every machine, the given
// placement, the render threads running and the deferred parts built.

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "shell/interface_font.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "view/render_queue.h"

// Every item under root, by the item tree: a view's delegates have no
// object parent to be found by.
inline QList<QQuickItem*> itemTree(QQuickItem* root) {
  QList<QQuickItem*> items;
  QList<QQuickItem*> pending = root->childItems();
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeLast();
    items.append(item);
    pending.append(item->childItems());
  }
  return items;
}

// Every thumbnail shown under root has its picture: one still loading, or
// given up and asked for again, would leave a blank cell in a shot.
inline bool thumbnailsReady(QQuickItem* root) {
  const QList<QQuickItem*> items = itemTree(root);
  return std::all_of(items.cbegin(), items.cend(), [](const QQuickItem* item) {
    const QUrl source = item->property("source").toUrl();
    return !item->isVisible() || source.scheme() != QLatin1String("image") ||
           source.host() != QLatin1String("thumb") || item->property("status").toInt() == 1;  // Image.Ready
  });
}

// Fails the calling test (check QTest::currentTestFailed()) when the window
// does not come up.
inline void startShotWindow(std::unique_ptr<ProgramShell>* shell, QQuickWindow** window, const char* placement) {
  QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
  useProgramsSceneGraph();
  takeProgramIdentity();
  QGuiApplication::setFont(registerInterfaceFont());
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  QCursor::setPos(QPoint(4000, 4000));
  // The start page greets the user by name.
  qputenv("USER", "kestrel");

  *shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
  QVERIFY((*shell)->loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))));
  *window = (*shell)->window();
  QVERIFY(*window);
  (*shell)->chrome.attach(*window);
  (*shell)->chrome.restorePlacement(QString::fromLatin1(placement));
  QVERIFY(QTest::qWaitForWindowExposed(*window, TestTime::ms(5000)));
  QVERIFY(drawnByExpectedSceneGraph(*window));
  RenderQueue::instance()->startThreads();
  QTRY_VERIFY((*window)->property("lazyReady").toBool());
  (*window)->requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(*window, TestTime::ms(5000)));
}

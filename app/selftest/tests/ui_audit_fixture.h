#pragma once
// The audit tests' window: popups that each hold one case of the findings,
// dialogs, menus and deferred dialog loaders, as the program's main window
// has them, written with its dialog into a folder and loaded.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "tests/program_identity.h"
#include "tests/scene_graph.h"

// Each popup holds one case of the findings; the padding is 0, so a child
// at x -10 lies 10 px left of the popup.
inline constexpr char kAuditWindow[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

Window {
  width: 800; height: 600; visible: true
  property var modes: []
  function setMode(m) { modes = modes.concat([m]) }

  component Case: Popup { x: 100; y: 100; width: 200; height: 100; padding: 0; closePolicy: Popup.NoAutoClose }

  Case {
    objectName: "cutText"
    Text { objectName: "wide"; width: 60; text: "a label far wider than its box" }
    Text { width: 60; elide: Text.ElideRight; text: "a label far wider than its box" }
    Text { width: 60; wrapMode: Text.Wrap; text: "a label far wider than its box" }
    Text { width: 60; clip: true; text: "a label far wider than its box" }
    TextInput { width: 60; text: "a label far wider than its box" }
  }
  Case {
    objectName: "cutTwice"
    Text { objectName: "twin"; width: 20; text: "the same words" }
    Text { objectName: "twin"; width: 20; text: "the same words" }
  }
  Case { objectName: "outside"; x: -5; y: 50 }
  Case { objectName: "onTheEdge"; x: -1; y: 499 }
  Case {
    objectName: "sticksOut"
    Item {
      objectName: "over"; x: -10; y: 20; width: 50; height: 20
      Rectangle { objectName: "deeper"; x: -5; width: 10; height: 10 }
    }
    Rectangle { objectName: "slightly"; x: 150; width: 51.4; height: 10 }
  }
  Case {
    objectName: "clipping"
    Item {
      objectName: "clipper"; clip: true; x: 190; width: 30; height: 30
      Rectangle { objectName: "cutAway"; x: 300; width: 10; height: 10 }
    }
  }
  Case {
    objectName: "unseen"
    Rectangle { visible: false; x: -90; width: 10; height: 10 }
    Rectangle { opacity: 0; x: -90; width: 10; height: 10 }
    Rectangle { x: -90; width: 0.5; height: 10 }
  }
  Case {
    objectName: "spinBoxes"
    T.SpinBox { objectName: "bare"; width: 100; height: 30 }
    SpinBox { objectName: "styled"; y: 40; width: 100; height: 30 }
  }
  Case { objectName: "noBackground"; background: null }

  Dialog { x: 10; y: 10; width: 100; height: 80 }
  Dialog { x: 10; y: 10; width: 100; height: 80 }
  Dialog { objectName: "named"; x: 10; y: 10; width: 100; height: 80 }

  Menu { objectName: "menu"; MenuItem { text: "one" } MenuItem { text: "two" } }
  Menu { objectName: "emptyMenu" }

  Loader { objectName: "lateLoader"; active: false; asynchronous: true; source: "dialogs/LateDialog.qml" }
  Loader { objectName: "missingLoader"; source: "dialogs/Missing.qml" }
}
)";

inline constexpr char kLateDialog[] = R"(
import QtQuick
import QtQuick.Controls
Dialog { objectName: "late"; x: 10; y: 10; width: 100; height: 80 }
)";

// The report's lines.
inline QStringList reportLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The window written into dir as qml/Main.qml, its late dialog beside it in
// qml/dialogs, and loaded; null when either failed.
inline QQuickWindow* loadAuditWindow(QQmlApplicationEngine& engine, const QDir& dir) {
  auto write = [](const QString& path, const char* text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(qstrlen(text));
  };
  if (!dir.mkpath(QStringLiteral("qml/dialogs")) || !write(dir.filePath(QStringLiteral("qml/Main.qml")), kAuditWindow) ||
      !write(dir.filePath(QStringLiteral("qml/dialogs/LateDialog.qml")), kLateDialog))
    return nullptr;
  engine.load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("qml/Main.qml"))));
  return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
}

// The window in a folder of its own, shown under X11 with the program's
// look and scene graph once the application exists.
struct AuditWindow {
  QTemporaryDir dir;
  std::unique_ptr<QQmlApplicationEngine> engine;
  QQuickWindow* window = nullptr;

  // False, with a warning, when it is not shown.
  bool show() {
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb")) {
      qWarning("runs on X11 only");
      return false;
    }
    useProgramsSceneGraph();
    takeProgramIdentity();
    engine = std::make_unique<QQmlApplicationEngine>();
    window = dir.isValid() ? loadAuditWindow(*engine, QDir(dir.path())) : nullptr;
    return window && QTest::qWaitForWindowExposed(window);
  }

  QObject* named(const QString& name) const { return window->findChild<QObject*>(name); }
};

// The application's event loop until something ends it, as in the program;
// 99 when nothing has within guardMs.
inline int execUntilExit(int guardMs) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(guardMs);
  return QCoreApplication::exec();
}

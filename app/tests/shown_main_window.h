#pragma once
// The real main window of a program shell, as the tests under Xvfb want it:
// loaded, its chrome attached, shown and exposed; then the open documents
// closed without questions before the shell goes.

#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include "shell/program_shell.h"
#include "tests/test_time.h"

// Null when the window did not load or show.
inline QQuickWindow* showMainWindow(ProgramShell& shell) {
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return nullptr;
  QQuickWindow* window = shell.window();
  if (!window)
    return nullptr;
  shell.chrome.attach(window);
  window->show();
  return QTest::qWaitForWindowExposed(window, TestTime::ms(5000)) ? window : nullptr;
}

inline void closeAllDocuments(ProgramShell& shell) {
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
}

#pragma once
// The real main window of a harness: loaded as the program loads it, shown
// at a size with a document open, its page view laid out, then left alone
// for 1.5 s while the first pages and the deferred parts come.

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include "harness_figures.h"
#include "shell/program_shell.h"

// The window's page view, or null when the window or the document did not
// come.
inline QQuickItem* showDocumentWindow(ProgramShell& shell, QSize size, const QString& doc) {
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return nullptr;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(size);
  window->show();
  if (!shell.controller.openPath(doc))
    return nullptr;
  auto* view = window->property("view").value<QQuickItem*>();
  harness::spin([&] { return view && view->property("contentHeight").toDouble() > 0; }, 10000);
  harness::spin([] { return false; }, 1500);
  return view;
}

#pragma once
// The real main window of a harness: loaded as the program loads it, shown
// at a size with a document open, its page view laid out, then left alone
// for 1.5 s while the first pages and the deferred parts come; documents
// opened afresh in it, scripts run in its own scope, as the harnesses drive
// it, and frames asked for one after another.

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QVariant>
#include <cstdio>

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

// Runs script in the main window's own scope (its ids and functions); an
// error goes to standard error under the harness's name.
inline QVariant evaluate(QQuickWindow* window, const QString& script) {
  QQmlExpression expression(qmlContext(window), window, script);
  const QVariant value = expression.evaluate();
  if (expression.hasError())
    std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                 qPrintable(expression.error().toString()));
  return value;
}

// Asks for a frame after every frame for `ms` milliseconds.
inline void keepFraming(QQuickWindow* window, int ms) {
  harness::spin([&] {
    window->update();
    return false;
  }, ms);
}

// Every tab closed and `doc` opened afresh in the shown window, its page
// view laid out, then `settleMs` more while the first pages and the
// thumbnails come; false when it does not open.
inline bool reopenDocument(ProgramShell& shell, const QString& doc, int settleMs = 2000) {
  while (shell.controller.count() > 0)
    shell.controller.closeDocument(0, true);
  if (!shell.controller.openPath(doc))
    return false;
  QQuickWindow* window = shell.window();
  harness::spin([&] {
    auto* view = window->property("view").value<QQuickItem*>();
    return view && view->property("contentHeight").toDouble() > 0;
  }, 10000);
  harness::spin([] { return false; }, settleMs);
  return true;
}

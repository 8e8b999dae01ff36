#pragma once
// A window of the program's looks for one section of the controls harness:
// the interface font, the Basic style, the App singleton and a QML engine.

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "shell/app_controller.h"

struct BenchScene {
  BenchScene();
  // Makes the QML item and puts it in the window; null (with the errors on
  // stderr) when it does not load.
  QQuickItem* add(const QString& qml);

  AppController app;
  QQmlEngine engine;
  QQuickWindow window;
};

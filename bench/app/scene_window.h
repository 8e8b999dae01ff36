#pragma once
// A harness's QML scene in a FrameWindow, shown as the program shows its
// window: the scene's root item in the window's content, its script heap
// collected as the program collects it.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <memory>

#include "base/engine_setup.h"
#include "base/program_object.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "shell/script_collector.h"
#include "shell/steady_animation_driver.h"

// What the program sets up before its window, after the application
// object: animations paced as when no vsync wait paces the frames, the
// interface font with the weights it warms after its first frame, the
// engine, and the controller QML reaches as App.
struct ProgramParts {
  SteadyAnimationDriver animations{SteadyAnimationDriver::kIntervalMs};
  std::unique_ptr<AppController> app;

  ProgramParts() {
    animations.install();
    QGuiApplication::setFont(registerInterfaceFont());
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
      warmInterfaceFont(QGuiApplication::font(), weight);
    initEngineOnce();
    app = std::make_unique<AppController>();
    ProgramObject<AppController>::set(app.get());
  }
};

struct SceneWindow {
  QQmlEngine engine;
  std::unique_ptr<QObject> object;
  QQuickItem* root = nullptr;
  FrameWindow window;
  ScriptCollector scriptCollector;
  QString error;

  // Builds the scene from qml (url names it, for relative imports) and shows
  // the window once it is exposed; false, with error, when the scene does
  // not load.
  bool show(const QByteArray& qml, const QUrl& url) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, url);
    object.reset(component.create());
    root = qobject_cast<QQuickItem*>(object.get());
    if (!root) {
      error = component.errorString();
      return false;
    }
    scriptCollector.attach(&window, &engine);
    window.resize(int(root->width()), int(root->height()));
    root->setParentItem(window.contentItem());
    window.show();
    harness::spin([&] { return window.isExposed(); }, 10000);
    return true;
  }
};

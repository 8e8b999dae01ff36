// The program's entry: start-up in the order the trace reports it.

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QUrl>
#include <memory>

#include "shell/app_controller.h"
#include "shell/crash_log.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "shell/program_object.h"
#include "shell/interface_font.h"
#include "shell/startup_trace.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

void traceFirstFrames(QQuickWindow* window) {
  auto frames = std::make_shared<int>(0);
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] {
    static const char* const labels[] = {"first frame", "second frame", "third frame"};
    if (*frames < 3)
      startupTrace(labels[*frames]);
    ++*frames;
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  startStartupTrace();
  if (!qEnvironmentVariableIsSet("KESTREL_VSYNC") && !qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  startupTrace("QApplication");

  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Kestrel/resources/logo.png")));
  CrashLog::install(CrashLog::defaultFolder());

  QGuiApplication::setFont(registerInterfaceFont());
  startupTrace("fonts registered");
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  AppController controller;
  ProgramObject<AppController>::set(&controller);
  // Made before the QML engine and so destroyed after it.
  WindowChrome chrome;
  ProgramObject<WindowChrome>::set(&chrome);
  UpdateChecker updater(QCoreApplication::applicationVersion());
  ProgramObject<UpdateChecker>::set(&updater);

  QQmlApplicationEngine engine;
  // Qt 6.4 does not look for modules under the resource prefix on its own.
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(-1); },
      Qt::QueuedConnection);
  startupTrace("before QML load");
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml")));
  startupTrace("QML loaded");
  if (engine.rootObjects().isEmpty())
    return -1;

  if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst())) {
    chrome.attach(window);
    chrome.restorePlacement(QSettings().value(QStringLiteral("windowPlacement")).toString());
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &chrome, [&chrome] {
      if (!chrome.fullScreen())
        QSettings().setValue(QStringLiteral("windowPlacement"), chrome.placement());
    });
    updater.startAutomaticChecks();
    startupTrace("window shown");
    traceFirstFrames(window);
  }
  return QApplication::exec();
}

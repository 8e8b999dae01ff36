// The program's entry: start-up in the order the trace reports it, then the
// event loop, then shutdown in the reverse order of the root objects.

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "kestrel_version.h"
#include "shell/crash_log.h"
#include "base/engine_setup.h"
#include "shell/input_method_mode.h"
#include "shell/interface_font.h"
#include "shell/launch_options.h"
#include "shell/openmp_limit.h"
#include "base/scene_graph_choice.h"
#include "shell/program_shell.h"
#include "shell/recovery_manager.h"
#include "shell/single_instance.h"
#include "base/startup_trace.h"
#include "selftest/perf_run.h"
#include "selftest/selftest_start.h"
#include "selftest/stress_run.h"
#include "selftest/showcase.h"
#include "selftest/ui_audit.h"
#include "view/render_queue.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// A second start waits at most this long for the serving instance, which
// may itself be starting, to take its message.
constexpr int kHandOffBudgetMs = 650;

QStringList argumentsAfterProgram(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The first three frames are traced; work the first frame need not wait
// for follows it.
void handleFirstFrames(QQuickWindow* window) {
  auto frames = std::make_shared<int>(0);
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] {
    static const char* const labels[] = {"first frame", "second frame", "third frame"};
    if (*frames < 3)
      startupTrace(labels[*frames]);
    ++*frames;
    // The icon's image lookup costs some 10 ms that the first frame need
    // not wait for.
    if (*frames == 1)
      QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Kestrel/resources/logo.png")));
    if (*frames == 1)
      RenderQueue::instance()->startThreads();
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  limitOpenMpThreads(argv);
  startStartupTrace();
  const LaunchOptions launch = parseLaunchOptions(argumentsAfterProgram(argc, argv));
  const bool selfTest = launch.scriptedWithArguments && launch.scriptedSwitch == QLatin1String("--selftest");
  const bool uiAudit = launch.scriptedWithArguments && launch.scriptedSwitch == QLatin1String("--uiaudit");
  const bool stressTest = launch.scriptedWithArguments && launch.scriptedSwitch == QLatin1String("--stresstest");
  const bool perfTest = launch.scriptedWithArguments && launch.scriptedSwitch == QLatin1String("--perftest");
  const bool showcase = launch.scriptedWithArguments && launch.scriptedSwitch == QLatin1String("--showcase");

  // Who serves is decided before anything heavy starts, so a second start
  // hands off and ends at once. --new-window and scripted runs neither hand
  // off nor serve.
  InstanceLock lock;
  const SingleInstancePaths instance = singleInstancePaths();
  const bool mayServe = !launch.scripted() && !launch.newWindow && !instance.socket.isEmpty();
  if (mayServe && !lock.tryAcquire(instance.lock)) {
    // A message the serving instance would drop opens here instead.
    const QByteArray message = handOffMessage(launch.files);
    if (message.size() <= SingleInstanceServer::maxMessageBytes &&
        handOff(instance.socket, message, kHandOffBudgetMs))
      return 0;
    lock.tryAcquire(instance.lock);  // the holder may have ended meanwhile
  }

  if (!qEnvironmentVariableIsSet("KESTREL_VSYNC") && !qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  keepInputMethodKeysInOrder();
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  startupTrace("QApplication");
  applySceneGraphChoice();

  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(launch.applicationName());
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
  // The sample name shown as the user's (AppController::userName reads USER).
  if (launch.showcase)
    qputenv("USER", QStringLiteral("홍길동").toLocal8Bit());

  CrashLog::install(CrashLog::defaultFolder());
  initEngineOnce();
  startupTrace("PDF engine ready");

  // Listening before the interface loads lets starts made meanwhile hand off
  // to this one; their messages wait in the socket until the event loop runs.
  std::unique_ptr<SingleInstanceServer> server;
  if (lock.held()) {
    server = std::make_unique<SingleInstanceServer>();
    if (!server->listen(instance.socket))
      server.reset();
  }

  QQuickStyle::setStyle(QStringLiteral("Basic"));
  ProgramShell shell(launch.scripted() ? QStringLiteral("ko") : QString(), std::move(server));
  // The window's types load on QML's own thread while this one registers
  // the fonts and a pool thread lists the image formats (whose plug-ins the
  // first image shown would otherwise load on this thread).
  const QUrl mainWindow(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"));
  shell.startLoadingInterface(mainWindow);
  // The first file's first page renders meanwhile too, so the window's
  // first frame can show it.
  if (!launch.files.isEmpty())
    shell.controller.openAhead(launch.files.constFirst());
  QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
  QGuiApplication::setFont(registerInterfaceFont());
  startupTrace("fonts registered");

  // A scripted run opens no files, not even the last session's.
  if (!launch.scripted())
    shell.controller.setLaunchFiles(launch.files);
  startupTrace("before QML load");
  if (!shell.loadInterface(mainWindow)) {
    startupTrace("QML loaded");
    return -1;
  }
  startupTrace("QML loaded");

  if (QQuickWindow* window = shell.window()) {
    shell.chrome.attach(window);
    // Shows the window, where it was last closed in interactive runs.
    shell.chrome.restorePlacement(launch.scripted() ? QString()
        : shell.controller.setting(QStringLiteral("windowPlacement")).toString());
    startupTrace("window shown");
    handleFirstFrames(window);
  }
  if (selfTest && !SelfTest::start(&shell.engine, &shell.controller, launch.first, launch.second))
    return SelfTest::kRefusedExitCode;
  if (stressTest && !SelfTest::stress(&shell.engine, &shell.controller, launch.first, launch.second))
    return SelfTest::kRefusedExitCode;
  if (perfTest && !SelfTest::perf(&shell.engine, &shell.controller, launch.first, launch.second))
    return SelfTest::kRefusedExitCode;
  if (showcase && !SelfTest::showcase(&shell.engine, &shell.controller, launch.second))
    return SelfTest::kRefusedExitCode;
  // The audit opens its own document and starts from no other tabs.
  if (uiAudit) {
    SelfTest::uiAudit(&shell.engine, &shell.controller, launch.first, launch.second);
    return QApplication::exec();
  }
  if (!launch.scripted())
    shell.updater.startAutomaticChecks();
  // A scripted run starts from no tabs, whatever the last run left open.
  if (launch.files.isEmpty() && !launch.scripted())
    shell.controller.restoreLastSession();
  shell.openPaths(launch.files);
  startupTrace("files opened");
  // Records an abnormal end left behind, offered once the window is up;
  // scripted runs scan for themselves.
  if (!launch.scripted())
    QTimer::singleShot(1200, shell.controller.recovery(), [&shell] { shell.controller.recovery()->check(); });
  return QApplication::exec();
}

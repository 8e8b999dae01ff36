#include "program_shell.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>

#include "base/program_object.h"
#include "interface_font.h"
#include "view/thumbnail_provider.h"

ProgramShell::FramesAtOnce::FramesAtOnce() {
  if (qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    FramePacer::deliverRequestsAtOnce();
}

ProgramShell::ProgramShell(const QString& forcedLanguage, std::unique_ptr<SingleInstanceServer> server_)
    : ai(!forcedLanguage.isEmpty()), server(std::move(server_)) {
  // Where the vsync wait is on, the render loop paces animations and
  // frames itself. The animation driver goes in with the first frame.
  if (qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    framePacer = std::make_unique<FramePacer>();
  ProgramObject<AppController>::set(&controller);
  ProgramObject<WindowChrome>::set(&chrome);
  ProgramObject<AiService>::set(&ai);
  ProgramObject<UpdateChecker>::set(&updater);
  // Qt 6.4 does not look for modules under the resource prefix on its own.
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  // Set before the window is made, which would otherwise install Qt Quick's.
  engine.setIncubationController(&incubation);
  // Before anything loads: a Markdown or rich text fetches the pictures it
  // names while it is drawn.
  engine.setNetworkAccessManagerFactory(&networkGuard);
  // Page thumbnails: "image://thumb/<docId>/<page>/<revision>[/dark]".
  engine.addImageProvider(QStringLiteral("thumb"), new ThumbnailProvider);
  controller.initLanguage(&engine, forcedLanguage);
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
      [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
  if (server)
    QObject::connect(server.get(), &SingleInstanceServer::pathsReceived, &controller, [this](const QStringList& paths) {
      openPaths(paths);
      bringToFront();
    });
}

ProgramShell::~ProgramShell() = default;

void ProgramShell::startLoadingInterface(const QUrl& url) {
  m_typesAhead = std::make_unique<QQmlComponent>(&engine, url, QQmlComponent::Asynchronous);
}

bool ProgramShell::loadInterface(const QUrl& url) {
  // Waits for the types started ahead, if any, rather than loading them again.
  engine.load(url);
  m_typesAhead.reset();
  incubation.attach(window());
  if (framePacer) {
    framePacer->attach(window());
    installAnimationDriverUnlessTheLoopHasOne();
  }
  scriptCollector.attach(window(), &engine, &incubation);
  // The window's first frame may show no text: the font's first use then
  // takes a frame of its own per weight rather than one of the first
  // dialog built.
  for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
    incubation.addOneOffWork([weight] { warmInterfaceFont(QGuiApplication::font(), weight); });
  return !engine.rootObjects().isEmpty();
}

// A threaded render loop installs a driver of its own, which paces the
// animations from its thread; Qt keeps the first driver installed and warns
// of every later one. Which loop Qt Quick took shows on the first frame: the
// thread it is synchronised on.
void ProgramShell::installAnimationDriverUnlessTheLoopHasOne() {
  QQuickWindow* shown = window();
  if (!shown)
    return;
  QObject::connect(
      shown, &QQuickWindow::beforeSynchronizing, shown,
      [this, shown] {
        if (QThread::currentThread() != shown->thread())
          return;
        QMetaObject::invokeMethod(
            shown,
            [this] {
              animations = std::make_unique<SteadyAnimationDriver>(SteadyAnimationDriver::kIntervalMs);
              animations->install();
            },
            Qt::QueuedConnection);
      },
      static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

QQuickWindow* ProgramShell::window() const {
  const QList<QObject*> roots = engine.rootObjects();
  return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.constFirst());
}

void ProgramShell::openPaths(const QStringList& paths) {
  for (const QString& path : paths)
    controller.openPath(path);
}

void ProgramShell::bringToFront() {
  QQuickWindow* shown = window();
  if (!shown)
    return;
  if (shown->windowStates() & Qt::WindowMinimized || !shown->isVisible())
    shown->showNormal();
  shown->raise();
  shown->requestActivate();
}

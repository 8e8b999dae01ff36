// The main window's share of start-up (a plain program, not a test):
//  - the real program, started with no file and with the largest corpus file,
//    to its first frame (its own start-up trace), in fresh XDG folders;
//  - the shell's start (engine, fonts, program objects) with a bare window
//    against the same with Main.qml, from before the QML load to the first
//    frame, each start in a child process of its own;
//  - frames while the deferred dialogs build after the first frame, each
//    loader given a closed form dialog as its stand-in, the window kept
//    drawing every frame it can;
//  - the window's activation handler (the default-program refresh): its time
//    per call, and whether any process was started.
// Prints TSV rows to standard output and a summary to standard error.
//
// Usage (under X): main_window_start [--runs N] [--file F.pdf]

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <time.h>
#include <vector>

#include "base/engine_setup.h"
#include "base/scene_graph_choice.h"
#include "shell/interface_font.h"
#include "shell/program_shell.h"
#include "view/render_queue.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 33;
// Frames are counted for this long after the first frame at least, and
// after the last loader is ready this long more.
constexpr double kSpanMs = 1000;
constexpr int kTailMs = 500;

const char* const kBareWindow =
    "import QtQuick\nimport QtQuick.Controls.Basic\n"
    "ApplicationWindow { width: 1380; height: 900; minimumWidth: 780; minimumHeight: 520 }\n";

// A closed dialog with a form of the shared controls, made whole with
// itself, as the deferred dialogs are.
const char* const kFormStandIn = "file://" KESTREL_SOURCE_DIR "/bench/app/StandInDialog.qml";
// The earlier mix: the four dialogs built with the window (which now make
// their parts only when shown) and the gallery page, which opens its dialog.
const char* const kMixedStandIns[] = {
    "qrc:/qt/qml/Kestrel/qml/dialogs/PasswordDialog.qml",
    "qrc:/qt/qml/Kestrel/qml/dialogs/ConfirmCloseDialog.qml",
    "qrc:/qt/qml/Kestrel/qml/dialogs/InputDialog.qml",
    "qrc:/qt/qml/Kestrel/qml/dialogs/ErrorDialog.qml",
    "file://" KESTREL_SOURCE_DIR "/qml/tests/gallery/DialogGallery.qml",
};

// CPU time of one thread in ms: the GUI thread's own work, which a loaded
// machine stretches far less than the wall clock.
double threadCpuMs(pthread_t thread) {
  clockid_t id;
  timespec t{};
  if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &t) != 0)
    return -1;
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty())
    return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString largestCorpusFile() {
  QString best;
  qint64 bestSize = -1;
  QDirIterator it(QStringLiteral(KESTREL_SHARED_DIR "/corpus"), {QStringLiteral("*.pdf")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (it.fileInfo().size() > bestSize) {
      bestSize = it.fileInfo().size();
      best = it.filePath();
    }
  }
  return best;
}

// The process's live (or unreaped) children, from every thread's list.
QString childProcesses() {
  QString all;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(QStringLiteral("/proc/self/task/%1/children").arg(task));
    if (f.open(QIODevice::ReadOnly))
      all += QString::fromLatin1(f.readAll()).trimmed();
  }
  return all;
}

// ---- In a child process: one start of the shell with one root.

struct ChildResult {
  double loadToFirstFrameMs = -1;
  double loadMs = -1;
  double worstFrameMs = -1;
  int framesOver = 0;
  int frames = 0;
  double allLoadedMs = -1;  // from the first frame
  double activationUs = -1;
  bool processStarted = false;
  // The GUI thread's CPU time from before the load to the first frame, the
  // most it spent between two frames, and how many frames it spent over
  // the budget in.
  double firstFrameCpuMs = -1;
  double worstFrameCpuMs = -1;
  int framesOverCpu = 0;
};

int runChild(const QString& kind, const QString& file, int argc, char** argv) {
  qputenv("QSG_NO_VSYNC", "1");  // as the program runs
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  // The scene graph the program takes on this display (Qt Quick's software
  // renderer under Xvfb); QSG_RHI_BACKEND=opengl keeps OpenGL.
  if (softwareSceneGraphFits(sceneGraphSignals()))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
  initEngineOnce();
  QGuiApplication::setFont(registerInterfaceFont());
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  const QStringList files = file.isEmpty() ? QStringList() : QStringList{file};
  shell.controller.setLaunchFiles(files);

  ChildResult r;
  const pthread_t gui = pthread_self();
  const double cpuBefore = threadCpuMs(gui);
  QElapsedTimer clock;
  clock.start();
  if (kind == QLatin1String("bare"))
    shell.engine.loadData(kBareWindow);
  else
    shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml")));
  QQuickWindow* window = shell.window();
  if (!window) {
    std::fputs("no window\n", stderr);
    return 1;
  }
  r.loadMs = double(clock.nsecsElapsed()) / 1e6;

  // Every deferred loader gets a stand-in before it becomes active.
  QList<QObject*> loaders;
  if (kind.startsWith(QLatin1String("lazy"))) {
    // "lazy": the form stand-in in every loader; "lazy-mixed": the earlier
    // mix in turn; "lazy-dialogs": its four dialogs only.
    const bool mixed = kind != QLatin1String("lazy");
    const size_t standIns = kind == QLatin1String("lazy-dialogs") ? 4 : std::size(kMixedStandIns);
    int i = 0;
    for (QObject* o : window->findChildren<QObject*>())
      if (o->inherits("QQuickLoader") && o->property("asynchronous").toBool()) {
        o->setProperty("source",
                       QUrl(QString::fromLatin1(mixed ? kMixedStandIns[i++ % standIns] : kFormStandIn)));
        loaders << o;
      }
  }

  // Frame ends, from the render thread.
  std::mutex lock;
  std::vector<double> swaps;
  std::vector<double> swapsCpu;  // the GUI thread's CPU time at each
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [&] {
        std::lock_guard guard(lock);
        swaps.push_back(double(clock.nsecsElapsed()) / 1e6);
        swapsCpu.push_back(threadCpuMs(gui) - cpuBefore);
      },
      Qt::DirectConnection);
  // Keeps the window drawing, so a stall of the GUI thread shows as a long frame.
  const bool drawing = kind.startsWith(QLatin1String("lazy")) || kind == QLatin1String("idle");
  if (drawing)
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] { window->update(); }, Qt::QueuedConnection);

  shell.chrome.attach(window);
  shell.chrome.restorePlacement(QString());
  shell.openPaths(files);
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { RenderQueue::instance()->startThreads(); },
                   Qt::SingleShotConnection);

  const auto firstFrame = [&] {
    std::lock_guard guard(lock);
    return swaps.empty() ? -1.0 : swaps.front();
  };
  QElapsedTimer limit;
  limit.start();
  while (firstFrame() < 0 && limit.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  r.loadToFirstFrameMs = firstFrame();
  {
    std::lock_guard guard(lock);
    r.firstFrameCpuMs = swapsCpu.empty() ? -1 : swapsCpu.front();
  }

  if (drawing) {
    // The idle run gives the loaders nothing to build: its frames are the
    // window's own, for comparison.
    const auto allReady = [&] {
      return std::all_of(loaders.begin(), loaders.end(), [](QObject* l) { return l->property("status").toInt() == 1; });
    };
    const auto sinceFirstFrame = [&] { return double(clock.nsecsElapsed()) / 1e6 - r.loadToFirstFrameMs; };
    while (!allReady() && limit.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.allLoadedMs = sinceFirstFrame();
    while (sinceFirstFrame() < kSpanMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < kTailMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::lock_guard guard(lock);
    r.frames = int(swaps.size()) - 1;
    r.worstFrameMs = 0;
    r.worstFrameCpuMs = 0;
    for (size_t i = 1; i < swaps.size(); ++i) {
      const double frame = swaps[i] - swaps[i - 1];
      r.worstFrameMs = std::max(r.worstFrameMs, frame);
      r.framesOver += frame > kFrameBudgetMs;
      const double cpu = swapsCpu[i] - swapsCpu[i - 1];
      r.worstFrameCpuMs = std::max(r.worstFrameCpuMs, cpu);
      r.framesOverCpu += cpu > kFrameBudgetMs;
    }
    if (!allReady())
      std::fputs("not every loader was ready\n", stderr);
  }

  if (kind == QLatin1String("main")) {
    // What the window runs each time it becomes active.
    const QString before = childProcesses();
    constexpr int kCalls = 1000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kCalls; ++i)
      QMetaObject::invokeMethod(&shell.controller, "refreshDefaultApp");
    r.activationUs = double(t.nsecsElapsed()) / 1e3 / kCalls;
    window->requestActivate();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 300)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.processStarted = childProcesses() != before;
  }

  std::printf("%.2f\t%.2f\t%.2f\t%d\t%d\t%.1f\t%.3f\t%d\t%.2f\t%.2f\t%d\n", r.loadToFirstFrameMs, r.loadMs,
              r.worstFrameMs, r.framesOver, r.frames, r.allLoadedMs, r.activationUs, int(r.processStarted),
              r.firstFrameCpuMs, r.worstFrameCpuMs, r.framesOverCpu);
  std::fflush(stdout);
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return 0;
}

// ---- In the parent.

QProcessEnvironment freshEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* folder : {"config", "data", "cache", "state", "runtime"}) {
    QDir(home).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home + QLatin1Char('/') + QString::fromLatin1(folder),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_%1_%2").arg(QString::fromLatin1(folder).toUpper(),
                                              QString::fromLatin1(strcmp(folder, "runtime") ? "HOME" : "DIR")),
               home + QLatin1Char('/') + QString::fromLatin1(folder));
  }
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

QStringList childRow(const QString& kind, const QString& file) {
  QTemporaryDir home;
  QProcess child;
  child.setProcessEnvironment(freshEnvironment(home.path()));
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args{QStringLiteral("--child"), kind};
  if (!file.isEmpty())
    args << file;
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(60000))
    child.kill();
  return QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
}

// The real program's first frame in ms since main began, from its trace.
double programFirstFrame(const QString& file) {
  QTemporaryDir home;
  QProcess program;
  QProcessEnvironment env = freshEnvironment(home.path());
  env.insert(QStringLiteral("KESTREL_TRACE"), QString());
  program.setProcessEnvironment(env);
  program.setReadChannel(QProcess::StandardError);
  program.start(QStringLiteral(KESTREL_PROGRAM), file.isEmpty() ? QStringList() : QStringList{file});
  static const QRegularExpression line(QStringLiteral("\\[startup\\]\\s+(\\d+) ms\\s+first frame"));
  QString trace;
  double ms = -1;
  QElapsedTimer limit;
  limit.start();
  while (ms < 0 && limit.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
    program.waitForReadyRead(100);
    trace += QString::fromLocal8Bit(program.readAllStandardError());
    const QRegularExpressionMatch m = line.match(trace);
    if (m.hasMatch())
      ms = m.captured(1).toDouble();
  }
  program.kill();
  program.waitForFinished(5000);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && !strcmp(argv[1], "--child"))
    return runChild(QString::fromLocal8Bit(argv[2]), argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString(), argc,
                    argv);
  QCoreApplication app(argc, argv);
  int runs = 10;
  QString file;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!strcmp(argv[i], "--runs"))
      runs = std::max(1, atoi(argv[++i]));
    else if (!strcmp(argv[i], "--file"))
      file = QString::fromLocal8Bit(argv[++i]);
  }
  if (file.isEmpty())
    file = largestCorpusFile();
  std::fprintf(stderr, "largest file: %s\n", qPrintable(file));

  std::vector<double> programEmpty, programFile, bare, main, mainFile, worst, idleWorst, allLoaded, activation;
  std::vector<double> bareCpu, mainCpu, worstCpu;
  int over = 0, frames = 0, idleOver = 0, idleFrames = 0, started = 0, overCpu = 0;
  std::puts("run\tprogram_empty_ms\tprogram_file_ms\tbare_ms\tmain_ms\tmain_file_ms\tworst_frame_ms\tframes_over_33\t"
            "frames\tall_loaded_ms\tidle_worst_frame_ms\tidle_frames_over_33\tidle_frames\tactivation_us\tprocess_started\t"
            "bare_cpu_ms\tmain_cpu_ms\tworst_frame_cpu_ms\tframes_over_33_cpu");
  for (int run = 0; run < runs; ++run) {
    programEmpty.push_back(programFirstFrame(QString()));
    programFile.push_back(programFirstFrame(file));
    const QStringList b = childRow(QStringLiteral("bare"), QString());
    const QStringList m = childRow(QStringLiteral("main"), QString());
    const QStringList mf = childRow(QStringLiteral("main"), file);
    const QStringList l = childRow(QStringLiteral("lazy"), QString());
    const QStringList i = childRow(QStringLiteral("idle"), QString());
    if (b.size() < 11 || m.size() < 11 || mf.size() < 11 || l.size() < 11 || i.size() < 11) {
      std::fputs("a child run failed\n", stderr);
      return 1;
    }
    bare.push_back(b[0].toDouble());
    main.push_back(m[0].toDouble());
    mainFile.push_back(mf[0].toDouble());
    worst.push_back(l[2].toDouble());
    over += l[3].toInt();
    frames += l[4].toInt();
    allLoaded.push_back(l[5].toDouble());
    idleWorst.push_back(i[2].toDouble());
    idleOver += i[3].toInt();
    idleFrames += i[4].toInt();
    activation.push_back(m[6].toDouble());
    started += m[7].toInt();
    bareCpu.push_back(b[8].toDouble());
    mainCpu.push_back(m[8].toDouble());
    worstCpu.push_back(l[9].toDouble());
    overCpu += l[10].toInt();
    std::printf("%d\t%.0f\t%.0f\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", run,
                programEmpty.back(), programFile.back(), qPrintable(b[0]), qPrintable(m[0]), qPrintable(mf[0]),
                qPrintable(l[2]), qPrintable(l[3]), qPrintable(l[4]), qPrintable(l[5]), qPrintable(i[2]),
                qPrintable(i[3]), qPrintable(i[4]), qPrintable(m[6]), qPrintable(m[7]), qPrintable(b[8]),
                qPrintable(m[8]), qPrintable(l[9]), qPrintable(l[10]));
    std::fflush(stdout);
  }
  std::fprintf(stderr,
               "median over %d runs:\n"
               "  program to first frame: no file %.0f ms, largest file %.0f ms\n"
               "  shell, load to first frame: bare window %.1f ms, Main.qml %.1f ms (adds %.1f ms; goal <= 50), "
               "Main.qml with the file %.1f ms\n"
               "  deferred dialogs: worst frame %.1f ms (median of runs), %.1f ms (worst run; goal <= %.0f), "
               "%d of %d frames over, "
               "all built %.0f ms after the first frame\n"
               "  the same window with nothing to build: worst frame %.1f ms (median of runs), %d of %d frames over\n"
               "  activation handler: %.3f us per call (goal < 1000), processes started: %d\n"
               "  the GUI thread's CPU time: bare window %.1f ms, Main.qml %.1f ms to the first frame (adds %.1f ms); "
               "while the stand-ins build, at most %.1f ms between two frames (median of runs), %.1f ms (worst run), "
               "%d frames over %.0f ms\n",
               runs, median(programEmpty), median(programFile), median(bare), median(main), median(main) - median(bare),
               median(mainFile), median(worst), *std::max_element(worst.begin(), worst.end()), kFrameBudgetMs, over, frames, median(allLoaded), median(idleWorst), idleOver, idleFrames, median(activation),
               started, median(bareCpu), median(mainCpu), median(mainCpu) - median(bareCpu), median(worstCpu),
               *std::max_element(worstCpu.begin(), worstCpu.end()), overCpu, kFrameBudgetMs);
  return 0;
}

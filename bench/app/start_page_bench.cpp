// Start page harness (not a test): the real main window at 1380 x 900 under
// X, in fresh XDG folders, with 40 corpus files in its recent list and their
// previews made. Each run opens one more file, closes it again and times the
// way back to the start page: from the close to the first frame that shows
// it (the goal: 100 ms), then the GUI thread's part of every frame while
// the cards' previews load (the goal: none over 33 ms).
//
// Prints one TSV row per run to standard output and a summary to standard
// error.
//
// Usage: start_page_bench [--runs N] [--recent N] [--seconds S]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/start_page_bench

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "frame_window.h"
#include "harness_figures.h"
#include "models/recent_files_model.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 33.0;

// count corpus files that open (not encrypted, not damaged, with pages),
// spread evenly by size from the smallest to the largest.
QStringList spreadCorpusFiles(int count) {
  const QString corpus = QStringLiteral(KESTREL_SHARED_DIR "/corpus");
  QFile manifest(corpus + QStringLiteral("/MANIFEST.tsv"));
  if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  QList<std::pair<qint64, QString>> bySize;
  manifest.readLine();
  while (!manifest.atEnd()) {
    const QStringList c = QString::fromUtf8(manifest.readLine()).split(QLatin1Char('\t'));
    if (c.size() > 5 && c[3] == QLatin1String("no") && c[2].toInt() > 0 && !c[5].contains(QLatin1String("damaged")))
      bySize.append({c[1].toLongLong(), corpus + QLatin1Char('/') + c[0]});
  }
  std::sort(bySize.begin(), bySize.end());
  QStringList files;
  for (int k = 0; k < count && k < bySize.size(); ++k)
    files.append(bySize[qsizetype(k) * (bySize.size() - 1) / std::max(count - 1, 1)].second);
  return files;
}

struct Run {
  double firstFrameMs = -1;  // from the close
  QList<double> guiWork;
};

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  // Fresh settings and caches: the recent list is this harness's own.
  QTemporaryDir home;
  for (const char* sub : {"config", "data", "cache", "state", "runtime"}) {
    QDir(home.path()).mkpath(QString::fromLatin1(sub));
    qputenv((QByteArray("XDG_") + QByteArray(sub).toUpper() + (qstrcmp(sub, "runtime") ? "_HOME" : "_DIR")).constData(),
            QDir(home.path()).filePath(QString::fromLatin1(sub)).toLocal8Bit());
  }
  QFile::setPermissions(QDir(home.path()).filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                        QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
  const int runs = harness::option("--runs", QStringLiteral("5")).toInt();
  const int recentCount = harness::option("--recent", QStringLiteral("40")).toInt();
  const double seconds = harness::option("--seconds", QStringLiteral("3")).toDouble();

  const QStringList files = spreadCorpusFiles(recentCount + 1);
  if (files.size() < 2) {
    std::fprintf(stderr, "no corpus files\n");
    return 1;
  }
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return 1;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1380, 900);
  window->show();

  // The recent list: every file opened once, its preview made.
  for (const QString& file : files.mid(1)) {
    if (shell.controller.openPath(file))
      shell.controller.closeDocument(0, true);
  }
  RecentFilesModel* recent = shell.controller.recentFiles();
  const int thumbRole = recent->roleNames().key("thumb");
  const bool previews = harness::spin(
      [&] {
        for (int row = 0; row < recent->count(); ++row) {
          if (recent->data(recent->index(row), thumbRole).toString().isEmpty())
            return false;
        }
        return true;
      },
      120000);
  std::fprintf(stderr, "%d recent files, previews %s\n", recent->count(), previews ? "made" : "missing");

  QElapsedTimer clock;
  clock.start();
  QMutex lock;
  Run run;
  double closedAt = -1;
  double requestAt = -1;
  bool recording = false;
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    QMutexLocker locked(&lock);
    if (recording && run.firstFrameMs < 0)
      run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6 - closedAt;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&] {
    requestAt = double(clock.nsecsElapsed()) / 1e6;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
    QMutexLocker locked(&lock);
    if (recording && requestAt >= 0)
      run.guiWork.append(double(clock.nsecsElapsed()) / 1e6 - requestAt);
  }, Qt::DirectConnection);

  std::printf("run\tto_start_page_ms\tframes\tgui_p50_ms\tgui_max_ms\tgui_over_33ms\n");
  for (int i = 0; i < runs; ++i) {
    if (!shell.controller.openPath(files.first()))
      return 1;
    harness::spin([] { return false; }, 1000);
    {
      QMutexLocker locked(&lock);
      run = Run();
      recording = true;
      closedAt = double(clock.nsecsElapsed()) / 1e6;
    }
    shell.controller.closeDocument(0, true);
    harness::spin([] { return false; }, int(seconds * 1000));
    Run done;
    {
      QMutexLocker locked(&lock);
      recording = false;
      done = run;
    }
    const int over = harness::countOver(done.guiWork, kFrameBudgetMs);
    const double longest = harness::maximum(done.guiWork);
    std::printf("%d\t%.1f\t%lld\t%.2f\t%.2f\t%d\n", i + 1, done.firstFrameMs, static_cast<long long>(done.guiWork.size()),
                harness::percentile(done.guiWork, 0.5), longest, over);
    std::fflush(stdout);
    std::fprintf(stderr, "run %d: start page %.1f ms after the close, %lld frames, GUI longest %.2f ms, %d over %.0f ms\n",
                 i + 1, done.firstFrameMs, static_cast<long long>(done.guiWork.size()), longest, over, kFrameBudgetMs);
  }
  return 0;
}

// Ten open tabs harness (not a test): the resident memory that opening the
// ten largest unencrypted corpus files as tabs adds, beside what the engine's
// own open of the same files adds (a child process of this program, through
// kxengine.h only), and the resident size 1.5 s after closing them all.
// Goal: growth <= 1.2 x the engine's + 1 MiB a tab; after closing, within 10 %
// of the size before opening.
//
// Usage: open_tabs_memory   (offscreen; release build)

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <kxengine.h>

#include "../bench/peak_memory.h"
#include "base/engine_setup.h"
#include "shell/app_controller.h"

namespace {

constexpr int kTabs = 10;

struct CorpusFile {
  QString path;
  qint64 bytes;
};

QStringList largestFiles() {
  QFile manifest(QStringLiteral(KESTREL_SHARED_DIR "/corpus/MANIFEST.tsv"));
  QList<CorpusFile> files;
  if (manifest.open(QIODevice::ReadOnly))
    while (!manifest.atEnd()) {
      const QList<QByteArray> cells = manifest.readLine().split('\t');
      // path, bytes, pages, encrypted: readable files with pages only.
      if (cells.size() > 3 && cells[3] == "no" && cells[2].toInt() > 0)
        files.append({QStringLiteral(KESTREL_SHARED_DIR "/corpus/") + QString::fromUtf8(cells[0]),
                      cells[1].toLongLong()});
    }
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.bytes > b.bytes; });
  QStringList paths;
  for (int i = 0; i < std::min<int>(kTabs, int(files.size())); ++i)
    paths.append(files[i].path);
  return paths;
}

double residentMiB() { return double(kx_bench::status_kib("VmRSS:")) / 1024.0; }

// Where resident memory is: anonymous (heaps, stacks), file-backed (library
// code and data read from disk), and the heap's bytes in use.
struct Breakdown {
  double anon;
  double file;
  double heapInUse;
};

Breakdown breakdown() {
  const struct mallinfo2 info = mallinfo2();
  return {double(kx_bench::status_kib("RssAnon:")) / 1024.0, double(kx_bench::status_kib("RssFile:")) / 1024.0,
          double(info.uordblks + info.hblkhd) / 1048576.0};
}

void printGrowth(const char* what, const Breakdown& from, const Breakdown& to) {
  std::printf("  %-28s anonymous %+.2f MiB, file-backed %+.2f MiB, heap in use %+.2f MiB\n", what,
              to.anon - from.anon, to.file - from.file, to.heapInUse - from.heapInUse);
}

// The engine alone: open and count pages of each file, keep them open, and
// print the growth in MiB.
int engineOnly(const QStringList& paths) {
  initEngineOnce();
  malloc_trim(0);
  const double before = residentMiB();
  QList<KxDocument*> docs;
  for (const QString& path : paths) {
    KxDocument* doc = nullptr;
    if (kx_open(path.toUtf8().constData(), nullptr, &doc) == KX_OK) {
      kx_doc_page_count(doc);
      docs.append(doc);
    }
  }
  std::printf("%.2f\n", residentMiB() - before);
  for (KxDocument* doc : docs)
    kx_close(doc);
  return 0;
}

// Closes every tab, waits 1.5 s and gives the resident size in MiB.
double closeAllAndSettle(AppController& controller) {
  while (controller.count() > 0)
    controller.closeDocument(0, true);
  QEventLoop wait;
  QTimer::singleShot(1500, &wait, &QEventLoop::quit);
  wait.exec();
  return residentMiB();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList paths = largestFiles();
  if (app.arguments().contains(QStringLiteral("--engine-only")))
    return engineOnly(paths);

  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--engine-only")});
  child.waitForFinished(-1);
  const double engineGrowth = child.readAllStandardOutput().trimmed().toDouble();

  initEngineOnce();
  AppController controller;
  malloc_trim(0);
  const double before = residentMiB();
  const Breakdown atStart = breakdown();
  int opened = 0;
  for (const QString& path : paths)
    opened += controller.openPath(path) ? 1 : 0;
  const double growth = residentMiB() - before;
  const double after = closeAllAndSettle(controller);
  const Breakdown afterFirst = breakdown();
  // A second round tells state the first open sets up once (the engine's
  // font index, Qt's lazily made tables) from memory closing keeps.
  for (const QString& path : paths)
    controller.openPath(path);
  const double afterSecond = closeAllAndSettle(controller);
  const Breakdown afterSecondRound = breakdown();

  const double limit = 1.2 * engineGrowth + opened;
  std::printf("files opened as tabs:        %d\n", opened);
  std::printf("resident before:             %.1f MiB\n", before);
  std::printf("growth with the tabs open:   %.1f MiB\n", growth);
  std::printf("engine's own growth:         %.1f MiB\n", engineGrowth);
  std::printf("goal (1.2 x engine + 1/tab): %.1f MiB  %s\n", limit, growth <= limit ? "met" : "MISSED");
  std::printf("1.5 s after closing all:     %.1f MiB (%+.1f %% of before)  %s\n", after,
              100.0 * (after - before) / before, std::abs(after - before) <= 0.1 * before ? "met" : "MISSED");
  std::printf("the same after a second round: %.1f MiB\n", afterSecond);
  std::printf("what stays, by kind:\n");
  printGrowth("first round", atStart, afterFirst);
  printGrowth("second round", afterFirst, afterSecondRound);
  return 0;
}

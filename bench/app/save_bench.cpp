// Saving harness (not a test), on the page view's 500-page document beside
// qpdf in one run:
// - Save As: PdfDocument::saveAs with the default settings (garbage
//   collection, compression, object streams, font subsetting) and with
//   none of them, each including the reload of the written file, against
//   `qpdf in out` and `qpdf --object-streams=generate in out`;
// - the plain save after one small edit (an appended update) against the
//   whole rewrite the same save falls back to;
// - the GUI thread while App saves the document on its worker thread: the
//   longest gap between the ticks of a 16 ms timer, and the progress
//   reports that reached it.
// Each run opens the document afresh.
//
// TSV rows: case, run, seconds (and for the GUI case the longest gap in ms
// and the progress reports). Standard error gets the medians and ratios.
//
// Usage: save_bench [--runs N] [--doc F.pdf]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/save_bench

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "base/engine_setup.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "shell/app_controller.h"

namespace {

double median(QList<double> values) {
  if (values.isEmpty())
    return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

double qpdfCopy(const QString& in, const QString& out, const QStringList& extra) {
  QElapsedTimer timer;
  timer.start();
  const int exit = QProcess::execute(QStringLiteral("qpdf"), extra + QStringList{in, out});
  return exit % 3 == 0 ? seconds(timer) : -1;
}

// Save As of a fresh copy of the document, the reload included.
double saveAs(const QString& in, const QString& out, const PdfDocument::SaveSettings& settings) {
  EditorDocument doc;
  if (doc.open(in, {}) != PdfDocument::Opened)
    return -1;
  QElapsedTimer timer;
  timer.start();
  QString message;
  if (!doc.saveAs(out, settings, &message)) {
    std::fprintf(stderr, "save as failed: %s\n", qPrintable(message));
    return -1;
  }
  return seconds(timer);
}

// One small edit, then the plain save (an update) or, as the fallback
// does, a whole rewrite in place.
double saveAfterEdit(const QString& source, const QString& work, bool rewrite) {
  QFile::remove(work);
  if (!QFile::copy(source, work))
    return -1;
  EditorDocument doc;
  if (doc.open(work, {}) != PdfDocument::Opened || !doc.setMetadata({{"title", "One small edit"}}))
    return -1;
  PdfDocument::SaveSettings fallback;
  fallback.subsetFonts = false;
  QElapsedTimer timer;
  timer.start();
  const bool saved = rewrite ? doc.saveAs(work, fallback) : doc.save();
  return saved ? seconds(timer) : -1;
}

struct GuiRun {
  double seconds = -1;
  double longestGapMs = -1;
  int progressReports = 0;
};

// App's Save As on its worker while a 16 ms timer ticks on the GUI thread.
GuiRun guiSave(const QString& in, const QString& out) {
  GuiRun run;
  AppController app;
  if (!app.openPath(in))
    return run;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(16);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    run.longestGapMs = std::max(run.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.restart();
  });
  QObject::connect(&app, &AppController::saveProgressChanged, [&] { ++run.progressReports; });
  QEventLoop loop;
  bool saved = false;
  QObject::connect(&app, &AppController::saveFinished, [&](EditorDocument*, bool ok) {
    saved = ok;
    loop.quit();
  });
  QElapsedTimer timer;
  timer.start();
  sinceTick.start();
  ticker.start();
  if (!app.saveCurrentAs(QUrl::fromLocalFile(out)))
    return run;
  loop.exec();
  if (saved)
    run.seconds = seconds(timer);
  return run;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication::setOrganizationName(QStringLiteral("KestrelBench"));
  QGuiApplication::setApplicationName(QStringLiteral("save_bench"));
  QGuiApplication application(argc, argv);
  initEngineOnce();
  int runs = 3;
  QString doc;
  const QStringList args = application.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--runs"))
      runs = std::max(1, args[i + 1].toInt());
    else if (args[i] == QLatin1String("--doc"))
      doc = args[i + 1];
  }
  QTemporaryDir dir;
  if (doc.isEmpty())
    doc = makeBookOf500Pages(dir.path());
  if (doc.isEmpty()) {
    std::fprintf(stderr, "no 500-page document\n");
    return 1;
  }
  const QString out = dir.filePath(QStringLiteral("out.pdf"));
  const QString work = dir.filePath(QStringLiteral("work.pdf"));
  PdfDocument::SaveSettings plain;
  plain.garbage = plain.compress = plain.subsetFonts = false;

  QHash<QString, QList<double>> times;
  const auto row = [&](const QString& name, int run, double value) {
    times[name].append(value);
    std::printf("%s\t%d\t%.4f\n", qPrintable(name), run, value);
  };
  std::printf("case\trun\tseconds\n");
  QList<double> gaps;
  int reports = 0;
  for (int run = 0; run < runs; ++run) {
    row(QStringLiteral("qpdf in out"), run, qpdfCopy(doc, out, {}));
    row(QStringLiteral("qpdf object streams"), run, qpdfCopy(doc, out, {QStringLiteral("--object-streams=generate")}));
    row(QStringLiteral("save as, defaults"), run, saveAs(doc, out, {}));
    row(QStringLiteral("save as, no clean-up"), run, saveAs(doc, out, plain));
    row(QStringLiteral("plain save after an edit"), run, saveAfterEdit(doc, work, false));
    row(QStringLiteral("rewrite after an edit"), run, saveAfterEdit(doc, work, true));
    const GuiRun gui = guiSave(doc, out);
    row(QStringLiteral("app save as (worker)"), run, gui.seconds);
    gaps.append(gui.longestGapMs);
    reports = gui.progressReports;
  }
  const double qpdf = median(times.value(QStringLiteral("qpdf in out")));
  const double saveDefaults = median(times.value(QStringLiteral("save as, defaults")));
  const double saveNone = median(times.value(QStringLiteral("save as, no clean-up")));
  const double update = median(times.value(QStringLiteral("plain save after an edit")));
  const double rewrite = median(times.value(QStringLiteral("rewrite after an edit")));
  std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(doc), QFileInfo(doc).size());
  std::fprintf(stderr, "qpdf in out %.3f s, with object streams %.3f s\n", qpdf,
               median(times.value(QStringLiteral("qpdf object streams"))));
  std::fprintf(stderr, "save as: defaults %.3f s (%.2fx qpdf), no clean-up %.3f s (%.2fx qpdf)\n", saveDefaults,
               saveDefaults / qpdf, saveNone, saveNone / qpdf);
  std::fprintf(stderr, "after one edit: update %.4f s, rewrite %.4f s (%.3fx)\n", update, rewrite, update / rewrite);
  std::fprintf(stderr, "app save as on its worker: %.3f s; GUI thread's longest gap %.1f ms (median of runs); %d "
               "progress reports\n",
               median(times.value(QStringLiteral("app save as (worker)"))), median(gaps), reports);
  return 0;
}

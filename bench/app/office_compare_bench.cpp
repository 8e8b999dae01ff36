// Office conversion and document comparison harness (not a test), in a real
// window (run it under Xvfb) whose page view asks for a frame after each
// frame while the work runs:
//
// - a comparison at the edit limit (two documents of 3000 unrelated lines):
//   the process's peak resident memory before and after, run first so that
//   nothing else has raised the peak;
// - freeculture.pdf against a copy without pages 100-109 (qpdf --pages):
//   compareWith until the rows are listed, against pdftotext of both plus
//   diff, with the longest gap between frames;
// - an office document (60 pages of that book's text, made a .docx by
//   LibreOffice first): convertToPdf until documentOpened, against
//   `soffice --convert-to pdf` of the same file with the same profile, with
//   the longest gap between frames.
//
// Usage: xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/office_compare_bench > out.tsv

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "base/engine_setup.h"
#include "document/pdf_document.h"
#include "frame_window.h"
#include "models/tests/text_fixture.h"
#include "shell/app_controller.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

// A /proc/self/status field in MiB.
double statusMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

double runMs(const QString& program, const QStringList& arguments, const QString& stdoutFile = {}) {
  QElapsedTimer clock;
  clock.start();
  QProcess process;
  if (!stdoutFile.isEmpty())
    process.setStandardOutputFile(stdoutFile);
  process.start(program, arguments);
  process.waitForFinished(600000);
  return double(clock.nsecsElapsed()) / 1e6;
}

void waitUntil(const std::function<bool()>& done) {
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void row(const char* measure, double value, const char* goal) { std::printf("%s\t%.1f\t%s\n", measure, value, goal); }

struct Frames {
  FrameWindow& window;
  qsizetype first = 0;
  void start(QQuickItem* view) {
    first = window.frames.size();
    window.recording = true;
    view->update();
  }
  // OFFICE_COMPARE_BENCH_FRAMES=1 lists every gap over 30 ms.
  double stopLongestGap() {
    window.recording = false;
    double longest = 0;
    for (qsizetype i = first + 1; i < window.frames.size(); ++i) {
      const double gap = window.frames[i].startMs - window.frames[i - 1].startMs;
      if (gap > 30 && qEnvironmentVariableIsSet("OFFICE_COMPARE_BENCH_FRAMES"))
        std::fprintf(stderr, "  gap of %.1f ms before %.0f ms (frame work %.1f ms)\n", gap, window.frames[i].startMs,
                     window.frames[i - 1].workMs);
      longest = std::max(longest, gap);
    }
    return longest;
  }
};

QList<QByteArray> pagesOf(const char* prefix, int lines) {
  QList<QByteArray> pages;
  for (int first = 0; first < lines; first += 50) {
    QList<QByteArray> page;
    for (int i = first; i < std::min(lines, first + 50); ++i)
      page.append(prefix + QByteArray::number(i));
    pages.append(page.join('\n'));
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication application(argc, argv);
  sceneGraphLikeTheProgram();
  initEngineOnce();
  RenderQueue::instance()->startThreads();
  QTemporaryDir folder;
  const QDir dir(folder.path());
  std::printf("measure\tvalue\tgoal\n");
  AppController app;

  // At the limit: 6000 edits needed, 4000 searched.
  {
    const QString a = writeFile(dir, QStringLiteral("apple.pdf"), pdfWithPageTexts(pagesOf("apple ", 3000)));
    const QString b = writeFile(dir, QStringLiteral("pear.pdf"), pdfWithPageTexts(pagesOf("pear ", 3000)));
    app.openPath(a);
    const double before = statusMiB("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    app.compareWith(QUrl::fromLocalFile(b));
    waitUntil([&] { return !app.comparing(); });
    row("limit compare ms", double(clock.nsecsElapsed()) / 1e6, "");
    row("limit peak RSS before MiB", before, "");
    row("limit peak RSS after MiB", statusMiB("VmHWM:"), "");
    row("limit peak RSS growth MiB", statusMiB("VmHWM:") - before, "<= 80 MB peak");
    app.clearCompare();
    while (app.count() > 0)
      app.closeDocument(0, true);
  }

  FrameWindow window;
  window.resize(1280, 800);
  window.setColor(QColor(90, 90, 90));
  auto* view = new PdfView(window.contentItem());
  view->setSize(QSizeF(1280, 800));
  window.afterFrame = [&](double) {
    if (window.recording)
      view->update();
  };
  Frames frames{window};

  // freeculture.pdf against itself without ten pages.
  const QString book = corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
  const QString shorter = dir.filePath(QStringLiteral("shorter.pdf"));
  runMs(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), book, QStringLiteral("1-99,110-z"),
                                 QStringLiteral("--"), shorter});
  const QString textA = dir.filePath(QStringLiteral("a.txt"));
  const QString textB = dir.filePath(QStringLiteral("b.txt"));
  const double baseline = runMs(QStringLiteral("pdftotext"), {book, textA}) +
                          runMs(QStringLiteral("pdftotext"), {shorter, textB}) +
                          runMs(QStringLiteral("diff"), {textA, textB}, dir.filePath(QStringLiteral("diff.txt")));
  app.openPath(book);
  view->setDocument(app.current());
  window.show();
  QElapsedTimer settle;
  settle.start();
  waitUntil([&] { return settle.elapsed() > 2000; });
  frames.start(view);
  QElapsedTimer clock;
  clock.start();
  app.compareWith(QUrl::fromLocalFile(shorter));
  waitUntil([&] { return !app.comparing(); });
  const double compareMs = double(clock.nsecsElapsed()) / 1e6;
  const double compareGap = frames.stopLongestGap();
  row("freeculture compare ms", compareMs, "");
  row("pdftotext x2 + diff ms", baseline, "");
  row("compare / baseline", compareMs / baseline, "<= 1.5");
  row("compare rows", double(app.compareResults().size()), "");
  row("compare longest frame gap ms", compareGap, "<= 50");

  // An office document of 60 pages of the book's text.
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) {
    std::fprintf(stderr, "office_compare_bench: no soffice, conversion skipped\n");
    return 0;
  }
  const QString profile = QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                              QStringLiteral("/Kestrel/office-profile"))
                              .toString();
  const QStringList common{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("-env:UserInstallation=") + profile};
  const QString text = dir.filePath(QStringLiteral("book.txt"));
  runMs(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("60"), book, text});
  runMs(soffice, common + QStringList{QStringLiteral("--convert-to"), QStringLiteral("docx"), QStringLiteral("--outdir"),
                                      folder.path(), text});
  const QString docx = dir.filePath(QStringLiteral("book.docx"));
  // One soffice run varies by a tenth or more: the two roads alternate over
  // several rounds and their medians are compared.
  constexpr int kRounds = 5;
  QList<double> directRuns;
  QList<double> convertRuns;
  double convertGap = 0;
  bool opened = false;
  QObject::connect(&app, &AppController::documentOpened, &app, [&] { opened = true; });
  QObject::connect(&app, &AppController::convertingChanged, &app, [&] {
    if (qEnvironmentVariableIsSet("OFFICE_COMPARE_BENCH_FRAMES") && !app.converting())
      std::fprintf(stderr, "  converter ended at %.0f ms\n", double(clock.nsecsElapsed()) / 1e6);
  });
  for (int round = 0; round < kRounds; ++round) {
    // soffice alone, while the window draws as it does during the
    // conversion: both roads share the processors with the same frames.
    {
      QProcess direct;
      frames.start(view);
      clock.restart();
      direct.start(soffice, common + QStringList{QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                                 QStringLiteral("--outdir"),
                                                 dir.filePath(QStringLiteral("direct%1").arg(round)), docx});
      waitUntil([&] { return direct.state() == QProcess::NotRunning; });
      directRuns.append(double(clock.nsecsElapsed()) / 1e6);
      frames.stopLongestGap();
    }
    opened = false;
    frames.start(view);
    clock.restart();
    app.convertToPdf(docx);
    const double startedAt = window.nowMs();
    waitUntil([&] { return opened || !app.converting(); });
    if (qEnvironmentVariableIsSet("OFFICE_COMPARE_BENCH_FRAMES"))
      std::fprintf(stderr, "  conversion started by %.0f ms, opened at %.0f ms\n", startedAt, window.nowMs());
    convertRuns.append(opened ? double(clock.nsecsElapsed()) / 1e6 : -1);
    convertGap = std::max(convertGap, frames.stopLongestGap());
    if (opened)
      app.closeDocument(app.currentIndex(), true);
  }
  const auto median = [](QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  const double convertMs = median(convertRuns);
  const double direct = median(directRuns);
  opened = !convertRuns.contains(-1);
  row("convertToPdf to documentOpened ms, median", opened ? convertMs : -1, "");
  row("soffice --convert-to pdf ms, median", direct, "");
  row("convert / soffice", convertMs / direct, "<= 1.1");
  row("convert longest frame gap ms", convertGap, "<= 50");
  delete view;
  return 0;
}

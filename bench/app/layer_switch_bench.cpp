// Layer-switch harness (not a test): one layer of a 249-page corpus book
// switched through toggleLayer and the page in view drawn again at 100 %
// (96 pixels an inch), as the view renders it after the change, beside
// `mutool draw` of the same page at the same resolution. The page is drawn
// once before, as it was on screen; the switch alternates on and off.
//
// Goal: toggleLayer and the page drawn again within 1.2 times mutool's time
// for the page (its own page timing, -st; its whole run with the open and
// the repair of the file is shown too).
//
// TSV rows per run to standard output; the medians beside the goal to
// standard error.
//
// Usage: layer_switch_bench [--runs N] [--pages 1,10]
//   e.g. QT_QPA_PLATFORM=offscreen build/h93b-rel/bench/layer_switch_bench

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <vector>

#include "../median.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "layers/document_layers.h"
#include "harness_figures.h"

namespace {

const char* const kBook = "pdfcpu/samples/stamp/mixed/AlternatingPageNumbersViaWatermarkMapLowLevel.pdf";
constexpr double kScale = 96.0 / 72.0;

struct MutoolRun {
  double pageMs = -1;
  double wholeMs = -1;
};

// mutool draw of one page (from 1) at 96 dpi, written nowhere.
MutoolRun mutoolDraw(const QString& file, int page) {
  MutoolRun run;
  QProcess process;
  QElapsedTimer clock;
  clock.start();
  process.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-r"), QStringLiteral("96"),
                                           QStringLiteral("-st"), QStringLiteral("-F"), QStringLiteral("ppm"),
                                           QStringLiteral("-o"), QStringLiteral("/dev/null"), file,
                                           QString::number(page)});
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return run;
  run.wholeMs = double(clock.nsecsElapsed()) / 1e6;
  static const QRegularExpression timing(QStringLiteral("fastest page \\d+: (\\d+)ms"));
  const QRegularExpressionMatch m = timing.match(QString::fromUtf8(process.readAllStandardOutput() +
                                                                   process.readAllStandardError()));
  if (m.hasMatch())
    run.pageMs = m.captured(1).toDouble();
  return run;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("7")).toInt());
  const QStringList pageList = harness::option("--pages", QStringLiteral("1,10")).split(QLatin1Char(','));
  initEngineOnce();
  const QString book = QStringLiteral(KESTREL_SHARED_DIR "/corpus/") + QString::fromUtf8(kBook);
  EditorDocument doc;
  if (doc.open(book, {}) != PdfDocument::Opened || doc.layers()->layers().isEmpty()) {
    std::fprintf(stderr, "layer_switch_bench: cannot open %s or it has no layers\n", qPrintable(book));
    return 1;
  }
  harness::spin([&doc] { return doc.layoutComplete(); }, 10000);
  const QVariantMap layer = doc.layers()->layers().first().toMap();
  std::fprintf(stderr, "%s: %d pages, layer \"%s\" (of %lld), %d runs\n", kBook, doc.pageCount(),
               qPrintable(layer.value("text").toString()), qlonglong(doc.layers()->layers().size()), runs);
  std::printf("page\twhat\tms\n");
  for (const QString& pageText : pageList) {
    const int page = pageText.toInt() - 1;
    if (page < 0 || page >= doc.pageCount())
      continue;
    std::vector<double> ours, toggleOnly, mutoolPage, mutoolWhole;
    QImage shown = doc.renderPage(page, kScale, false);
    int changed = 0;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer clock;
      clock.start();
      const bool switched = doc.layers()->toggleLayer(0);
      const double toggled = double(clock.nsecsElapsed()) / 1e6;
      QImage drawnAgain = doc.renderPage(page, kScale, false);
      const double total = double(clock.nsecsElapsed()) / 1e6;
      const bool drawn = !drawnAgain.isNull();
      // The switch must show: a page the layer leaves alone measures nothing.
      changed += drawnAgain != shown;
      shown = std::move(drawnAgain);
      if (!switched || !drawn) {
        std::fprintf(stderr, "layer_switch_bench: the switch or the render failed: %s\n",
                     qPrintable(doc.lastError()));
        return 1;
      }
      ours.push_back(total);
      toggleOnly.push_back(toggled);
      const MutoolRun peer = mutoolDraw(book, page + 1);
      mutoolPage.push_back(peer.pageMs);
      mutoolWhole.push_back(peer.wholeMs);
      std::printf("%d\tswitch and draw\t%.1f\n%d\tswitch alone\t%.1f\n%d\tmutool page\t%.1f\n%d\tmutool run\t%.1f\n",
                  page + 1, total, page + 1, toggled, page + 1, peer.pageMs, page + 1, peer.wholeMs);
      std::fflush(stdout);
    }
    const double ratio = median(mutoolPage) > 0 ? median(ours) / median(mutoolPage) : -1;
    std::fprintf(stderr,
                 "page %d: switch and draw %.1f ms (switch alone %.1f), mutool draw %.1f ms for the page "
                 "(%.1f ms its whole run); ratio %.2f (goal <= 1.2: %s), to the whole run %.2f; drawn "
                 "differently after %d of %d switches\n",
                 page + 1, median(ours), median(toggleOnly), median(mutoolPage), median(mutoolWhole), ratio,
                 ratio >= 0 && ratio <= 1.2 ? "met" : "NOT met",
                 median(mutoolWhole) > 0 ? median(ours) / median(mutoolWhole) : -1, changed, runs);
  }
  return 0;
}

// Outline model harness (not a test): generated outlines of 1,250 to 10,000
// bookmarks (ten top-level items, each with groups of ten under it, three
// levels) read by a document's outline model (offscreen).
//
// Per size, the best of --runs: the engine's read into nodes alone, the
// whole rebuild on the GUI thread (read, expansion kept, model reset), a
// toggle of the first row, expand all and collapse all; and from the open's
// return to the rows of the read that the open leaves to the pool, with the
// GUI thread's longest stall meanwhile (a 1 ms timer). The last columns give
// each figure per 1,000 bookmarks: equal columns down the sizes mean linear.
//
// Usage: outline_panel_bench [--runs 5]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/outline_panel_bench > outline.tsv

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "harness_figures.h"
#include "bookmarks/outline_model.h"
#include "bookmarks/tests/outline_fixture.h"

namespace {

using harness::option;
using harness::spin;

QList<FixtureBookmark> generated(int entries) {
  QList<FixtureBookmark> items;
  const int perTop = entries / 10;
  for (int t = 0; t < 10; ++t) {
    items.append({0, "Chapter " + QByteArray::number(t), t % 4, 100, 0, true});
    for (int i = 1; i < perTop; ++i)
      items.append({(i - 1) % 10 == 0 ? 1 : 2, "Entry " + QByteArray::number(t * perTop + i), (t + i) % 4,
                    double(50 + i % 600), 1.5, false});
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  initEngineOnce();
  const int runs = option("--runs", QStringLiteral("5")).toInt();
  QTemporaryDir dir;
  std::printf("bookmarks\tread_ms\trebuild_ms\ttoggle_ms\texpand_all_ms\tcollapse_all_ms\topen_to_rows_ms\t"
              "longest_stall_ms\tread_per_1000\trebuild_per_1000\texpand_all_per_1000\n");
  for (int entries : {1250, 2500, 5000, 10000}) {
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("outline-%1.pdf").arg(entries),
                                   pdfWithOutline(4, generated(entries)));
    const double inf = std::numeric_limits<double>::infinity();
    double read = inf, rebuild = inf, toggle = inf, expand = inf, collapse = inf, toRows = inf, stall = inf;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
      EditorDocument doc;
      OutlineModel* model = doc.outline();
      // The GUI thread's stall while the pool reads.
      harness::StallMeter meter;
      const int before = model->generation();
      if (doc.open(path, {}) != PdfDocument::Opened)
        return 1;
      QElapsedTimer sinceOpen;
      sinceOpen.start();
      meter.start();
      if (!spin([&] { return model->generation() > before; }, 60000))
        return 1;
      toRows = std::min(toRows, double(sinceOpen.nsecsElapsed()) / 1e6);
      // One more tick, which measures the gap the rows' adoption made.
      spin([] { return false; }, 20);
      meter.stop();
      stall = std::min(stall, meter.longest());
      if (model->nodes().size() != entries) {
        std::fprintf(stderr, "read %lld of %d bookmarks\n", static_cast<long long>(model->nodes().size()), entries);
        return 1;
      }
      read = std::min(read, harness::timedMs([&] { (void)OutlineModel::readNodes(doc.handle(), doc.pageCount()); }));
      rebuild = std::min(rebuild, harness::timedMs([&] { model->rebuild(&doc); }));
      toggle = std::min(toggle, harness::timedMs([&] { model->toggle(0); }));
      expand = std::min(expand, harness::timedMs([&] { model->expandAll(true); }));
      rows = model->count();
      collapse = std::min(collapse, harness::timedMs([&] { model->expandAll(false); }));
    }
    const double per = 1000.0 / entries;
    std::printf("%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", entries, read, rebuild, toggle,
                expand, collapse, toRows, stall, read * per, rebuild * per, expand * per);
    std::fprintf(stderr, "%d bookmarks (%d rows expanded): rebuild %.2f ms, expand all %.2f ms\n", entries, rows,
                 rebuild, expand);
  }
  return 0;
}

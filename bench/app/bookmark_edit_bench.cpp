// Bookmark-edit harness (not a test): one rename on a generated outline of
// 10,000 bookmarks (ten top-level items, each with 999 children in groups of
// ten, every one with an /XYZ destination), timed from the call until the
// outline model shows the new rows, beside the read of the outline and its
// zooms alone, with the GUI thread's longest stall meanwhile (the longest gap
// between ticks of a 1 ms timer; goal no frame over 16 ms). The rename reads the outline, its
// zooms and its source items, writes every row back and shows the rows it
// wrote; the goal is at most ten times the read. Then the GUI thread's part
// that shows the rows: the written rows taken by the model, beside the
// model's rebuild that reads the outline again, which an edit did before;
// the goal is no frame over 16 ms.
//
// TSV rows per run: what, milliseconds, rows. Standard error gets the
// medians and the ratio.
//
// Usage: bookmark_edit_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/bookmark_edit_bench

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../median.h"
#include "../outline_shape.h"
#include "../pdf_writer.h"
#include "harness_figures.h"
#include "bookmarks/document_bookmarks.h"
#include "editor/editor_document.h"
#include "bookmarks/outline_model.h"
#include "base/engine_setup.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kTop = 10;
constexpr int kFirstItem = 10;

QByteArray outlineFile() {
  const kx::bench::OutlineShape shape = kx::bench::outline_shape(kEntries, kTop);
  const auto ref = [](int i) { return std::to_string(kFirstItem + i) + " 0 R"; };
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  writer.object(4, "<< /Type /Outlines /First " + ref(shape.top.front()) + " /Last " + ref(shape.top.back()) + " /Count " +
                       std::to_string(kTop) + " >>");
  for (int i = 0; i < kEntries; ++i) {
    std::string d = "<< /Title (Entry " + std::to_string(i) + ")" + shape.link_entries(i, kFirstItem, 4, false);
    d += " /Dest [3 0 R /XYZ 72 " + std::to_string(700 - i % 600) + " 1.5] >>";
    writer.object(uint32_t(kFirstItem + i), d);
  }
  return QByteArray::fromStdString(writer.finish());
}

// The outline and its zooms as the outline model's rebuild reads them; the
// rows' count, -1 when the read failed.
int readOutline(EditorDocument& doc, KxOutlineItem** items, std::vector<float>& zooms) {
  QMutexLocker lock(&doc.engineMutex());
  int count = 0;
  if (kx_doc_outline(doc.handle(), items, &count) != KX_OK)
    return -1;
  zooms.assign(static_cast<size_t>(count), 0.0f);
  const int zoomed = count > 0 ? kx_doc_outline_zooms(doc.handle(), zooms.data(), count) : 0;
  return zoomed < 0 ? -1 : count;
}

int readOutline(EditorDocument& doc) {
  KxOutlineItem* items = nullptr;
  std::vector<float> zooms;
  const int count = readOutline(doc, &items, zooms);
  kx_free_outline(items, std::max(count, 0));
  return count;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("9")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("outline.pdf"));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(outlineFile()) < 0)
    return 1;
  out.close();
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return 1;
  int rows = 0;
  const double first = harness::timedMs([&] { return (rows = readOutline(doc)) == kEntries; });
  std::fprintf(stderr, "outline of %d bookmarks, %d runs; first read %.1f ms\n", rows, runs, first);
  std::printf("what\tms\trows\n");
  std::vector<double> reads, renames, stalls, shows, rebuilds;
  OutlineModel* model = doc.outline();
  harness::StallMeter meter;
  bool edited = false;
  QObject::connect(doc.bookmarks(), &DocumentBookmarks::outlineEdited, [&] { edited = true; });
  for (int i = 0; i < runs; ++i) {
    reads.push_back(harness::timedMs([&] { return readOutline(doc) == kEntries; }));
    std::printf("read\t%.2f\t%d\n", reads.back(), kEntries);
    // A bookmark deep in the middle.
    const int generation = model->generation();
    // Ticking before the call, so that a call that blocks shows as a gap.
    edited = false;
    meter.start();
    harness::spin([] { return false; }, 5);
    renames.push_back(harness::timedMs([&] {
      return doc.bookmarks()->renameBookmark(kEntries / 2 + 7, QStringLiteral("Renamed %1").arg(i)) &&
             harness::spin([&] { return edited; }, 10000) && model->generation() == generation + 1 &&
             model->nodes().size() == kEntries;
    }));
    // One more tick, which measures the gap the rows' adoption made.
    harness::spin([] { return false; }, 5);
    meter.stop();
    stalls.push_back(meter.longest());
    std::printf("rename with its rows shown\t%.2f\t%d\n", renames.back(), kEntries);
    std::printf("longest GUI stall during the rename\t%.2f\t%d\n", stalls.back(), kEntries);
    KxOutlineItem* items = nullptr;
    std::vector<float> zooms;
    const int count = readOutline(doc, &items, zooms);
    shows.push_back(harness::timedMs([&] {
      model->adoptWritten(items, zooms.data(), count, doc.pageCount());
      return count == kEntries;
    }));
    kx_free_outline(items, std::max(count, 0));
    std::printf("written rows shown\t%.2f\t%d\n", shows.back(), kEntries);
    rebuilds.push_back(harness::timedMs([&] {
      model->rebuild(&doc);
      return model->nodes().size() == kEntries;
    }));
    std::printf("rebuild reading again\t%.2f\t%d\n", rebuilds.back(), kEntries);
  }
  const double read = median(reads);
  const double rename = median(renames);
  std::fprintf(stderr,
               "median read %.2f ms, rename with its rows shown %.2f ms: %.1f x the read (goal <= 10); "
               "longest GUI stall during a rename: median %.2f ms, worst %.2f ms (goal < 16); "
               "written rows shown %.2f ms, rebuild reading again %.2f ms (goal < 16)\n",
               read, rename, rename / read, median(stalls), *std::max_element(stalls.begin(), stalls.end()),
               median(shows), median(rebuilds));
  return read > 0 && rename > 0 ? 0 : 1;
}

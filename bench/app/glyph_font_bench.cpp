// Glyph-font harness (not a test): an edit on the first page with text of
// the page view's 500-page document cut to 251 pages, whose new text holds a
// character no page shows, so the glyph font reads all 250 other pages;
// beside the same 250 pages extracted one by one on the calling thread, and
// pdftotext reading them. Each run opens the document afresh.
//
// TSV rows per run: reader, milliseconds, pages read. Standard error gets the
// medians.
//
// Usage: glyph_font_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/glyph_font_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

#include "book_of_500_pages.h"
#include "harness_figures.h"
#include "editor/editor_document.h"
#include "document/glyph_font.h"
#include "base/engine_setup.h"

namespace {

constexpr int kFurther = 250;

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? -1 : values[values.size() / 2];
}

// The first font with a program on the first page that has one, and that
// page.
KxFontPtr firstFont(EditorDocument& doc, int* page) {
  for (*page = 0; *page < doc.pageCount(); ++*page) {
    const TextPageRef text = doc.textPages().textPage(*page);
    for (int i = 0; text && i < kx_textpage_font_count(text.get()); ++i)
      if (KxFontPtr font{kx_textpage_font(text.get(), i)})
        return font;
  }
  return {};
}

double glyphFontMs(const QString& path, int* read) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return -1;
  int page = 0;
  const KxFontPtr font = firstFont(doc, &page);
  if (!font)
    return -1;
  const int before = doc.textPages().extractions();
  QElapsedTimer timer;
  timer.start();
  PdfDocument::GlyphFont glyphFont =
      doc.fonts().editGlyphFont(page, font.get(), QStringLiteral("ab\uE000"), false, false);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  glyphFont.release();
  *read = doc.textPages().extractions() - before;
  return ms;
}

double oneByOneMs(const QString& path) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return -1;
  QElapsedTimer timer;
  timer.start();
  for (int page = 1; page <= kFurther; ++page)
    kx_textpage_free(kx_doc_text_page(doc.handle(), page, 0));
  return double(timer.nsecsElapsed()) / 1e6;
}

double pdftotextMs(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  const int exit = QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                                   QStringLiteral("-l"), QString::number(kFurther + 1),
                                                                   path, QStringLiteral("/dev/null")});
  return exit == 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  const QString path = folder.filePath(QStringLiteral("book-251.pdf"));
  if (book.isEmpty() || QProcess::execute(QStringLiteral("qpdf"), {book, QStringLiteral("--pages"), book,
                                                                    QStringLiteral("1-%1").arg(kFurther + 1),
                                                                    QStringLiteral("--"), path}) % 3 != 0) {
    std::fprintf(stderr, "glyph_font_bench: cannot make the document (is qpdf installed?)\n");
    return 1;
  }
  std::fprintf(stderr, "document of %d pages, text-page pool of %d threads, %d runs\n", kFurther + 1,
               DocumentTextPages::pool()->maxThreadCount(), runs);
  pdftotextMs(path);  // the file in the page cache for every reader alike
  std::printf("reader\tms\tpages\n");
  QList<double> learning, sequential, reference;
  for (int i = 0; i < runs; ++i) {
    int read = 0;
    learning.append(glyphFontMs(path, &read));
    std::printf("glyph font\t%.1f\t%d\n", learning.last(), read);
    sequential.append(oneByOneMs(path));
    std::printf("one by one\t%.1f\t%d\n", sequential.last(), kFurther);
    reference.append(pdftotextMs(path));
    std::printf("pdftotext\t%.1f\t%d\n", reference.last(), kFurther);
    std::fflush(stdout);
  }
  std::fprintf(stderr, "median ms for %d pages: glyph font %.1f, one by one %.1f, pdftotext %.1f\n", kFurther,
               median(learning), median(sequential), median(reference));
  return 0;
}

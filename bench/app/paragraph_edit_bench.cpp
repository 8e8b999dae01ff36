// Paragraph-edit harness (not a test): editBlock rewriting a block of ten
// lines, offscreen. Goal: at most 60 ms.
//
// - "made": a hand-made A4 page of ten 11-pt Helvetica lines, the new text
//   as long, of letters the page shows. The page's Helvetica is not
//   embedded, so every rewrite embeds (and compresses) the stand-in program:
//   most of this figure.
// - "made, removal": the same block rewritten by an empty text, which only
//   redacts it: the share of the removal.
// - "book": the block nearest ten lines (at least ten) without mixed styles
//   in a corpus book with embedded subset fonts (pdfjs/freeculture.pdf,
//   pages 10 to 59), the new text its own words in another order, so the
//   paragraph's font has them all.
// - "book, Hangul": the same with one Hangul word added; the subset lacks
//   it, so the glyph font reads up to 299 further pages looking for it
//   before the fallback takes it (beside the goal, not under it: that
//   reading is the glyph font's, which glyph_font_bench measures).
// - "book, mixed": the block nearest ten lines with a line of mixed styles;
//   this book starts its paragraphs with small capitals from another font,
//   which becomes the paragraph's font, and its subset lacks letters of the
//   new text (beside the goal, for the same reason).
//
// Every run finds the block (blockAt, timed apart), rewrites it (timed) and
// undoes the edit outside the timing, so every run edits the same page.
//
// TSV rows of medians and maxima over the runs to standard output, a
// summary with every figure beside its goal to standard error.
//
// Usage: paragraph_edit_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/paragraph_edit_bench

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "textedit/document_text.h"
#include "document/tests/pdf_fixture.h"
#include "harness_figures.h"

namespace {

constexpr double kGoalMs = 60;
constexpr int kLines = 10;

// Ten lines of Helvetica 11 from (72, 100) down by 14 pt.
QByteArray madePage() {
  QByteArray ops;
  for (int i = 0; i < kLines; ++i)
    ops += "BT /F1 11 Tf 1 0 0 1 72 " + QByteArray::number(742 - 14 * i) +
           " Tm (Line " + QByteArray::number(i + 1) +
           " of a paragraph that runs along the column and goes on to the next) Tj ET\n";
  const QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 << /Type "
      "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"};
  return pdfFromObjects(objects);
}

// The block's words turned round by a third, so the text is new but its
// letters are the block's own.
QString shuffledWords(const QString& text) {
  QStringList words = text.simplified().split(u' ');
  std::rotate(words.begin(), words.begin() + words.size() / 3, words.end());
  return words.join(u' ');
}

// The block of at least ten lines nearest ten among pages first to
// first + 49, with or without a line of mixed styles: its page and a point
// on its first line.
bool findLongBlock(EditorDocument& doc, int first, bool mixed, int* page, QPointF* point) {
  qsizetype best = 0;
  for (int p = first; p < std::min(first + 50, doc.pageCount()) && best != kLines; ++p)
    for (const PageTextBox& line : doc.textPages().pageLines(p)) {
      const DocumentText::TextBlock block = doc.textEdits()->blockAt(p, line.box.center());
      const qsizetype count = block.lines.size();
      const bool hasMixed = std::any_of(block.lines.cbegin(), block.lines.cend(),
                                        [](const PageTextLine& l) { return l.mixedStyle; });
      if (count >= kLines && hasMixed == mixed && (best == 0 || count < best)) {
        best = count;
        *page = p;
        *point = line.box.center();
      }
    }
  return best > 0;
}

struct Figures {
  QList<double> find;
  QList<double> edit;
  int lines = 0;
  int pagesRead = 0;  // text pages the last edit extracted
};

// Runs the edit `runs` times; false when any step failed.
bool measure(EditorDocument& doc, int page, QPointF point, const std::function<QString(const QString&)>& newText,
             int runs, Figures& figures) {
  for (int i = 0; i < runs; ++i) {
    DocumentText::TextBlock block;
    figures.find.append(harness::timedMs([&] { block = doc.textEdits()->blockAt(page, point); }));
    if (!block.found)
      return false;
    figures.lines = int(block.lines.size());
    const QString text = newText(block.text);
    QString notice;
    const int before = doc.textPages().extractions();
    const double ms = harness::timedMs([&] { return doc.textEdits()->editBlock(page, block, text, &notice); });
    if (ms < 0) {
      std::fprintf(stderr, "editBlock failed: %s\n", qPrintable(doc.lastError()));
      return false;
    }
    figures.edit.append(ms);
    figures.pagesRead = doc.textPages().extractions() - before;
    doc.undo();
  }
  return true;
}

void report(const char* phase, const Figures& figures, bool underGoal) {
  std::printf("%s\tfind\t%d\t%.2f\t%.2f\t-\t%d lines\n", phase, int(figures.find.size()),
              harness::percentile(figures.find, 0.5), harness::maximum(figures.find), figures.lines);
  std::printf("%s\tedit\t%d\t%.2f\t%.2f\t%s\t%d lines, %d pages read\n", phase, int(figures.edit.size()),
              harness::percentile(figures.edit, 0.5), harness::maximum(figures.edit), underGoal ? "60" : "-",
              figures.lines, figures.pagesRead);
  std::fprintf(stderr, "%-14s block of %d lines: blockAt median %.2f ms; editBlock median %.2f ms, max %.2f ms%s\n",
               phase, figures.lines, harness::percentile(figures.find, 0.5), harness::percentile(figures.edit, 0.5),
               harness::maximum(figures.edit),
               underGoal ? (harness::percentile(figures.edit, 0.5) <= kGoalMs ? " (goal 60: met)" : " (goal 60: MISSED)")
                         : " (beside the goal)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  initEngineOnce();
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("9")).toInt());
  QTemporaryDir folder;
  const QString made = folder.filePath(QStringLiteral("made.pdf"));
  QFile file(made);
  if (!file.open(QIODevice::WriteOnly) || file.write(madePage()) < 0) {
    std::fprintf(stderr, "paragraph_edit_bench: cannot write the page\n");
    return 1;
  }
  file.close();
  std::printf("phase\tstep\truns\tmedian_ms\tmax_ms\tgoal_ms\tnote\n");

  {
    EditorDocument doc;
    Figures figures;
    if (doc.open(made, {}) != PdfDocument::Opened ||
        !measure(doc, 0, QPointF(100, 97), shuffledWords, runs, figures)) {
      std::fprintf(stderr, "paragraph_edit_bench: the made page failed\n");
      return 1;
    }
    report("made", figures, true);
    Figures removal;
    if (!measure(doc, 0, QPointF(100, 97), [](const QString&) { return QString(); }, runs, removal)) {
      std::fprintf(stderr, "paragraph_edit_bench: the removal failed\n");
      return 1;
    }
    report("made, removal", removal, false);
  }

  EditorDocument book;
  if (book.open(corpusFile(QStringLiteral("pdfjs/freeculture.pdf")), {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "paragraph_edit_bench: cannot open the book\n");
    return 1;
  }
  const auto addHangul = [](const QString& text) { return shuffledWords(text) + QStringLiteral(" 문단"); };
  const struct {
    const char* phase;
    bool mixed;
    std::function<QString(const QString&)> newText;
    bool underGoal;
  } bookPhases[] = {{"book", false, shuffledWords, true},
                    {"book, Hangul", false, addHangul, false},
                    {"book, mixed", true, shuffledWords, false}};
  for (const auto& phase : bookPhases) {
    int page = 0;
    QPointF point;
    Figures figures;
    if (!findLongBlock(book, 10, phase.mixed, &page, &point) ||
        !measure(book, page, point, phase.newText, runs, figures)) {
      std::fprintf(stderr, "paragraph_edit_bench: no block of %d lines in the book to rewrite\n", kLines);
      return 1;
    }
    std::fprintf(stderr, "%s: page %d\n", phase.phase, page + 1);
    report(phase.phase, figures, phase.underGoal);
  }
  return 0;
}

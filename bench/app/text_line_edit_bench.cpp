// Line-edit harness (not a test): editTextLine retyping the Hangul line of
// pdfjs/bug1627427_reduced.pdf (a BatangChe subset), offscreen. Goal: at
// most 25 ms.
//
// - "own syllables": the new text made of syllables the line shows, so the
//   subset draws all of it.
// - "a syllable it lacks": one syllable more, which the fallback font
//   ("batang") draws.
// - "lacks, 251 pages": the same on the line's page followed by 250 pages of
//   the 500-page document, so the glyph font reads them all looking for the
//   syllable before the fallback takes it (glyph_font_bench's learning; a
//   figure beside the goal, not under it).
//
// Each scenario opens the document afresh: the first edit (fonts loaded,
// text page extracted) is reported apart, then every run edits (timed) and
// undoes (not timed), so each run edits the same page; "in a row" retypes
// the line the edit before wrote, without undo.
//
// TSV rows to standard output, every figure beside its goal to standard
// error.
//
// Usage: text_line_edit_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/text_line_edit_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "base/engine_setup.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "textedit/document_text.h"
#include "harness_figures.h"

namespace {

constexpr double kGoalMs = 25;
constexpr int kFurther = 250;
const QPointF kLinePoint(40, 25);

struct Figures {
  double first = -1;
  QList<double> runs;
  QString notice;
};

double editMs(EditorDocument& doc, const PageTextLine& line, const QString& text, QString* notice) {
  QElapsedTimer timer;
  timer.start();
  const bool edited = doc.textEdits()->editTextLine(0, line, text, notice, 0, QColor());
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  return edited ? ms : -1;
}

// Without undo: every run retypes the line the run before wrote, as a user
// going on editing does.
Figures measureInARow(const QString& path, const QString& text, int runs) {
  Figures figures;
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return figures;
  for (int i = 0; i <= runs; ++i) {
    const PageTextLine line = doc.textPages().lineAt(0, kLinePoint);
    if (!line.found)
      return figures;
    const double ms = editMs(doc, line, text, i == 0 ? &figures.notice : nullptr);
    if (i == 0)
      figures.first = ms;
    else
      figures.runs.append(ms);
  }
  return figures;
}

Figures measure(const QString& path, const QString& text, int runs) {
  Figures figures;
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return figures;
  const PageTextLine line = doc.textPages().lineAt(0, kLinePoint);
  if (!line.found)
    return figures;
  figures.first = editMs(doc, line, text, &figures.notice);
  doc.undo();
  for (int i = 0; i < runs; ++i) {
    // The line as the view reads it before each edit.
    const PageTextLine again = doc.textPages().lineAt(0, kLinePoint);
    figures.runs.append(editMs(doc, again, text, nullptr));
    doc.undo();
  }
  return figures;
}

void report(const char* name, const Figures& f, bool underGoal) {
  std::printf("%s\t%.2f\t%.2f\t%.2f\n", name, f.first, harness::percentile(f.runs, 0.5), harness::maximum(f.runs));
  std::fprintf(stderr, "%-22s first %.2f ms, median %.2f, max %.2f%s\n", name, f.first,
               harness::percentile(f.runs, 0.5), harness::maximum(f.runs),
               underGoal ? qPrintable(QStringLiteral(" (goal %1 ms)").arg(kGoalMs)) : " (beside the goal)");
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("20")).toInt());
  initEngineOnce();
  const QString hangul = corpus(QStringLiteral("pdfjs/bug1627427_reduced.pdf"));
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  const QString longer = folder.filePath(QStringLiteral("hangul-251.pdf"));
  if (book.isEmpty() ||
      QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), hangul,
                                                 QStringLiteral("1"), book, QStringLiteral("1-%1").arg(kFurther),
                                                 QStringLiteral("--"), longer}) % 3 != 0) {
    std::fprintf(stderr, "text_line_edit_bench: cannot make the documents (is qpdf installed?)\n");
    return 1;
  }
  std::fprintf(stderr, "%d runs per scenario after the first edit\n", runs);
  std::printf("scenario\tfirst ms\tmedian ms\tmax ms\n");
  const QString own = QStringLiteral("고추 가게 아이 눈이 오고 얼다가 만 비가");
  const QString lacking = QStringLiteral("고추 가게 한 아이 눈이 오고 얼다가 만 비가");
  report("own syllables", measure(hangul, own, runs), true);
  const Figures fallback = measure(hangul, lacking, runs);
  report("a syllable it lacks", fallback, true);
  report("lacks, 251 pages", measure(longer, lacking, std::min(runs, 5)), false);
  report("own, in a row", measureInARow(hangul, own, runs), true);
  report("lacks, in a row", measureInARow(hangul, lacking, runs), true);
  std::fprintf(stderr, "notice: %s\n", qPrintable(fallback.notice));
  return 0;
}

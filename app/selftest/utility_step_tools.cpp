/*
 * Small helpers for steps that edit, save and render documents: they open results for checking,
 * roll the undo history back to a noted position and measure colour in an image.
 */
#include "utility_step_tools.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

#include "editor/editor_document.h"
#include "runner.h"

namespace SelfTest {

namespace {
constexpr int kSampleEvery = 3;
constexpr int kColourSpread = 24;
}  // namespace

QString outFile(const Runner& run, const QString& name) { return QDir(run.outDir).filePath(name); }

std::unique_ptr<EditorDocument> openForCheck(const QString& path, QString* error) {
  auto document = std::make_unique<EditorDocument>();
  // Any outcome but Opened, a file wanting a password included, destroys the document and gives
  // null.
  if (document->open(path, QString(), error) != PdfDocument::Opened)
    return nullptr;
  return document;
}

void undoTo(PdfDocument& document, int mark) {
  for (int position = document.undoPosition(); position > mark; position = document.undoPosition()) {
    document.undo();
    // An undo that does not lower the position ends the loop, which would otherwise never finish.
    if (document.undoPosition() >= position)
      return;
  }
}

void undoBackTo(Runner& run, PdfDocument& document, int start, const QString& step) {
  // Started at 4 and now at 6, the step left 2 edits: one failure is recorded, then both are
  // undone so the next step starts clean.
  const int left = document.undoPosition() - start;
  if (left <= 0)
    return;
  run.check(false, QStringLiteral("%1 left %2 edits").arg(step).arg(left));
  undoTo(document, start);
}

int colouredSamples(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < rgb.height(); y += kSampleEvery)
    for (int x = 0; x < rgb.width(); x += kSampleEvery) {
      const QRgb pixel = rgb.pixel(x, y);
      const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
      const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
      // Greys have a spread of 0; 200,180,170 has 30 and counts, while exactly 24 does not.
      if (high - low > kColourSpread)
        ++count;
    }
  return count;
}

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace SelfTest

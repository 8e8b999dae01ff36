// Image-text harness (not a test), offscreen, on a 300-ppi scan made at run
// time: the first two pages of tracemonkey.pdf drawn by pdftoppm side by
// side into one JPEG, a book scanned open (1224 x 792 points, 5100 x 3300
// pixels), one picture on one page.
// - apply: replaceImageTextStyled of a softened edit (blur 0.6 pt, so the
//   raster form) over the whole spread but a 24-point margin, with the
//   style map the dialog's Apply builds and lines of words filling the box:
//   large enough that the picture is held to its 12-million-pixel cap.
//   Timed from the call to its return, each run undone untimed; the first
//   call of the process (fonts found and loaded) has a row of its own.
//   The same with the cover rebuilt from its surroundings ("blend").
//   Goal: 1 s.
// - eyedropper: what the image-text overlay asks for each pick and each
//   rest of the pointer, PdfDocument::colorAt at a page point, over a grid
//   of points on the page after it was drawn once at zoom 2 as the view
//   draws it. Goal: 5 ms.
// - preview: the image-text overlay's softened words, a BlurredText item
//   laid out as the overlay lays it at zoom 2 over a one-line box of
//   300 x 20 points, drawn (paint into an image of its size) after each
//   change: a character typed, or the softness, size, weight or width
//   changed. Goal: 8 ms a change.
//
// Prints "measure, value, goal" TSV rows to standard output, and a summary
// of met and missed goals to standard error.
//
// Usage: image_text_bench [--runs N] [--points N] [--changes N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/image_text_bench

#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QThreadPool>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/engine_setup.h"
#include "corpus_files.h"
#include "document/image_blur.h"
#include "editor/editor_document.h"
#include "frame_recording.h"
#include "harness_figures.h"
#include "imagetext/document_image_text.h"
#include "imagetext/image_edit_records.h"
#include "imagetext/image_text_style.h"
#include "scan_book.h"
#include "view/blurred_text.h"
#include "view/image_text_fonts.h"

namespace {

using harness::row;

constexpr double kApplyGoalMs = 1000;
constexpr double kSampleGoalMs = 5;
constexpr double kPreviewGoalMs = 8;
// View pixels per point at zoom 2 (192 dpi).
constexpr double kZoom2 = 192.0 / 72.0;

QStringList missed;

// A "value, goal" row whose goal is an upper bound, remembered when missed.
void bounded(const char* measure, double value, double goal, int decimals = 2) {
  const QByteArray bound = "<= " + QByteArray::number(goal);
  row(measure, value, bound.constData(), decimals);
  if (!(value >= 0 && value <= goal))
    missed << QString::fromLatin1(measure);
}

// Two 300-ppi pages side by side as one JPEG, as a book scanned open.
QByteArray spread(const QList<QByteArray>& pages) {
  QImage left = QImage::fromData(pages.value(0));
  QImage right = QImage::fromData(pages.value(1));
  if (left.isNull() || right.isNull())
    return {};
  QImage both(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
  both.fill(Qt::white);
  {
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  return both.save(&buffer, "JPEG", 90) ? jpeg : QByteArray();
}

// Lines of words that fill the box at the style's size and pitch.
QString wordsFilling(const QRectF& box, double size, double pitch) {
  const QString line = QStringLiteral(
      "Kestrel rewrites the words of a scanned page 글자를 고쳐 씁니다 in the font, size and colour of the page");
  const int lines = std::max(1, int(std::floor((box.height() - size) / pitch)));
  // About half an em a character: twice the line's length is wider than
  // the box, as long lines the user typed would be.
  const int repeats = std::max(1, int(std::ceil(box.width() / (0.5 * size * double(line.size())))));
  QStringList text;
  for (int i = 0; i < lines; ++i)
    text << QString(line + QLatin1Char(' ')).repeated(repeats).trimmed();
  return text.join(QLatin1Char('\n'));
}

// The dialog's Apply style: the same keys and values it passes.
QVariantMap applyStyle(double size, double blur, const QString& fill) {
  return {{QStringLiteral("fontSize"), size},
          {QStringLiteral("lineHeight"), size * 1.35},
          {QStringLiteral("color"), QColor(QStringLiteral("#1a1a1a"))},
          {QStringLiteral("background"), QColor(QStringLiteral("#f4f1ea"))},
          {QStringLiteral("font"), QStringLiteral("malgun")},
          {QStringLiteral("weight"), 40},
          {QStringLiteral("italic"), false},
          {QStringLiteral("underline"), false},
          {QStringLiteral("opacity"), 1.0},
          {QStringLiteral("blur"), blur},
          {QStringLiteral("letterSpacing"), 0.0},
          {QStringLiteral("hScale"), 1.0},
          {QStringLiteral("align"), 0},
          {QStringLiteral("dx"), 0.0},
          {QStringLiteral("dy"), 0.0},
          {QStringLiteral("fill"), fill}};
}

// The written picture's pixels, from the newest record's extent.
double writtenMegapixels(EditorDocument& doc, int page) {
  const QList<QVariantMap> records = doc.imageText()->imageEdits(page);
  if (records.isEmpty())
    return -1;
  const std::optional<QRectF> extent = rectFromList(records.last().value(QStringLiteral("extent")));
  if (!extent)
    return -1;
  const double k = imageTextPixelScale(*extent);
  return std::ceil(extent->width() * k) * std::ceil(extent->height() * k) / 1e6;
}

void applyRows(EditorDocument& doc, const QRectF& box, const QString& text, const QString& fill, int runs,
               const char* name) {
  const QVariantMap style = applyStyle(14, 0.6, fill);
  QList<double> times;
  double first = -1;
  double megapixels = -1;
  for (int run = 0; run <= runs; ++run) {
    const double ms = harness::timedMs([&] { return doc.imageText()->replaceImageTextStyled(0, box, text, style); });
    if (ms < 0) {
      std::fprintf(stderr, "image_text_bench: %s failed: %s\n", name, qPrintable(doc.lastError()));
      return;
    }
    if (run == 0)
      first = ms;
    else
      times << ms;
    megapixels = writtenMegapixels(doc, 0);
    doc.undo();
  }
  const QByteArray prefix = QByteArray("apply, ") + name;
  row((prefix + ": picture Mpx").constData(), megapixels, "12 (the cap)");
  // The blur's share: the kernel alone on a transparent picture of the size.
  if (megapixels > 0) {
    const int side = int(std::sqrt(megapixels * 1e6));
    QImage words(side, side, QImage::Format_ARGB32_Premultiplied);
    words.fill(Qt::transparent);
    row((prefix + ": the blur alone ms").constData(),
        harness::timedMs([&] { blurImage(words, 0.6 * imageTextPixelScale(box)); }), "");
  }
  row((prefix + ": first call ms").constData(), first, "");
  row((prefix + ": runs").constData(), double(times.size()), "", 0);
  bounded((prefix + ": median ms").constData(), harness::percentile(times, 0.5), kApplyGoalMs);
  row((prefix + ": longest ms").constData(), harness::maximum(times), "");
}

void eyedropperRows(EditorDocument& doc, const QString& path, int points) {
  const QRectF page = doc.pageBox(0);
  {
    // A pick on a page not drawn yet in this document.
    EditorDocument fresh;
    if (fresh.open(path, {}) == PdfDocument::Opened)
      row("eyedropper: first pick, page not drawn ms",
          harness::timedMs([&] { fresh.colorAt(0, page.center()); }), "", 3);
  }
  // The page as the view has it at zoom 2, drawn before any pick; then
  // what the eyedropper does as picking begins, done before the pointer's
  // first rest (30 ms) asks for a colour.
  doc.renderPage(0, kZoom2, false);
  row("eyedropper: drawing in the background as picking begins ms", harness::timedMs([&] {
        doc.prepareColorAt(0);
        QThreadPool::globalInstance()->waitForDone();
      }),
      "", 3);
  const int columns = std::max(1, int(std::lround(std::sqrt(double(points) * page.width() / page.height()))));
  const int rowsOfPoints = std::max(1, (points + columns - 1) / columns);
  QList<double> times;
  double first = -1;
  int transparent = 0;
  QSet<QRgb> colours;
  for (int r = 0; r < rowsOfPoints; ++r)
    for (int c = 0; c < columns; ++c) {
      const QPointF at(page.left() + (c + 0.5) * page.width() / columns,
                       page.top() + (r + 0.5) * page.height() / rowsOfPoints);
      QColor picked;
      const double ms = harness::timedMs([&] { picked = doc.colorAt(0, at); });
      transparent += picked.isValid() ? 0 : 1;
      colours.insert(picked.rgb());
      if (first < 0)
        first = ms;
      else
        times << ms;
    }
  row("eyedropper: points", double(times.size() + 1), "", 0);
  row("eyedropper: points without a colour", transparent, "0", 0);
  row("eyedropper: distinct colours", double(colours.size()), "", 0);
  bounded("eyedropper: first pick ms", first, kSampleGoalMs, 3);
  bounded("eyedropper: median ms", harness::percentile(times, 0.5), kSampleGoalMs, 3);
  row("eyedropper: p99 ms", harness::percentile(times, 0.99), "", 3);
  bounded("eyedropper: longest after the first ms", harness::maximum(times), kSampleGoalMs, 3);
}

// What the overlay binds for its softened words, at view pixels per point k.
struct PreviewLook {
  double boxWidth = 300;  // points
  double size = 14;
  double blur = 0.6;
  int weight = 40;
  double hScale = 1;
  QString text;
};

void layOut(BlurredText& item, const PreviewLook& look, const QString& family, double k) {
  const double pad = std::ceil(3 * look.blur * k) + 4;
  const double textPixels = std::max(1.0, look.size * k);
  const int pixelSize = std::max(1, int(std::lround(textPixels)));
  const double fit = textPixels / pixelSize;
  const double lineStep = look.size * 1.35 * k / fit;
  // The overlay's output scale: 4, lower only for a cover of millions of
  // pixels, which a one-line box is not.
  const double cover = (look.boxWidth + 0.24 * look.size + 0.6 * look.size + 6 * look.blur) *
                       (1.35 * look.size + 0.24 * look.size + 0.3 * look.size + 6 * look.blur);
  const double outputScale = std::min(4.0, std::sqrt(12e6 / std::max(cover, 1.0)));
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(std::clamp(look.weight * 8 + 100, 100, 900)));
  font.setHintingPreference(QFont::PreferNoHinting);
  item.setWidth(look.boxWidth * k + 2 * pad);
  item.setHeight(lineStep * fit + 2 * pad);
  item.setProperty("inset", pad);
  item.setProperty("text", look.text);
  item.setProperty("font", font);
  item.setProperty("color", QColor(QStringLiteral("#1a1a1a")));
  item.setProperty("alignment", 0);
  item.setProperty("layoutWidth", look.boxWidth * k / look.hScale);
  item.setProperty("hScale", look.hScale);
  item.setProperty("firstBaseline", 0.84 * look.size * k);
  item.setProperty("lineStep", lineStep * fit);
  item.setProperty("sigma", look.blur * k);
  item.setProperty("renderScale", outputScale / k);
  item.setProperty("renderPixelSize", std::max(1, int(std::lround(look.size * outputScale))));
}

void previewRows(int changes) {
  const QString family = ImageTextFonts::family(QStringLiteral("malgun"));
  const QString typed = QStringLiteral("Kestrel 글자를 고쳐 씁니다 and the words stay where they were drawn ");
  BlurredText item;
  PreviewLook look;
  QList<double> typing;
  QList<double> styling;
  QImage target;
  for (int i = 0; i < changes; ++i) {
    // Three changes in four are keys, the fourth a style control.
    const bool key = i % 4 != 3;
    if (key) {
      look.text += typed.at(look.text.size() % typed.size());
    } else {
      switch ((i / 4) % 4) {
        case 0: look.blur = look.blur >= 1.5 ? 0.3 : look.blur + 0.1; break;
        case 1: look.size = look.size >= 20 ? 10 : look.size + 0.5; break;
        case 2: look.weight = look.weight >= 90 ? 10 : look.weight + 8; break;
        default: look.hScale = look.hScale >= 1.4 ? 0.8 : look.hScale + 0.05; break;
      }
    }
    const double ms = harness::timedMs([&] {
      layOut(item, look, family, kZoom2);
      const QSize size(int(std::ceil(item.width())), int(std::ceil(item.height())));
      if (target.size() != size)
        target = QImage(size, QImage::Format_ARGB32_Premultiplied);
      target.fill(Qt::transparent);
      QPainter painter(&target);
      item.paint(&painter);
    });
    (key ? typing : styling) << ms;
  }
  QList<double> all = typing;
  all += styling;
  row("preview: item pixels", target.width() * target.height(), "", 0);
  const QSize drawnSize = item.render().size();
  row("preview: drawn pixels", drawnSize.width() * drawnSize.height(), "", 0);
  row("preview: changes", double(all.size()), "", 0);
  bounded("preview: median ms a change", harness::percentile(all, 0.5), kPreviewGoalMs);
  row("preview: key median ms", harness::percentile(typing, 0.5), "");
  row("preview: style median ms", harness::percentile(styling, 0.5), "");
  row("preview: p99 ms", harness::percentile(all, 0.99), "");
  bounded("preview: longest ms", harness::maximum(all), kPreviewGoalMs);
  // The blur's share: the kernel alone on a drawing of the last one's size.
  QList<double> blurs;
  const QImage drawn = item.render();
  for (int i = 0; i < 20 && !drawn.isNull(); ++i) {
    QImage copy = drawn.copy();
    blurs << harness::timedMs([&] { blurImage(copy, look.blur * 4); });
  }
  row("preview: the blur alone median ms", harness::percentile(blurs, 0.5), "");
}

}  // namespace

int main(int argc, char* argv[]) {
  // Fonts and text drawing need the GUI application, offscreen here.
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  const int points = std::max(2, harness::option("--points", QStringLiteral("400")).toInt());
  const int changes = std::max(4, harness::option("--changes", QStringLiteral("200")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString scan = folder.filePath(QStringLiteral("spread.pdf"));
  const QByteArray jpeg =
      spread(drawScans(harness::corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf")), 1, 2, folder.path(), 90));
  if (jpeg.isEmpty() || !writeScanPdf(scan, {jpeg})) {
    std::fprintf(stderr, "image_text_bench: cannot make the scan\n");
    return 1;
  }
  EditorDocument doc;
  if (doc.open(scan, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "image_text_bench: cannot open the scan\n");
    return 1;
  }
  const QRectF page = doc.pageBox(0);
  std::printf("measure\tvalue\tgoal\n");
  row("scan page width pt", page.width(), "");
  row("scan page height pt", page.height(), "");
  const QRectF box = page.adjusted(24, 24, -24, -24);
  const QString text = wordsFilling(box, 14, 14 * 1.35);
  row("apply: lines", double(text.count(QLatin1Char('\n')) + 1), "", 0);
  applyRows(doc, box, text, QStringLiteral("solid"), runs, "solid cover");
  applyRows(doc, box, text, QStringLiteral("blend"), runs, "blended cover");
  eyedropperRows(doc, scan, points);
  previewRows(changes);
  if (missed.isEmpty())
    std::fprintf(stderr, "image_text_bench: every goal met\n");
  else
    std::fprintf(stderr, "image_text_bench: NOT met: %s\n", qPrintable(missed.join(QStringLiteral("; "))));
  return 0;
}

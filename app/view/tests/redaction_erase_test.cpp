// Redaction, erasing and region copies on the real engine, offscreen: marks
// burnt in across pages as one step, an erased area gone from the text and
// the file (the comments inside with it; links, fields, marks and what is
// only partly inside kept), the style of the erased text, the fill chosen on
// plain paper and on scans, region copies on the clipboard at their scale,
// and a pasted copy placed back at its size on the page. Saved files are
// read by pdftotext and qpdf.

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "editor/editor_document.h"
#include "redaction/document_redaction.h"
#include "document/tests/pdf_fixture.h"
#include "view/tests/view_scene.h"

namespace {

// One page: its own content, Helvetica as /F1, further resources (/XObject)
// and page entries (/Annots).
struct PageSpec {
  QByteArray content;
  QByteArray box = "0 0 300 400";
  QByteArray resources = {};
  QByteArray extra = {};
};

// Object 1 is the catalog, 2 the page tree, 3 the font, then each page's
// content and page object; the extra objects follow, numbered from
// 4 + 2 x pages.
QByteArray pagesPdf(const QList<PageSpec>& pages, const QList<QByteArray>& extraObjects = {}) {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
  QByteArray kids;
  for (const PageSpec& p : pages) {
    objects.append("<< /Length " + QByteArray::number(p.content.size()) + " >>\nstream\n" + p.content +
                   "\nendstream");
    const QByteArray content = QByteArray::number(objects.size());
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + p.box + "] /Contents " + content +
                   " 0 R /Resources << /Font << /F1 3 0 R >> " + p.resources + " >> " + p.extra + " >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects + extraObjects);
}

QByteArray textOp(double x, double y, double size, const QByteArray& text, const QByteArray& colour = "0 g") {
  return "BT " + colour + " /F1 " + QByteArray::number(size) + " Tf " + QByteArray::number(x) + ' ' +
         QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
}

// A grey picture, row 0 at the top, each pixel's shade from shade(x, y).
QByteArray greyImage(int width, int height, const std::function<int(int, int)>& shade) {
  QByteArray pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels += char(shade(x, y));
  return "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
         QByteArray::number(height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
         QByteArray::number(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream";
}

// A 300 x 400 scan: the picture (object 6) over the whole page, 10 points a
// pixel, with one black square at page points (100, 100) to (150, 150).
QByteArray scanPdf(bool striped) {
  const auto shade = [striped](int x, int y) {
    if (x >= 10 && x < 15 && y >= 10 && y < 15)
      return 0;
    return striped ? (x % 2 ? 170 : 230) : 200;
  };
  return pagesPdf({{"q 300 0 0 400 0 0 cm /Im1 Do Q", "0 0 300 400", "/XObject << /Im1 6 0 R >>"}},
                  {greyImage(30, 40, shade)});
}

// Two lines of text: "Erase me" in 11 pt black with its baseline at page
// point y 100, "Red words" in 14 pt red at y 200.
QByteArray textPdf(const QByteArray& extra = {}, const QList<QByteArray>& annots = {}) {
  return pagesPdf({{textOp(40, 300, 11, "Erase me") + textOp(40, 200, 14, "Red words", "1 0 0 rg") +
                        textOp(40, 60, 11, "Keep this"),
                    "0 0 300 400", {}, extra}},
                  annots);
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<unsigned> annotIds(EditorDocument& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  return pageAnnotIds(doc.handle(), page);
}

// Saves back to the document's file and tells whether the file was
// rewritten whole (the old bytes are no prefix of the new) and qpdf reads
// it cleanly.
bool savedWhole(EditorDocument& doc) {
  const QString path = doc.filePath();
  const QByteArray before = readAll(path);
  if (before.isEmpty() || !doc.save())
    return false;
  const QByteArray after = readAll(path);
  return !after.isEmpty() && !after.startsWith(before) && qpdfChecks(path);
}

// The file as qpdf writes it in QDF form: every stream uncompressed.
QByteArray qdfBytes(const QString& path, const QString& out) {
  if (runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, out})
          .isNull())
    return {};
  return readAll(out);
}

// What pdftotext reads on the first page inside a rectangle (page points).
QString textIn(const QString& path, const QRect& box) {
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                   {"-x", QString::number(box.x()), "-y", QString::number(box.y()), "-W",
                                    QString::number(box.width()), "-H", QString::number(box.height()), path, "-"}))
      .trimmed();
}

// The rendered pixels inside a page rectangle at 1 pixel a point.
QImage spot(EditorDocument& doc, int page, const QRectF& r) {
  return doc.render(page, 1.0, r.toAlignedRect(), false).convertToFormat(QImage::Format_RGB32);
}

// The largest distance of any pixel's channels from the colour.
int farthestFrom(const QImage& image, const QColor& colour) {
  int farthest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      farthest = std::max({farthest, std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                           std::abs(c.blue() - colour.blue())});
    }
  return farthest;
}

int darkest(const QImage& image) {
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

QString describe(const QRectF& r) {
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

bool near(const QRectF& a, const QRectF& b, double tolerance) {
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

}  // namespace

class PdfDocumentRedactionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  int m_files = 0;

  QString fixture(const QByteArray& bytes, const QString& suffix = QStringLiteral(".pdf")) {
    return writeFile(QDir(m_dir->path()), QStringLiteral("f%1").arg(++m_files) + suffix, bytes);
  }
  QString scratch(const QString& name) { return m_dir->filePath(QStringLiteral("%1-%2").arg(++m_files).arg(name)); }

private slots:
  void initTestCase() {
    // No picture matches before the first copy.
    QCOMPARE(DocumentRedaction::copiedRegionScale(QSize(-1, -1)), 0.0);
    QCOMPARE(DocumentRedaction::copiedRegionScale(QSize(1785, 2526)), 0.0);
  }
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // Two marks on page 2 and one on page 5 are applied on two pages in one
  // step; the secret is gone from the text, from the saved file (rewritten
  // whole, not appended to) and from every stream in it; other text stays.
  void applyRedactionsAcrossPages() {
    QList<PageSpec> pages;
    for (int i = 0; i < 6; ++i) {
      QByteArray content = textOp(72, 760, 12, "Page " + QByteArray::number(i + 1));
      if (i == 1)
        content += textOp(72, 700, 12, "SECRET 123") + textOp(72, 600, 12, "SECRET 123") +
                   textOp(72, 500, 12, "Public line");
      if (i == 4)
        content += textOp(72, 700, 12, "SECRET 123");
      pages.append({content, "0 0 595 842"});
    }
    const QString path = fixture(pagesPdf(pages));
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    for (int page : {1, 4})
      for (const PageSearchHit& hit : doc.textPages().searchPage(page, QStringLiteral("SECRET 123")))
        QVERIFY(doc.annots()->createRedaction(page, hit.rects.value(0).adjusted(-1, -1, 1, 1), {}) >= 0);
    QCOMPARE(doc.redaction()->redactionCount(), 3);
    const int before = doc.undoPosition();

    QCOMPARE(doc.redaction()->applyRedactions(), 2);
    QCOMPARE(doc.undoPosition(), before + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("가리기 적용"));
    QCOMPARE(doc.redaction()->redactionCount(), 0);
    QVERIFY(!doc.pageText(1).contains(QLatin1String("SECRET")));
    QVERIFY(!doc.pageText(4).contains(QLatin1String("SECRET")));
    QVERIFY(doc.pageText(1).contains(QLatin1String("Public line")));
    doc.undo();
    QCOMPARE(doc.redaction()->redactionCount(), 3);
    QVERIFY(doc.pageText(1).contains(QLatin1String("SECRET 123")));
    doc.redo();
    QCOMPARE(doc.redaction()->redactionCount(), 0);

    QVERIFY(savedWhole(doc));
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    QVERIFY(!text.contains(QLatin1String("SECRET 123")));
    QVERIFY(text.contains(QLatin1String("Public line")));
    QVERIFY(text.contains(QLatin1String("Page 5")));
    const QByteArray qdf = qdfBytes(path, scratch(QStringLiteral("qdf.pdf")));
    QVERIFY(!qdf.isEmpty());
    QVERIFY(!qdf.contains("SECRET 123"));
    QVERIFY(qdf.contains("Public line"));
  }

  // Without marks there is nothing to count or apply, and applying leaves
  // no step and no change behind.
  void nothingToApply() {
    EditorDocument closed;
    QCOMPARE(closed.redaction()->redactionCount(), 0);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(textPdf()), {}), PdfDocument::Opened);
    QCOMPARE(doc.redaction()->redactionCount(), 0);
    QCOMPARE(doc.redaction()->applyRedactions(), 0);
    QCOMPARE(doc.undoPosition(), 0);
    QVERIFY(!doc.modified());
  }

  // An erase past the page erases the part on it. What was written there is
  // gone from the saved file; the comments wholly inside go (one sticking
  // out by 1.5 points too), while a link, a field, a redaction mark and a
  // square only partly inside stay where they were, as does one written
  // directly into /Annots, not as an object. One step, undone whole.
  void eraseRemovesContentAndComments() {
    const QList<QByteArray> annots{
        "<< /Type /Annot /Subtype /Text /Rect [50 290 70 310] /Contents (inside) >>",
        "<< /Type /Annot /Subtype /Square /Rect [28.5 285 60 298] >>",
        "<< /Type /Annot /Subtype /Link /Rect [100 290 120 310] /Border [0 0 0] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [130 290 160 310] >>",
        "<< /Type /Annot /Subtype /Redact /Rect [165 290 175 310] >>",
        "<< /Type /Annot /Subtype /Square /Rect [170 300 250 350] >>",
        "<< /Type /Annot /Subtype /Circle /Rect [200 150 250 200] >>"};
    const QString path = fixture(textPdf("/Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R "
                                         "<< /Type /Annot /Subtype /Square /Rect [260 290 320 320] >>]",
                                         annots));
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QList<unsigned> ids = annotIds(doc, 0);
    QCOMPARE(ids.size(), 8);
    const QList<unsigned> kept = ids.mid(2);
    QList<QRectF> keptBounds;
    for (unsigned id : kept)
      keptBounds.append(doc.annots()->annotBounds(0, int(id)));

    // Display y is 400 minus page y: the area holds "Erase me" at y 100.
    const QVariantMap result = doc.redaction()->eraseArea(0, QRectF(30, 80, 400, 40), QStringLiteral("auto"));
    QVERIFY2(result.value(QStringLiteral("ok")).toBool(), qPrintable(doc.lastError()));
    QCOMPARE(result.value(QStringLiteral("rect")).toRectF(), QRectF(30, 80, 270, 40));
    QCOMPARE(result.value(QStringLiteral("fontSize")).toDouble(), 11.0);
    QCOMPARE(result.value(QStringLiteral("color")).value<QColor>(), QColor(Qt::black));
    QCOMPARE(result.value(QStringLiteral("fill")).toString(), QStringLiteral("none"));
    QCOMPARE(doc.undoPosition(), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("영역 지우기"));
    // The direct one's id is its place in /Annots, which the comments deleted
    // before it moved; the others keep theirs.
    const QList<unsigned> after = annotIds(doc, 0);
    QCOMPARE(after.size(), kept.size());
    QCOMPARE(after.mid(0, kept.size() - 1), kept.mid(0, kept.size() - 1));
    for (qsizetype i = 0; i < kept.size(); ++i)
      QVERIFY2(near(doc.annots()->annotBounds(0, int(after[i])), keptBounds[i], 0.01),
               qPrintable(describe(doc.annots()->annotBounds(0, int(after[i])))));
    QVERIFY(!doc.pageText(0).contains(QLatin1String("Erase")));
    // Plain paper gets nothing painted over it.
    QCOMPARE(farthestFrom(spot(doc, 0, QRectF(31, 81, 60, 38)), Qt::white), 0);

    doc.undo();
    QCOMPARE(annotIds(doc, 0).size(), 8);
    QVERIFY(doc.pageText(0).contains(QLatin1String("Erase me")));
    doc.redo();

    QVERIFY(savedWhole(doc));
    QCOMPARE(textIn(path, QRect(30, 80, 270, 40)), QString());
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    QVERIFY(text.contains(QLatin1String("Keep this")));
    QVERIFY(text.contains(QLatin1String("Red words")));
    QVERIFY(!qdfBytes(path, scratch(QStringLiteral("qdf.pdf"))).contains("Erase me"));
  }

  // The size and colour of the text that stood in the area, for typing a
  // replacement in its style.
  void eraseReportsTextStyle_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QColor>("color");
    QTest::newRow("11 pt black line") << QRectF(35, 88, 60, 20) << 11.0 << QColor(Qt::black);
    QTest::newRow("14 pt red line") << QRectF(35, 185, 100, 22) << 14.0 << QColor(Qt::red);
    // The centre is far from the short line; it is found near the left edge.
    QTest::newRow("wide drag over a short line") << QRectF(30, 88, 240, 18) << 11.0 << QColor(Qt::black);
    QTest::newRow("no text") << QRectF(150, 250, 50, 50) << 0.0 << QColor(Qt::black);
  }
  void eraseReportsTextStyle() {
    QFETCH(QRectF, rect);
    QFETCH(double, fontSize);
    QFETCH(QColor, color);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(textPdf()), {}), PdfDocument::Opened);
    const QVariantMap result = doc.redaction()->eraseArea(0, rect, QStringLiteral("auto"));
    QVERIFY2(result.value(QStringLiteral("ok")).toBool(), qPrintable(doc.lastError()));
    QCOMPARE(result.value(QStringLiteral("fontSize")).toDouble(), fontSize);
    QCOMPARE(result.value(QStringLiteral("color")).value<QColor>(), color);
  }

  // Refused erases change nothing and say why, except for a page that does
  // not exist.
  void eraseRefusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("error");
    const QString convert = QStringLiteral("PDF로 바꾼 뒤에 지울 수 있습니다.");
    const QString drag = QStringLiteral("지울 곳을 드래그해서 감싸 주세요.");
    QTest::newRow("no document") << "none" << 0 << QRectF(10, 10, 50, 50) << convert;
    QTest::newRow("a picture opened as a page") << "picture" << 0 << QRectF(10, 10, 50, 50) << convert;
    QTest::newRow("half a point wide on the page") << "pdf" << 0 << QRectF(299.5, 10, 20, 20) << drag;
    QTest::newRow("beside the page") << "pdf" << 0 << QRectF(400, 500, 30, 30) << drag;
    QTest::newRow("page outside the document") << "pdf" << 1 << QRectF(10, 10, 50, 50) << QString();
  }
  void eraseRefusals() {
    QFETCH(QString, kind);
    QFETCH(int, page);
    QFETCH(QRectF, rect);
    QFETCH(QString, error);
    EditorDocument doc;
    if (kind == QLatin1String("picture")) {
      QImage picture(40, 30, QImage::Format_RGB32);
      picture.fill(Qt::gray);
      const QString file = scratch(QStringLiteral("picture.png"));
      QVERIFY(picture.save(file));
      QCOMPARE(doc.open(file, {}), PdfDocument::Opened);
      QVERIFY(!doc.isPdf());
    } else if (kind == QLatin1String("pdf")) {
      QCOMPARE(doc.open(fixture(textPdf()), {}), PdfDocument::Opened);
    }
    const QVariantMap refused{{QStringLiteral("ok"), false}};
    QCOMPARE(doc.redaction()->eraseArea(page, rect, QStringLiteral("auto")), refused);
    QCOMPARE(doc.lastError(), error);
    QVERIFY(!doc.modified());
    QCOMPARE(doc.undoPosition(), 0);
  }

  // Plain paper is left bare unless a fill is asked for; a scan is filled
  // with its paper colour when that is flat around the spot, and with a
  // picture of its surroundings when not or when asked to blend. The
  // erased square never shows through.
  void eraseFills_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QColor>("paper");  // the spot's colour, or invalid for "no dark pixels"
    const QStringList patch{QStringLiteral("copy"), QStringLiteral("blend")};
    QTest::newRow("text page, auto") << "text" << "auto" << QStringList{"none"} << QColor(Qt::white);
    QTest::newRow("text page, paper") << "text" << "paper" << QStringList{"paper"} << QColor(Qt::white);
    QTest::newRow("text page, blend") << "text" << "blend" << patch << QColor();
    QTest::newRow("flat scan, auto") << "flat" << "auto" << QStringList{"paper"} << QColor(200, 200, 200);
    QTest::newRow("flat scan, blend") << "flat" << "blend" << patch << QColor();
    QTest::newRow("striped scan, auto") << "striped" << "auto" << patch << QColor();
  }
  void eraseFills() {
    QFETCH(QString, page);
    QFETCH(QString, fill);
    QFETCH(QStringList, reported);
    QFETCH(QColor, paper);
    EditorDocument doc;
    const bool text = page == QLatin1String("text");
    QCOMPARE(doc.open(fixture(text ? textPdf() : scanPdf(page == QLatin1String("striped"))), {}),
             PdfDocument::Opened);
    const QRectF area = text ? QRectF(35, 88, 60, 20) : QRectF(90, 90, 70, 70);
    QCOMPARE(doc.redaction()->hasLargeImageUnder(0, area), !text);
    const QVariantMap result = doc.redaction()->eraseArea(0, area, fill);
    QVERIFY2(result.value(QStringLiteral("ok")).toBool(), qPrintable(doc.lastError()));
    QVERIFY2(reported.contains(result.value(QStringLiteral("fill")).toString()),
             qPrintable(result.value(QStringLiteral("fill")).toString()));
    QCOMPARE(doc.undoPosition(), 1);
    const QImage pixels = spot(doc, 0, area.adjusted(2, 2, -2, -2));
    if (paper.isValid())
      QVERIFY2(farthestFrom(pixels, paper) <= 6, qPrintable(QString::number(farthestFrom(pixels, paper))));
    else
      QVERIFY2(darkest(pixels) >= 140, qPrintable(QString::number(darkest(pixels))));
    // A patch copied from beside the spot carries the stripes on; a flat
    // fill would not.
    if (page == QLatin1String("striped") && result.value(QStringLiteral("fill")) == QLatin1String("copy"))
      QVERIFY2(darkest(pixels) <= 185 && farthestFrom(pixels, QColor(170, 170, 170)) >= 45,
               qPrintable(QString::number(darkest(pixels))));
  }

  // A scan is a picture reaching beyond the area and much larger than it;
  // a picture inside the area, or not much larger, is what is erased.
  void largeImageUnder_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("large");
    QTest::newRow("spot on the scan") << QRectF(90, 90, 70, 70) << true;
    QTest::newRow("the whole picture") << QRectF(0, 0, 300, 400) << false;
    QTest::newRow("2.67 times the area") << QRectF(0, 0, 150, 300) << true;
    QTest::newRow("2.4 times the area") << QRectF(0, 0, 200, 250) << false;
    QTest::newRow("beside the page") << QRectF(310, 0, 50, 50) << false;
  }
  void largeImageUnder() {
    QFETCH(QRectF, rect);
    QFETCH(bool, large);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(scanPdf(false)), {}), PdfDocument::Opened);
    QCOMPARE(doc.redaction()->hasLargeImageUnder(0, rect), large);
  }

  // A copy is the area at the scale asked for, the whole page for an area
  // under 4 points, at most about 40 million pixels; its size then tells
  // the scale it was made at, and any other size tells none.
  void copyRegion_data() {
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("used");
    QTest::newRow("2 x 2 points: the A4 page") << QByteArray("0 0 595 842") << QRectF(100, 100, 2, 2) << 3.0
                                               << QSize(1785, 2526) << 3.0;
    QTest::newRow("no area: the page") << QByteArray("0 0 595 842") << QRectF() << 2.0 << QSize(1190, 1684) << 2.0;
    QTest::newRow("an area, rounded") << QByteArray("0 0 595 842") << QRectF(100.3, 50, 50.2, 20.1) << 3.0
                                      << QSize(151, 60) << 3.0;
    QTest::newRow("clipped to the page") << QByteArray("0 0 595 842") << QRectF(500, 800, 200, 200) << 2.0
                                         << QSize(190, 84) << 2.0;
    QTest::newRow("5000-point page") << QByteArray("0 0 5000 5000") << QRectF() << 3.0 << QSize(6325, 6325)
                                     << std::sqrt(40'000'000.0 / 25'000'000.0);
  }
  void copyRegion() {
    QFETCH(QByteArray, box);
    QFETCH(QRectF, rect);
    QFETCH(double, scale);
    QFETCH(QSize, pixels);
    QFETCH(double, used);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(pagesPdf({{textOp(72, 72, 12, "Corner"), box}})), {}), PdfDocument::Opened);
    QVERIFY(doc.redaction()->copyRegion(0, rect, scale));
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), pixels);
    QVERIFY(qFuzzyCompare(DocumentRedaction::copiedRegionScale(pixels), used));
    QCOMPARE(DocumentRedaction::copiedRegionScale(pixels + QSize(1, 0)), 0.0);
    QVERIFY(!doc.redaction()->copyRegion(1, rect, scale));
    QVERIFY(!doc.redaction()->copyRegion(-1, rect, scale));
  }

  // The copy starts where the area starts on the page.
  void copyRegionPixels() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(pagesPdf({{"0 g 100 250 50 50 re f"}})), {}), PdfDocument::Opened);
    QVERIFY(doc.redaction()->copyRegion(0, QRectF(90, 90, 80, 80), 2));
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(160, 160));
    // Pixel (x, y) shows page point (90 + x / 2, 90 + y / 2).
    QCOMPARE(copied.pixelColor(24, 24), QColor(Qt::black));
    QCOMPARE(copied.pixelColor(116, 116), QColor(Qt::black));
    QCOMPARE(copied.pixelColor(16, 16), QColor(Qt::white));
    QCOMPARE(copied.pixelColor(124, 124), QColor(Qt::white));
  }

  // A pasted copy of a page area is placed by a click at the size the area
  // had on its page; another picture on the clipboard at 96 pixels per inch.
  void pasteCopiedRegion() {
    ViewScene scene;
    QVERIFY(scene.open(fixture(pagesPdf({{textOp(72, 700, 12, "Paste here"), "0 0 595 842"}})), QSize(1000, 800),
                       1.0));
    const auto clickAt = [&](const QPointF& point) {
      QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.view.pageToView(0, point).toPoint());
      return scene.document.annots()->annotBounds(0, int(annotIds(scene.document, 0).last()));
    };
    QVERIFY(scene.document.redaction()->copyRegion(0, QRectF(100, 100, 200, 100), 3));
    QVERIFY(scene.view.placeClipboardImage());
    QCOMPARE(scene.view.tool(), QStringLiteral("place"));
    QRectF placed = clickAt(QPointF(300, 300));
    QVERIFY2(near(placed, QRectF(200, 250, 200, 100), 1.5), qPrintable(describe(placed)));

    QImage other(300, 150, QImage::Format_RGB32);
    other.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(other);
    QVERIFY(scene.view.placeClipboardImage());
    placed = clickAt(QPointF(300, 430));
    QVERIFY2(near(placed, QRectF(187.5, 373.75, 225, 112.5), 1.5), qPrintable(describe(placed)));
  }
};

QTEST_MAIN(PdfDocumentRedactionTest)
#include "redaction_erase_test.moc"

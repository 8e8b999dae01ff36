// Covering an erased spot, on pages drawn here: the choice between a flat
// colour, a rebuilt background and a copied patch, and the render scale of
// huge pages.

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "redaction/tests/redaction_document.h"
#include "document/erase_patch.h"
#include "document/pdf_document.h"
#include "redaction/document_redaction.h"
#include "document/tests/page_fill_fixture.h"

class PdfDocumentEraseFillTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  bool openPage(RedactionDocument& doc, const QString& name, const QByteArray& bytes) {
    return doc.open(writeFile(QDir(m_dir.path()), name, bytes), {}) == PdfDocument::Opened;
  }

private slots:
  // No fill for a spot off the page or under half a point.
  void eraseFillRefusesSpotsOffThePage_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("outside the page") << QRectF(250, 50, 30, 30);
    QTest::newRow("thinner than half a point") << QRectF(50, 50, 0.4, 30);
    QTest::newRow("lower than half a point") << QRectF(50, 50, 30, 0.4);
  }

  void eraseFillRefusesSpotsOffThePage() {
    QFETCH(QRectF, rect);
    RedactionDocument doc;
    QVERIFY(openPage(doc, "marked.pdf", pageWith("0 0 200 200", kMarkedGrayPaper)));
    QVERIFY(doc.redaction()->eraseFill(0, rect, true).image.isNull());
  }

  // Flat paper gets its colour alone; grain, sides of two colours or a
  // request for a blend get an image of the hole, the same image each time.
  void eraseFillTellsFlatPaper_data() {
    QTest::addColumn<QByteArray>("ops");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("blend");
    QTest::addColumn<bool>("uniform");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("image");
    const QByteArray mark = " 0 g 95 95 10 10 re f";
    const QRectF spot(90, 90, 20, 20);
    const QColor any;
    QTest::newRow("white paper") << mark << spot << false << true << QColor(Qt::white) << false;
    QTest::newRow("white paper, blend asked") << mark << spot << true << true << QColor(Qt::white) << true;
    QTest::newRow("gray paper") << gray(200) + "0 0 200 200 re f" + mark << spot << false << true
                                << QColor(200, 200, 200) << false;
    QTest::newRow("grain") << stripes() + mark << spot << false << false << any << true;
    QTest::newRow("sides 5 apart") << gray(200) + "0 0 100 200 re f " + gray(205) + "100 0 100 200 re f" + mark
                                   << spot << false << false << any << true;
    QTest::newRow("whole page, blend asked") << gray(200) + "0 0 200 200 re f" << QRectF(0, 0, 200, 200) << true
                                             << true << QColor(Qt::white) << false;
    QTest::newRow("whole A4 page, blend asked") << gray(200) + "0 0 600 850 re f" << QRectF(0, 0, 595.28, 841.89)
                                                << true << true << QColor(Qt::white) << false;
  }

  void eraseFillTellsFlatPaper() {
    QFETCH(QByteArray, ops);
    QFETCH(QRectF, rect);
    QFETCH(bool, blend);
    QFETCH(bool, uniform);
    QFETCH(QColor, colour);
    QFETCH(bool, image);
    RedactionDocument doc;
    const QByteArray mediaBox = rect.width() > 200 ? "0 0 595.28 841.89" : "0 0 200 200";
    QVERIFY(openPage(doc, "paper.pdf", pageWith(mediaBox, ops)));
    const DocumentRedaction::EraseFill fill = doc.redaction()->eraseFill(0, rect, blend);
    QCOMPARE(fill.uniform, uniform);
    if (colour.isValid())
      QCOMPARE(fill.colour, colour);
    QCOMPARE(!fill.image.isNull(), image);
    if (image) {
      // Small pages render at four pixels a point.
      QCOMPARE(fill.image.size(), (rect.size() * 4).toSize());
      QCOMPARE(doc.redaction()->eraseFill(0, rect, blend).image, fill.image);
    }
  }

  // A word erased between rules, or on a stroke crossing it, leaves the page
  // as if the word had never been there: a patch from beside it carries the
  // rules on, and the stroke is drawn through.
  void eraseFillCopiesAPatch_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("rules through the spot") << QByteArray("0 g 0 99.5 300 1 re f 0 119.5 300 1 re f ");
    QTest::newRow("strokes through the spot") << QByteArray("0 g 134.5 0 1 200 re f 164.5 0 1 200 re f ");
  }

  void eraseFillCopiesAPatch() {
    QFETCH(QByteArray, lines);
    // Text above and below spoils the patches from there.
    const QByteArray paper = lines + "BT /F1 12 Tf 100 140 Td (Above the word) Tj ET "
                                     "BT /F1 12 Tf 100 70 Td (Below the word) Tj ET ";
    const QByteArray word = "BT /F1 12 Tf 128 104 Td (Word) Tj ET";
    RedactionDocument doc;
    QVERIFY(openPage(doc, "word.pdf", pageWith("0 0 300 200", paper + word)));
    RedactionDocument clean;
    QVERIFY(openPage(clean, "clean.pdf", pageWith("0 0 300 200", paper)));
    const QRectF spot(125, 75, 50, 30);
    const DocumentRedaction::EraseFill fill = doc.redaction()->eraseFill(0, spot, false);
    QVERIFY(!fill.uniform);
    QVERIFY(fill.copied);
    QCOMPARE(fill.image.size(), QSize(200, 120));
    const QImage expected = clean.renderPage(0, 4.0, false).copy(500, 300, 200, 120);
    int worst = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x)
        worst = std::max(worst, distance(fill.image.pixel(x, y), expected.pixel(x, y)));
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    QCOMPARE(doc.redaction()->eraseFill(0, spot, false).image, fill.image);
  }

  // The penalised score decides between copying and rebuilding.
  void patchIsCopiedUpToTheLimit_data() {
    QTest::addColumn<double>("score");
    QTest::addColumn<bool>("copied");
    QTest::newRow("perfect") << 0.0 << true;
    QTest::newRow("at the limit") << 28.0 << true;
    QTest::newRow("just above") << 28.0001 << false;
    QTest::newRow("nothing sampled") << 1e18 << false;
  }

  void patchIsCopiedUpToTheLimit() {
    QFETCH(double, score);
    QFETCH(bool, copied);
    QCOMPARE(copiesPatch(score), copied);
  }

  // The patch is shifted by the median difference of the pairs across each
  // edge, never by more than 48 a channel, and a mark meeting paper counts
  // for nothing.
  void seamOffsetsMeetTheEdges_data() {
    QTest::addColumn<QColor>("outside");
    QTest::addColumn<QColor>("patch");
    QTest::addColumn<QColor>("ring");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QList<int>>("shift");
    QTest::newRow("small shift") << QColor(150, 120, 100) << QColor(130, 140, 90) << QColor(128, 128, 128) << true
                                 << QList<int>{20, -20, 10};
    QTest::newRow("paper far apart") << QColor(180, 180, 180) << QColor(70, 70, 70) << QColor(128, 128, 128)
                                     << true << QList<int>{48, 48, 48};
    QTest::newRow("paper far apart, darker outside") << QColor(70, 70, 70) << QColor(180, 180, 180)
                                                     << QColor(128, 128, 128) << true << QList<int>{-48, -48, -48};
    QTest::newRow("ink against ink") << QColor(255, 255, 255) << QColor(0, 0, 0) << QColor(128, 128, 128) << true
                                     << QList<int>{48, 48, 48};
    QTest::newRow("paper against ink") << QColor(255, 255, 255) << QColor(0, 0, 0) << QColor(255, 255, 255)
                                       << false << QList<int>{0, 0, 0};
  }

  void seamOffsetsMeetTheEdges() {
    QFETCH(QColor, outside);
    QFETCH(QColor, patch);
    QFETCH(QColor, ring);
    QFETCH(bool, present);
    QFETCH(QList<int>, shift);
    QImage image(40, 12, QImage::Format_RGB32);
    image.fill(outside);
    const QRect hole(5, 3, 6, 6);
    const QPoint offset(20, 0);
    for (int y = hole.top(); y <= hole.bottom(); ++y)
      for (int x = hole.left(); x <= hole.right(); ++x)
        image.setPixel(x + offset.x(), y + offset.y(), patch.rgb());
    const SeamOffsets offsets = seamOffsets(image, hole, offset, ring.rgb());
    for (const auto* side : {&offsets.left, &offsets.right, &offsets.top, &offsets.bottom}) {
      QCOMPARE(side->size(), size_t(6));
      for (const SeamOffset& o : *side) {
        QCOMPARE(o.present, present);
        if (present)
          QCOMPARE((QList<int>{o.red, o.green, o.blue}), shift);
      }
    }
  }

  // Whatever the area, the neighbourhood stays within ten million pixels
  // and four pixels a point.
  void renderScaleKeepsTheBudget_data() {
    QTest::addColumn<QSizeF>("area");
    QTest::newRow("largest page") << QSizeF(14400, 14400);
    QTest::newRow("long strip of it") << QSizeF(14400, 3000);
    QTest::newRow("A4") << QSizeF(595.28, 841.89);
    QTest::newRow("a word") << QSizeF(100, 40);
    QTest::newRow("a thin line") << QSizeF(14400, 0.5);
  }

  void renderScaleKeepsTheBudget() {
    QFETCH(QSizeF, area);
    const double scale = eraseRenderScale(area);
    const double pixels = std::ceil(area.width() * scale) * std::ceil(area.height() * scale);
    QVERIFY2(pixels <= 10'000'000, qPrintable(QString::number(pixels, 'f', 0)));
    QVERIFY(scale <= 4);
    // The budget is used, not thrown away.
    QVERIFY(scale == 4 || pixels >= 9'900'000);
  }

  // A spot on the largest page is worked on below a pixel a point.
  void hugePageRendersBelowOnePixelAPoint() {
    RedactionDocument doc;
    QVERIFY(openPage(doc, "huge.pdf", pageWith("0 0 14400 14400", "0 g 7000 7000 400 400 re f")));
    const QRectF spot(3600, 3600, 7200, 7200);
    const DocumentRedaction::EraseFill fill = doc.redaction()->eraseFill(0, spot, true);
    QVERIFY(!fill.image.isNull());
    const double scale = eraseRenderScale(QSizeF(14400, 14400));
    QVERIFY(scale < 0.25);
    QVERIFY2(std::abs(fill.image.width() - 7200 * scale) <= 1, qPrintable(QString::number(fill.image.width())));
    QVERIFY(qint64(fill.image.width()) * fill.image.height() <= 10'000'000);
  }

};

QTEST_GUILESS_MAIN(PdfDocumentEraseFillTest)
#include "redaction_erase_fill_test.moc"

// The eyedropper's colour on the real engine: the median of a few pixels
// drawn around a point, and the speck drawn ahead on a pool thread, which
// changes no pick and leaves a document that closes meanwhile alone.

#include <QPointer>
#include <QThreadPool>
#include <QtTest>

#include "annot_files.h"
#include "document/document_leases.h"

namespace {

// A page of 200 x 200: a black bar 1 point (3 pixels at scale 3) wide at x
// 99, a red bar 2 points wide at x 150, and a black speck of one such pixel
// at (30, 49.667) from the top left.
QByteArray colourSamplesPdf() {
  return pdfWithContent("0 0 200 200",
                        "0 0 0 rg 99 0 1 200 re f 1 0 0 rg 150 0 2 200 re f 0 0 0 rg 30 150 0.33333 0.33333 re f");
}

// One red page of 200 x 200.
QByteArray redPagePdf() { return pdfWithContent("0 0 200 200", "1 0 0 rg 0 0 200 200 re f"); }

}  // namespace

class PdfDocumentColorAtTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // The eyedropper's background drawing changes nothing a pick reads, and
  // a document the window closes right after asking for it (as App closes
  // one: out of the registry, deleted once no work holds it) is left alone.
  void preparedSamplingLeavesTheColours() {
    {
      PdfDocument doc;
      QCOMPARE(doc.open(m_files.fixture(redPagePdf()), {}), PdfDocument::Opened);
      doc.prepareColorAt(0);
      doc.prepareColorAt(7);
      QCOMPARE(doc.colorAt(0, QPointF(100, 100)), QColor(255, 0, 0));
      QThreadPool::globalInstance()->waitForDone();
    }
    auto* closing = new PdfDocument;
    QCOMPARE(closing->open(m_files.fixture(redPagePdf()), {}), PdfDocument::Opened);
    registerDocument(closing);
    const QPointer<PdfDocument> gone(closing);
    closing->prepareColorAt(0);
    deleteWhenUnleased(closing);
    QTRY_VERIFY(gone.isNull());
    QThreadPool::globalInstance()->waitForDone();
  }

  // The median of the 3 x 3 pixels at scale 3: a bar three pixels wide
  // keeps its colour (channels in their order), a lone speck gives way to
  // the paper, a page outside the document gives no colour.
  void colourUnderAPoint_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("black bar") << 0 << QPointF(99.5, 120) << QColor(0, 0, 0);
    QTest::newRow("red bar") << 0 << QPointF(151, 10) << QColor(255, 0, 0);
    QTest::newRow("speck") << 0 << QPointF(30.1, 49.8) << QColor(255, 255, 255);
    QTest::newRow("paper") << 0 << QPointF(60, 60) << QColor(255, 255, 255);
    QTest::newRow("page -1") << -1 << QPointF(99.5, 120) << QColor();
    QTest::newRow("page past the end") << 1 << QPointF(99.5, 120) << QColor();
  }
  void colourUnderAPoint() {
    QFETCH(int, page);
    QFETCH(QPointF, point);
    QFETCH(QColor, colour);
    PdfDocument doc;
    QCOMPARE(doc.open(m_files.fixture(colourSamplesPdf()), {}), PdfDocument::Opened);
    // The speck is there: its own pixel is dark.
    QVERIFY(qGray(doc.render(0, 3, QRect(90, 149, 1, 1), false).pixel(0, 0)) < 64);
    const QColor found = doc.colorAt(page, point);
    QCOMPARE(found.isValid(), colour.isValid());
    if (colour.isValid()) {
      QCOMPARE(found, colour);
      QCOMPARE(found.alpha(), 255);
    }
  }
};

QTEST_GUILESS_MAIN(PdfDocumentColorAtTest)
#include "pdf_document_color_at_test.moc"

// Page kinds on the real engine: text or none, blank by the dark pixels of
// an 11-dpi render, a picture by the share of the page one image covers;
// answers found again after an edit; the banner's check delivered on the
// document's thread, and never for a closed document.

#include <QMutexLocker>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "document/edit_scope.h"
#include "recognition/tests/recognition_document.h"
#include "document/document_leases.h"
#include "document/page_fills.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "recognition/document_recognition.h"
#include "scan_fixture.h"
#include "tests/test_time.h"

namespace {

// A page of 200 x 200 points drawn by ops in display space (y down).
QByteArray displayPagePdf(const QByteArray& ops) {
  const QByteArray content = "q 1 0 0 -1 0 200 cm " + ops + " Q";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                             "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 3 0 R /Resources "
                         "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >> >> >> >>"});
}

// count black squares of 6.6666 points, each one pixel of the 0.15 render
// (corners on multiples of 20 points, 3 pixels).
QByteArray squares(int count) {
  QByteArray ops = "0 g";
  for (int i = 0; i < count; ++i)
    ops += " " + QByteArray::number(20 + 40 * i) + " 40 6.6666 6.6666 re f";
  return ops;
}

// Large bold letters in the gray level given (0..255), upright.
QByteArray grayText(int level, const QByteArray& text = "HM") {
  return QByteArray::number(level / 255.0, 'f', 6) + " g BT 1 0 0 -1 10 150 Tm /F1 120 Tf (" + text + ") Tj ET";
}

// A gray picture of 200 x 200 points whose left edge stands at x on a page
// of 200 x 200 points, stored by the engine.
bool writeImagePage(const QString& path, double x) {
  KxDocument* document = nullptr;
  if (kx_doc_new(&document) != KX_OK)
    return false;
  const QByteArray pixels(16 * 16, char(90));
  KxObj* image = kx_doc_add_image_pixels(document, 16, 16, 1, reinterpret_cast<const uint8_t*>(pixels.constData()),
                                         16, 0, 0);
  KxObj* resources = kx_obj_new_dict();
  KxObj* xobjects = kx_obj_new_dict();
  bool ok = image && kx_dict_put(xobjects, "Im0", image) == KX_OK &&
            kx_dict_put(resources, "XObject", xobjects) == KX_OK;
  const QByteArray content = "q 200 0 0 200 " + QByteArray::number(x) + " 0 cm /Im0 Do Q";
  KxObj* page = ok ? kx_doc_new_page(document, 200, 200, resources,
                                     reinterpret_cast<const uint8_t*>(content.constData()), size_t(content.size()))
                   : nullptr;
  ok = page && kx_doc_insert_page(document, -1, page) == KX_OK &&
       kx_doc_save(document, QFile::encodeName(path).constData(), nullptr) == KX_OK;
  for (KxObj* object : {page, xobjects, resources, image})
    kx_obj_free(object);
  kx_close(document);
  return ok;
}

}  // namespace

class PdfDocumentPageKindTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_scan;
  int m_files = 0;

  QString fixture(const QByteArray& bytes) {
    return writeFile(QDir(m_dir.path()), QString("page%1.pdf").arg(++m_files), bytes);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // A scan at 100 dpi is plenty for telling a picture.
    const ScanResult scan =
        makeScannedPdf({corpusFile("pdfjs/freeculture.pdf"), {12}, 100, true, true, m_dir.filePath("scan.pdf")});
    QVERIFY2(scan.ok, qPrintable(scan.error));
    m_scan = m_dir.filePath("scan.pdf");
  }

  void hasTextIsMoreThanWhiteSpace_data() {
    QTest::addColumn<QByteArray>("ops");
    QTest::addColumn<bool>("hasText");
    QTest::newRow("words") << grayText(0, "Hello") << true;
    QTest::newRow("spaces only") << grayText(0, "     ") << false;
    QTest::newRow("no text") << squares(4) << false;
  }
  void hasTextIsMoreThanWhiteSpace() {
    QFETCH(QByteArray, ops);
    QFETCH(bool, hasText);
    RecognitionDocument doc;
    QCOMPARE(doc.open(fixture(displayPagePdf(ops)), {}), PdfDocument::Opened);
    QCOMPARE(doc.recognition()->pageHasText(0), hasText);
  }

  // Blank with at most 3 pixels of the 0.15 render dark (a channel at or
  // below 224); a page that cannot be drawn is not blank.
  void blankCountsDarkPixels_data() {
    QTest::addColumn<QByteArray>("ops");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("blank");
    QTest::newRow("white") << QByteArray() << 0 << true;
    QTest::newRow("3 dark pixels") << squares(3) << 0 << true;
    QTest::newRow("4 dark pixels") << squares(4) << 0 << false;
    QTest::newRow("230 gray text") << grayText(230) << 0 << true;
    QTest::newRow("200 gray text") << grayText(200) << 0 << false;
    QTest::newRow("225 gray page") << QByteArray("0.882353 g 0 0 200 200 re f") << 0 << true;
    QTest::newRow("224 gray page") << QByteArray("0.878431 g 0 0 200 200 re f") << 0 << false;
    QTest::newRow("a page past the end") << QByteArray() << 1 << false;
  }
  void blankCountsDarkPixels() {
    QFETCH(QByteArray, ops);
    QFETCH(int, page);
    QFETCH(bool, blank);
    RecognitionDocument doc;
    QCOMPARE(doc.open(fixture(displayPagePdf(ops)), {}), PdfDocument::Opened);
    QCOMPARE(doc.recognition()->pageIsBlank(page), blank);
    QCOMPARE(doc.recognition()->pageIsBlank(page), blank);
  }

  // A picture when one image covers at least half of the page box, only
  // its part on the page counting.
  void pictureByTheShareOnThePage_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("picture");
    QTest::newRow("over the page") << 0.0 << true;
    QTest::newRow("half off the page") << 100.0 << true;
    QTest::newRow("60 % off the page") << 120.0 << false;
    QTest::newRow("60 % off to the left") << -120.0 << false;
  }
  void pictureByTheShareOnThePage() {
    QFETCH(double, x);
    QFETCH(bool, picture);
    const QString path = m_dir.filePath(QString("image%1.pdf").arg(++m_files));
    QVERIFY(writeImagePage(path, x));
    RecognitionDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QCOMPARE(doc.recognition()->pageIsPicture(0), picture);
  }

  void scanIsAPictureAndTextIsNot() {
    RecognitionDocument scan;
    QCOMPARE(scan.open(m_scan, {}), PdfDocument::Opened);
    QVERIFY(scan.recognition()->pageIsPicture(0));
    QVERIFY(!scan.recognition()->pageHasText(0));
    QVERIFY(!scan.recognition()->pageIsBlank(0));
    RecognitionDocument text;
    QCOMPARE(text.open(corpusFile("pdfjs/freeculture.pdf"), {}), PdfDocument::Opened);
    QVERIFY(!text.recognition()->pageIsPicture(11));
    QVERIFY(text.recognition()->pageHasText(11));
  }

  // Kept answers belong to the page's revision: after an edit both are
  // found again.
  void editFindsBothAgain() {
    RecognitionDocument doc;
    QCOMPARE(doc.open(fixture(displayPagePdf({})), {}), PdfDocument::Opened);
    QVERIFY(doc.recognition()->pageIsBlank(0));
    QVERIFY(!doc.recognition()->pageIsPicture(0));
    QImage black(20, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    {
      EditScope scope(&doc, "picture");
      QVERIFY(scope.active);
      QVERIFY(placeImage(doc, 0, QRectF(0, 0, 200, 200), black));
      scope.touch(0);
    }
    QVERIFY(!doc.recognition()->pageIsBlank(0));
    QVERIFY(doc.recognition()->pageIsPicture(0));
    doc.undo();
    QVERIFY(doc.recognition()->pageIsBlank(0));
    QVERIFY(!doc.recognition()->pageIsPicture(0));
  }

  // The banner's question answered on the document's thread: text, and a
  // picture page or one without text that is not blank.
  void checkDeliversTheBannersAnswer_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("imagePage");
    QTest::addColumn<int>("page");
    QTest::newRow("scan") << QString() << false << true << 0;
    QTest::newRow("text") << "text" << true << false << 0;
    QTest::newRow("blank") << "blank" << false << false << 0;
    QTest::newRow("dark squares, no text") << "squares" << false << true << 0;
    // Nothing to draw there is no picture either.
    QTest::newRow("past the last page") << QString() << false << false << 1;
  }
  void checkDeliversTheBannersAnswer() {
    QFETCH(QString, path);
    QFETCH(bool, hasText);
    QFETCH(bool, imagePage);
    QFETCH(int, page);
    const QString file = path.isEmpty()       ? m_scan
                         : path == "text"    ? fixture(displayPagePdf(grayText(0, "Words")))
                         : path == "blank"   ? fixture(displayPagePdf({}))
                                             : fixture(displayPagePdf(squares(5)));
    RecognitionDocument doc;
    QCOMPARE(doc.open(file, {}), PdfDocument::Opened);
    registerDocument(&doc);
    QSignalSpy checked(doc.recognition(), &DocumentRecognition::imagePageChecked);
    QThread* const asker = QThread::currentThread();
    QThread* deliveredOn = nullptr;
    connect(doc.recognition(), &DocumentRecognition::imagePageChecked, this,
            [&deliveredOn] { deliveredOn = QThread::currentThread(); });
    doc.recognition()->checkImagePage(page);
    QVERIFY(checked.wait(TestTime::ms(20000)));
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked[0], QVariantList({page, hasText, imagePage}));
    QCOMPARE(deliveredOn, asker);
    removeDocument(doc.docId());
  }

  // A document closed before the check begins, or while it runs (held at
  // the engine lock after taking its lease), is told nothing; it goes once
  // the check lets go of it.
  void noAnswerAfterTheDocumentIsClosed_data() {
    QTest::addColumn<bool>("whileRunning");
    QTest::newRow("closed before the check begins") << false;
    QTest::newRow("closed while it runs") << true;
  }
  void noAnswerAfterTheDocumentIsClosed() {
    QFETCH(bool, whileRunning);
    auto* doc = new RecognitionDocument;
    QCOMPARE(doc->open(m_scan, {}), PdfDocument::Opened);
    registerDocument(doc);
    QSignalSpy checked(doc->recognition(), &DocumentRecognition::imagePageChecked);
    QPointer<RecognitionDocument> alive(doc);
    const int docId = doc->docId();
    {
      QMutexLocker held(whileRunning ? &doc->engineMutex() : nullptr);
      doc->recognition()->checkImagePage(0);
      if (whileRunning)
        QTRY_VERIFY_WITH_TIMEOUT(documentLeased(docId), 20000);
      deleteWhenUnleased(doc);
    }
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(checked.size(), 0);
  }
};

QTEST_GUILESS_MAIN(PdfDocumentPageKindTest)
#include "recognition_page_kinds_test.moc"

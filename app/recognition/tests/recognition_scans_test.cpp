// Scan enhancement on the real engine, read back by pdfimages, qpdf,
// pdftoppm and ImageMagick: a page turned 3 degrees comes out straight as
// one gray JPEG drawn over the page, colour kept only where there is some,
// the text that tells a scan, skews left alone outside the range, one undo
// step, annotations kept off the picture, a turned page keeping its look,
// and a page changed since it was drawn refusing the whole run.
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

#include "annotations/tests/with_annots.h"
#include "pages/document_pages.h"
#include "recognition/tests/recognition_document.h"
#include "document/annotations.h"
#include "document/tests/annot_files.h"
#include "pages/document_pages.h"
#include "recognition/document_recognition.h"
#include "recognition/tests/scan_fixture.h"
#include "tests/reference_pixels.h"
#include "tests/scan_pages_fixture.h"

// A scan turned through the pages family before it is recognised.
class TurningRecognitionDocument : public RecognitionDocument {
public:
  DocumentPages* pages() const { return m_pages; }

private:
  DocumentPages* const m_pages = new DocumentPages(this);
};

namespace {

// Lines of dark text on slightly yellowed paper, 1000 x 1300 pixels; a red
// stamp covering `stampShare` of the page when above 0.
QImage textPicture(double stampShare = 0) {
  QImage image(1000, 1300, QImage::Format_RGB888);
  image.fill(QColor(235, 230, 205));
  QPainter painter(&image);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(28);
  painter.setFont(font);
  painter.setPen(QColor(40, 40, 40));
  for (int line = 0; line < 30; ++line)
    painter.drawText(80, 100 + 38 * line, QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(line));
  if (stampShare > 0) {
    const int side = int(std::sqrt(stampShare * image.width() * image.height()));
    painter.fillRect(QRect(600, 900, side, side), QColor(210, 20, 30));
  }
  return image;
}

QString imageMagickSkew(const QString& image) {
  return QString::fromLatin1(
             runTool(QStringLiteral("convert"),
                     {image, QStringLiteral("-deskew"), QStringLiteral("40%"), QStringLiteral("-format"),
                      QStringLiteral("%[deskew:angle]"), QStringLiteral("info:")}))
      .trimmed();
}

// The page's dictionary, qpdf's reading of a saved file, the references in
// it resolved one level.
QJsonObject pageDictionary(const QString& path, int page) {
  const QJsonObject json = QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"),
                                                           {"--json=2", "--json-key=pages", "--json-key=qpdf", path}))
                               .object();
  const QString ref = json.value("pages").toArray().at(page).toObject().value("object").toString();
  return json.value("qpdf").toArray().at(1).toObject().value("obj:" + ref).toObject().value("value").toObject();
}

// The decoded data of a stream object named by a reference ("12 0 R").
QByteArray streamOf(const QString& path, const QString& ref) {
  return runTool(QStringLiteral("qpdf"),
                 {QStringLiteral("--show-object=") + ref.section(QLatin1Char(' '), 0, 0),
                  QStringLiteral("--filtered-stream-data"), path});
}

// What a reader sees of a page: its dictionary and its content, as qpdf
// shows them.
QByteArray pageAsShown(const QString& path, int page) {
  const QJsonObject dict = pageDictionary(path, page);
  return QJsonDocument(dict).toJson(QJsonDocument::Compact) + '\n' +
         streamOf(path, dict.value("/Contents").toString());
}

// The bytes of the first image the page draws, as stored.
QByteArray storedImage(WithAnnots<TurningRecognitionDocument>& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr image(kx_doc_page_image(doc.handle(), page, 0, nullptr));
  KxBuffer data{};
  if (!image || kx_stream_raw(image.get(), &data) != KX_OK)
    return {};
  const QByteArray bytes(reinterpret_cast<const char*>(data.data), qsizetype(data.len));
  kx_free_buffer(&data);
  return bytes;
}

qsizetype annotCount(WithAnnots<TurningRecognitionDocument>& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  return pageAnnotIds(doc.handle(), page).size();
}

constexpr int kColor = 5;
constexpr int kBits = 7;
constexpr int kEncoding = 8;
constexpr int kXPpi = 12;
constexpr int kYPpi = 13;

}  // namespace

class PdfDocumentScansTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // A page of freeculture.pdf drawn by pdftoppm at 150 dpi in gray, turned
  // by `degrees` by ImageMagick (the corners filled white), as a JPEG file.
  QString turnedScan(double degrees) {
    const QString base = m_files.dir->filePath(QStringLiteral("page"));
    if (!QFile::exists(base + QStringLiteral("-012.pgm")) &&
        runTool(QStringLiteral("pdftoppm"), {"-r", "150", "-gray", "-f", "12", "-l", "12",
                                             corpusFile(QStringLiteral("pdfjs/freeculture.pdf")), base})
            .isNull())
      return {};
    const QString turned = m_files.dir->filePath(QStringLiteral("turned%1.jpg").arg(degrees));
    if (runTool(QStringLiteral("convert"),
                {base + QStringLiteral("-012.pgm"), QStringLiteral("-background"), QStringLiteral("white"),
                 QStringLiteral("-rotate"), QString::number(degrees), QStringLiteral("-quality"),
                 QStringLiteral("90"), turned})
            .isNull())
      return {};
    return turned;
  }

  // The picture as a JPEG file of the test's folder, gray or RGB.
  QString pictureFile(const QImage& image, bool gray) {
    const QString path = m_files.dir->filePath(QStringLiteral("picture%1.jpg").arg(++m_pictures));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    const QImage::Format format = gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    return writer.write(image.convertToFormat(format)) ? path : QString();
  }

  // The pictures as the pages of a scanned document, open in doc.
  bool openScanned(WithAnnots<TurningRecognitionDocument>& doc, const QStringList& pictures, int dpi) {
    const QString path = m_files.dir->filePath(QStringLiteral("scanned%1.pdf").arg(++m_pictures));
    QString error;
    if (pictures.contains(QString()) || !writePicturePdf(pictures, dpi, path, nullptr, &error)) {
      qWarning("%s", qPrintable(error));
      return false;
    }
    return doc.open(path, {}) == PdfDocument::Opened;
  }

  QString openTurnedScan(WithAnnots<TurningRecognitionDocument>& doc, double degrees) {
    const QString scan = turnedScan(degrees);
    return !scan.isEmpty() && openScanned(doc, {scan}, 150) ? scan : QString();
  }

  int m_pictures = 0;

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // The page's one picture is now a gray 8-bit JPEG of at most 200 dpi,
  // drawn by the page's only resource, and ImageMagick finds it straight.
  void turnedGrayScanComesOutStraight() {
    WithAnnots<TurningRecognitionDocument> doc;
    const QString scan = openTurnedScan(doc, 3);
    QVERIFY(!scan.isEmpty());
    const double before = imageMagickSkew(scan).toDouble();
    QVERIFY2(std::abs(before + 3) < 0.2, qPrintable(QString::number(before)));

    QCOMPARE(doc.recognition()->enhanceScans({}, true, true, true), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("스캔 보정"));
    QCOMPARE(doc.lastError(), QString());
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    const QList<QStringList> rows = imageRows(saved);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][kColor], QStringLiteral("gray"));
    QCOMPARE(rows[0][kBits], QStringLiteral("8"));
    QCOMPARE(rows[0][kEncoding], QStringLiteral("jpeg"));
    QVERIFY2(rows[0][kXPpi].toInt() <= 200 && rows[0][kXPpi].toInt() >= 198, qPrintable(rows[0].join(' ')));
    QVERIFY2(rows[0][kYPpi].toInt() <= 200, qPrintable(rows[0].join(' ')));

    const QJsonObject page = pageDictionary(saved, 0);
    const QJsonObject resources = page.value("/Resources").toObject();
    QCOMPARE(resources.keys(), QStringList{"/XObject"});
    QCOMPARE(resources.value("/XObject").toObject().keys(), QStringList{"/KestrelScan"});
    const QByteArray content = streamOf(saved, page.value("/Contents").toString());
    static const QRegularExpression drawn(QStringLiteral("^q (-?[0-9.]+ ){6}cm /KestrelScan Do Q\n$"));
    QVERIFY2(drawn.match(QString::fromLatin1(content)).hasMatch(), content.constData());

    const QString prefix = m_files.dir->filePath(QStringLiteral("out"));
    QVERIFY(!runTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), saved, prefix}).isNull());
    const QString after = imageMagickSkew(prefix + QStringLiteral("-000.jpg"));
    QVERIFY2(!after.isEmpty() && std::abs(after.toDouble()) <= 0.2, qPrintable(after));
  }

  // Colour stays only on a cleaned page with real colour on it; without
  // cleaning the page keeps three channels.
  void colourDecidesTheChannels_data() {
    QTest::addColumn<double>("stamp");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QString>("colour");
    QTest::newRow("a 4 % stamp") << 0.04 << true << "rgb";
    QTest::newRow("black and white") << 0.0 << true << "gray";
    QTest::newRow("not cleaned") << 0.0 << false << "rgb";
  }

  void colourDecidesTheChannels() {
    QFETCH(double, stamp);
    QFETCH(bool, clean);
    QFETCH(QString, colour);
    WithAnnots<TurningRecognitionDocument> doc;
    QVERIFY(openScanned(doc, {pictureFile(textPicture(stamp), false)}, 150));
    QCOMPARE(doc.recognition()->enhanceScans({0}, false, clean, true), 1);
    const QList<QStringList> rows = imageRows(m_files.saved(doc));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][kColor], colour);
    QCOMPARE(rows[0][kEncoding], QStringLiteral("jpeg"));
  }

  // Fewer than 25 characters once white space is simplified (the line
  // break counts as one space) is a scan; 25 is a page of text, which
  // only-scans leaves alone.
  void textTellsAScan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onlyScans");
    QTest::addColumn<int>("enhanced");
    QTest::newRow("24 characters") << "ABCDEFGHIJKL\nMNOPQRSTUVW" << true << 1;
    QTest::newRow("25 characters") << "ABCDEFGHIJKL\nMNOPQRSTUVWX" << true << 0;
    QTest::newRow("25, every page asked for") << "ABCDEFGHIJKL\nMNOPQRSTUVWX" << false << 1;
  }

  void textTellsAScan() {
    QFETCH(QString, text);
    QFETCH(bool, onlyScans);
    QFETCH(int, enhanced);
    WithAnnots<TurningRecognitionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithScans({{false, {}, text}})), {}), PdfDocument::Opened);
    QCOMPARE(doc.pageText(0).simplified().size(), text.size());
    QCOMPARE(doc.recognition()->enhanceScans({}, true, true, onlyScans), enhanced);
    QCOMPARE(doc.lastError(), enhanced ? QString() : QStringLiteral("보정할 스캔 페이지가 없습니다."));
    QCOMPARE(doc.canUndo(), enhanced > 0);
  }

  // A skew too small to matter or too large to be one is left as drawn:
  // the picture is the one made without straightening; 3 degrees is not.
  void skewOutsideTheRangeIsLeft_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("straightened");
    QTest::newRow("0.05") << 0.05 << false;
    QTest::newRow("3") << 3.0 << true;
    QTest::newRow("15") << 15.0 << false;
  }

  void skewOutsideTheRangeIsLeft() {
    QFETCH(double, degrees);
    QFETCH(bool, straightened);
    WithAnnots<TurningRecognitionDocument> asked;
    WithAnnots<TurningRecognitionDocument> plain;
    QVERIFY(!openTurnedScan(asked, degrees).isEmpty());
    QCOMPARE(plain.open(asked.filePath(), {}), PdfDocument::Opened);
    QCOMPARE(asked.recognition()->enhanceScans({}, true, true, true), 1);
    QCOMPARE(plain.recognition()->enhanceScans({}, false, true, true), 1);
    const QByteArray image = storedImage(asked, 0);
    QVERIFY(!image.isEmpty());
    QCOMPARE(image != storedImage(plain, 0), straightened);
  }

  // Only the scans change; one undo brings every page back as qpdf shows
  // it, and nothing is left to undo. A second run replaces the picture, so
  // the page draws one image only.
  void oneUndoRestores() {
    WithAnnots<TurningRecognitionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithScans({{true, QStringLiteral("first scan"), {}},
                                                    {false, {}, QStringLiteral("A page of text, long enough to keep")},
                                                    {true, QStringLiteral("second scan"), {}}})),
                      {}),
             PdfDocument::Opened);
    const QString before = m_files.saved(doc);
    QVERIFY(!before.isEmpty());
    QCOMPARE(doc.recognition()->enhanceScans({}, true, true, true), 2);
    QCOMPARE(doc.undoPosition(), 1);
    const QString enhanced = m_files.saved(doc);
    QCOMPARE(pageAsShown(enhanced, 1), pageAsShown(before, 1));
    QVERIFY(pageAsShown(enhanced, 0) != pageAsShown(before, 0));
    QVERIFY(pageAsShown(enhanced, 2) != pageAsShown(before, 2));

    doc.undo();
    QVERIFY(!doc.canUndo());
    const QString undone = m_files.saved(doc);
    for (int page = 0; page < 3; ++page)
      QCOMPARE(pageAsShown(undone, page), pageAsShown(before, page));

    doc.redo();
    QCOMPARE(doc.recognition()->enhanceScans({2, 7, -1}, false, true, false), 1);
    const QList<QStringList> rows = imageRows(m_files.saved(doc));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][0], QStringLiteral("1"));
    QCOMPARE(rows[1][0], QStringLiteral("3"));
  }

  // A comment over a scan stays a comment: it is not drawn into the
  // picture (the red square would have made it a colour page), and the
  // page keeps it.
  void annotationsStayOffThePicture() {
    WithAnnots<TurningRecognitionDocument> doc;
    QVERIFY(openScanned(doc, {pictureFile(textPicture(), true)}, 150));
    QVERIFY(doc.annots()->createShape(0, QStringLiteral("square"), QPointF(40, 40), QPointF(400, 500), Qt::red, Qt::red,
                                      2, 1) > 0);
    // The window draws the square: drawn into the picture it would show.
    const QColor shown = doc.renderPage(0, 0.5, false).pixelColor(100, 100);
    QVERIFY2(shown.red() > 200 && shown.green() < 60, qPrintable(shown.name()));
    QCOMPARE(doc.recognition()->enhanceScans({}, false, true, true), 1);
    QCOMPARE(annotCount(doc, 0), 1);
    const QString saved = m_files.saved(doc);
    QCOMPARE(imageRows(saved).value(0).value(kColor), QStringLiteral("gray"));
    QCOMPARE(qpdfAnnots(saved).size(), 1);
  }

  // A page turned a quarter looks as it did: its picture is drawn through
  // the page's display transform.
  void turnedPageKeepsItsLook() {
    QImage image(600, 400, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(0, 0, 200, 120), Qt::black);
    WithAnnots<TurningRecognitionDocument> doc;
    QVERIFY(openScanned(doc, {pictureFile(image, true)}, 100));
    QVERIFY(doc.pages()->rotatePages({0}, 90));
    const auto look = [&](const QString& path) {
      return readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "10", "-gray", path}));
    };
    const QImage before = look(m_files.saved(doc));
    QCOMPARE(doc.recognition()->enhanceScans({}, false, false, false), 1);
    const QImage after = look(m_files.saved(doc));
    QVERIFY(!before.isNull());
    QCOMPARE(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x)
        differing += std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 64;
    QVERIFY2(differing <= before.width() + before.height(), qPrintable(QString::number(differing)));
  }

  // A page changed after it was drawn fails the store of every page: the
  // reason is told and only the change made meanwhile stays.
  void pageChangedSinceDrawnRefusesTheRun() {
    WithAnnots<TurningRecognitionDocument> doc;
    const QList<ScanPage> pages{{true, QStringLiteral("one"), {}}, {true, QStringLiteral("two"), {}}};
    QCOMPARE(doc.open(m_files.fixture(pdfWithScans(pages)), {}), PdfDocument::Opened);
    const QString before = m_files.saved(doc);
    QList<DocumentRecognition::PreparedScan> scans(2);
    QVERIFY(doc.recognition()->prepareScan(0, true, true, nullptr, &scans[0]));
    QVERIFY(doc.recognition()->prepareScan(1, true, true, nullptr, &scans[1]));
    QVERIFY(doc.annots()->createNoteAt(1, QStringLiteral("later")));
    QCOMPARE(doc.recognition()->storeScans(scans), 0);
    QCOMPARE(doc.lastError(),
             QStringLiteral("보정하는 동안 2쪽이 바뀌어 아무 쪽도 바꾸지 않았습니다. 다시 시도하세요."));
    QCOMPARE(doc.undoPosition(), 1);
    const QString after = m_files.saved(doc);
    QCOMPARE(pageAsShown(after, 0), pageAsShown(before, 0));
    QCOMPARE(imageRows(after).size(), 2);

    // Drawn again, the same pages go in.
    QVERIFY(doc.recognition()->prepareScan(1, true, true, nullptr, &scans[1]));
    QCOMPARE(doc.recognition()->storeScans(scans), 2);
  }

  // A stop asked for before a page is drawn, or a page outside the
  // document, prepares nothing and says why.
  void preparingRefuses() {
    WithAnnots<TurningRecognitionDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithScans({{true, QStringLiteral("one"), {}}})), {}), PdfDocument::Opened);
    DocumentRecognition::PreparedScan scan;
    int cancel[5] = {1, 0, 0, 0, 0};
    QVERIFY(!doc.recognition()->prepareScan(0, true, true, cancel, &scan));
    QCOMPARE(doc.lastError(), QStringLiteral("취소했습니다."));
    QVERIFY(!doc.recognition()->prepareScan(1, true, true, nullptr, &scan));
    QCOMPARE(doc.lastError(), QStringLiteral("페이지를 읽을 수 없습니다."));
    QVERIFY(scan.jpeg.isEmpty());
    QCOMPARE(doc.recognition()->storeScans({}), 0);
    QVERIFY(!doc.canUndo());
  }
};

QTEST_MAIN(PdfDocumentScansTest)
#include "recognition_scans_test.moc"

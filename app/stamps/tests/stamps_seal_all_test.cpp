// Seals stamped on every page on the real engine: where each stamp lies
// and how wide its strip is, the pictures pdfimages finds in the saved file
// (one shared picture for the same seal), the author, one undo step, and
// the source texts the seal picture is read from.

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "stamps/tests/stamps_document.h"
#include "document/annotations.h"
#include "document/image_source.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "stamps/document_stamps.h"
#include "tests/reference_pixels.h"

namespace {

const QString kUnreadable = QStringLiteral("도장 이미지를 읽을 수 없습니다.");
const QByteArray kLetter = "0 0 612 792";

QByteArray pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An opaque seal of the size whose every column has its own colour, so
// that no two strips are alike (a save that merges equal objects keeps them
// apart).
QImage sealImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x & 0xff, x >> 8, 128));
  return image;
}

struct Stamp {
  QRectF rect;
  QString author;
  QString contents;
};

// The Stamp annotations of a page as the engine reads them.
QList<Stamp> stamps(StampsDocument& doc, int page) {
  QList<Stamp> out;
  for (unsigned id : pageAnnotIds(doc.handle(), page)) {
    if (kx_annot_type(doc.handle(), page, int(id)) != KX_ANNOT_STAMP)
      continue;
    KxRect r{};
    kx_annot_rect(doc.handle(), page, int(id), &r);
    out.append({QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1)),
                takeEngineText(kx_annot_author(doc.handle(), page, int(id))),
                takeEngineText(kx_annot_contents(doc.handle(), page, int(id)))});
  }
  return out;
}

// pdfimages -list columns.
constexpr int kPage = 0;
constexpr int kWidth = 3;
constexpr int kObject = 10;

bool near(double a, double b) { return std::abs(a - b) < 0.01; }

}  // namespace

class PdfDocumentStampAllTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString file(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir.path()), name, bytes); }
  QString pages(int count) {
    return file(QStringLiteral("pages-%1.pdf").arg(count), pdfWithPages(QList<QByteArray>(count, kLetter)));
  }
  QString saved(StampsDocument& doc, const QString& name) {
    const QString out = m_dir.filePath(name);
    return kx_doc_save(doc.handle(), out.toUtf8().constData(), "garbage=yes") == KX_OK ? out : QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // The author is the account's; a name no default would give.
    qputenv("USER", QStringLiteral("도장 주인").toUtf8());
  }

  // One strip a page at the right edge, centred on the page, together as
  // wide as the tally seal: columns split by integer division, pages whose
  // strip would be empty left out and not counted.
  void tallyStrips_data() {
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<double>("sealWidth");
    QTest::addColumn<QList<int>>("stripPixels");  // per page, 0 for none
    QTest::newRow("3 pages, 62 pt") << 3 << 300 << 62.0 << QList<int>{100, 100, 100};
    QTest::newRow("20 pages, 100 pt") << 20 << 300 << 100.0 << QList<int>(20, 15);
    QList<int> forty;
    for (int i = 0; i < 40; ++i)
      forty.append((i + 1) * 300 / 40 - i * 300 / 40);
    QTest::newRow("40 pages, 130 pt") << 40 << 300 << 130.0 << forty;
    QTest::newRow("more pages than columns") << 5 << 3 << 62.0 << QList<int>{0, 1, 0, 1, 1};
  }
  void tallyStrips() {
    QFETCH(int, pageCount);
    QFETCH(int, imageWidth);
    QFETCH(double, sealWidth);
    QFETCH(QList<int>, stripPixels);
    const int imageHeight = 150;
    const QString seal = file(QStringLiteral("tally.png"), pngBytes(sealImage(imageWidth, imageHeight)));
    StampsDocument doc;
    QCOMPARE(doc.open(pages(pageCount), {}), PdfDocument::Opened);
    const int expected = int(std::count_if(stripPixels.begin(), stripPixels.end(), [](int px) { return px > 0; }));
    QCOMPARE(doc.stamps()->stampAllPages(seal, 1), expected);
    QCOMPARE(doc.undoLabel(), QStringLiteral("간인"));
    QCOMPARE(doc.undoPosition(), 1);

    const double sealHeight = sealWidth * imageHeight / imageWidth;
    double total = 0;
    for (int page = 0; page < pageCount; ++page) {
      const QList<Stamp> found = stamps(doc, page);
      QCOMPARE(found.size(), stripPixels[page] > 0 ? 1 : 0);
      if (found.isEmpty())
        continue;
      const QRectF r = found[0].rect;
      QVERIFY2(near(r.width(), stripPixels[page] * sealWidth / imageWidth), qPrintable(QString::number(r.width())));
      QVERIFY(near(r.right(), 612));
      QVERIFY(near(r.height(), sealHeight));
      QVERIFY(near(r.center().y(), 396));
      QCOMPARE(found[0].contents, QStringLiteral("간인"));
      total += r.width();
    }
    if (expected == pageCount)
      QVERIFY(near(total, sealWidth));

    // Each strip is its own picture of its columns.
    const QString out = saved(doc, QStringLiteral("tally.pdf"));
    QVERIFY(!out.isEmpty());
    const QList<QStringList> rows = imageRows(out);
    QCOMPARE(rows.size(), expected);
    QSet<QString> objects;
    for (const QStringList& row : rows) {
      QCOMPARE(row[kWidth].toInt(), stripPixels[row[kPage].toInt() - 1]);
      objects.insert(row[kObject]);
    }
    QCOMPARE(objects.size(), expected);
  }

  // The same seal at the corner 40 points in, or at the rectangle given,
  // moved back 4 points inside the right and bottom edges it reaches past.
  void sameSealPlace_data() {
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::addColumn<QRectF>("given");
    QTest::addColumn<QRectF>("expected");
    // 62 x 31 points from the 2:1 seal.
    QTest::newRow("automatic") << kLetter << QRectF() << QRectF(612 - 62 - 40, 792 - 31 - 40, 62, 31);
    QTest::newRow("inside") << kLetter << QRectF(100, 120, 80, 60) << QRectF(100, 120, 80, 60);
    QTest::newRow("past the right edge") << kLetter << QRectF(580, 120, 80, 60) << QRectF(528, 120, 80, 60);
    QTest::newRow("past the bottom") << kLetter << QRectF(100, 780, 80, 60) << QRectF(100, 728, 80, 60);
    QTest::newRow("past both") << kLetter << QRectF(600, 790, 80, 60) << QRectF(528, 728, 80, 60);
    // The page as shown starts at its box's corner, not at the file's origin.
    QTest::newRow("box off the origin") << QByteArray("100 -50 712 742") << QRectF(580, 120, 80, 60)
                                        << QRectF(528, 120, 80, 60);
  }
  void sameSealPlace() {
    QFETCH(QByteArray, mediaBox);
    QFETCH(QRectF, given);
    QFETCH(QRectF, expected);
    const QString seal = file(QStringLiteral("seal.png"), pngBytes(sealImage(200, 100)));
    StampsDocument doc;
    // A smaller first page, so that its stamp lies elsewhere (moved inside,
    // or at its own corner).
    QCOMPARE(doc.open(file(QStringLiteral("two.pdf"), pdfWithPages({"0 0 400 500", mediaBox})), {}),
             PdfDocument::Opened);
    QCOMPARE(doc.stamps()->stampAllPages(seal, 0, given), 2);
    QCOMPARE(stamps(doc, 0).size(), 1);
    const QList<Stamp> found = stamps(doc, 1);
    QCOMPARE(found.size(), 1);
    const QRectF r = found[0].rect;
    QVERIFY2(near(r.left(), expected.left()) && near(r.top(), expected.top()) && near(r.width(), expected.width()) &&
                 near(r.height(), expected.height()),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())));
    // pdftoppm draws the second page's stamp, which shows the first one's
    // appearance, at its own place: a quarter in, the seal's column 50; just
    // left of it, paper.
    const QString out = saved(doc, QStringLiteral("placed.pdf"));
    QVERIFY(!out.isEmpty());
    const QImage shown = readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "72", "-f", "2", "-l", "2", out}));
    QVERIFY(!shown.isNull());
    const QPoint quarter(int(expected.left() + expected.width() / 4), int(expected.center().y()));
    QVERIFY2(channelGap(shown.pixel(quarter), qRgb(50, 0, 128)) <= 8,
             qPrintable(QColor(shown.pixel(quarter)).name()));
    QCOMPARE(shown.pixel(int(expected.left()) - 3, quarter.y()), qRgb(255, 255, 255));
  }

  // 500 pages point at one picture object; every stamp carries the author
  // and "도장"; the whole call is one undo step that takes every stamp back.
  void wholeSealIsStoredOnce() {
    const QString seal = file(QStringLiteral("whole.png"), pngBytes(sealImage(120, 120)));
    StampsDocument doc;
    QCOMPARE(doc.open(pages(500), {}), PdfDocument::Opened);
    QCOMPARE(doc.stamps()->stampAllPages(seal, 0), 500);
    QCOMPARE(doc.undoLabel(), QStringLiteral("모든 쪽에 도장"));
    QCOMPARE(doc.undoPosition(), 1);
    QVERIFY(doc.modified());
    for (int page : {0, 499}) {
      const QList<Stamp> found = stamps(doc, page);
      QCOMPARE(found.size(), 1);
      QCOMPARE(found[0].author, QStringLiteral("도장 주인"));
      QCOMPARE(found[0].author, authorName());
      QCOMPARE(found[0].contents, QStringLiteral("도장"));
    }
    const QString out = saved(doc, QStringLiteral("whole.pdf"));
    QVERIFY(!out.isEmpty());
    const QList<QStringList> rows = imageRows(out);
    QCOMPARE(rows.size(), 500);
    QSet<QString> objects;
    for (const QStringList& row : rows)
      objects.insert(row[kObject]);
    QCOMPARE(objects.size(), 1);

    doc.undo();
    QVERIFY(!doc.canUndo());
    for (int page : {0, 250, 499})
      QVERIFY(stamps(doc, page).isEmpty());
  }

  // A seal that cannot be read, or a document without pages, stamps
  // nothing and says so.
  void unreadableSealChangesNothing_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.png"));
    QTest::newRow("not a picture") << file(QStringLiteral("text.png"), "just some text");
    QTest::newRow("empty data URL") << QStringLiteral("data:image/png;base64,");
  }
  void unreadableSealChangesNothing() {
    QFETCH(QString, source);
    StampsDocument doc;
    QCOMPARE(doc.open(pages(3), {}), PdfDocument::Opened);
    QCOMPARE(doc.stamps()->stampAllPages(source, 1), 0);
    QCOMPARE(doc.lastError(), kUnreadable);
    QCOMPARE(doc.stamps()->stampAllPages(source, 0), 0);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QVERIFY(stamps(doc, 0).isEmpty());

    StampsDocument closed;
    QCOMPARE(closed.stamps()->stampAllPages(file(QStringLiteral("ok.png"), pngBytes(sealImage(4, 4))), 0), 0);
    QCOMPARE(closed.lastError(), kUnreadable);
  }

  // Each kind of source text the seal dialog may pass, and texts that name
  // no picture.
  void imageSources_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size");
    const QByteArray png = pngBytes(sealImage(3, 2));
    const QString withHash = file(QStringLiteral("seal #1?.png"), png);
    QByteArray turned;
    QBuffer buffer(&turned);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.write(sealImage(30, 20));
    QTest::newRow("data URL") << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())
                              << QSize(3, 2);
    QTest::newRow("file URL") << QUrl::fromLocalFile(withHash).toString() << QSize(3, 2);
    QTest::newRow("plain path") << withHash << QSize(3, 2);
    QTest::newRow("resource") << QStringLiteral("qrc:/qt/qml/Kestrel/resources/logo.png") << QSize(256, 256);
    QTest::newRow("turned by its tag") << file(QStringLiteral("turned.jpg"), turned) << QSize(20, 30);
    QTest::newRow("data URL without a comma") << QStringLiteral("data:image/png;base64") << QSize();
    QTest::newRow("garbage base64") << QStringLiteral("data:image/png;base64,@@@@") << QSize();
    QTest::newRow("garbage") << QStringLiteral("not a picture at all") << QSize();
    QTest::newRow("missing resource") << QStringLiteral("qrc:/no/such.png") << QSize();
  }
  void imageSources() {
    QFETCH(QString, source);
    QFETCH(QSize, size);
    const QImage image = loadImageSource(source);
    QCOMPARE(image.isNull(), !size.isValid());
    if (size.isValid())
      QCOMPARE(image.size(), size);
  }
};

QTEST_GUILESS_MAIN(PdfDocumentStampAllTest)
#include "stamps_seal_all_test.moc"

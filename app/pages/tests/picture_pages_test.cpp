// Pictures and picture archives opened and inserted as pages, on the real
// engine: page sizes, pixels against ImageMagick's, the archive's name order,
// the messages, and what a saved picture document keeps (pdfimages).

#include <QTemporaryDir>
#include <QtTest>

#include "pages/tests/pages_document.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/reference_pixels.h"

namespace {

const QString kImageMessage = QStringLiteral("이미지를 열 수 없습니다.");
const QString kArchiveMessage = QStringLiteral("압축 파일에서 그림을 찾지 못했습니다.");

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The JPEG with an Exif block after its JFIF header that says the picture is
// to be shown turned a quarter clockwise (orientation 6).
QByteArray withExifOrientation(const QByteArray& jpeg) {
  static const char kExif[] =
      "\xFF\xE1\x00\x22"                  // APP1, 34 bytes
      "Exif\x00\x00"                      //
      "II\x2A\x00\x08\x00\x00\x00"        // little-endian TIFF, first IFD at 8
      "\x01\x00"                          // one entry:
      "\x12\x01\x03\x00\x01\x00\x00\x00"  // Orientation, SHORT, 1 value
      "\x06\x00\x00\x00"                  // 6
      "\x00\x00\x00\x00";                 // no next IFD
  const int app0End = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
  return jpeg.left(app0End) + QByteArray(kExif, sizeof kExif - 1) + jpeg.mid(app0End);
}

// pdfimages -list columns.
constexpr int kType = 2;
constexpr int kWidth = 3;
constexpr int kEncoding = 8;

}  // namespace

class PicturePagesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString path(const QString& name) const { return m_dir->filePath(name); }

  // ImageMagick's convert with the arguments, writing name; its path or an
  // empty text.
  QString convert(QStringList arguments, const QString& name) const {
    arguments.append(path(name));
    return runTool(QStringLiteral("convert"), arguments).isNull() ? QString() : path(name);
  }

  // A zip archive of the entries; a name ending in "/" is a folder.
  QString zip(const QString& name, const QList<QPair<QString, QByteArray>>& entries) const {
    KxZipWriter* writer = kx_zip_create(path(name).toUtf8().constData());
    if (!writer)
      return {};
    bool added = true;
    for (const auto& [entry, bytes] : entries)
      added = added && kx_zip_add(writer, entry.toUtf8().constData(), bytes.constData(), size_t(bytes.size()), 1) == KX_OK;
    return kx_zip_close(writer) == KX_OK && added ? path(name) : QString();
  }

  // A picture of a solid colour, width pixels wide, as the file's bytes.
  QByteArray solid(const QString& name, int width, const char* colour) const {
    return readBytes(convert({"-size", QStringLiteral("%1x10").arg(width), QStringLiteral("xc:%1").arg(colour)}, name));
  }

  // 1.png, 2.jpg and 10.jpg, 100, 200 and 300 pixels wide, among a text file
  // and a folder.
  QString comicArchive() const {
    return zip(QStringLiteral("pages.cbz"), {{"10.jpg", solid("p10.jpg", 300, "navy")},
                                             {"2.jpg", solid("p2.jpg", 200, "olive")},
                                             {"notes.txt", "three pages\n"},
                                             {"extra/", {}},
                                             {"1.png", solid("p1.png", 100, "maroon")}});
  }

  QString twoPagePdf() const {
    return writeFile(QDir(m_dir->path()), QStringLiteral("two.pdf"), pdfWithPages({"0 0 595 842", "0 0 612 792"}));
  }

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // One page as large as the picture at its resolution, drawn as convert
  // draws it over white.
  void pictureOpensAsOnePage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("make");  // convert's arguments before the file
    QTest::addColumn<double>("dpi");        // what sizes the page; 0: not checked
    const QStringList ppi{"-units", "PixelsPerInch", "-density"};
    QTest::newRow("PNG with alpha, no resolution")
        << "alpha.png"
        << QStringList{"-size", "120x80", "xc:none", "-fill", "#3080C0", "-draw", "circle 60 40 60 10"} << 72.0;
    QTest::newRow("PNG at 144 dpi") << "dense.png" << QStringList{"-size", "120x80", "gradient:red-blue"} + ppi + QStringList{"144"}
                                    << 144.0;
    // Shown upright as its Exif says (turned a quarter), like convert
    // -auto-orient, other viewers and the merge tool.
    QTest::newRow("JPEG turned by Exif") << "turned.jpg"
                                         << QStringList{"-size", "120x80", "gradient:yellow-navy", "-quality", "92"} +
                                                ppi + QStringList{"300"}
                                         << 300.0;
    // Decoded by Qt's reader; 300 dpi is stored as 11811 pixels a metre.
    QTest::newRow("16-bit TIFF") << "deep.tif"
                                 << QStringList{"-size", "120x80", "gradient:white-darkgreen", "-depth", "16"} + ppi +
                                        QStringList{"300"}
                                 << 11811 * 0.0254;
    // The engine reads no BMP resolution.
    QTest::newRow("BMP") << "plain.bmp"
                         << QStringList{"-size", "120x80", "xc:#3080C0", "-fill", "white", "-draw",
                                        "rectangle 20,20 60,50"} + ppi + QStringList{"300"}
                         << 72.0;
    QTest::newRow("GIF") << "flat.gif" << QStringList{"-size", "120x80", "xc:orange", "-fill", "black", "-draw",
                                                      "rectangle 10,10 50,40"}
                         << 0.0;
    QTest::newRow("WebP") << "photo.webp"
                          << QStringList{"-size", "120x80", "gradient:green-white", "-define", "webp:lossless=true"}
                          << 0.0;
  }

  void pictureOpensAsOnePage() {
    QFETCH(QString, name);
    QFETCH(QStringList, make);
    QFETCH(double, dpi);
    QString file = convert(make, name);
    QVERIFY(!file.isEmpty());
    const bool turned = name.endsWith(QLatin1String(".jpg"));
    if (turned) {
      QVERIFY(!writeFile(QDir(m_dir->path()), name, withExifOrientation(readBytes(file))).isEmpty());
      QCOMPARE(runTool("identify", {"-format", "%[orientation]", file}), QByteArray("RightTop"));
    }
    // The stored 120 x 80 pixels as shown.
    const QSize shown = turned ? QSize(80, 120) : QSize(120, 80);
    PagesDocument doc;
    QString reason;
    QCOMPARE(doc.open(file, {}, &reason), PdfDocument::Opened);
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(!doc.isPdf());
    QVERIFY(!doc.modified());
    QVERIFY(!doc.canUndo());
    const QSizeF size = doc.pageSize(0);
    if (dpi > 0) {
      QVERIFY2(qAbs(size.width() - shown.width() * 72 / dpi) < 0.01 &&
                   qAbs(size.height() - shown.height() * 72 / dpi) < 0.01,
               qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    QVERIFY(qAbs(size.width() / size.height() - double(shown.width()) / shown.height()) < 0.001);

    const QImage ours = doc.renderPage(0, shown.width() / size.width(), false).convertToFormat(QImage::Format_RGB32);
    const QImage reference = readPpm(runTool("convert", {file + "[0]", "-auto-orient", "-background", "white",
                                                         "-alpha", "remove", "-depth", "8", "ppm:-"}));
    QCOMPARE(ours.size(), shown);
    QCOMPARE(reference.size(), shown);
    const Difference difference = compareToReference(ours, reference);
    QVERIFY2(difference.shareOver16 <= 0.01, qPrintable(QString::number(difference.shareOver16)));
    QVERIFY2(difference.flatMax <= 2, qPrintable(QString::number(difference.flatMax)));
  }

  // A picture document is written under a new name only, its JPEG kept as
  // DCT data and the PNG's transparency as a soft mask.
  void savedPictureKeepsItsData_data() {
    QTest::addColumn<QStringList>("make");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("JPEG") << QStringList{"-size", "64x48", "gradient:yellow-navy"} << "photo.jpg"
                          << QStringList{"image"} << "jpeg";
    QTest::newRow("PNG with alpha") << QStringList{"-size", "64x48", "xc:none", "-fill", "red", "-draw",
                                                   "circle 32 24 32 4"}
                                    << "logo.png" << QStringList{"image", "smask"} << "image";
  }

  void savedPictureKeepsItsData() {
    QFETCH(QStringList, make);
    QFETCH(QString, name);
    QFETCH(QStringList, types);
    QFETCH(QString, encoding);
    const QString file = convert(make, name);
    QVERIFY(!file.isEmpty());
    const QByteArray before = fileDigest(file);
    PagesDocument doc;
    QCOMPARE(doc.open(file, {}), PdfDocument::Opened);
    QVERIFY(!doc.save());
    QCOMPARE(fileDigest(file), before);
    const QString pdf = path("saved.pdf");
    QString message;
    QVERIFY2(doc.saveAs(pdf, {}, &message), qPrintable(message));
    QVERIFY(doc.isPdf());
    QVERIFY(qpdfChecks(pdf));
    const QList<QStringList> rows = imageRows(pdf);
    QCOMPARE(rows.size(), types.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
      QCOMPARE(rows[i].value(kType), types[i]);
      QCOMPARE(rows[i].value(kWidth), QStringLiteral("64"));
    }
    QCOMPARE(rows[0].value(kEncoding), encoding);
  }

  // Pictures of an archive in natural name order, one page each at 96 dpi;
  // other entries and folders are passed over.
  void archiveOpensInNameOrder() {
    const QString archive = comicArchive();
    QVERIFY(!archive.isEmpty());
    PagesDocument doc;
    QString reason;
    QCOMPARE(doc.open(archive, {}, &reason), PdfDocument::Opened);
    QCOMPARE(doc.pageCount(), 3);
    QVERIFY(!doc.isPdf());
    QVERIFY(!doc.canUndo());
    QCOMPARE(doc.pageSize(0), QSizeF(75, 7.5));
    QCOMPARE(doc.pageSize(1), QSizeF(150, 7.5));
    QCOMPARE(doc.pageSize(2), QSizeF(225, 7.5));
    const QColor maroon = doc.renderPage(0, 1.0, false).pixelColor(37, 3);
    QVERIFY2(qAbs(maroon.red() - 128) <= 2 && maroon.green() <= 2 && maroon.blue() <= 2, qPrintable(maroon.name()));
    const QString pdf = path("comic.pdf");
    QVERIFY(doc.saveAs(pdf, {}));
    const QList<QStringList> rows = imageRows(pdf);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value(kEncoding), QStringLiteral("image"));
    QCOMPARE(rows[1].value(kEncoding), QStringLiteral("jpeg"));
    QCOMPARE(rows[2].value(kEncoding), QStringLiteral("jpeg"));
  }

  // Pictures and archives inserted into a PDF: the pages land at the
  // position as one step that undo takes back.
  void insertsPicturesAndArchives() {
    const QString archive = comicArchive();
    const QString picture =
        convert({"-size", "960x480", "gradient:red-blue", "-units", "PixelsPerInch", "-density", "96"}, "wide.jpg");
    QVERIFY(!archive.isEmpty() && !picture.isEmpty());
    PagesDocument doc;
    QCOMPARE(doc.open(twoPagePdf(), {}), PdfDocument::Opened);
    QCOMPARE(doc.pages()->insertFile(archive, 1), 3);
    QCOMPARE(doc.pageCount(), 5);
    const QList<double> widths{595, 75, 150, 225, 612};
    for (int i = 0; i < 5; ++i)
      QCOMPARE(doc.pageSize(i).width(), widths[i]);
    QCOMPARE(doc.undoLabel(), QStringLiteral("파일 삽입"));
    doc.undo();
    QCOMPARE(doc.pageCount(), 2);
    // At the resolution the picture records.
    QCOMPARE(doc.pages()->insertFile(picture, 0), 1);
    QCOMPARE(doc.pageSize(0), QSizeF(720, 360));
    QCOMPARE(doc.pageSize(1).width(), 595.0);
    QVERIFY(doc.isPdf());
  }

  // What gives no page: the reason, no document, and nothing inserted.
  void unreadablePictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated PNG") << "cut.png" << kImageMessage;
    QTest::newRow("missing picture") << "gone.jpg" << kImageMessage;
    QTest::newRow("archive without pictures") << "words.zip" << kArchiveMessage;
    QTest::newRow("archive of broken pictures") << "broken.cbz" << kArchiveMessage;
    QTest::newRow("not an archive") << "fake.cbz" << kArchiveMessage;
  }

  void unreadablePictures() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QDir dir(m_dir->path());
    const QByteArray png = readBytes(convert({"-size", "40x40", "gradient:red-blue"}, "whole.png"));
    QVERIFY(!png.isEmpty());
    QString file = path(name);
    if (name == QLatin1String("cut.png"))
      file = writeFile(dir, name, png.left(png.size() / 2));
    else if (name == QLatin1String("words.zip"))
      file = zip(name, {{"notes.txt", "no pictures"}, {"pictures/", {}}});
    else if (name == QLatin1String("broken.cbz"))
      file = zip(name, {{"1.png", png.left(20)}, {"2.jpg", "not a jpeg"}});
    else if (name == QLatin1String("fake.cbz"))
      file = writeFile(dir, name, "PK but not a zip archive");
    QVERIFY(!file.isEmpty());

    PagesDocument opened;
    QString reason;
    QCOMPARE(opened.open(file, {}, &reason), PdfDocument::OpenFailed);
    QCOMPARE(reason, message);
    QCOMPARE(opened.pageCount(), 0);

    PagesDocument doc;
    QCOMPARE(doc.open(twoPagePdf(), {}), PdfDocument::Opened);
    QCOMPARE(doc.pages()->insertFile(file, 1), 0);
    QCOMPARE(doc.lastError(), message);
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
  }
};

QTEST_MAIN(PicturePagesTest)
#include "picture_pages_test.moc"

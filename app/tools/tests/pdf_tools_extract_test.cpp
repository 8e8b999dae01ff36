// Image extraction on the real engine and PdfTools: the files' names and
// numbers, JPEG data as stored and PNG pixels against pdfimages, each image
// object once, small images left out, and the messages.

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

// An unreadable file comes back as an empty array, so its digest differs from the expected JPEG's
// and the comparison fails there.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

// zlib data for /FlateDecode (qCompress puts the length in front).
QByteArray deflated(const QByteArray& bytes) { return qCompress(bytes).mid(4); }

// JPEG is lossy even at quality 90: decoding these bytes need not give back the pixels of `image`.
// Tests on JPEG files therefore compare the stored bytes.
QByteArray jpegOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

// A picture with something to tell its pixels apart.
QImage pattern(int width, int height, QImage::Format format, int seed) {
  QImage image(width, height, format);
  // With seed 1 the pixel at (2, 3) gets red 2 * 7 + 1 = 15, green 3 * 11 + 3 = 36 and blue 2 * 3
  // + 1 = 7. A Grayscale8 image keeps only the grey value of that colour.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 11 + seed * 3) % 256, (x * y + seed) % 256));
  return image;
}

// Packs the rows the way a PDF image stream needs them. QImage pads each scan line to a multiple
// of four bytes: a grey row 10 pixels wide takes 12 bytes in memory, and only the first 10 belong
// in the stream.
QByteArray samples(const QImage& image) {
  QByteArray bytes;
  for (int y = 0; y < image.height(); ++y)
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * (image.depth() / 8));
  return bytes;
}

// `data` must already be encoded as `filter` says. `colorSpace` comes without its slash, but
// `filter` brings its own, since it may also be an array of names. /Length counts `data` alone,
// without the line breaks around it.
QByteArray imageObject(const QImage& image, const QByteArray& colorSpace, const QByteArray& filter,
                       const QByteArray& data) {
  return "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height " +
         QByteArray::number(image.height()) + " /ColorSpace /" + colorSpace + " /BitsPerComponent 8 /Filter " +
         filter + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The pictures of the three-page fixture.
struct Pictures {
  QImage logo = pattern(32, 32, QImage::Format_RGB888, 1);
  // Both sides are under the 16-pixel limit, so this image must give no file and take no number.
  QImage tiny = pattern(10, 10, QImage::Format_Grayscale8, 2);
  QImage gray = pattern(40, 30, QImage::Format_Grayscale8, 3);
  QImage wrapped = pattern(48, 36, QImage::Format_RGB888, 4);
  QImage photo = pattern(64, 48, QImage::Format_RGB888, 5);
  QImage chart = pattern(48, 20, QImage::Format_RGB888, 6);
  // Members are initialised in the order they are declared, so the two JPEGs must stay below the
  // images they encode.
  QByteArray wrappedJpeg = jpegOf(wrapped);
  QByteArray photoJpeg = jpegOf(photo);
};

// Page 1 draws a 10 x 10 image, then the logo; page 2 the logo, a gray image
// and a JPEG behind a second filter; page 3 the logo, a photo twice and a
// chart.
QByteArray picturesPdf(const Pictures& p) {
  const QList<QByteArrayList> pages{{"Tiny", "Logo"}, {"Logo", "Gray", "Wrapped"}, {"Logo", "Photo", "Photo", "Chart"}};
  // The place in the list gives the object number, starting at 1: the images are objects 3 to 8,
  // and the page tree already names the pages 9, 11 and 13 that the loop below appends. An object
  // added in between shifts every reference written here.
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [9 0 R 11 0 R 13 0 R] /Count 3 >>",
      imageObject(p.logo, "DeviceRGB", "/FlateDecode", deflated(samples(p.logo))),
      imageObject(p.tiny, "DeviceGray", "/FlateDecode", deflated(samples(p.tiny))),
      imageObject(p.gray, "DeviceGray", "/FlateDecode", deflated(samples(p.gray))),
      imageObject(p.wrapped, "DeviceRGB", "[/FlateDecode /DCTDecode]", deflated(p.wrappedJpeg)),
      imageObject(p.photo, "DeviceRGB", "/DCTDecode", p.photoJpeg),
      imageObject(p.chart, "DeviceRGB", "/FlateDecode", deflated(samples(p.chart))),
  };
  // Each round appends a page and then its content stream, so page i is object 9 + 2i and its
  // stream 10 + 2i: the second page (i = 1) is object 11 and draws from object 12.
  for (int i = 0; i < pages.size(); ++i) {
    QByteArray ops;
    for (const QByteArray& name : pages[i])
      ops += "q 100 0 0 100 50 50 cm /" + name + " Do Q\n";
    // Every page lists all six images as resources, so only the content stream tells which of them
    // a page draws.
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents " +
                   QByteArray::number(10 + 2 * i) +
                   " 0 R /Resources << /XObject << /Logo 3 0 R /Tiny 4 0 R /Gray 5 0 R /Wrapped 6 0 R "
                   "/Photo 7 0 R /Chart 8 0 R >> >> >>");
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream");
  }
  return pdfFromObjects(objects);
}

bool samePixels(const QString& path, const QImage& expected) {
  const QImage read(path);
  // Two null images would compare equal, so a failed load on either side has to be ruled out
  // first. QImages of different formats are unequal even with the same colours, hence the common
  // format.
  return !read.isNull() && !expected.isNull() &&
         read.convertToFormat(QImage::Format_RGB888) == expected.convertToFormat(QImage::Format_RGB888);
}

// Folders are listed too, which lets the blocked case see the folder standing in a JPEG's place.
QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// pdfimages -list columns.
constexpr int kPage = 0;
constexpr int kNum = 1;
constexpr int kType = 2;
constexpr int kWidth = 3;
constexpr int kHeight = 4;
constexpr int kColor = 5;
// Column 6, the number of components, is skipped.
constexpr int kBits = 7;
constexpr int kEncoding = 8;
// For an inline image this column holds a text in square brackets instead of an object number.
constexpr int kObject = 10;

struct Finished {
  bool ok = false;
  QString message;
  QString outputPath;
};

}  // namespace

// All tests share one temporary folder: inputs lie at its top, and each run writes to a subfolder
// of its own, so entries() sees the files of one job only.
class PdfToolsExtractTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString outDir(const QString& name) {
    QDir(m_dir.path()).mkpath(name);
    return m_dir.filePath(name);
  }

  // Runs one job to its end. A job that goes wrong at the frame level is returned as a failed
  // result whose message names the problem, so the caller's check on ok or message reports it.
  static Finished extract(EditorDocument& doc, const QString& out) {
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.extractImages(&doc, QUrl::fromLocalFile(out));
    // The status has to be set before extractImages returns; no event has been processed yet.
    if (tools.status() != QStringLiteral("이미지 추출 중"))
      return {false, QStringLiteral("status ") + tools.status(), {}};
    // wait() only notices signals emitted after it starts. If it times out, isEmpty() tells a
    // signal that had already arrived from none at all.
    if (!finished.wait(TestTime::ms(60000)) && finished.isEmpty())
      return {false, QStringLiteral("never finished"), {}};
    QTest::qWait(20);  // a second finished would show here
    if (finished.size() != 1)
      return {false, QStringLiteral("finished %1 times").arg(finished.size()), {}};
    const QList<QVariant> args = finished.takeFirst();
    return {args[0].toBool(), args[1].toString(), args[2].toString()};
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // blocked: a folder stands where the first JPEG goes, so that it is
  // written as PNG under the same number.
  void eachImageOnceUnderItsPage_data() {
    QTest::addColumn<bool>("blocked");
    QTest::newRow("every file written") << false;
    QTest::newRow("a JPEG cannot be written") << true;
  }

  void eachImageOnceUnderItsPage() {
    QFETCH(bool, blocked);
    const Pictures pictures;
    const QString input = writeFile(QDir(m_dir.path()), QStringLiteral("pics.pdf"), picturesPdf(pictures));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    const QString out = outDir(QStringLiteral("pics-") + QTest::currentDataTag());
    // The folder must exist before the job starts: a file cannot be opened for writing at a
    // folder's path.
    if (blocked)
      QVERIFY(QDir(out).mkdir(QStringLiteral("pics_p3_1.jpg")));
    const Finished result = extract(doc, out);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Six different images are drawn, and the 10 x 10 one is left out.
    QCOMPARE(result.message, QStringLiteral("이미지 5개를 저장했습니다."));
    QCOMPARE(result.outputPath, out);
    const QString photoFile = blocked ? QStringLiteral("pics_p3_1.png") : QStringLiteral("pics_p3_1.jpg");
    // Numbers restart on each page and count only images not met before. The logo belongs to page
    // 1, so the gray image is number 1 on page 2; the photo drawn twice on page 3 takes one
    // number, and the chart gets 2.
    QStringList expected{"pics_p1_1.png", "pics_p2_1.png", "pics_p2_2.jpg", photoFile, "pics_p3_2.png"};
    if (blocked)
      expected.append(QStringLiteral("pics_p3_1.jpg"));  // the folder
    expected.sort();
    QCOMPARE(entries(out), expected);

    const QDir dir(out);
    QVERIFY(samePixels(dir.filePath("pics_p1_1.png"), pictures.logo));
    QVERIFY(samePixels(dir.filePath("pics_p3_2.png"), pictures.chart));
    const QImage gray(dir.filePath("pics_p2_1.png"));
    QVERIFY(gray.isGrayscale());
    QCOMPARE(gray.convertToFormat(QImage::Format_Grayscale8), pictures.gray);
    // The other filter removed, the JPEG bytes kept.
    QCOMPARE(md5(readBytes(dir.filePath("pics_p2_2.jpg"))), md5(pictures.wrappedJpeg));
    // The PNG holds decoded JPEG pixels, which need not equal the picture before encoding, so only
    // the size is compared.
    if (blocked)
      QCOMPARE(QImage(dir.filePath(photoFile)).size(), pictures.photo.size());
    else
      QCOMPARE(md5(readBytes(dir.filePath(photoFile))), md5(pictures.photoJpeg));
  }

  void nothingToExtract_data() {
    QTest::addColumn<QByteArray>("pdf");
    const Pictures pictures;
    QTest::newRow("no images") << pdfWithPages({"0 0 200 200", "0 0 200 200"});
    // The objects are numbered by place again: 3 is the image, 4 the page and 5 its content. The
    // three spaces after "/T Do" fill the stream to the 8 bytes its /Length gives.
    QTest::newRow("only a 10 x 10 image") << pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         imageObject(pictures.tiny, "DeviceGray", "/FlateDecode", deflated(samples(pictures.tiny))),
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
         "/Resources << /XObject << /T 3 0 R >> >> >>",
         "<< /Length 8 >>\nstream\n/T Do   \nendstream"});
  }

  void nothingToExtract() {
    QFETCH(QByteArray, pdf);
    const QString input = writeFile(QDir(m_dir.path()), QStringLiteral("none.pdf"), pdf);
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    const QString out = outDir(QStringLiteral("none-") + QTest::currentDataTag());
    const Finished result = extract(doc, out);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("문서에 추출할 이미지가 없습니다."));
    // Finding nothing still reports the folder, while a cancelled job reports an empty path.
    QCOMPARE(result.outputPath, out);
    QCOMPARE(entries(out), QStringList());
  }

  void cancelledBeforeTheFirstPage() {
    const Pictures pictures;
    const QString input = writeFile(QDir(m_dir.path()), QStringLiteral("cancel.pdf"), picturesPdf(pictures));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    const QString out = outDir(QStringLiteral("cancel"));
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.extractImages(&doc, QUrl::fromLocalFile(out));
    // No event is processed between the start and this call, so the cancel is requested before any
    // result can be delivered.
    tools.cancelForDocument(doc.docId());
    QVERIFY(finished.wait(TestTime::ms(30000)));
    QCOMPARE(finished.first()[0].toBool(), false);
    QCOMPARE(finished.first()[1].toString(), QStringLiteral("취소했습니다."));
    QCOMPARE(finished.first()[2].toString(), QString());
  }

  // Corpus files against pdfimages: the same images (each object once, no
  // soft masks or inline images, both sides at least 16), JPEG files equal
  // to `pdfimages -j`'s, and gray and RGB pictures with the pixels of
  // `pdfimages -png`'s.
  void corpusFilesMatchPdfimages_data() {
    QTest::addColumn<QString>("file");
    // A fixed count, checked at the end, so that a change in the filter below cannot drop pixel
    // comparisons unnoticed.
    QTest::addColumn<int>("pixelChecks");  // the gray and RGB pictures without a soft mask
    QTest::newRow("two JPEGs") << "pdf20examples/PDF_2.0_image_with_BPC.pdf" << 0;
    QTest::newRow("indexed") << "py-pdf-samples/019-grayscale-image/grayscale-image.pdf" << 0;
    QTest::newRow("JPEG with a soft mask") << "pdfcpu/testdata/Hybrid-PDF.pdf" << 0;
    QTest::newRow("small, masked and ICC images") << "openpreserve/pdfCabinetOfHorrors/webCapture.pdf" << 0;
    QTest::newRow("one JPEG") << "verapdf/PDF_A-2b/veraPDF_test_suite_6-2-8-1-t02-pass-a.pdf" << 0;
    QTest::newRow("PNG predictors, 4 to 16 bits") << "qpdf/png-filters.pdf" << 11;
    QTest::newRow("a 1-bit image drawn twice")
        << "pdfcpu/samples/signatures/adbe.pkcs7.detached/usageRights.pdf" << 1;
    QTest::newRow("only an inline image") << "py-pdf-samples/008-reportlab-inline-image/inline-image.pdf" << 0;
  }

  void corpusFilesMatchPdfimages() {
    QFETCH(QString, file);
    QFETCH(int, pixelChecks);
    const QString input = corpusFile(file);
    // Only the last suffix is cut, as in the job's own file names: "PDF_2.0_image_with_BPC.pdf"
    // gives "PDF_2.0_image_with_BPC", not "PDF_2".
    const QString tag = QFileInfo(file).completeBaseName();
    // The reference files need a folder apart from the job's output, whose listing must match
    // exactly.
    const QString reference = outDir(QStringLiteral("ref-") + tag);
    QVERIFY(!runTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), input, reference + "/j"}).isNull());
    QVERIFY(!runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), input, reference + "/p"}).isNull());

    // The files the job should write, in order, with what to compare.
    struct Expected {
      QString name;
      QString referenceNum;
      bool jpeg;
      bool comparePixels;
    };
    QList<Expected> expected;
    QSet<QString> objects;
    QHash<QString, int> perPage;
    const QList<QStringList> rows = imageRows(input);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const QStringList& row = rows[i];
      // A skipped row takes no number. An object seen before is skipped as well, so each image
      // counts under the page that lists it first.
      if (row[kType] != QLatin1String("image") || row[kObject].startsWith(QLatin1Char('[')) ||
          row[kWidth].toInt() < 16 || row[kHeight].toInt() < 16 || objects.contains(row[kObject]))
        continue;
      objects.insert(row[kObject]);
      const bool jpeg = row[kEncoding] == QLatin1String("jpeg");
      // pdfimages lists a soft mask directly after the image it belongs to, hence the look at the
      // next row.
      const bool masked = i + 1 < rows.size() && rows[i + 1][kType] == QLatin1String("smask");
      // pdfimages reads 16-bit samples behind a PNG predictor wrongly (qpdf's
      // decoded data agrees with the job's), so those are not compared.
      const bool plainColours = (row[kColor] == QLatin1String("gray") || row[kColor] == QLatin1String("rgb")) &&
                                row[kBits] != QLatin1String("16");
      // The page's counter starts at 0 and is raised before use, so its first image is number 1.
      // The reference number is pdfimages' own count over all its rows, padded as in its file
      // names: 7 becomes "007".
      expected.append({QStringLiteral("%1_p%2_%3.%4")
                           .arg(tag, row[kPage], QString::number(++perPage[row[kPage]]), jpeg ? "jpg" : "png"),
                       row[kNum].rightJustified(3, QLatin1Char('0')), jpeg, !jpeg && !masked && plainColours});
    }

    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    const QString out = outDir(QStringLiteral("out-") + tag);
    const Finished result = extract(doc, out);
    // A document without a usable image must end in failure, as the inline-image row does.
    QCOMPARE(result.ok, !expected.isEmpty());
    QCOMPARE(result.message, expected.isEmpty() ? QStringLiteral("문서에 추출할 이미지가 없습니다.")
                                                : QStringLiteral("이미지 %1개를 저장했습니다.").arg(expected.size()));
    QStringList names;
    for (const Expected& e : expected)
      names.append(e.name);
    names.sort();
    QCOMPARE(entries(out), names);
    const QDir dir(out);
    int compared = 0;
    for (const Expected& e : expected) {
      // The bool adds 1 for each picture whose pixels are compared.
      compared += e.comparePixels;
      if (e.jpeg)
        QVERIFY2(md5(readBytes(dir.filePath(e.name))) == md5(readBytes(reference + "/j-" + e.referenceNum + ".jpg")),
                 qPrintable(e.name));
      if (e.comparePixels)
        QVERIFY2(samePixels(dir.filePath(e.name), QImage(reference + "/p-" + e.referenceNum + ".png")),
                 qPrintable(e.name));
    }
    QCOMPARE(compared, pixelChecks);
  }
};

QTEST_MAIN(PdfToolsExtractTest)
#include "pdf_tools_extract_test.moc"

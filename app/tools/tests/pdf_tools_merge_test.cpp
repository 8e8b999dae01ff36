// Merging files and making a PDF of pictures through PdfTools on the real
// engine; the outputs are read back by qpdf and poppler's tools.
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

// The cancel test's input: pages, and bytes of padding each.
constexpr int kBigPages = 600;
constexpr int kPagePadding = 600;

// One page per word, each drawing its word in one font object all the pages
// share; `annotated` (1-based, 0 for none) carries a square comment. Each
// content stream ends in a comment of `padding` bytes that do not repeat,
// which a save takes time to compress.
QByteArray wordsPdf(const QStringList& words, const QByteArray& font, int annotated = 0, int padding = 0) {
  QRandomGenerator random(7);
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /" + font + " >>",
                            "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /C [1 0 0] /Contents (kept) >>"};
  QByteArray kids;
  for (const QString& word : words) {
    QByteArray ops = "BT /F1 24 Tf 72 720 Td (" + word.toLatin1() + ") Tj ET";
    if (padding > 0) {
      QByteArray noise(padding / 2, '\0');
      random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
      ops += "\n%" + noise.toHex();
    }
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    const QByteArray page = QByteArray::number(objects.size() + 1);
    const QByteArray annots = objects.size() / 2 - 1 == annotated ? " /Annots [4 0 R]" : "";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R >> >>" + annots +
                   " >>");
    kids += page + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(words.size()) + " >>";
  return pdfFromObjects(objects);
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 90);
  return bytes;
}

QImage filled(int width, int height, const QColor& color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// An 80 x 40 JPEG of `background` with a red top-left corner, stored with
// an EXIF orientation (1 to 8; 6 says "turn 90 degrees clockwise to show").
QByteArray orientedJpeg(int orientation, const QColor& background = Qt::white) {
  QImage stored = filled(80, 40, background);
  QPainter(&stored).fillRect(0, 0, 20, 20, Qt::red);
  QByteArray jpeg = encoded(stored, "JPEG");
  // Big-endian TIFF header, one IFD entry: Orientation (0x112), SHORT, 1.
  const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                          QByteArray("\x01\x12\0\x03\0\0\0\x01\0", 9) + char(orientation) +
                          QByteArray(6, '\0');
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  const int length = int(payload.size()) + 2;
  QByteArray app1("\xff\xe1", 2);
  app1 += char(length >> 8);
  app1 += char(length & 0xff);
  jpeg.insert(2, app1 + payload);
  return jpeg;
}

// A GIF of one colour (red) whose header gives its size: a picture the
// engine does not store itself, decoded by the program.
QByteArray gifOfSize(quint16 width, quint16 height) {
  const auto le16 = [](quint16 v) { return QByteArray(1, char(v & 0xff)) + char(v >> 8); };
  // Screen, a two-colour table (red, black), the image's place, then one
  // LZW block of a single red pixel and the trailer.
  return "GIF89a" + le16(width) + le16(height) + QByteArray::fromHex("800000ff00000000002c00000000") +
         le16(width) + le16(height) + QByteArray::fromHex("000202440100") + ';';
}

QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

QString pageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return text(runTool("pdftotext", {"-f", n, "-l", n, "-layout", pdf, "-"})).trimmed();
}

// pdfinfo's "841.89 x 595.28 pts (A4)" of one page.
QString pageSize(const QString& pdf, int page) {
  const QString n = QString::number(page);
  const QString info = text(runTool("pdfinfo", {"-f", n, "-l", n, pdf}));
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page +\\d+ size: +(.*)")).match(info);
  return match.captured(1).trimmed();
}

// The annotations of each page as "subtype contents" texts, from qpdf's JSON.
QList<QStringList> pageAnnotations(const QString& pdf) {
  const QJsonObject json = QJsonDocument::fromJson(runTool("qpdf", {"--json", pdf})).object();
  QJsonObject objects;
  for (const QJsonValue& block : json.value("qpdf").toArray()) {
    const QJsonObject entries = block.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it)
      objects.insert(it.key(), it.value());
  }
  QList<QStringList> pages;
  for (const QJsonValue& page : json.value("pages").toArray()) {
    QStringList annotations;
    const QJsonObject dict = objects.value("obj:" + page["object"].toString()).toObject()["value"].toObject();
    for (const QJsonValue& ref : dict.value("/Annots").toArray()) {
      const QJsonObject annot = objects.value("obj:" + ref.toString()).toObject()["value"].toObject();
      annotations << annot["/Subtype"].toString() + ' ' + annot["/Contents"].toString();
    }
    pages << annotations;
  }
  return pages;
}

// pdffonts' rows after its two header lines, each the font's name.
QStringList fontNames(const QString& pdf) {
  QStringList names;
  const QStringList lines = text(runTool("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts);
  for (qsizetype i = 2; i < lines.size(); ++i)
    names << lines[i].section(' ', 0, 0);
  return names;
}

QByteArray md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

QList<QUrl> urls(const QStringList& paths) {
  QList<QUrl> list;
  for (const QString& path : paths)
    list << QUrl::fromLocalFile(path);
  return list;
}

// One finished job's arguments: ok, message, output path.
struct Outcome {
  bool ok = false;
  QString message;
  QString outputPath;
};

}  // namespace

class PdfToolsMergeTest : public QObject {
  Q_OBJECT

private slots:
  void mergesPagesAnnotationsAndFontsOnce();
  void failures_data();
  void failures();
  void picturesBecomeA4Pages();
  void everyOrientationShowsUpright();
  void cancelLeavesTheOldFile_data();
  void cancelLeavesTheOldFile();

private:
  // Runs one job to its finished signal.
  static Outcome run(PdfTools& tools, bool merging, const QStringList& inputs, const QString& output) {
    QSignalSpy finished(&tools, &PdfTools::finished);
    if (merging)
      tools.mergeFiles(urls(inputs), QUrl::fromLocalFile(output));
    else
      tools.imagesToPdf(urls(inputs), QUrl::fromLocalFile(output));
    if (!finished.wait(TestTime::ms(30000)))
      return {false, QStringLiteral("no finished signal"), {}};
    return {finished[0][0].toBool(), finished[0][1].toString(), finished[0][2].toString()};
  }
};

void PdfToolsMergeTest::mergesPagesAnnotationsAndFontsOnce() {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  const QString a = writeFile(folder, "a.pdf", wordsPdf({"Alpha", "Bravo", "Charlie"}, "Helvetica", 2));
  // A capital suffix is a PDF file all the same.
  const QString b = writeFile(folder, "B.PDF", wordsPdf({"Delta", "Echo"}, "Courier"));
  const QString c = writeFile(folder, "c.jpg", encoded(filled(64, 48, Qt::blue), "JPEG"));
  const QString out = folder.filePath("merged.pdf");
  PdfTools tools;
  const Outcome outcome = run(tools, true, {a, b, c}, out);
  QCOMPARE(outcome.message, QStringLiteral("3개 파일을 합쳤습니다."));
  QVERIFY(outcome.ok);
  QCOMPARE(outcome.outputPath, out);
  QVERIFY(qpdfChecks(out));
  QCOMPARE(qpdfPageCount(out), 6);

  const QString reference = folder.filePath("reference.pdf");
  QVERIFY(!runTool("qpdf", {"--empty", "--pages", a, b, "--", reference}).isNull());
  for (int page = 1; page <= 5; ++page)
    QCOMPARE(pageText(out, page), pageText(reference, page));
  QCOMPARE(pageText(out, 4), QStringLiteral("Delta"));
  QCOMPARE(imageRows(out).size(), 1);
  QCOMPARE(imageRows(out)[0][0], QStringLiteral("6"));

  const QList<QStringList> annotations = pageAnnotations(out);
  QCOMPARE(annotations.size(), 6);
  QCOMPARE(annotations[1], QStringList{"/Square u:kept"});
  for (int page : {0, 2, 3, 4, 5})
    QVERIFY(annotations[page].isEmpty());

  // Three pages share one Helvetica: one copy, not three.
  QStringList fonts = fontNames(out);
  fonts.sort();
  QCOMPARE(fonts, (QStringList{"Courier", "Helvetica"}));
}

void PdfToolsMergeTest::failures_data() {
  QTest::addColumn<bool>("merging");
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("message");
  // Files made in failures(): a.pdf (plain), locked.pdf (AES-256, user
  // password "u"), broken.pdf (not a PDF file), broken.png (not a picture),
  // huge.gif (a GIF header of 9000 x 9000 pixels).
  const QString locked = QStringLiteral("locked.pdf: 암호가 걸린 파일입니다. 먼저 암호를 해제하세요.");
  const QString out = QStringLiteral("out.pdf");
  QTest::newRow("password") << true << QStringList{"a.pdf", "locked.pdf", "absent.pdf"} << out << locked;
  QTest::newRow("damaged file") << true << QStringList{"broken.pdf"} << out << QStringLiteral("broken.pdf: ");
  QTest::newRow("missing file") << true << QStringList{"a.pdf", "absent.pdf"} << out
                                << QStringLiteral("absent.pdf: ");
  QTest::newRow("unreadable picture")
      << false << QStringList{"broken.png"} << out << QStringLiteral("broken.png: 이미지를 읽을 수 없습니다 (");
  // 324 MB of pixels, beyond the reader's allocation limit, which stays: the
  // picture is refused rather than decoded.
  QTest::newRow("picture too large to decode")
      << false << QStringList{"huge.gif"} << out << QStringLiteral("huge.gif: 이미지를 읽을 수 없습니다 (");
  QTest::newRow("missing picture")
      << false << QStringList{"absent.png"} << out << QStringLiteral("absent.png: 이미지를 읽을 수 없습니다 (");
  // The engine's own reason, whatever its words.
  QTest::newRow("save into a missing folder") << true << QStringList{"a.pdf"} << "absent/out.pdf" << QString();
}

void PdfToolsMergeTest::failures() {
  QFETCH(bool, merging);
  QFETCH(QStringList, inputs);
  QFETCH(QString, output);
  QFETCH(QString, message);
  QTemporaryDir dir;
  const QDir folder(dir.path());
  const QString a = writeFile(folder, "a.pdf", wordsPdf({"Alpha"}, "Helvetica"));
  QVERIFY(!runTool("qpdf", {"--encrypt", "u", "o", "256", "--", a, folder.filePath("locked.pdf")}).isNull());
  writeFile(folder, "broken.pdf", "%PDF-1.7\nthis is not a document\n");
  writeFile(folder, "broken.png", "\x89PNG\r\n\x1a\nnot a picture");
  writeFile(folder, "huge.gif", gifOfSize(9000, 9000));
  QStringList paths;
  for (const QString& input : inputs)
    paths << folder.filePath(input);
  const QString out = folder.filePath(output);
  PdfTools tools;
  const Outcome outcome = run(tools, merging, paths, out);
  QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
  QVERIFY(outcome.message.size() > message.size() || message.endsWith(QLatin1Char('.')));
  QVERIFY(!outcome.ok);
  QCOMPARE(outcome.outputPath, out);
  QVERIFY(!QFile::exists(out));
}

void PdfToolsMergeTest::picturesBecomeA4Pages() {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  const QString tall = writeFile(folder, "tall.png", encoded(filled(1000, 1040, Qt::green), "PNG"));
  const QString wide = writeFile(folder, "wide.png", encoded(filled(1060, 1000, Qt::yellow), "PNG"));
  const QByteArray photo = encoded(filled(120, 90, QColor(40, 90, 200)), "JPEG");
  const QString jpeg = writeFile(folder, "photo.jpg", photo);
  const QString turned = writeFile(folder, "turned.jpg", orientedJpeg(6));
  // Pictures the engine refuses are decoded here: with transparency, the
  // pixels keep their alpha as a soft mask.
  QImage clear(30, 20, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  QPainter(&clear).fillRect(0, 0, 15, 20, Qt::red);
  const QString tiff = writeFile(folder, "clear.tiff", encoded(clear, "TIFF"));
  const QString gif = writeFile(folder, "dot.gif", gifOfSize(1, 1));
  const QString out = folder.filePath("pictures.pdf");
  PdfTools tools;
  const Outcome outcome = run(tools, false, {tall, wide, jpeg, turned, tiff, gif}, out);
  QCOMPARE(outcome.message, QStringLiteral("이미지 6장으로 PDF를 만들었습니다."));
  QVERIFY(outcome.ok);
  QCOMPARE(outcome.outputPath, out);
  QVERIFY(qpdfChecks(out));

  // Within 5 % of square stays portrait; the turned photo is shown 40 x 80.
  QCOMPARE(pageSize(out, 1), QStringLiteral("595.28 x 841.89 pts (A4)"));
  QCOMPARE(pageSize(out, 2), QStringLiteral("841.89 x 595.28 pts (A4)"));
  QCOMPARE(pageSize(out, 4), QStringLiteral("595.28 x 841.89 pts (A4)"));

  // page, type, width, height, colour of pdfimages -list.
  QStringList images;
  for (const QStringList& row : imageRows(out))
    images << QStringList(row.mid(0, 1) + row.mid(2, 4)).join(' ');
  QCOMPARE(images, (QStringList{"1 image 1000 1040 rgb", "2 image 1060 1000 rgb", "3 image 120 90 rgb",
                                "4 image 80 40 rgb", "5 image 30 20 rgb", "5 smask 30 20 gray",
                                "6 image 1 1 rgb"}));

  // The JPEG is stored as it came.
  const QString prefix = folder.filePath("image");
  QVERIFY(!runTool("pdfimages", {"-j", "-f", "3", "-l", "3", out, prefix}).isNull());
  QFile extracted(prefix + "-000.jpg");
  QVERIFY(extracted.open(QIODevice::ReadOnly));
  QCOMPARE(md5(extracted.readAll()), md5(photo));

  // The turned photo upright: the red corner at the top right of its box.
  // At 72 ppi the box is 392.6 x 785.2 points from (101.3, 28.35) down.
  QVERIFY(!runTool("pdftoppm", {"-f", "4", "-l", "4", "-r", "72", "-png", "-singlefile", out, prefix}).isNull());
  const QImage page(prefix + ".png");
  QCOMPARE(page.size(), QSize(596, 842));
  const auto red = [&](double x, double y) {
    const QColor c = page.pixelColor(int(x), int(y));
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
  };
  const double left = 101.34, top = 28.35, width = 392.6, height = 785.2;
  QVERIFY(red(left + 0.87 * width, top + 0.12 * height));
  QVERIFY(!red(left + 0.13 * width, top + 0.12 * height));
  QVERIFY(!red(left + 0.87 * width, top + 0.88 * height));
  QVERIFY(!red(left + 0.13 * width, top + 0.88 * height));
}

void PdfToolsMergeTest::everyOrientationShowsUpright() {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  QStringList inputs;
  for (int orientation = 1; orientation <= 8; ++orientation)
    inputs << writeFile(folder, QStringLiteral("o%1.jpg").arg(orientation), orientedJpeg(orientation, Qt::gray));
  const QString out = folder.filePath("oriented.pdf");
  PdfTools tools;
  QVERIFY(run(tools, false, inputs, out).ok);
  const QString prefix = folder.filePath("page");
  QVERIFY(!runTool("pdftoppm", {"-r", "36", "-png", out, prefix}).isNull());
  // Where the stored top-left corner is shown: the corners in reading order.
  enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };
  const Corner expected[8] = {TopLeft, TopRight, BottomRight, BottomLeft, TopLeft, TopRight, BottomRight, BottomLeft};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const QImage page(QStringLiteral("%1-%2.png").arg(prefix).arg(orientation));
    QVERIFY(!page.isNull());
    // The picture's box: every pixel that is not the white paper.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 230)
          box |= QRect(x, y, 1, 1);
    // Turned a quarter (5 to 8) the 80 x 40 picture shows 40 x 80.
    QCOMPARE(box.height() > box.width(), orientation >= 5);
    const QPoint samples[4] = {box.topLeft() + QPoint(box.width() / 10, box.height() / 10),
                               box.topRight() + QPoint(-box.width() / 10, box.height() / 10),
                               box.bottomRight() - QPoint(box.width() / 10, box.height() / 10),
                               box.bottomLeft() + QPoint(box.width() / 10, -box.height() / 10)};
    for (int corner = 0; corner < 4; ++corner) {
      const QColor c = page.pixelColor(samples[corner]);
      const bool red = c.red() > 200 && c.green() < 80;
      QVERIFY2(red == (corner == expected[orientation - 1]),
               qPrintable(QStringLiteral("orientation %1, corner %2").arg(orientation).arg(corner)));
    }
  }
}

void PdfToolsMergeTest::cancelLeavesTheOldFile_data() {
  QTest::addColumn<QString>("status");
  QTest::addColumn<double>("above");
  // While the first of three inputs is copied; while the save writes its
  // objects (the bar reaches the save's share only once every input is in
  // and the last check of the flag before the save is behind, so the save's
  // own progress callback is what sees the cancel).
  QTest::newRow("copying") << QStringLiteral("big.pdf 추가 중") << -1.0;
  QTest::newRow("saving") << QStringLiteral("저장 중") << 0.96;
}

void PdfToolsMergeTest::cancelLeavesTheOldFile() {
  QFETCH(QString, status);
  QFETCH(double, above);
  QTemporaryDir dir;
  const QDir folder(dir.path());
  // Thousands of pages, so that either step outlasts the queued cancel by
  // far; incompressible padding makes the save's writing the long part.
  QStringList words;
  for (int i = 0; i < kBigPages; ++i)
    words << QStringLiteral("Page%1").arg(i);
  const QString big = writeFile(folder, "big.pdf", wordsPdf(words, "Helvetica", 0, kPagePadding));
  const QString out = writeFile(folder, "out.pdf", "the user's earlier file");
  const QByteArray before = fileDigest(out);
  PdfTools tools;
  bool asked = false;
  connect(&tools, &PdfTools::progressChanged, &tools, [&] {
    if (!asked && tools.status() == status && tools.progress() > above) {
      asked = true;
      tools.cancel();
    }
  });
  const Outcome outcome = run(tools, true, QStringList(3, big), out);
  QVERIFY(asked);
  QCOMPARE(outcome.message, QStringLiteral("취소했습니다."));
  QVERIFY(!outcome.ok);
  QVERIFY(outcome.outputPath.isEmpty());
  QCOMPARE(fileDigest(out), before);
  // No temporary file of the stopped save stays beside the target.
  QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{"big.pdf", "out.pdf"}));
}

QTEST_GUILESS_MAIN(PdfToolsMergeTest)
#include "pdf_tools_merge_test.moc"

// Batch processing on the real engine, its outputs read back by qpdf,
// pdftotext, pdftoppm and pdfimages: free names for results of one name,
// refused targets (open in a tab, inputs of the batch), the fallback name
// beside the input, each change (watermark, page numbers, gray), image
// compression, the password, the whole document information removed,
// inputs that are no PDF or locked, and a cancel part-way.

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <vector>

#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

// Pages of 300 x 300 points, each with the text "Page" and a red lower half,
// with every key of the document information and an XMP stream.
QByteArray sourcePdf(int pages) {
  const QByteArray content = "1 0 0 rg 0 0 300 150 re f BT /F1 12 Tf 72 200 Td (Page) Tj ET";
  const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><dc:title>Secret</dc:title></x:xmpmeta>";
  QByteArray kids;
  for (int i = 0; i < pages; ++i)
    kids += QByteArray::number(i + 6) + " 0 R ";
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Metadata /Subtype /XML /Length " + QByteArray::number(xmp.size()) + " >>\nstream\n" + xmp +
          "\nendstream",
      "<< /Title (Secret) /Author (Kim) /Subject (Plans) /Keywords (a b) /Creator (Writer) /Producer (Maker) "
      "/CreationDate (D:20240101000000Z) /ModDate (D:20240102000000Z) /Company (Acme) >>"};
  for (int i = 0; i < pages; ++i)
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 3 0 R /Resources << /Font << "
                   "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
  return pdfFromObjects(objects).replace("/Root 1 0 R", "/Root 1 0 R /Info 5 0 R");
}

// One page of 2 x 2 inches filled by a picture of 1000 x 1000 pixels (500
// per inch); empty on failure.
QString imagePdf(const QString& path) {
  KxDocument* made = nullptr;
  if (kx_doc_new(&made) != KX_OK)
    return {};
  const KxDocumentPtr doc(made);
  const std::vector<uint8_t> pixels(1000 * 1000 * 3, 128);
  const KxObjPtr image(kx_doc_add_image_pixels(doc.get(), 1000, 1000, 3, pixels.data(), 0, 0, 0));
  const KxObjPtr resources(image ? PdfTools::imageResources(doc.get(), image.get(), "Im0") : nullptr);
  const QByteArray content = "q 144 0 0 144 0 0 cm /Im0 Do Q";
  const KxObjPtr page(resources ? kx_doc_new_page(doc.get(), 144, 144, resources.get(),
                                                  reinterpret_cast<const uint8_t*>(content.constData()),
                                                  size_t(content.size()))
                                : nullptr);
  if (!page || kx_doc_insert_page(doc.get(), -1, page.get()) != KX_OK ||
      kx_doc_save(doc.get(), path.toUtf8().constData(), nullptr) != KX_OK)
    return {};
  return path;
}

// A photo of 1200 x 900 pixels over a 300 x 225 point page, stored as
// report generators store it: JPEG behind a text encoding. Empty on failure.
QString photoPdf(const QString& path) {
  QImage photo(1200, 900, QImage::Format_RGB32);
  QRandomGenerator noise(7);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) {
      const int grain = int(noise.bounded(24));
      photo.setPixel(x, y, qRgb(int(100 + 80 * std::sin(x / 37.0)) + grain, int(120 + 70 * std::cos(y / 23.0)) + grain,
                                int(90 + 60 * std::sin((x + y) / 51.0)) + grain));
    }
  }
  QBuffer jpeg;
  jpeg.open(QIODevice::WriteOnly);
  if (!photo.save(&jpeg, "JPEG", 75))
    return {};
  const QByteArray data = jpeg.data().toHex() + '>';
  const QByteArray content = "q 300 0 0 225 0 0 cm /Im0 Do Q";
  const QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 225] /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> "
      ">> >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 1200 /Height 900 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Filter [/ASCIIHexDecode /DCTDecode] /Length " +
          QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream"};
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(pdfFromObjects(objects)) > 0 ? path : QString();
}

QString pdftotext(const QString& path, const QString& password = {}) {
  QStringList arguments;
  if (!password.isEmpty())
    arguments << "-upw" << password;
  return QString::fromUtf8(runTool("pdftotext", arguments << path << "-")).simplified();
}

// Page 1 at 20 dots per inch; null when pdftoppm fails.
QImage firstPageImage(const QString& path, const QString& folder) {
  const QString stem = QDir(folder).filePath("render");
  if (runTool("pdftoppm", {"-r", "20", "-f", "1", "-l", "1", "-singlefile", "-png", path, stem}).isNull())
    return {};
  return QImage(stem + ".png");
}

QList<QUrl> urls(const QStringList& paths) {
  QList<QUrl> list;
  for (const QString& path : paths)
    list.append(QUrl::fromLocalFile(path));
  return list;
}

}  // namespace

class PdfToolsBatchTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("in") && QDir(m_dir->path()).mkpath("out"));
  }

  // Two inputs of one name and a result name already taken: each gets the
  // next free number, and the file that was there stays as it was.
  void resultsOfOneNameGetFreeNames() {
    QVERIFY(QDir(m_dir->path()).mkpath("a") && QDir(m_dir->path()).mkpath("b"));
    const QString a = file("a/x.pdf", sourcePdf(1));
    const QString b = file("b/x.pdf", sourcePdf(2));
    const QString y = file("in/y.pdf", sourcePdf(3));
    const QString taken = file("out/y_처리.pdf", "not a result");
    const QByteArray takenDigest = fileDigest(taken);
    const QVariantList result = run({a, b, y}, {});
    QCOMPARE(result, (QVariantList{true, "3개 파일을 처리했습니다.", path("out")}));
    QCOMPARE(qpdfPageCount(path("out/x_처리.pdf")), 1);
    QCOMPARE(qpdfPageCount(path("out/x_처리 (2).pdf")), 2);
    QCOMPARE(qpdfPageCount(path("out/y_처리 (2).pdf")), 3);
    QCOMPARE(fileDigest(taken), takenDigest);
    QCOMPARE(QDir(path("out")).entryList(QDir::Files).size(), 4);
  }

  // A result that would replace the file a tab shows, or another input of
  // the batch, is not written; the input is listed by its name.
  void refusedTargetsAreListed() {
    const QString z = file("in/z.pdf", sourcePdf(1));
    const QString w = file("in/w.pdf", sourcePdf(1));
    const QString wResult = file("in/w_처리.pdf", sourcePdf(2));
    const QString shown = file("in/z_처리.pdf", sourcePdf(3));
    const QByteArray shownDigest = fileDigest(shown);
    const QByteArray wResultDigest = fileDigest(wResult);
    EditorDocument tab;
    QCOMPARE(tab.open(shown, {}), PdfDocument::Opened);
    registerDocument(&tab);
    const QVariantList result = run({z, w, wResult}, {}, path("in"));
    removeDocument(tab.docId());
    QCOMPARE(result, (QVariantList{true, "1개 파일을 처리했습니다. 처리하지 못한 파일: z.pdf, w.pdf", path("in")}));
    QCOMPARE(fileDigest(shown), shownDigest);
    QCOMPARE(fileDigest(wResult), wResultDigest);
    QCOMPARE(qpdfPageCount(path("in/w_처리_처리.pdf")), 2);
    QCOMPARE(QDir(path("in")).entryList(QDir::Files).size(), 5);
  }

  // An empty suffix beside the input would name the input itself.
  void emptySuffixBesideTheInputTakesTheDefault() {
    const QString e = file("in/e.pdf", sourcePdf(2));
    const QByteArray digest = fileDigest(e);
    const QVariantList result = run({e}, {{"suffix", QString()}}, path("in"));
    QCOMPARE(result, (QVariantList{true, "1개 파일을 처리했습니다.", path("in")}));
    QCOMPARE(fileDigest(e), digest);
    QCOMPARE(qpdfPageCount(path("in/e_처리.pdf")), 2);
  }

  void unprocessedInputsAreListed_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantList>("result");
    QTest::newRow("picture and locked file among good ones")
        << QStringList{"photo.jpg", "good.pdf", "locked.pdf"}
        << QVariantList{true, "1개 파일을 처리했습니다. 처리하지 못한 파일: photo.jpg, locked.pdf (암호)"};
    QTest::newRow("every input fails") << QStringList{"photo.jpg", "missing.pdf", "broken.pdf"}
                                       << QVariantList{false,
                                                       "0개 파일을 처리했습니다. 처리하지 못한 파일: photo.jpg, "
                                                       "missing.pdf, broken.pdf"};
  }

  void unprocessedInputsAreListed() {
    QFETCH(QStringList, names);
    QFETCH(QVariantList, result);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path("in/photo.jpg")));
    const QString good = file("in/good.pdf", sourcePdf(1));
    QVERIFY(!runTool("qpdf", {"--encrypt", "u", "o", "256", "--", good, path("in/locked.pdf")}).isNull());
    file("in/broken.pdf", "%PDF-1.7\nnothing else");
    QStringList inputs;
    for (const QString& name : names)
      inputs << path("in/" + name);
    QCOMPARE(run(inputs, {}), result << path("out"));
    const QStringList written = QDir(path("out")).entryList(QDir::Files);
    QCOMPARE(written, result.first().toBool() ? QStringList{"good_처리.pdf"} : QStringList());
  }

  // Each change as the reference tools see it, beside a watermark of spaces
  // that adds nothing. `added` is text the change adds; none: the text
  // stays the input's.
  void changes_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("gray");
    QTest::newRow("nothing") << QVariantMap{} << QString() << false;
    QTest::newRow("watermark") << QVariantMap{{"watermark", " DRAFT "}} << "DRAFT" << false;
    QTest::newRow("watermark of spaces") << QVariantMap{{"watermark", "   "}} << QString() << false;
    QTest::newRow("page numbers") << QVariantMap{{"pageNumbers", true}} << "2 / 2" << false;
    QTest::newRow("gray") << QVariantMap{{"grayscale", true}} << QString() << true;
  }

  void changes() {
    QFETCH(QVariantMap, options);
    QFETCH(QString, added);
    QFETCH(bool, gray);
    const QString input = file("in/c.pdf", sourcePdf(2));
    QCOMPARE(run({input}, options).value(0).toBool(), true);
    const QString output = path("out/c_처리.pdf");
    const QString outputText = pdftotext(output);
    if (added.isEmpty())
      QCOMPARE(outputText, pdftotext(input));
    else
      QVERIFY2(QString(outputText).remove(' ').contains(QString(added).remove(' ')), qPrintable(outputText));
    const QImage image = firstPageImage(output, m_dir->path());
    QVERIFY(!image.isNull());
    const QColor lower = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    QCOMPARE(lower.red() == lower.green() && lower.green() == lower.blue(), gray);
  }

  // Images are resampled towards 150 per inch only when asked (the engine
  // keeps at least that many).
  void compress_data() {
    QTest::addColumn<bool>("compress");
    QTest::addColumn<int>("lowestPpi");
    QTest::addColumn<int>("highestPpi");
    QTest::newRow("kept") << false << 500 << 500;
    QTest::newRow("compressed") << true << 150 << 299;
  }

  void compress() {
    QFETCH(bool, compress);
    QFETCH(int, lowestPpi);
    QFETCH(int, highestPpi);
    const QString input = imagePdf(path("in/i.pdf"));
    QVERIFY(!input.isEmpty());
    QCOMPARE(run({input}, {{"compress", compress}}).value(0).toBool(), true);
    const QList<QStringList> rows = imageRows(path("out/i_처리.pdf"));
    QCOMPARE(rows.size(), 1);
    const int ppi = rows.first().value(12).toInt();
    QVERIFY2(ppi >= lowestPpi && ppi <= highestPpi, qPrintable(rows.first().join(' ')));
  }

  // Reducing the size (with or without gray) makes a photo's file smaller
  // than it was, a JPEG behind a text encoding too: its gray copy stays JPEG.
  void photosStaySmall_data() {
    QTest::addColumn<bool>("compress");
    QTest::addColumn<bool>("gray");
    QTest::newRow("smaller") << true << false;
    QTest::newRow("smaller and gray") << true << true;
    QTest::newRow("gray") << false << true;
  }

  void photosStaySmall() {
    QFETCH(bool, compress);
    QFETCH(bool, gray);
    const QString input = photoPdf(path("in/photo.pdf"));
    QVERIFY(!input.isEmpty());
    QCOMPARE(run({input}, {{"compress", compress}, {"grayscale", gray}}).value(0).toBool(), true);
    const QString output = path("out/photo_처리.pdf");
    const QList<QStringList> rows = imageRows(output);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(8), QStringLiteral("jpeg"));
    QCOMPARE(rows.first().value(5), gray ? QStringLiteral("gray") : QStringLiteral("rgb"));
    const qint64 before = QFileInfo(input).size();
    const qint64 after = QFileInfo(output).size();
    QVERIFY2(after < (compress ? before / 2 : before), qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
  }

  void passwordEncryptsTheResult() {
    const QString input = file("in/p.pdf", sourcePdf(2));
    QCOMPARE(run({input}, {{"password", "pw"}}).value(0).toBool(), true);
    const QString output = path("out/p_처리.pdf");
    const QString shown = QString::fromUtf8(runTool("qpdf", {"--show-encryption", "--password=pw", output}));
    QVERIFY2(shown.contains("User password = pw"), qPrintable(shown));
    QVERIFY(!qpdfChecks(output));
    QVERIFY(qpdfChecks(output, "pw"));
    QCOMPARE(pdftotext(output, "pw"), pdftotext(input));
  }

  // Every key of the document information and the XMP stream go; without
  // the option they stay, so the reading below does see them.
  void removeMetadata_data() {
    QTest::addColumn<bool>("remove");
    QTest::newRow("kept") << false;
    QTest::newRow("removed") << true;
  }

  void removeMetadata() {
    QFETCH(bool, remove);
    const QString input = file("in/m.pdf", sourcePdf(1));
    QCOMPARE(run({input}, {{"removeMetadata", remove}}).value(0).toBool(), true);
    const QByteArray json = runTool("qpdf", {"--json", path("out/m_처리.pdf")});
    QVERIFY(!json.isEmpty());
    for (const char* key : {"\"/Info\"", "\"/Title\"", "\"/Author\"", "\"/Subject\"", "\"/Keywords\"", "\"/Creator\"",
                            "\"/Producer\"", "\"/CreationDate\"", "\"/ModDate\"", "\"/Company\"", "\"/Metadata\""})
      QVERIFY2(json.contains(key) != remove, key);
    QCOMPARE(pdftotext(path("out/m_처리.pdf")), "Page");
  }

  // Cancelled while the third file is under way: the two before it are
  // written, nothing of the rest.
  void cancelAfterTwoOfFive() {
    QStringList inputs;
    for (int i = 1; i <= 5; ++i)
      inputs << file(QStringLiteral("in/f%1.pdf").arg(i), sourcePdf(40));
    PdfTools tools;
    connect(&tools, &PdfTools::progressChanged, this, [&tools] {
      if (tools.status() == "f3.pdf")
        tools.cancel();
    });
    const QVariantList result = run(tools, inputs, {{"watermark", "DRAFT"}, {"pageNumbers", true}}, path("out"));
    QCOMPARE(result, (QVariantList{false, "취소했습니다. (2개 완료)", QString()}));
    QCOMPARE(QDir(path("out")).entryList(QDir::Files), (QStringList{"f1_처리.pdf", "f2_처리.pdf"}));
  }

private:
  QString path(const QString& relative) const { return QDir(m_dir->path()).filePath(relative); }

  QString file(const QString& relative, const QByteArray& bytes) const {
    const QString written = writeFile(QDir(m_dir->path()), relative, bytes);
    if (written.isEmpty())
      qFatal("cannot write %s", qPrintable(relative));
    return written;
  }

  // The batch's one finished (ok, message, output path); empty when it
  // never came.
  QVariantList run(PdfTools& tools, const QStringList& inputs, const QVariantMap& options, const QString& out) {
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.batchProcess(urls(inputs), options, QUrl::fromLocalFile(out));
    if (!tools.busy() || tools.status() != "일괄 처리 중" || !finished.wait(TestTime::ms(60000)) ||
        finished.count() != 1)
      return {};
    return finished.first();
  }

  QVariantList run(const QStringList& inputs, const QVariantMap& options, const QString& out = {}) {
    PdfTools tools;
    return run(tools, inputs, options, out.isEmpty() ? path("out") : out);
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PdfToolsBatchTest)
#include "pdf_tools_batch_test.moc"

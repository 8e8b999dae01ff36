// Document information, against pdfinfo and qpdf.

#include <QTemporaryDir>
#include <QtTest>

#include "document/pdf_document.h"
#include "pdf_fixture.h"

// Checks what PdfDocument::metadata() returns after open() and what setMetadata() changes in it.
// Expected values come from external tools, from small PDFs built in memory, or from the data
// rows. QtTest pairs a slot with the `_data` slot of the same name and runs it once per row.
// init() runs before each of those runs, so the files a test writes go into a fresh temporary
// folder that no other row shares.
class PdfDocumentMetadataTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void titleAsPdfinfoReadsIt_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("word export") << "pdfminer/font-size-test.pdf";
    QTest::newRow("form") << "pdf-lib/with_xfa_fields.pdf";
    QTest::newRow("junk after header") << "pdf-lib/stuff_following_header.pdf";
    QTest::newRow("interactive form") << "pdf-lib/sample_form.pdf";
    QTest::newRow("jpeg 2000 image") << "openpreserve/pdfCabinetOfHorrors/balloon_a1b_jp2k.pdf";
  }

  void titleAsPdfinfoReadsIt() {
    QFETCH(QString, file);
    const QString path = corpusFile(file);
    // UTF-8 output is requested because the title is decoded with fromUtf8 below; another encoding
    // would garble non-ASCII titles.
    const QByteArray info = runTool("pdfinfo", {"-enc", "UTF-8", path});
    QString title;
    for (const QByteArray& line : info.split('\n'))
      if (line.startsWith("Title:"))
        title = QString::fromUtf8(line.mid(6)).trimmed();
    // Stops here when pdfinfo gave no title, since the comparison below would otherwise pass with
    // both sides empty.
    QVERIFY(!title.isEmpty());
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QVariantMap map = doc.metadata();
    QCOMPARE(map.value("title").toString().trimmed(), title);
    QCOMPARE(map.value("encryption").toString(), QString());  // the engine's "None"
    QCOMPARE(map.value("pages").toInt(), doc.pageCount());
    QCOMPARE(map.value("fileSize").toLongLong(), QFileInfo(path).size());
    QCOMPARE(map.value("path").toString(), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    QVERIFY(map.value("format").toString().startsWith("PDF 1."));
  }

  void pageSizeInMillimetres_data() {
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::addColumn<QString>("text");
    QTest::newRow("A4") << QByteArray("0 0 595.28 841.89") << "210 × 297 mm";
    // Points become millimetres as pt / 72 * 25.4, rounded to whole numbers: 612 gives 215.9,
    // shown as 216, and 792 gives 279.4, shown as 279.
    QTest::newRow("letter") << QByteArray("0 0 612 792") << "216 × 279 mm";
    QTest::newRow("A4 landscape") << QByteArray("0 0 841.89 595.28") << "297 × 210 mm";
  }

  void pageSizeInMillimetres() {
    QFETCH(QByteArray, mediaBox);
    QFETCH(QString, text);
    PdfDocument doc;
    // The second page has a different size, about 35 × 35 mm, so the expected text can only come
    // from the first page.
    QCOMPARE(doc.open(fixture("size.pdf", pdfWithPages({mediaBox, "0 0 100 100"})), {}), PdfDocument::Opened);
    QCOMPARE(doc.metadata().value("pageSize").toString(), text);
  }

  void noDocumentNoMetadata() {
    PdfDocument doc;
    QVERIFY(doc.metadata().isEmpty());
  }

  void encryptionNamed() {
    const QString plain = fixture("plain.pdf", pdfWithPages({"0 0 595 842"}));
    const QString locked = QDir(m_dir->path()).filePath("locked.pdf");
    // "u" is the user password, "o" the owner password and 256 the key length in bits, which qpdf
    // encrypts with AES.
    QVERIFY(!runTool("qpdf", {"--encrypt", "u", "o", "256", "--", plain, locked}).isNull());
    PdfDocument doc;
    QCOMPARE(doc.open(locked, "u"), PdfDocument::Opened);
    QVERIFY(doc.metadata().value("encryption").toString().contains("AES"));
  }

  // Only the four writable keys are written, in one undo step; an empty map
  // still marks the document changed (the dialog's confirmation).
  void setMetadata_data() {
    // `values` is the map passed in; `title` and `author` are what metadata() must show
    // afterwards. A key missing from the map keeps its old value, as "title only" shows with the
    // author.
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::newRow("title only") << QVariantMap{{"title", "X"}} << "X" << "Original author";
    QTest::newRow("all four") << QVariantMap{{"title", "T"}, {"author", "작성자"}, {"subject", "S"}, {"keywords", "K"}}
                              << "T" << "작성자";
    QTest::newRow("read-only keys ignored") << QVariantMap{{"producer", "P"}, {"creator", "C"}} << "Original"
                                            << "Original author";
    QTest::newRow("empty map") << QVariantMap{} << "Original" << "Original author";
  }

  void setMetadata() {
    QFETCH(QVariantMap, values);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QByteArray bytes = pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
                                       "<< /Title (Original) /Author (Original author) /Producer (Maker) >>"});
    // A reader finds the information dictionary through /Info next to /Root, so object 4 has to be
    // linked there. The Producer check before the edit proves that the link took effect.
    bytes.replace("/Root 1 0 R", "/Root 1 0 R /Info 4 0 R");
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("info.pdf", bytes), {}), PdfDocument::Opened);
    QCOMPARE(doc.metadata().value("producer").toString(), QStringLiteral("Maker"));
    // Created after open(), so that only signals from setMetadata() are counted.
    QSignalSpy modified(&doc, &PdfDocument::modifiedChanged);
    QVERIFY(doc.setMetadata(values));
    QCOMPARE(modified.count(), 1);
    QVERIFY(doc.modified());
    const QVariantMap map = doc.metadata();
    QCOMPARE(map.value("title").toString(), title);
    QCOMPARE(map.value("author").toString(), author);
    QCOMPARE(map.value("producer").toString(), QStringLiteral("Maker"));
    QCOMPARE(doc.lastError(), QString());
    // Undo is checked for the "title only" and "all four" rows; the empty map and the read-only
    // keys skip it.
    if (!values.isEmpty() && !values.contains("producer")) {
      QCOMPARE(doc.undoLabel(), QStringLiteral("문서 정보 변경"));
      doc.undo();
      // One undo must use up the history even when four keys were written.
      QVERIFY(!doc.canUndo());
      QCOMPARE(doc.metadata().value("title").toString(), QStringLiteral("Original"));
    }
  }

  // A file changed on disk under the document: the dictionary can no longer
  // be read, nothing changes and lastError says why.
  void setMetadataOnAChangedFile() {
    const QString path = fixture("far.pdf", pdfWithDistantInfo());
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    // Same folder and name as the fixture, so this overwrites the file that the document still has
    // open.
    writeFile(QDir(m_dir->path()), "far.pdf", "%PDF-1.7 something else entirely");
    QSignalSpy modified(&doc, &PdfDocument::modifiedChanged);
    QVERIFY(!doc.setMetadata({{"title", ""}, {"author", ""}, {"subject", ""}, {"keywords", ""}}));
    QVERIFY2(doc.lastError().contains("the file changed on disk"), qPrintable(doc.lastError()));
    QCOMPARE(modified.count(), 0);
    QVERIFY(!doc.modified());
    QVERIFY(!doc.canUndo());
  }

private:
  QString fixture(const QString& name, const QByteArray& bytes) {
    return writeFile(QDir(m_dir->path()), name, bytes);
  }

  // Replacing the pointer in init() deletes the previous folder with its files. The documents are
  // local to the tests, so they are gone by then.
  std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(PdfDocumentMetadataTest)
#include "pdf_document_metadata_test.moc"

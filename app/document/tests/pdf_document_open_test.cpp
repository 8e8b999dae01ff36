// Opening files into a document: what is refused and with which message,
// passwords, damaged files, and reloading after a save.

#include <QTemporaryDir>
#include <QtTest>

#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

const QString kNotFound = QStringLiteral("파일을 찾을 수 없습니다. 옮겨졌거나 지워졌을 수 있습니다.");
const QString kEmpty = QStringLiteral(
    "파일 내용이 비어 있습니다(0바이트). 저장이 끝나지 않았거나 내려받기가 중간에 끊긴 파일입니다. 원본을 다시 "
    "받거나 다시 저장해 주세요.");
const QString kUnreadable = QStringLiteral("파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽을 권한이 없습니다.");
const QString kHtml = QStringLiteral("PDF가 아니라 웹페이지(HTML) 파일입니다. 내려받기가 제대로 되지 않았을 수 있습니다.");
const QString kNotPdf = QStringLiteral("PDF 파일이 아닙니다. 파일 형식을 확인해 주세요.");
const QString kRetired = QStringLiteral("이 형식은 더 이상 지원하지 않습니다 (EPUB·XPS·FB2)");
const QString kDamaged = QStringLiteral("파일이 심하게 손상되어 열 수 없습니다.\n(");
const QString kNoPage = QStringLiteral(
    "파일이 손상되어 읽을 수 있는 페이지가 없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 있습니다.");
const QString kNoPages = QStringLiteral("문서에 페이지가 하나도 없습니다.");
const QString kNoImage = QStringLiteral("이미지를 열 수 없습니다.");
const QString kNoArchive = QStringLiteral("압축 파일에서 그림을 찾지 못했습니다.");

}  // namespace

class PdfDocumentOpenTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void refusedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // null: no file; "<folder>": a folder
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "gone.pdf" << QByteArray() << kNotFound;
    QTest::newRow("0 bytes") << "a.pdf" << QByteArray("") << kEmpty;
    // A folder cannot be read as a file even by root, unlike a chmod 000 file.
    QTest::newRow("folder named x.pdf") << "x.pdf" << QByteArray("<folder>") << kUnreadable;
    QTest::newRow("web page") << "scan.pdf" << QByteArray("<!DOCTYPE html>\n<html><body>Sign in</body></html>") << kHtml;
    QTest::newRow("html tag late") << "f.pdf" << QByteArray(900, ' ') + "<HTML>" << kHtml;
    QTest::newRow("text") << "notes.txt" << QByteArray("just some words\n") << kNotPdf;
    QTest::newRow("svg") << "logo.svg" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << kNotPdf;
    // "%PDF" after the first 1024 bytes does not count.
    QTest::newRow("%PDF at 1024") << "late.pdf" << QByteArray(1024, 'x') + pdfWithPages({"0 0 200 200"}) << kNotPdf;
    // Refused by name: the file is never looked at.
    QTest::newRow("missing book.EPUB") << "book.EPUB" << QByteArray() << kRetired;
    QTest::newRow("xps") << "doc.xps" << QByteArray("%PDF-1.7") << kRetired;
    // Pictures and archives by name: never read as PDF files.
    QTest::newRow("picture cut off") << "photo.PNG" << QByteArray("\x89PNG") << kNoImage;
    QTest::newRow("missing archive") << "pages.cbz" << QByteArray() << kNoArchive;
  }

  void refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QDir dir(m_dir->path());
    if (bytes == "<folder>")
      QVERIFY(dir.mkdir(name));
    else if (!bytes.isNull())
      QVERIFY(!writeFile(dir, name, bytes).isEmpty());
    PdfDocument doc;
    QSignalSpy described(&doc, &PdfDocument::fileChanged);
    QString reason;
    QCOMPARE(doc.open(dir.filePath(name), {}, &reason), PdfDocument::OpenFailed);
    QCOMPARE(reason, message);
    QCOMPARE(doc.pageCount(), 0);
    QVERIFY(!doc.isPdf());
    QCOMPARE(described.count(), 0);
  }

  void opensWhatStartsWithPdf_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray threePages = pdfWithPages({"0 0 595 842", "0 0 612 792", "0 0 300 300"});
    QTest::newRow("%PDF at byte 700") << "junk.pdf" << QByteArray(700, '#') + threePages;
    QTest::newRow("upper-case suffix") << "report.PDF" << threePages;
    QTest::newRow("no suffix") << "download" << threePages;
    QTest::newRow("svg that is a PDF") << "file.svg" << threePages;
  }

  void opensWhatStartsWithPdf() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(QDir(m_dir->path()), name, bytes);
    PdfDocument doc;
    QString reason;
    QCOMPARE(doc.open(path, {}, &reason), PdfDocument::Opened);
    QVERIFY(reason.isEmpty());
    QCOMPARE(doc.pageCount(), qpdfPageCount(path));
    QVERIFY(doc.isPdf());
    QCOMPARE(doc.filePath(), path);
    QCOMPARE(doc.fileName(), name);
    QCOMPARE(doc.fileSize(), qlonglong(bytes.size()));
    QVERIFY(!doc.modified());
  }

  void passwords_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");
    QTest::newRow("none") << "" << int(PdfDocument::PasswordNeeded);
    QTest::newRow("wrong") << "x" << int(PdfDocument::PasswordNeeded);
    QTest::newRow("user") << "u" << int(PdfDocument::Opened);
    QTest::newRow("owner") << "o" << int(PdfDocument::Opened);
  }

  void passwords() {
    QFETCH(QString, password);
    QFETCH(int, result);
    const QDir dir(m_dir->path());
    const QString plain = writeFile(dir, "plain.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    const QString locked = dir.filePath("locked.pdf");
    QVERIFY(!runTool("qpdf", {"--encrypt", "u", "o", "256", "--", plain, locked}).isNull());
    PdfDocument doc;
    QString reason;
    QCOMPARE(doc.open(locked, password, &reason), result);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));  // asking again is no failure
    QCOMPARE(doc.encrypted(), result == PdfDocument::Opened);
    QCOMPARE(doc.pageCount(), result == PdfDocument::Opened ? 2 : 0);
  }

  // Repair leaves a document of some kind from almost any bytes; one whose
  // pages are all stand-ins for what could not be read is refused, one with
  // a page to show opens.
  void noReadablePage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pages");  // 0: refused
    QTest::addColumn<QString>("message");
    const QByteArray whole = pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"});
    QTest::newRow("cut before the first page object") << truncatedPdf() << 0 << kNoPage;
    QTest::newRow("cut before the page tree") << whole.left(whole.indexOf("2 0 obj")) << 0 << kNoPage;
    // "<< /Type /Pa": a dictionary without kids, which the tree's walk takes
    // for a page.
    QTest::newRow("cut inside the page tree") << whole.left(whole.indexOf("2 0 obj") + 20) << 0 << kNoPage;
    QTest::newRow("kids that are not there")
        << pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"})
        << 0 << kNoPage;
    QTest::newRow("a count the kids do not hold")
        << pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 3 >>"}) << 0
        << kNoPages;
    // Sound, but nothing to show (as evince and pdfinfo say).
    QTest::newRow("no pages at all")
        << pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}) << 0
        << kNoPages;
    QTest::newRow("cut after the first page") << whole.left(whole.indexOf("5 0 obj")) << 3 << QString();
    QTest::newRow("a page written inside the kids")
        << pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [<< /Type /Page /MediaBox [0 0 200 200] >>] /Count 1 >>"})
        << 1 << QString();
    QTest::newRow("a page without /Type")
        << pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Parent 2 0 R /MediaBox [0 0 200 200] >>"})
        << 1 << QString();
  }

  void noReadablePage() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, pages);
    QFETCH(QString, message);
    const QString path = writeFile(QDir(m_dir->path()), "cut.pdf", bytes);
    PdfDocument doc;
    QSignalSpy described(&doc, &PdfDocument::fileChanged);
    QString reason;
    const int result = doc.open(path, {}, &reason);
    QCOMPARE(doc.pageCount(), pages);
    if (pages > 0) {
      QCOMPARE(result, int(PdfDocument::Opened));
      QVERIFY2(reason.isEmpty(), qPrintable(reason));
      return;
    }
    QCOMPARE(result, int(PdfDocument::OpenFailed));
    QCOMPARE(reason, message);
    QVERIFY(!doc.isPdf());
    QCOMPARE(described.count(), 0);
  }

  // Damaged files from the corpus open with the page count qpdf reads, or
  // give the damaged message with the engine's reason or the one for no
  // readable page; none crashes (ASan).
  void damagedCorpusFiles_data() {
    QTest::addColumn<QString>("path");
    QFile manifest(corpusFile("MANIFEST.tsv"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    int rows = 0;
    while (!manifest.atEnd() && rows < 14) {
      const QList<QByteArray> fields = manifest.readLine().split('\t');
      if (fields.size() < 6 || !fields[5].split(' ').contains("damaged") || fields[1].toLongLong() > 4'000'000)
        continue;
      QTest::newRow(fields[0].constData()) << corpusFile(QString::fromUtf8(fields[0]));
      ++rows;
    }
  }

  void damagedCorpusFiles() {
    QFETCH(QString, path);
    PdfDocument doc;
    QString reason;
    const int result = doc.open(path, {}, &reason);
    if (result == PdfDocument::OpenFailed) {
      QVERIFY2(reason == kNoPage || reason == kNoPages ||
                   (reason.startsWith(kDamaged) && reason.endsWith(')') && reason.size() > kDamaged.size() + 1),
               qPrintable(reason));
      return;
    }
    QCOMPARE(result, int(PdfDocument::Opened));
    const int reference = qpdfPageCount(path);
    // Where qpdf (like poppler) finds no page through a broken page tree,
    // the engine may still find the page objects themselves.
    if (reference > 0)
      QCOMPARE(doc.pageCount(), reference);
    QCOMPARE(doc.pageSizes().size(), doc.pageCount());
  }

  // A reload that the engine refuses keeps the document as it was and says
  // why, instead of closing it and leaving an empty tab behind.
  void failedReloadKeepsTheDocument() {
    const QDir dir(m_dir->path());
    const QByteArray bytes = pdfWithPages({"0 0 595 842", "0 0 612 792", "0 0 300 300"});
    const QString original = writeFile(dir, "a.pdf", bytes);
    // Cut off after the header, before any whole object: nothing to repair.
    const QString truncated = writeFile(dir, "b.pdf", bytes.left(14));
    PdfDocument doc;
    QCOMPARE(doc.open(original, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "kept"}}));
    QSignalSpy described(&doc, &PdfDocument::fileChanged);
    QString reason;
    QVERIFY(!doc.reload(truncated, &reason));
    QCOMPARE(reason, QStringLiteral("syntax error: no objects found: not a PDF file"));
    QCOMPARE(described.count(), 0);
    QCOMPARE(doc.filePath(), original);
    QCOMPARE(doc.pageCount(), 3);
    QVERIFY(doc.modified());
    QCOMPARE(doc.metadata().value("title").toString(), QStringLiteral("kept"));
    QVERIFY(doc.canUndo());
  }

  void reloadDescribesTheNewFile_data() {
    QTest::addColumn<bool>("samePath");
    QTest::newRow("saved as another file") << false;
    QTest::newRow("saved over its own file, named through ..") << true;
  }

  void reloadDescribesTheNewFile() {
    QFETCH(bool, samePath);
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("sub"));
    const QString original = writeFile(dir, "a.pdf", pdfWithPages({"0 0 595 842"}));
    const QString other = writeFile(dir, "c.pdf", pdfWithPages({"0 0 200 200", "0 0 200 200"}));
    PdfDocument doc;
    QCOMPARE(doc.open(original, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "edited"}}));
    const QString target = samePath ? dir.filePath("sub/../a.pdf") : other;
    QSignalSpy described(&doc, &PdfDocument::fileChanged);
    QVERIFY(doc.reload(target));
    QCOMPARE(described.count(), 1);
    QVERIFY(!doc.modified());
    // The same file is not read again (the engine did so when it saved).
    QCOMPARE(doc.pageCount(), samePath ? 1 : 2);
    QCOMPARE(doc.metadata().value("title").toString(), samePath ? QStringLiteral("edited") : QString());
    QCOMPARE(doc.fileName(), samePath ? QStringLiteral("a.pdf") : QStringLiteral("c.pdf"));
  }

  void recoveredCopyShowsTheDocument() {
    const QDir dir(m_dir->path());
    const QString document = writeFile(dir, "a.pdf", pdfWithPages({"0 0 595 842"}));
    const QString copy = writeFile(dir, "a.autosave", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    PdfDocument doc;
    QCOMPARE(doc.openRecovered(copy, document, {}), PdfDocument::Opened);
    QCOMPARE(doc.filePath(), document);
    QVERIFY(doc.modified());
    QVERIFY(doc.isPdf());
    QCOMPARE(doc.pageCount(), 2);
    QString reason;
    QCOMPARE(doc.openRecovered(dir.filePath("gone"), document, {}, &reason), PdfDocument::OpenFailed);
    QCOMPARE(reason, QStringLiteral("복구 파일을 읽을 수 없습니다."));
  }

private:
  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PdfDocumentOpenTest)
#include "pdf_document_open_test.moc"

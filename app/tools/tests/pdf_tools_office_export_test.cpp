// The Office, print and archive exports of PdfTools on the real engine: the
// deck's slide pictures read back from the archive by python, the workbook
// job, the print copy against pdffonts and pdftoppm, and the PDF/A copy
// against the engine's PDF/A checker, with their refusals and cancels.

#include <QMutexLocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "base/engine_setup.h"
#include "document/edit_scope.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "recognition/tests/scan_fixture.h"
#include "tests/reference_pixels.h"
#include "tools/pdf_tools.h"
#include "tools/tests/finished_job.h"
#include "writers/tests/office_readback.h"

namespace {

// One page per media box, each filled blue, a line of Helvetica on it.
QByteArray bluePagesPdf(const QList<QSize>& sizes) {
  // Object numbers follow from the position in the list: 1 catalog, 2 page tree, 3 font, then a
  // page and its content stream in turn. Page i is 4 + 2i and its stream 5 + 2i, so two pages give
  // Kids "4 0 R 6 0 R" with streams 5 and 7.
  QByteArray kids;
  for (qsizetype i = 0; i < sizes.size(); ++i)
    kids += QByteArray::number(4 + 2 * i) + " 0 R ";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(sizes.size()) + " >>",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (qsizetype i = 0; i < sizes.size(); ++i) {
    const QByteArray w = QByteArray::number(sizes[i].width());
    const QByteArray h = QByteArray::number(sizes[i].height());
    // The fill covers the whole media box, so a pixel that isn't blue in a slide picture is either
    // the white text near the lower left corner or a bar added by the export.
    const QByteArray ops = "0 0 1 rg 0 0 " + w + ' ' + h + " re f 1 1 1 rg BT /F1 24 Tf 30 30 Td (Slide " +
                           QByteArray::number(i + 1) + ") Tj ET";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + ' ' + h + "] /Contents " +
                   QByteArray::number(5 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
  }
  return pdfFromObjects(objects);
}

// A page of text in two fonts and a filled free-text comment: what the
// print copy must draw without fonts.
QByteArray printPdf() {
  // The second Td moves relative to the start of the first line, so the Courier line sits at (50,
  // 660). The red rectangle gives the comparison a flat area beside the text.
  const QByteArray ops =
      "BT /F1 28 Tf 50 700 Td (Print copy without fonts) Tj 0 -40 Td /F2 20 Tf "
      "(Courier line 0123456789) Tj ET 0.8 0.1 0.1 rg 50 400 200 100 re f";
  // The form is 150 x 40, the same size as the annotation's Rect (300..450 by 200..240), so it is
  // drawn unscaled.
  const QByteArray appearance = "0 0.5 0 rg 0 0 150 40 re f";
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
       "/F2 6 0 R >> >> /Annots [7 0 R] >>",
       "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
       "<< /Type /Annot /Subtype /Square /Rect [300 200 450 240] /AP << /N 8 0 R >> >>",
       "<< /Type /XObject /Subtype /Form /BBox [0 0 150 40] /Length " + QByteArray::number(appearance.size()) +
           " >>\nstream\n" + appearance + "\nendstream"});
}

// A ruled table of three columns and four rows with a word in each cell.
QByteArray tablePdf() {
  QByteArray ops = "0 0 0 RG 1 w ";
  // Columns are ruled at x = 72, 192, 312 and 432, rows at y = 700, 670, 640, 610 and 580. Four
  // rows need five lines and three columns need four, hence the <= in both loops.
  const int left = 72, top = 700, cellW = 120, cellH = 30;
  for (int r = 0; r <= 4; ++r)
    ops += QByteArray::number(left) + ' ' + QByteArray::number(top - r * cellH) + " m " +
           QByteArray::number(left + 3 * cellW) + ' ' + QByteArray::number(top - r * cellH) + " l S ";
  for (int c = 0; c <= 3; ++c)
    ops += QByteArray::number(left + c * cellW) + ' ' + QByteArray::number(top) + " m " +
           QByteArray::number(left + c * cellW) + ' ' + QByteArray::number(top - 4 * cellH) + " l S ";
  // The figures differ in form on purpose of coverage: a thousands separator, a percentage, a
  // negative number and a decimal stand beside plain integers.
  const QList<QByteArrayList> cells{
      {"Name", "Count", "Share"}, {"apples", "1,234", "12%"}, {"pears", "-5", "3.5"}, {"plums", "7", "8"}};
  // A word starts 6 points inside its cell with its baseline 20 below the cell's top, clear of the
  // rules. "apples" (r = 1, c = 0) lands at (78, 650), between the lines at 670 and 640.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      ops += "BT /F1 12 Tf " + QByteArray::number(left + c * cellW + 6) + ' ' +
             QByteArray::number(top - r * cellH - 20) + " Td (" + cells[r][c] + ") Tj ET ";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                         "/Resources << /Font << /F1 5 0 R >> >> >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// The attachment hangs from the catalog's name tree: EmbeddedFiles leads to file specification 6,
// which leads to stream 7 with the five bytes "hello". PDF/A-2 admits embedded files only if they
// are PDF/A themselves, so a text file can't stay in a conforming copy.
QByteArray attachmentPdf() {
  const QByteArray ops = "BT /F1 18 Tf 72 720 Td (With an attachment) Tj ET";
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(notes.txt) 6 0 R] >> "
       ">> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
       "/Resources << /Font << /F1 5 0 R >> >> >>",
       "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       "<< /Type /Filespec /F (notes.txt) /UF (notes.txt) /EF << /F 7 0 R >> >>",
       "<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream"});
}

// Hidden files are listed too, so a leftover temporary file with a dot name would also fail the
// cancel tests. Sorting by name gives the list a fixed order for comparison.
QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// With no output name pdftoppm writes the picture to its standard output as PPM. Only page 1 is
// drawn; at 72 dpi one point becomes one pixel.
QImage pdftoppmPage(const QString& pdf, int dpi) {
  return readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-f", "1", "-l", "1", pdf}));
}

}  // namespace

// The tests share one temporary directory, which is deleted with the object, and the engine set up
// once. File names must therefore stay distinct between tests: the mid-edit refusal, for instance,
// relies on nobody else having written archive.pdf.
class PdfToolsOfficeExportTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString fixture(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir.path()), name, bytes); }
  // A cancel test gets a folder of its own, so that listing it shows what the job left behind and
  // not the fixtures in the shared directory.
  QString folder(const QString& name) {
    QDir(m_dir.path()).mkpath(name);
    return m_dir.filePath(name);
  }

private slots:
  // QtTest runs this before the other slots and skips them if it fails, so no test goes on without
  // a directory to write to.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initEngineOnce();
  }

  // Every slide picture has the first page's shape at that page's scale; a
  // page of another shape sits on white bars inside it.
  void slidePicturesKeepTheFirstPagesShape_data() {
    QTest::addColumn<QList<QSize>>("pages");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<QRect>>("blueAreas");  // per slide; a null rect: blue throughout
    // The longer side is brought to 1600: 1600 / 842 = 1.90, and 595 x 1.90 gives 1131. The cap of
    // 2 doesn't apply here, since 842 x 2 would already be 1684.
    QTest::newRow("portrait, then landscape") << QList<QSize>{{595, 842}, {842, 595}}
                                              << QSize(1131, 1600)
                                              // 842 x 595 fitted to 1131 wide is 799 high, 400 pixels of white above.
                                              << QList<QRect>{QRect(), QRect(0, 400, 1131, 800)};
    // 1600 / 3000 = 0.533 shrinks the page, and 2000 x 0.533 rounds to 1067.
    QTest::newRow("wide page at 1600 / 3000")
        << QList<QSize>{{3000, 2000}} << QSize(1600, 1067) << QList<QRect>{QRect()};
    // Reaching 1600 would take a scale of 4; the cap holds it at 2, so 400 x 300 becomes 800 x
    // 600.
    QTest::newRow("small page at the cap of 2") << QList<QSize>{{400, 300}} << QSize(800, 600) << QList<QRect>{QRect()};
  }

  void slidePicturesKeepTheFirstPagesShape() {
    QFETCH(QList<QSize>, pages);
    QFETCH(QSize, picture);
    QFETCH(QList<QRect>, blueAreas);
    // The row name becomes part of the file name, and "wide page at 1600 / 3000" holds a slash
    // that would otherwise be read as a folder separator.
    const QString source =
        fixture(QStringLiteral("slides-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'_')),
                bluePagesPdf(pages));
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    // The number keeps the rows' decks apart: two pages at 1131 wide give 1151, the one-page rows
    // give 1610 and 810.
    const QString target = m_dir.filePath(QStringLiteral("deck-%1.pptx").arg(pages.size() * 10 + picture.width()));
    tools.exportOffice(&doc, QStringLiteral("pptx"), QUrl::fromLocalFile(target));
    // The status has to be set by the time exportOffice returns, because no event loop has run in
    // between.
    QCOMPARE(tools.status(), QStringLiteral("PowerPoint로 변환 중"));
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, QStringLiteral("슬라이드 %1장으로 PowerPoint 파일을 만들었습니다.").arg(pages.size()));
    QCOMPARE(result.outputPath, target);
    QVERIFY(unzipChecks(target));
    // Pictures in the archive are numbered from 1, so slide k is image k + 1.
    for (qsizetype k = 0; k < pages.size(); ++k) {
      const QImage slide =
          QImage::fromData(rawEntry(target, QStringLiteral("ppt/media/image%1.jpeg").arg(k + 1)), "JPG");
      // The size is the same for each slide of a deck, also for a page of another shape: that page
      // is fitted inside the picture and doesn't change it.
      QCOMPARE(slide.size(), picture);
      const QRect blue = blueAreas[k].isNull() ? slide.rect() : blueAreas[k];
      // Sampled away from the text and the JPEG's edges of a colour change.
      for (const QPoint& at :
           {QPoint(picture.width() / 2, picture.height() / 2), QPoint(picture.width() - 20, blue.top() + 20),
            QPoint(picture.width() / 2, blue.bottom() - 20)}) {
        // JPEG doesn't return exact colours, so the limits leave room around pure blue.
        const QColor c = slide.pixelColor(at);
        QVERIFY2(c.blue() > 200 && c.red() < 60,
                 qPrintable(QStringLiteral("slide %1 at %2,%3").arg(k).arg(at.x()).arg(at.y())));
      }
      // A slide that is blue throughout has no bars to look at. For the landscape page the samples
      // lie at y = 200, halfway up the top bar, and y = (1199 + 1600) / 2 = 1399 in the bottom
      // one.
      if (blue != slide.rect()) {
        for (const QPoint& at :
             {QPoint(picture.width() / 2, blue.top() / 2), QPoint(10, (blue.bottom() + picture.height()) / 2)}) {
          const QColor c = slide.pixelColor(at);
          QVERIFY2(c.red() > 245 && c.green() > 245 && c.blue() > 245, qPrintable(QString::number(at.y())));
        }
      }
    }
  }

  void cancelledDeckWritesNoFile() {
    const QString source =
        fixture(QStringLiteral("cancel-deck.pdf"), bluePagesPdf({{595, 842}, {595, 842}, {595, 842}}));
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QString out = folder(QStringLiteral("cancel-deck"));
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    {
      // The body waits for the document while the cancel is asked for.
      QMutexLocker lock(&doc.engineMutex());
      // Holding the engine mutex makes the outcome certain: without it a fast job could finish
      // before cancel is called. The lock must be released before waitFinished, or the job would
      // wait for the document while the test waits for the job.
      tools.exportOffice(&doc, QStringLiteral("pptx"), QUrl::fromLocalFile(QDir(out).filePath("deck.pptx")));
      tools.cancel();
    }
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("취소했습니다."));
    QCOMPARE(result.outputPath, QString());
    // Neither a partial deck nor a temporary file may remain.
    QCOMPARE(folderEntries(out), QStringList());
  }

  void workbookJobReportsSheetsOrTheDocumentsError() {
    const QString table = fixture(QStringLiteral("table.pdf"), tablePdf());
    EditorDocument doc;
    QCOMPARE(doc.open(table, {}), PdfDocument::Opened);
    const QString target = m_dir.filePath(QStringLiteral("tables.xlsx"));
    {
      PdfTools tools;
      QSignalSpy finished(&tools, &PdfTools::finished);
      tools.exportOffice(&doc, QStringLiteral("xlsx"), QUrl::fromLocalFile(target));
      QCOMPARE(tools.status(), QStringLiteral("표를 Excel로 내보내는 중"));
      const Finished result = waitFinished(tools, finished);
      QVERIFY2(result.ok, qPrintable(result.message));
      // The fixture's single ruled table must come out as a single sheet.
      QCOMPARE(result.message, QStringLiteral("시트 1개로 Excel 파일을 만들었습니다."));
      QCOMPARE(result.outputPath, target);
      QVERIFY(unzipChecks(target));
    }
    // A scan has no text to find tables in: the document says why.
    const QString scanned = m_dir.filePath(QStringLiteral("scan-only.pdf"));
    const ScanResult scan = makeScannedPdf({table, {1}, 100, true, false, scanned});
    QVERIFY2(scan.ok, qPrintable(scan.error));
    EditorDocument scanDoc;
    QCOMPARE(scanDoc.open(scanned, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString none = m_dir.filePath(QStringLiteral("none.xlsx"));
    tools.exportOffice(&scanDoc, QStringLiteral("xlsx"), QUrl::fromLocalFile(none));
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    // Checked before the comparison below, which two empty strings would also pass.
    QVERIFY(!result.message.isEmpty());
    QCOMPARE(result.message, scanDoc.lastError());
    QCOMPARE(result.outputPath, QString());
    QVERIFY(!QFileInfo::exists(none));
  }

  // The print copy draws everything as paths: no font is left, and its
  // page looks as the original does.
  void printCopyHasNoFontsAndLooksTheSame() {
    const QString source = fixture(QStringLiteral("print.pdf"), printPdf());
    // Shows that pdffonts does find a font in the source; otherwise an empty list for the copy
    // would prove nothing.
    QVERIFY(runTool(QStringLiteral("pdffonts"), {source}).contains("Helvetica"));
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString target = m_dir.filePath(QStringLiteral("print_인쇄용.pdf"));
    tools.exportOutlined(&doc, QUrl::fromLocalFile(target));
    QCOMPARE(tools.status(), QStringLiteral("글자를 아웃라인으로 바꾸는 중"));
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, QStringLiteral("인쇄용 PDF를 만들었습니다. 글꼴 없이도 어디서나 똑같이 보입니다."));
    QCOMPARE(result.outputPath, target);
    // pdffonts' two header lines and nothing after them.
    const QByteArray fonts = runTool(QStringLiteral("pdffonts"), {target});
    QVERIFY(!fonts.isNull());
    // trimmed drops the last newline, which split would turn into a third, empty entry.
    QCOMPARE(fonts.trimmed().split('\n').size(), 2);
    const QImage copy = pdftoppmPage(target, 72);
    const QImage original = pdftoppmPage(source, 72);
    QCOMPARE(copy.size(), original.size());
    const Difference difference = compareToReference(copy, original);
    // Outlined letters don't rasterise to quite the same edge pixels as font glyphs, so the
    // pictures are held to a tolerance instead of being equal.
    QVERIFY2(difference.shareOver16 < 0.01 && difference.flatMax <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(difference.shareOver16).arg(difference.flatMax)));
    // The outlining must go into the copy and leave the open document unmodified.
    QVERIFY(doc.modified() == false);
  }

  void cancelledPrintCopyRemovesOnlyItsOwnFile_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("new target") << false;
    QTest::newRow("existing target") << true;
  }

  void cancelledPrintCopyRemovesOnlyItsOwnFile() {
    QFETCH(bool, existing);
    const QString source = fixture(QStringLiteral("print-cancel.pdf"), printPdf());
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    // The bool is formatted as 0 or 1, which gives each row its own folder.
    const QString out = folder(QStringLiteral("print-cancel-%1").arg(existing));
    const QString target = QDir(out).filePath(QStringLiteral("copy.pdf"));
    if (existing)
      QVERIFY(!writeFile(QDir(out), QStringLiteral("copy.pdf"), "older").isEmpty());
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    {
      QMutexLocker lock(&doc.engineMutex());
      tools.exportOutlined(&doc, QUrl::fromLocalFile(target));
      tools.cancel();
    }
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("취소했습니다."));
    QCOMPARE(result.outputPath, QString());
    QCOMPARE(folderEntries(out), existing ? QStringList{"copy.pdf"} : QStringList());
    // The name alone would still be there if the job had emptied or overwritten the file, so the
    // content is compared by its SHA-256 digest as well.
    if (existing)
      QCOMPARE(fileDigest(target), QCryptographicHash::hash("older", QCryptographicHash::Sha256));
  }

  // Refusals answer at once on the calling thread: no job starts.
  void pdfaRefusalsAnswerAtOnce_data() {
    QTest::addColumn<int>("kind");  // 0 the open file itself, 1 an edit open
    QTest::addColumn<QString>("message");
    QTest::newRow("onto the open file") << 0
                                        << QStringLiteral(
                                               "열려 있는 원본 파일에는 쓸 수 없습니다. 다른 이름을 고르세요.");
    // Kind 2 names the open file through a detour in the path and must get the same answer as kind
    // 0.
    QTest::newRow("the open file by another name")
        << 2 << QStringLiteral("열려 있는 원본 파일에는 쓸 수 없습니다. 다른 이름을 고르세요.");
    QTest::newRow("mid-edit") << 1 << QStringLiteral("편집이 끝난 뒤 다시 시도하세요.");
  }

  void pdfaRefusalsAnswerAtOnce() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    const QString source = fixture(QStringLiteral("own.pdf"), printPdf());
    const QByteArray before = fileDigest(source);
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    QSignalSpy busy(&tools, &PdfTools::busyChanged);
    QString target = m_dir.filePath(QStringLiteral("archive.pdf"));
    if (kind == 0)
      target = source;
    // As text this differs from the path that was opened, so comparing the raw strings would miss
    // the match. No test creates "sub", so the detour has to be removed from the path itself.
    if (kind == 2)
      target = m_dir.filePath(QStringLiteral("sub/../own.pdf"));
    {
      // The optional lets the edit exist for kind 1 alone, while the enclosing block keeps it open
      // until exportPdfA has answered.
      std::optional<EditScope> edit;
      if (kind == 1) {
        edit.emplace(&doc, "edit");
        QVERIFY(edit->active);
      }
      tools.exportPdfA(&doc, QUrl::fromLocalFile(target));
      // Counted before any event loop runs, so the signal must have been emitted inside the call.
      QCOMPARE(finished.size(), 1);
    }
    QCOMPARE(finished[0], (QVariantList{false, message, QString()}));
    QTest::qWait(30);  // a second finished would show here
    QCOMPARE(finished.size(), 1);
    // A job that started, even briefly, would have changed the busy state.
    QCOMPARE(busy.size(), 0);
    QCOMPARE(fileDigest(source), before);
    // In the other two rows the target is the source file itself, which does exist; there the
    // digest above is the check.
    if (kind == 1)
      QVERIFY(!QFileInfo::exists(target));
  }

  // The job works on its own copy: closing the document does not stop it,
  // and what the copy dropped is said beside the success.
  void pdfaCopyPassesTheCheckAndSaysWhatItDropped_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("reportLine");  // a line the message must carry
    QTest::newRow("plain") << printPdf() << QString();
    QTest::newRow("with an attachment") << attachmentPdf() << QStringLiteral("attachment");
  }

  void pdfaCopyPassesTheCheckAndSaysWhatItDropped() {
    QFETCH(QByteArray, pdf);
    QFETCH(QString, reportLine);
    const QString source = fixture(QStringLiteral("pdfa-%1.pdf").arg(reportLine.isEmpty()), pdf);
    // On the heap so that the test can destroy it while the job is still running.
    auto* doc = new EditorDocument;
    QCOMPARE(doc->open(source, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString target = m_dir.filePath(QStringLiteral("archive_PDFA-%1.pdf").arg(reportLine.isEmpty()));
    tools.exportPdfA(doc, QUrl::fromLocalFile(target));
    QVERIFY(tools.busy());
    QCOMPARE(tools.status(), QStringLiteral("PDF/A로 변환하는 중"));
    // Closed while the job runs, as closing a tab does.
    tools.cancelForDocument(doc->docId());
    // The job must not touch the document from here on, and the cancel for its id must have left
    // this job alone: the result below is still expected to be a success.
    delete doc;
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.outputPath, target);
    // The first line is the fixed success sentence; what was dropped follows on lines of its own.
    const QStringList lines = result.message.split(u'\n');
    QCOMPARE(lines.first(),
             QStringLiteral("PDF/A-2b 보관용 사본을 만들었습니다. 글꼴과 색 정보가 파일 안에 들어 있습니다."));
    if (!reportLine.isEmpty())
      QVERIFY2(lines.size() > 1 && result.message.contains(reportLine, Qt::CaseInsensitive),
               qPrintable(result.message));
    // The returned text belongs to the caller and goes back through kx_free_text, after QString
    // has copied it. An empty text means no findings, whereas null is treated as a failed check.
    char* findings = kx_pdfa_check_file(target.toUtf8().constData());
    QVERIFY(findings);
    const QString text = QString::fromUtf8(findings);
    kx_free_text(findings);
    QVERIFY2(text.isEmpty(), qPrintable(text));
    // pdfdetach confirms from the file itself what the message says: the attachment is gone.
    if (!reportLine.isEmpty())
      QVERIFY(runTool(QStringLiteral("pdfdetach"), {"-list", target}).startsWith("0 embedded files"));
  }
};

// Supplies main with the application object whose event loop the waits depend on. The moc output
// is included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(PdfToolsOfficeExportTest)
#include "pdf_tools_office_export_test.moc"

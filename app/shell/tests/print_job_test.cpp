// Printing below the dialogs: jobs print to PDF files (the printer's PDF
// format), read back with qpdf, pdfimages and pdftoppm: which pages, at
// what resolution, in which strips, how oversized pages fit the paper, and
// jobs that cannot start, are stopped or lose their document.

#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "print/print_job.h"
#include "print/print_layout.h"
#include "shell/app_controller.h"
#include "tests/reference_pixels.h"
#include "tests/test_time.h"

namespace {

constexpr int kJobWaitMs = 300000;

struct ListedImage {
  int page = 0;
  int width = 0;
  int height = 0;
  int xPpi = 0;
  int yPpi = 0;
};

// The images pdfimages lists, in page order.
QList<ListedImage> listImages(const QString& path) {
  QList<ListedImage> images;
  const QList<QByteArray> lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n');
  for (const QByteArray& line : lines.mid(2)) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() >= 14)
      images.append({fields[0].toInt(), fields[3].toInt(), fields[4].toInt(), fields[12].toInt(), fields[13].toInt()});
  }
  return images;
}

// The size of the one picture a printed page shows, put together from the
// strips pdfimages lists for it (each after the first repeats a row); an
// empty size unless they share one width.
QSize pictureOfPage(const QList<ListedImage>& images, int page) {
  QSize size(0, 0);
  int strips = 0;
  for (const ListedImage& image : images) {
    if (image.page != page)
      continue;
    if (strips > 0 && image.width != size.width())
      return {};
    size = QSize(image.width, size.height() + image.height);
    ++strips;
  }
  return strips > 0 ? QSize(size.width(), size.height() - (strips - 1)) : QSize();
}

QImage pageImage(const QString& path, int page, int dpi) {
  const QString number = QString::number(page);
  return readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-f", number, "-l", number,
                                                       "-singlefile", path}));
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& output, const QPageSize& paper, int dpi) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(output);
  printer->setPageSize(paper);
  printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer->setResolution(dpi);
  return printer;
}

// A page of the given size in points filled blue.
QByteArray bluePage(int width, int height) {
  const QByteArray box = QByteArray::number(width) + " " + QByteArray::number(height);
  return pdfWithContent("0 0 " + box, "0 0 1 rg 0 0 " + box + " re f");
}

}  // namespace

class PrintJobTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString output(const QString& name) const { return m_dir.filePath(name); }

  // The one picture of a printed page, put together from the strips
  // pdfimages extracts, each after the first without the row it repeats.
  QImage printedPicture(const QString& path, int page) const {
    const QString number = QString::number(page);
    QDir folder(output(QStringLiteral("strips-") + number));
    folder.removeRecursively();
    if (!folder.mkpath(QStringLiteral(".")) ||
        runTool(QStringLiteral("pdfimages"), {"-f", number, "-l", number, path, folder.filePath("s")}).isNull())
      return {};
    QList<QImage> strips;
    for (const QString& name : folder.entryList({QStringLiteral("s-*.ppm")}, QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      strips.append(file.open(QIODevice::ReadOnly) ? readPpm(file.readAll()) : QImage());
      if (strips.last().isNull() || strips.last().width() != strips.first().width())
        return {};
    }
    if (strips.isEmpty())
      return {};
    int height = 0;
    for (qsizetype i = 0; i < strips.size(); ++i)
      height += strips[i].height() - (i > 0 ? 1 : 0);
    QImage picture(strips.first().width(), height, QImage::Format_RGB32);
    QPainter painter(&picture);
    int top = 0;
    for (qsizetype i = 0; i < strips.size(); ++i) {
      const int skip = i > 0 ? 1 : 0;
      painter.drawImage(QPoint(0, top), strips[i], QRect(0, skip, strips[i].width(), strips[i].height() - skip));
      top += strips[i].height() - skip;
    }
    return picture;
  }

  // Runs a job to its end; its message.
  static QString runJob(PrintJob& job) {
    QSignalSpy finished(&job, &PrintJob::finished);
    job.start({});
    if (!finished.wait(TestTime::ms(kJobWaitMs)))
      return QStringLiteral("the job did not finish");
    return finished.first().first().toString();
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void pagesOfTheDialogsChoice_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("range 3-5 of 6") << int(QPrinter::PageRange) << 3 << 5 << 0 << 2 << 4;
    QTest::newRow("range ending past the last page") << int(QPrinter::PageRange) << 4 << 9 << 0 << 3 << 5;
    QTest::newRow("range starting past the last page") << int(QPrinter::PageRange) << 8 << 9 << 0 << 5 << 5;
    QTest::newRow("current page") << int(QPrinter::CurrentPage) << 1 << 6 << 3 << 3 << 3;
    QTest::newRow("all pages") << int(QPrinter::AllPages) << 2 << 3 << 3 << 0 << 5;
  }
  void pagesOfTheDialogsChoice() {
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, current);
    QFETCH(int, first);
    QFETCH(int, last);
    const PrintedPages pages = printedPages(QPrinter::PrintRange(range), from, to, current, 6);
    QCOMPARE(pages.first, first);
    QCOMPARE(pages.last, last);
  }

  // Device pixels in a paintable area of 800 x 1000.
  void placeOnThePaper_data() {
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("landscape on portrait: the paper's width, centred vertically")
        << QSizeF(720, 360) << 100 << QRect(0, 300, 800, 400);
    QTest::newRow("smaller than the paper: natural size, centred") << QSizeF(72, 144) << 100 << QRect(350, 400, 100, 200);
    QTest::newRow("exactly the paper") << QSizeF(576, 720) << 100 << QRect(0, 0, 800, 1000);
  }
  void placeOnThePaper() {
    QFETCH(QSizeF, points);
    QFETCH(int, dpi);
    QFETCH(QRect, rect);
    QCOMPARE(printedRect(points, dpi, QSize(800, 1000)), rect);
  }

  // Pages 3 to 5 of a letter-size document, on letter paper at 600 dpi: three
  // pages, pictures of 300 pixels per inch, the pages' own pixels.
  void rangeOfPagesAtMost300PixelsPerInch() {
    EditorDocument doc;
    const QString source = corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf"));
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const PrintedPages pages = printedPages(QPrinter::PageRange, 3, 5, 0, doc.pageCount());
    const QString printed = output(QStringLiteral("range.pdf"));
    PrintJob job(pdfPrinter(printed, QPageSize(QPageSize::Letter), 600), &doc, pages.first, pages.last);
    QCOMPARE(runJob(job), QString());
    QCOMPARE(qpdfPageCount(printed), 3);
    const QList<ListedImage> images = listImages(printed);
    for (int page = 1; page <= 3; ++page)
      QCOMPARE(pictureOfPage(images, page), QSize(2550, 3300));
    for (const ListedImage& image : images)
      QVERIFY2(image.xPpi <= 300 && image.yPpi <= 300, qPrintable(QStringLiteral("%1 ppi").arg(image.xPpi)));
    // The pictures on the paper are the pages as pdftoppm draws them.
    for (int page = 0; page < 3; ++page) {
      const QImage ours = printedPicture(printed, page + 1);
      const QImage reference = pageImage(source, page + 3, 300);
      QVERIFY(!ours.isNull() && !reference.isNull());
      QCOMPARE(ours.size(), reference.size());
      const Difference difference = compareToReference(ours, reference);
      QVERIFY2(difference.shareOver16 <= 0.03, qPrintable(QString::number(difference.shareOver16)));
      QVERIFY2(difference.flatMax <= 8, qPrintable(QString::number(difference.flatMax)));
    }
  }

  // Pages far larger than the paper are drawn at the paper's size at 300
  // dpi, never at their own: an A0 page on A4 is at most 2480 x 3508
  // pixels, and a 3-metre page prints rather than staying blank.
  void oversizedPageFitsThePaper_data() {
    QTest::addColumn<QSize>("points");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("A0 on A4") << QSize(2384, 3370) << QSize(2480, 3506);
    QTest::newRow("3 m square on A4") << QSize(8504, 8504) << QSize(2480, 2480);
  }
  void oversizedPageFitsThePaper() {
    QFETCH(QSize, points);
    QFETCH(QSize, pixels);
    EditorDocument doc;
    QCOMPARE(doc.open(writeFile(QDir(m_dir.path()), QStringLiteral("big.pdf"), bluePage(points.width(), points.height())),
                      {}),
             PdfDocument::Opened);
    const QString printed = output(QStringLiteral("big-printed.pdf"));
    PrintJob job(pdfPrinter(printed, QPageSize(QPageSize::A4), 600), &doc, 0, 0);
    QCOMPARE(runJob(job), QString());
    const QSize picture = pictureOfPage(listImages(printed), 1);
    QVERIFY2(std::abs(picture.width() - pixels.width()) <= 1 && std::abs(picture.height() - pixels.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    // Blue from edge to edge as pdftoppm draws the sheet at 300 dpi: no row
    // between the strips shows the paper.
    const QImage paper = pageImage(printed, 1, 300).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!paper.isNull());
    const int top = (paper.height() - picture.height()) / 2;
    for (int y = top + 1; y < top + picture.height() - 1; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
      for (int x = 1; x < paper.width() - 1; ++x)
        if (channelGap(row[x], qRgb(0, 0, 255)) > 2)
          QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(row[x], 0, 16)));
    }
  }

  // Strips of at most the given rows, each after the first one row early,
  // laid end to end over the whole target at its scale.
  void picturesGoInOverlappingStrips_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<QRect>>("sources");
    QTest::addColumn<QList<QRectF>>("targets");
    QTest::newRow("twice the size, three strips")
        << QSize(10, 600) << QRect(5, 7, 20, 1200) << 256
        << QList<QRect>{QRect(0, 0, 10, 256), QRect(0, 255, 10, 257), QRect(0, 511, 10, 89)}
        << QList<QRectF>{QRectF(5, 7, 20, 512), QRectF(5, 517, 20, 514), QRectF(5, 1029, 20, 178)};
    QTest::newRow("fewer rows than a strip") << QSize(10, 100) << QRect(0, 0, 10, 100) << 256
                                             << QList<QRect>{QRect(0, 0, 10, 100)}
                                             << QList<QRectF>{QRectF(0, 0, 10, 100)};
    QTest::newRow("rows to the last one") << QSize(4, 512) << QRect(0, 0, 4, 512) << 256
                                          << QList<QRect>{QRect(0, 0, 4, 256), QRect(0, 255, 4, 257)}
                                          << QList<QRectF>{QRectF(0, 0, 4, 256), QRectF(0, 255, 4, 257)};
    QTest::newRow("no picture") << QSize() << QRect(0, 0, 4, 4) << 256 << QList<QRect>{} << QList<QRectF>{};
  }
  void picturesGoInOverlappingStrips() {
    QFETCH(QSize, picture);
    QFETCH(QRect, target);
    QFETCH(int, rows);
    QFETCH(QList<QRect>, sources);
    QFETCH(QList<QRectF>, targets);
    const QList<PictureStrip> strips = pictureStrips(picture, target, rows);
    QCOMPARE(strips.size(), sources.size());
    for (qsizetype i = 0; i < strips.size(); ++i) {
      QCOMPARE(strips[i].source, sources[i]);
      QCOMPARE(strips[i].target, targets[i]);
    }
  }

  // Nothing is written, and the message says so: a target in a missing
  // folder, or the very file an open document reads.
  void targetThatCannotBeWritten_data() {
    QTest::addColumn<bool>("openFile");
    QTest::newRow("folder missing") << false;
    QTest::newRow("an open document's file") << true;
  }
  void targetThatCannotBeWritten() {
    QFETCH(bool, openFile);
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("open.pdf"), pdfWithPages({"0 0 200 200"}));
    const QByteArray before = pdfWithPages({"0 0 200 200"});
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QString target = openFile ? QDir(m_dir.path()).filePath(QStringLiteral("./open.pdf"))
                                    : output(QStringLiteral("missing/out.pdf"));
    PrintJob job(pdfPrinter(target, QPageSize(QPageSize::A4), 300), &doc, 0, 0);
    QSignalSpy finished(&job, &PrintJob::finished);
    job.start({path});
    QVERIFY(finished.wait(TestTime::ms(kJobWaitMs)));
    QVERIFY(!finished.first().first().toString().isEmpty());
    QFile file(target);
    if (openFile) {
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), before);
    } else {
      QVERIFY(!file.exists());
    }
  }

  // Stopped after the first page, or its tab closed (found by the next
  // page's lease, or told to the job as the controller does): the job ends
  // with a sound file of the pages it printed; only the close is reported,
  // and the closed document is then deleted. Stopped before the first
  // page: no file at all.
  void jobEndsEarly_data() {
    QTest::addColumn<bool>("closeTab");
    QTest::addColumn<bool>("tellJob");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("cancelled") << false << false << false;
    QTest::newRow("cancelled at once") << false << false << true;
    QTest::newRow("tab closed") << true << false << false;
    QTest::newRow("tab closed, job told") << true << true << false;
  }
  void jobEndsEarly() {
    QFETCH(bool, closeTab);
    QFETCH(bool, tellJob);
    QFETCH(bool, atOnce);
    AppController app;
    QVERIFY(app.openPath(corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf"))));
    const QPointer<EditorDocument> doc = app.documentAt(0);
    const int pageCount = doc->pageCount();
    const QString printed = output(QStringLiteral("early.pdf"));
    QFile::remove(printed);
    PrintJob job(pdfPrinter(printed, QPageSize(QPageSize::Letter), 300), doc, 0, pageCount - 1);
    QSignalSpy progressed(&job, &PrintJob::progressed);
    QSignalSpy finished(&job, &PrintJob::finished);
    job.start({});
    if (!atOnce)
      QTRY_VERIFY_WITH_TIMEOUT(progressed.size() >= 2 || !finished.isEmpty(), kJobWaitMs);
    if (closeTab)
      app.closeDocument(0, true);
    if (tellJob)
      job.documentClosed();
    else if (!closeTab)
      job.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kJobWaitMs);
    QCOMPARE(finished.first().first().toString().isEmpty(), !closeTab);
    if (atOnce) {
      QVERIFY(!QFile::exists(printed));
      return;
    }
    const int printedPages = qpdfPageCount(printed);
    QVERIFY2(printedPages >= 1 && printedPages < pageCount, qPrintable(QString::number(printedPages)));
    QVERIFY(qpdfChecks(printed));
    if (closeTab)
      QTRY_VERIFY(doc.isNull());
  }
};

QTEST_MAIN(PrintJobTest)
#include "print_job_test.moc"

// Page numbers and watermarks on the real engine: the texts every page gets,
// where pdftotext finds them in the saved file, how the engine reads a turned
// watermark back, and that each call is one undo step or none.

#include <QColor>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "stamps/tests/stamps_document.h"
#include "document/page_tool_job.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/word_boxes.h"
#include "stamps/document_stamps.h"
#include "tests/test_time.h"

namespace {

QString pageText(const QString& path, int page) {
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                    QString::number(page), path, QStringLiteral("-")}))
      .simplified();
}

// How many text forms written text has added to a page.
int writtenForms(StampsDocument& doc, int page) {
  const KxObjPtr pageDict(kx_doc_page_obj(doc.handle(), page));
  const KxObjPtr xobjects(kx_dict_getp(pageDict.get(), "Resources/XObject"));
  int forms = 0;
  for (int i = 0; xobjects && kx_obj_is_dict(xobjects.get()) && i < kx_dict_len(xobjects.get()); ++i)
    forms += takeEngineText(kx_obj_to_name(KxObjPtr(kx_dict_key(xobjects.get(), i)).get()))
                 .startsWith(QLatin1String("KestrelText"));
  return forms;
}

// Three letter-size pages, each with "Page" near its top left.
const QList<QByteArray> kThreePages{"0 0 612 792", "0 0 612 792", "0 0 612 792"};

// One page of the media box, turned by /Rotate, that draws nothing.
QByteArray rotatedPage(const QByteArray& mediaBox, int rotate) {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Rotate " +
                             QByteArray::number(rotate) + " >>"});
}

}  // namespace

class PageStampsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString threePages;

  QString save(StampsDocument& doc, const QString& name) {
    const QString out = QDir(dir.path()).filePath(name);
    if (kx_doc_save(doc.handle(), out.toUtf8().constData(), "garbage=yes") != KX_OK)
      return {};
    return out;
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    threePages = writeFile(QDir(dir.path()), QStringLiteral("three.pdf"), pdfWithPages(kThreePages));
  }

  // Every page's text from the format, in a file qpdf finds sound; one step
  // that undo takes back whole.
  void numbersFollowTheFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("of total from 5") << QStringLiteral("Page {n} of {total}") << 5
                                     << QStringList{QStringLiteral("Page 5 of 7"), QStringLiteral("Page 6 of 7"),
                                                    QStringLiteral("Page 7 of 7")};
    QTest::newRow("twice, case kept") << QStringLiteral("{n}-{n} {N}") << 1
                                      << QStringList{QStringLiteral("1-1 {N}"), QStringLiteral("2-2 {N}"),
                                                     QStringLiteral("3-3 {N}")};
    QTest::newRow("korean from 0") << QStringLiteral("{n}쪽 / {total}") << 0
                                   << QStringList{QStringLiteral("0쪽 / 2"), QStringLiteral("1쪽 / 2"),
                                                  QStringLiteral("2쪽 / 2")};
  }
  void numbersFollowTheFormat() {
    QFETCH(QString, format);
    QFETCH(int, startAt);
    QFETCH(QStringList, texts);
    StampsDocument doc;
    QCOMPARE(doc.open(threePages, {}), PdfDocument::Opened);
    QVERIFY2(doc.stamps()->addPageNumbers(format, 0, 10, startAt), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("페이지 번호"));
    QCOMPARE(doc.undoPosition(), 1);
    const QString out = save(doc, QStringLiteral("numbered.pdf"));
    QVERIFY(!out.isEmpty());
    QVERIFY(qpdfChecks(out));
    for (int page = 0; page < texts.size(); ++page)
      QCOMPARE(pageText(out, page + 1), QStringLiteral("Page ") + texts[page]);

    doc.undo();
    QVERIFY(!doc.canUndo());
    for (int page = 0; page < texts.size(); ++page)
      QCOMPARE(writtenForms(doc, page), 0);
  }

  // The number's place on the page as displayed: x by the edge or centre,
  // the baseline 28 points in (the top ones a font size lower), on turned
  // pages by the box as shown.
  void numbersStandAtTheirPosition_data() {
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("anchor");  // "left" xMin, "right" xMax, "centre" the middle
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("baseline");
    QTest::newRow("bottom centre") << QByteArray("0 0 612 792") << 0 << 0 << 10.0 << "centre" << 306.0 << 764.0;
    QTest::newRow("bottom right") << QByteArray("0 0 612 792") << 0 << 1 << 10.0 << "right" << 584.0 << 764.0;
    QTest::newRow("bottom left") << QByteArray("0 0 612 792") << 0 << 2 << 10.0 << "left" << 28.0 << 764.0;
    QTest::newRow("top centre") << QByteArray("0 0 612 792") << 0 << 3 << 10.0 << "centre" << 306.0 << 38.0;
    QTest::newRow("top right") << QByteArray("0 0 612 792") << 0 << 4 << 24.0 << "right" << 584.0 << 52.0;
    QTest::newRow("top left") << QByteArray("0 0 612 792") << 0 << 5 << 10.0 << "left" << 28.0 << 38.0;
    QTest::newRow("turned 90, bottom centre") << QByteArray("0 0 612 792") << 90 << 0 << 10.0 << "centre" << 396.0
                                              << 584.0;
    QTest::newRow("turned 270, top left") << QByteArray("0 0 612 792") << 270 << 5 << 10.0 << "left" << 28.0
                                          << 38.0;
    QTest::newRow("offset box, bottom right")
        << QByteArray("100 200 400 600") << 0 << 1 << 10.0 << "right" << 272.0 << 372.0;
  }
  void numbersStandAtTheirPosition() {
    QFETCH(QByteArray, mediaBox);
    QFETCH(int, rotate);
    QFETCH(int, position);
    QFETCH(double, size);
    QFETCH(QString, anchor);
    QFETCH(double, x);
    QFETCH(double, baseline);
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("placed.pdf"), rotatedPage(mediaBox, rotate));
    StampsDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.stamps()->addPageNumbers(QStringLiteral("- {n} -"), position, size, 12));
    const QString out = save(doc, QStringLiteral("placed-out.pdf"));
    const QList<WordBox> found = pdftotextWords(out, 1);
    QCOMPARE(found.size(), 3);
    QCOMPARE(found[1].text, QStringLiteral("12"));
    const double left = found.first().xMin;
    const double right = found.last().xMax;
    const double at = anchor == QLatin1String("left") ? left : anchor == QLatin1String("right") ? right
                                                                                                : (left + right) / 2;
    QVERIFY2(qAbs(at - x) < 0.5, qPrintable(QStringLiteral("%1 %2 to %3").arg(anchor).arg(left).arg(right)));
    // The box ends the font's descent (about a fifth of the size) below the
    // baseline.
    const double descent = found[1].yMax - baseline;
    QVERIFY2(descent > 0.1 * size && descent < 0.3 * size, qPrintable(QString::number(found[1].yMax)));
  }

  // Text of width 20 at bottom right starts 28 + 20 points from the right
  // edge: "10" in Helvetica at 18 points is 20.016 wide.
  void aNumberOfWidthTwentyStartsAt564() {
    StampsDocument doc;
    QCOMPARE(doc.open(threePages, {}), PdfDocument::Opened);
    QVERIFY(doc.stamps()->addPageNumbers(QStringLiteral("{n}"), 1, 18, 10));
    const QList<WordBox> found = pdftotextWords(save(doc, QStringLiteral("width.pdf")), 1);
    QCOMPARE(found.last().text, QStringLiteral("10"));
    QVERIFY2(qAbs(found.last().xMin - 564) < 0.1, qPrintable(QString::number(found.last().xMin)));
  }

  // Right after the open of a long document, whose pages after the first
  // take the first page's box until a pool thread has read theirs: a later
  // page of another size still gets its number and watermark by its own box.
  void aLongDocumentsLaterPagesUseTheirOwnBox() {
    QList<QByteArray> boxes(17, QByteArray("0 0 612 792"));
    boxes.append("0 0 300 400");
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("long.pdf"), pdfWithPages(boxes));
    StampsDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(!doc.layoutComplete());
    QVERIFY(doc.stamps()->addPageNumbers(QStringLiteral("{n}"), 1, 10, 1));
    QVERIFY(doc.stamps()->addWatermark(QStringLiteral("DRAFT"), 40, Qt::gray, 0.5, 0, {17}));
    const QList<WordBox> found = pdftotextWords(save(doc, QStringLiteral("long-out.pdf")), 18);
    // The page's own "Page" lies above its box.
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].text, QStringLiteral("DRAFT"));
    QVERIFY2(qAbs((found[0].xMin + found[0].xMax) / 2 - 150) < 0.5, qPrintable(QString::number(found[0].xMin)));
    QCOMPARE(found[1].text, QStringLiteral("18"));
    QVERIFY2(qAbs(found[1].xMax - 272) < 0.5, qPrintable(QString::number(found[1].xMax)));
  }

  // A watermark read back by the engine: its direction from the angle
  // (counter-clockwise as seen), the middle of its letters on the page's
  // centre, its colour and opacity, on the pages asked for.
  void watermarksTurnAcrossTheCentre_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QList<int>>("formsPerPage");
    QTest::newRow("flat, every page") << 0.0 << QList<int>{} << QList<int>{1, 1, 1};
    QTest::newRow("45, two pages backwards") << 45.0 << QList<int>{2, 0} << QList<int>{1, 0, 1};
    QTest::newRow("upright, a page twice") << 90.0 << QList<int>{1, 1} << QList<int>{0, 2, 0};
  }
  void watermarksTurnAcrossTheCentre() {
    QFETCH(double, angle);
    QFETCH(QList<int>, pages);
    QFETCH(QList<int>, formsPerPage);
    StampsDocument doc;
    QCOMPARE(doc.open(threePages, {}), PdfDocument::Opened);
    QVERIFY(
        doc.stamps()->addWatermark(QStringLiteral("CONFIDENTIAL"), 48, QColor(0xDC, 0x26, 0x26), 0.18, angle, pages));
    QCOMPARE(doc.undoLabel(), QStringLiteral("워터마크"));
    QCOMPARE(doc.undoPosition(), 1);
    for (int page = 0; page < formsPerPage.size(); ++page)
      QCOMPARE(writtenForms(doc, page), formsPerPage[page]);

    const int page = pages.isEmpty() ? 0 : pages.first();
    const QPointF centre = doc.pageBox(page).center();
    const PageTextLine line = doc.textPages().lineAt(page, centre);
    QVERIFY(line.found);
    QVERIFY2(line.text.contains(QLatin1String("CONFIDENTIAL")), qPrintable(line.text));
    const double t = qDegreesToRadians(angle);
    QVERIFY2(qAbs(line.dirX - std::cos(t)) < 0.01 && qAbs(line.dirY + std::sin(t)) < 0.01,
             qPrintable(QStringLiteral("%1 %2").arg(line.dirX).arg(line.dirY)));
    QVERIFY2(QLineF(line.box.center(), centre).length() < 5,
             qPrintable(QStringLiteral("%1 %2").arg(line.box.center().x()).arg(line.box.center().y())));
    QCOMPARE(line.color.rgb(), QColor(0xDC, 0x26, 0x26).rgb());

    const KxObjPtr pageDict(kx_doc_page_obj(doc.handle(), page));
    const KxObjPtr state(kx_dict_getp(pageDict.get(), "Resources/XObject/KestrelText1/Resources/ExtGState/GS1"));
    QVERIFY(qAbs(kx_dict_get_real(state.get(), "ca", 0) - 0.18) < 1e-4);
    const QString out = save(doc, QStringLiteral("watermarked.pdf"));
    QVERIFY(qpdfChecks(out));
  }

  // Refused or failed calls change nothing and leave no step; each says
  // why in lastError, never in an older failure's words.
  void failedStampsLeaveNoStep_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("error");
    QTest::newRow("watermark of spaces") << "blank watermark" << QStringLiteral("넣을 문구가 없습니다.");
    QTest::newRow("watermark on a page past the end") << "watermark past the end"
                                                      << QStringLiteral("4쪽은 이 문서에 없습니다.");
    QTest::newRow("empty number format") << "empty format" << QStringLiteral("넣을 문구가 없습니다.");
    QTest::newRow("number format of spaces") << "blank format" << QStringLiteral("넣을 문구가 없습니다.");
  }
  void failedStampsLeaveNoStep() {
    QFETCH(QString, call);
    QFETCH(QString, error);
    StampsDocument doc;
    QCOMPARE(doc.open(threePages, {}), PdfDocument::Opened);
    // An older failure's message, which the calls must not leave behind.
    QVERIFY(!doc.insertText(99, QPointF(10, 10), QStringLiteral("x"), 10, Qt::black, QStringLiteral("helvetica")));
    QCOMPARE(doc.lastError(), QStringLiteral("100쪽은 이 문서에 없습니다."));
    QSignalSpy history(&doc, &PdfDocument::historyChanged);
    bool ok = true;
    if (call == QLatin1String("blank watermark"))
      ok = doc.stamps()->addWatermark(QStringLiteral(" \t "), 72, Qt::red, 0.18, 45, {});
    else if (call == QLatin1String("watermark past the end"))
      ok = doc.stamps()->addWatermark(QStringLiteral("X"), 72, Qt::red, 0.18, 45, {0, 3});
    else if (call == QLatin1String("empty format"))
      ok = doc.stamps()->addPageNumbers(QString(), 0, 10, 1);
    else
      ok = doc.stamps()->addPageNumbers(QStringLiteral("  "), 0, 10, 1);
    QVERIFY(!ok);
    QCOMPARE(doc.lastError(), error);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(history.count(), 0);
    for (int page = 0; page < 3; ++page)
      QCOMPARE(writtenForms(doc, page), 0);
  }

  // Over many pages both stamps run as page tools on a pool thread: the
  // answer comes back here, every page holds its text, and the step is one.
  void stampsRunAsPageTools_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("lastPageText");
    QTest::newRow("watermark") << "watermark"
                               << QVariantMap{{"text", "DRAFT"}, {"fontSize", 40.0}, {"color", QColor(Qt::red)},
                                              {"opacity", 0.2}, {"angle", 0.0}, {"pages", QVariantList()}}
                               << "Page DRAFT";
    QTest::newRow("page numbers") << "pageNumbers"
                                  << QVariantMap{{"format", "{n} / {total}"}, {"position", 0}, {"fontSize", 10.0},
                                                 {"startAt", 1}}
                                  << "Page 60 / 60";
  }
  void stampsRunAsPageTools() {
    QFETCH(QString, kind);
    QFETCH(QVariantMap, args);
    QFETCH(QString, lastPageText);
    const QString sixty = writeFile(QDir(dir.path()), QStringLiteral("sixty.pdf"),
                                    pdfWithPages(QList<QByteArray>(60, "0 0 612 792")));
    StampsDocument doc;
    QCOMPARE(doc.open(sixty, {}), PdfDocument::Opened);
    PageToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &PageToolJob::finished);
    QSignalSpy progress(&job, &PageToolJob::progressChanged);
    job.start(kind, args);
    QVERIFY(job.running());
    QVERIFY(finished.wait(TestTime::ms(30000)));
    QCOMPARE(finished[0][0].toString(), kind);
    QVERIFY2(finished[0][1].toMap().value("ok").toBool(), qPrintable(finished[0][1].toMap().value("error").toString()));
    QVERIFY(progress.count() > 1);
    QCOMPARE(doc.undoPosition(), 1);
    const QString out = save(doc, kind + QStringLiteral(".pdf"));
    QCOMPARE(pageText(out, 60), lastPageText);
  }

  // A stop part-way abandons the whole step: no page keeps a stamp and no
  // reason is told.
  void aStoppedStampLeavesNoStep_data() {
    QTest::addColumn<bool>("watermark");
    QTest::newRow("watermark") << true;
    QTest::newRow("page numbers") << false;
  }
  void aStoppedStampLeavesNoStep() {
    QFETCH(bool, watermark);
    StampsDocument doc;
    QCOMPARE(doc.open(threePages, {}), PdfDocument::Opened);
    const auto stopAtTheSecond = [](int done, int) { return done < 1; };
    DocumentStamps* const stamps = doc.stamps();
    const bool ok = watermark ? stamps->addWatermark(QStringLiteral("X"), 72, Qt::red, 0.18, 45, {}, stopAtTheSecond)
                              : stamps->addPageNumbers(QStringLiteral("{n}"), 0, 10, 1, stopAtTheSecond);
    QVERIFY(!ok);
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(!doc.canUndo());
    for (int page = 0; page < 3; ++page)
      QCOMPARE(writtenForms(doc, page), 0);
  }

  // Without a document no step begins; the calls say so.
  void stampsWithoutADocument() {
    StampsDocument doc;
    QVERIFY(!doc.stamps()->addWatermark(QStringLiteral("X"), 72, Qt::red, 0.18, 45, {}));
    QCOMPARE(doc.lastError(), QStringLiteral("열린 문서가 없습니다."));
    QVERIFY(!doc.stamps()->addPageNumbers(QStringLiteral("{n}"), 0, 10, 1));
    QCOMPARE(doc.lastError(), QStringLiteral("열린 문서가 없습니다."));
  }
};

QTEST_GUILESS_MAIN(PageStampsTest)
#include "stamps_numbers_watermark_test.moc"

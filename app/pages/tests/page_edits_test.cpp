// Page operations, extraction and inserting PDF files on the real engine:
// the files the document would save are read back with pdfinfo, qpdf and
// pdffonts, every edit is one undo step, and a failure changes nothing.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <unistd.h>

#include "pages/tests/pages_document.h"
#include "document/document_leases.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "pages/document_pages.h"

namespace {

// Fixture page i is (300 + 10 i) x 400 points, so the order can be read back.
QByteArray mediaBox(int i) { return "0 0 " + QByteArray::number(300 + 10 * i) + " 400"; }

// Widths grow by 10 from 300, so no two pages of a fixture look alike. Callers cut the list with
// mid() to get pages a document lacks: distinctPages(4).mid(2) is 320 and 330 wide.
QList<QByteArray> distinctPages(int count) {
  QList<QByteArray> boxes;
  for (int i = 0; i < count; ++i)
    boxes.append(mediaBox(i));
  return boxes;
}

// What pdfinfo reads of one page: its boxes and rotation.
QString describe(const QString& media, const QString& crop, int rotation) {
  return QStringLiteral("media %1 crop %2 rot %3").arg(media, crop).arg(rotation);
}

// Fixture page i as it was written.
QString original(int i, int rotation = 0) {
  // The crop box is expected equal to the media box, because pdfinfo reports the media box for a
  // page that has no crop box of its own.
  const QString box = QString::fromLatin1(mediaBox(i));
  return describe(box, box, rotation);
}

QString cropped(int i, const QString& crop) { return describe(QString::fromLatin1(mediaBox(i)), crop, 0); }

// The numbers are fixture pages, not positions, so {0, 0, 1} means page 0 followed by its copy and
// then page 1.
QStringList originals(QList<int> order) {
  QStringList pages;
  for (int i : order)
    pages.append(original(i));
  return pages;
}

// Every page of a file as pdfinfo reads it; empty when it cannot.
QStringList pdfinfoPages(const QString& path) {
  // Only with a page range does pdfinfo print a line per page with its number in front. The upper
  // bound just has to lie beyond the last page, since pdfinfo stops at the end of the document.
  const QString out = QString::fromUtf8(
      runTool(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "100000", "-box", path}));
  // Keyed by page number as an integer, so walking the map gives page 10 after page 9 and not
  // after page 1.
  QMap<int, QMap<QString, QString>> pages;
  static const QRegularExpression line(QStringLiteral("^Page\\s+(\\d+) (MediaBox|CropBox|rot):\\s+(.*)$"));
  for (const QString& text : out.split('\n')) {
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch())
      continue;
    // Passing each number through double drops padding, so "300.00" becomes "300" and "56.70"
    // becomes "56.7", the form in which the expected texts are written.
    QStringList numbers;
    for (const QString& n : m.captured(3).split(' ', Qt::SkipEmptyParts))
      numbers.append(QString::number(n.toDouble()));
    pages[m.captured(1).toInt()][m.captured(2)] = numbers.join(' ');
  }
  QStringList list;
  for (const auto& page : std::as_const(pages))
    list.append(describe(page.value("MediaBox"), page.value("CropBox"), page.value("rot").toInt()));
  return list;
}

// The document as a save would write it, checked by qpdf.
QString savedCopy(PagesDocument& doc, const QString& path, const char* options = "garbage=yes") {
  // Held until the function returns, so also while qpdf reads the file. Callers must not hold the
  // engine mutex themselves.
  QMutexLocker lock(&doc.engineMutex());
  if (kx_doc_save(doc.handle(), path.toUtf8().constData(), options) != KX_OK)
    return {};
  // The verdict is read from qpdf's text. An empty path stands for a failed save or check; in
  // operations() it then shows as a wrong page list.
  return runTool(QStringLiteral("qpdf"), {"--check", path}).contains("No syntax or stream encoding errors")
             ? path
             : QString();
}

// pdffonts' rows whose font name has the subset tag of the corpus file's
// TeX fonts.
QStringList texFontRows(const QString& path) {
  // pdffonts prints a row for each font object, so a font copied twice gives its name twice.
  // Repeats are therefore kept in the list; sharedFontsCopiedOnce() depends on it.
  QStringList rows;
  for (const QString& row : QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split('\n'))
    if (row.contains(QLatin1String("+CM")))
      rows.append(row.section(' ', 0, 0));
  return rows;
}

// The engine's message when it opens the file itself.
QString engineOpenError(const QString& path) {
  // The expected message is asked of the engine and not spelled out in the tests. An empty result
  // means that the file did open, which insertRefusals() rejects as a useless expectation.
  KxDocument* opened = nullptr;
  const int status = kx_open(path.toUtf8().constData(), nullptr, &opened);
  kx_close(opened);
  return status == KX_OK ? QString() : QString::fromUtf8(kx_last_error());
}

// A key with a null value counts as absent too, since PDF gives both the same meaning.
bool absent(const KxObjPtr& dict, const char* key) {
  const KxObjPtr value(kx_dict_get(dict.get(), key));
  return !value || kx_obj_is_null(value.get());
}

using Operation = std::function<bool(PagesDocument&)>;

}  // namespace

// Lets test data hold an Operation for addColumn and QFETCH. The macro has to stand outside the
// namespace that declares the alias.
Q_DECLARE_METATYPE(Operation)

class PageEditsTest : public QObject {
  Q_OBJECT

private slots:
  // QtTest runs this before every data row, but after the _data function that made the rows. Each
  // row so starts in an empty directory, and a _data function must not touch m_dir itself.
  // Replacing the pointer deletes the previous directory with its files.
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // Each operation on a small document: the pages a save writes, one undo
  // step under its label, and an undo that gives the file back as it was.
  void operations_data() {
    // An operation receives its document as an argument because the rows are built before any
    // document exists.
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("pages");
    // The numbers all refer to the pages before the edit, whatever their order: removing 3 first
    // or 1 first must leave 0, 2 and 4.
    QTest::newRow("delete 3, 1 of 5") << 5 << Operation([](PagesDocument& d) { return d.pages()->deletePages({3, 1}); })
                                      << "페이지 삭제" << originals({0, 2, 4});
    // Each entry makes one copy right behind its page, so naming page 2 twice leaves three of it
    // in a row.
    QTest::newRow("duplicate 2, 2") << 5 << Operation([](PagesDocument& d) { return d.pages()->duplicatePages({2, 2}); })
                                    << "페이지 복제" << originals({0, 1, 2, 2, 2, 3, 4});
    // Numbers outside the document are passed over here and page 0 is still copied, whereas
    // deleting or rotating with such a number fails as a whole.
    QTest::newRow("duplicate skips pages outside")
        << 3 << Operation([](PagesDocument& d) { return d.pages()->duplicatePages({-1, 7, 0}); }) << "페이지 복제"
        << originals({0, 0, 1, 2});
    // The target counts in the order before the move: 5 means in front of page 5. Taking out 1 and
    // 2 leaves 0, 3, 4, 5, and they go in before the 5. The repeat is dropped and the moved pages
    // keep document order, not list order.
    QTest::newRow("move 1, 2 to 5 of 6") << 6 << Operation([](PagesDocument& d) { return d.pages()->movePages({2, 1, 2}, 5); })
                                         << "페이지 이동" << originals({0, 3, 4, 1, 2, 5});
    // A negative target is taken as 0.
    QTest::newRow("move 4 to the start") << 5 << Operation([](PagesDocument& d) { return d.pages()->movePages({4}, -3); })
                                         << "페이지 이동" << originals({4, 0, 1, 2, 3});
    // The angle is brought into the range from 0 up to 360, so a page at 0 turned by -90 is saved
    // as 270.
    QTest::newRow("rotate -90") << 2 << Operation([](PagesDocument& d) { return d.pages()->rotatePages({0}, -90); })
                                << "페이지 회전" << QStringList({original(0, 270), original(1)});
    // Repeats add up here, unlike in a move or a split: two entries of 90 give 180.
    QTest::newRow("rotate one page twice") << 2 << Operation([](PagesDocument& d) { return d.pages()->rotatePages({1, 1}, 90); })
                                           << "페이지 회전" << QStringList({original(0), original(1, 180)});
    // Margins on the page as shown: its top is the box's upper edge.
    QTest::newRow("crop") << 2 << Operation([](PagesDocument& d) { return d.pages()->cropPages({1}, 10, 20, 30, 40); })
                          << "페이지 자르기" << QStringList({original(0), cropped(1, "10 40 280 380")});
    // Margins come in the order left, top, right, bottom. Page 0 would keep 300 - 150 - 145 = 5
    // points, below the smallest side, and stays as it is; page 1 keeps 15, from 150 to 165. The
    // call succeeds although it changed one page only.
    QTest::newRow("crop, one page too small")
        << 2 << Operation([](PagesDocument& d) { return d.pages()->cropPages({0, 1}, 150, 0, 145, 0); }) << "페이지 자르기"
        << QStringList({original(0), cropped(1, "150 0 165 400")});
    // Both halves keep the full media box and differ in the crop box alone. The first flag cuts
    // left from right, at 150 of 300; the second puts the half with the higher coordinates first.
    QTest::newRow("split, right half first")
        << 2 << Operation([](PagesDocument& d) { return d.pages()->splitPagesInHalf({0}, true, true); })
        << "페이지 반으로 나누기"
        << QStringList({cropped(0, "150 0 300 400"), cropped(0, "0 0 150 400"), original(1)});
    // The repeated page is split once only. PDF coordinates grow upwards, so the top half is the
    // one from 200 to 400.
    QTest::newRow("split, top half first")
        << 2 << Operation([](PagesDocument& d) { return d.pages()->splitPagesInHalf({1, 1}, false, true); })
        << "페이지 반으로 나누기"
        << QStringList({original(0), cropped(1, "0 200 310 400"), cropped(1, "0 0 310 200")});
    // The blank page takes the size of the page it goes in front of.
    QTest::newRow("blank page at 0") << 2 << Operation([](PagesDocument& d) { return d.pages()->insertBlankPage(0); })
                                     << "빈 페이지 삽입" << QStringList({original(0), original(0), original(1)});
    // The position is held to the end of the document, where no page follows, so the size comes
    // from the last page: 340 x 400.
    QTest::newRow("blank page beyond the end")
        << 5 << Operation([](PagesDocument& d) { return d.pages()->insertBlankPage(1000); }) << "빈 페이지 삽입"
        << originals({0, 1, 2, 3, 4, 4});
    // The fixture is written inside the lambda, when the row runs, because its directory does not
    // exist yet while the rows are built. insertFile returns the number of pages inserted, and the
    // comparison turns that into the bool an Operation needs.
    QTest::newRow("insert a file at 1") << 2 << Operation([this](PagesDocument& d) {
      return d.pages()->insertFile(fixture(distinctPages(4).mid(2)), 1) == 2;
    }) << "파일 삽입" << originals({0, 2, 3, 1});
    // Position 9 of a document of two pages is held to 2, the end; in the next row -4 is held to
    // 0.
    QTest::newRow("insert a file beyond the end") << 2 << Operation([this](PagesDocument& d) {
      return d.pages()->insertFile(fixture(distinctPages(3).mid(2)), 9) == 1;
    }) << "파일 삽입" << originals({0, 1, 2});
    QTest::newRow("insert a file at a negative position") << 2 << Operation([this](PagesDocument& d) {
      return d.pages()->insertFile(fixture(distinctPages(3).mid(2)), -4) == 1;
    }) << "파일 삽입" << originals({2, 0, 1});
  }

  void operations() {
    QFETCH(int, pageCount);
    QFETCH(Operation, operation);
    QFETCH(QString, label);
    QFETCH(QStringList, pages);
    PagesDocument doc;
    QCOMPARE(doc.open(fixture(distinctPages(pageCount)), {}), PdfDocument::Opened);
    // Read back from a save and not from the fixture itself, so that the comparison after the undo
    // sets two files written the same way side by side.
    const QStringList before = pdfinfoPages(savedCopy(doc, path("before.pdf")));
    QCOMPARE(before.size(), pageCount);
    // Connected after the document is open, so the count covers the edit alone. An edit of several
    // pages must still announce one new layout.
    QSignalSpy layouts(&doc, &PdfDocument::layoutChanged);
    QVERIFY(operation(doc));
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(doc.pageCount(), int(pages.size()));
    QCOMPARE(pdfinfoPages(savedCopy(doc, path("after.pdf"))), pages);
    QCOMPARE(doc.undoLabel(), label);
    // The history starts at 0, so 1 means that the whole operation went in as a single step.
    QCOMPARE(doc.undoPosition(), 1);
    doc.undo();
    QCOMPARE(doc.undoPosition(), 0);
    QCOMPARE(doc.pageCount(), pageCount);
    QCOMPARE(pdfinfoPages(savedCopy(doc, path("undone.pdf"))), before);
  }

  // Refusals and failures leave the pages, the history and (for those that
  // end before the engine is asked) the previous message as they were.
  void refusals_data() {
    QTest::addColumn<Operation>("operation");
    // True marks a request that is valid but changes nothing. It must leave no undo step either,
    // which refusals() checks for all rows.
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("error");  // the message, or a part of the engine's
    const QString earlier = QStringLiteral("earlier");
    const QString allPages = QStringLiteral("모든 페이지를 삭제할 수는 없습니다.");
    QTest::newRow("delete every page") << Operation([](PagesDocument& d) { return d.pages()->deletePages({2, 0, 1}); })
                                       << false << allPages;
    // The length of the list is compared with the page count before repeats are dropped: three
    // entries for three pages are refused, although page 2 is not named.
    QTest::newRow("delete, repeats counted") << Operation([](PagesDocument& d) { return d.pages()->deletePages({0, 0, 1}); })
                                             << false << allPages;
    QTest::newRow("delete nothing") << Operation([](PagesDocument& d) { return d.pages()->deletePages({}); }) << false
                                    << allPages;
    // Page 1 exists and could go, but must stay because page 9 does not.
    QTest::newRow("delete a page outside, all or nothing")
        << Operation([](PagesDocument& d) { return d.pages()->deletePages({1, 9}); }) << false << "out of range";
    QTest::newRow("rotate by 45") << Operation([](PagesDocument& d) { return d.pages()->rotatePages({0}, 45); }) << false
                                  << "multiple of 90";
    // Page 0 can be turned and comes first; its rotation must not remain once page 3 has failed.
    QTest::newRow("rotate, the second page fails")
        << Operation([](PagesDocument& d) { return d.pages()->rotatePages({0, 3}, 90); }) << false << "out of range";
    // Pages 1 and 2 already stand there, so the call reports success without a step and without
    // touching the message.
    QTest::newRow("move onto their place") << Operation([](PagesDocument& d) { return d.pages()->movePages({1, 2}, 1); })
                                           << true << earlier;
    QTest::newRow("move a page outside") << Operation([](PagesDocument& d) { return d.pages()->movePages({5}, 0); }) << false
                                         << "out of range";
    // 400 - 200 - 195 leaves 5 points, too few to keep. With no page left to change, the call
    // still returns true.
    QTest::newRow("crop too much") << Operation([](PagesDocument& d) { return d.pages()->cropPages({0}, 0, 200, 0, 195); })
                                   << true << earlier;
    QTest::newRow("crop a page outside") << Operation([](PagesDocument& d) { return d.pages()->cropPages({4}, 1, 1, 1, 1); })
                                         << false << "out of range";
    // An empty list returns false without a message here and in the rows below, while deletePages
    // reports one for it.
    QTest::newRow("duplicate nothing") << Operation([](PagesDocument& d) { return d.pages()->duplicatePages({}); }) << false
                                       << earlier;
    QTest::newRow("move nothing") << Operation([](PagesDocument& d) { return d.pages()->movePages({}, 0); }) << false
                                  << earlier;
    QTest::newRow("split nothing") << Operation([](PagesDocument& d) { return d.pages()->splitPagesInHalf({}, true, false); })
                                   << false << earlier;
    QTest::newRow("extract nothing") << Operation([this](PagesDocument& d) {
      return d.pages()->extractPages({}, path("out.pdf"));
    }) << false << earlier;
    // The first page of the list is valid, so this also shows that no file with part of the pages
    // is left behind.
    QTest::newRow("extract a page outside") << Operation([this](PagesDocument& d) {
      return d.pages()->extractPages({0, 8}, path("out.pdf"));
    }) << false << "out of range";
  }

  void refusals() {
    QFETCH(Operation, operation);
    QFETCH(bool, result);
    QFETCH(QString, error);
    PagesDocument doc;
    QCOMPARE(doc.open(fixture(distinctPages(3)), {}), PdfDocument::Opened);
    // Inserting a file that is not there fails and sets lastError. Without such a message, rows
    // marked "earlier" could not tell a kept message from one that was never set.
    QCOMPARE(doc.pages()->insertFile(path("earlier.pdf"), 0), 0);  // a message to keep
    const QString earlierMessage = doc.lastError();
    const QStringList before = pdfinfoPages(savedCopy(doc, path("before.pdf")));
    QCOMPARE(operation(doc), result);
    const QString message = doc.lastError();
    // "earlier" is a marker for the message from before the operation, not a text to look for.
    if (error == QLatin1String("earlier"))
      QCOMPARE(message, earlierMessage);
    else
      QVERIFY2(message.contains(error), qPrintable(message));
    QVERIFY(!doc.canUndo());
    QCOMPARE(pdfinfoPages(savedCopy(doc, path("after.pdf"))), before);
    QVERIFY(!QFile::exists(path("out.pdf")));
  }

  // A copied page keeps its comments, a reply unlinked from its comment,
  // and leaves the form widget and the pop-up behind.
  void duplicateCopiesComments() {
    // The objects below are numbered by their place in the list, from 1: 3 is the page, 5 the
    // widget, 6 the comment, 7 its pop-up and 8 the reply. Adding one in the middle shifts every
    // reference. The media box stands on the page tree node, so the page has to inherit it.
    const QByteArray content = "BT /F1 12 Tf 72 720 Td (Page) Tj ET";
    const QString file = writeFile(
        QDir(m_dir->path()), "annots.pdf",
        pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] >>",
                        "<< /Type /Page /Parent 2 0 R /Annots [5 0 R 6 0 R 7 0 R 8 0 R] /Contents 4 0 R >>",
                        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                            "\nendstream",
                        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 10 100 30] /P 3 0 R >>",
                        "<< /Type /Annot /Subtype /Text /Rect [50 50 70 70] /Contents (comment) /Popup 7 0 R "
                        "/P 3 0 R >>",
                        "<< /Type /Annot /Subtype /Popup /Rect [80 80 200 150] /Parent 6 0 R /P 3 0 R >>",
                        "<< /Type /Annot /Subtype /Text /Rect [50 50 70 70] /Contents (reply) /IRT 6 0 R "
                        "/P 3 0 R >>"}));
    PagesDocument doc;
    QCOMPARE(doc.open(file, {}), PdfDocument::Opened);
    QVERIFY(doc.pages()->duplicatePages({0}));
    QCOMPARE(doc.pageCount(), 2);
    // Needed for the direct engine calls that follow. Locals go in reverse order, so the object
    // pointers below are released before the lock, and the lock before the document.
    QMutexLocker lock(&doc.engineMutex());
    // The copy lies right behind its original, at index 1.
    const KxObjPtr page(kx_doc_page_obj(doc.handle(), 1));
    QVERIFY(kx_obj_is_array(KxObjPtr(kx_dict_get(page.get(), "MediaBox")).get()));  // inherited, now its own
    const KxObjPtr annots(kx_dict_get(page.get(), "Annots"));
    QStringList found;
    for (int i = 0; i < kx_array_len(annots.get()); ++i) {
      const KxObjPtr annot(kx_array_get(annots.get(), i));
      const KxObjPtr owner(kx_dict_get(annot.get(), "P"));
      // Object numbers are compared to show that the annotation names the new page as its owner
      // and not the page it was copied from.
      QCOMPARE(kx_obj_num(owner.get()), kx_obj_num(page.get()));
      QVERIFY(absent(annot, "Popup"));
      found.append(QStringLiteral("%1 %2").arg(takeEngineText(kx_dict_get_text_string(annot.get(), "Contents")),
                                               absent(annot, "IRT")
                                                   ? QStringLiteral("unlinked")
                                                   : QStringLiteral("linked")));
    }
    QCOMPARE(found, QStringList({"comment unlinked", "reply unlinked"}));
    const KxObjPtr first(kx_doc_page_obj(doc.handle(), 0));
    // The original must still have its four annotations, including the widget and pop-up that the
    // copy lacks.
    QCOMPARE(kx_array_len(KxObjPtr(kx_dict_get(first.get(), "Annots")).get()), 4);
  }

  // The largest margin the toolbar crops, 56.7 points a side, leaves a page
  // of 123.4 points exactly the smallest side kept (10 points); a page
  // narrower or lower than that keeps its box, and so stays unchanged.
  void cropToTheSmallestSide_data() {
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("crop");
    // 123.4 - 2 x 56.7 = 10 lies exactly on the limit, and neither number is exact in binary, so
    // rounding must not tip the decision. The next row leaves 9.9 and is refused.
    QTest::newRow("123.4 wide") << QByteArray("0 0 123.4 400") << "56.7 56.7 66.7 343.3";
    QTest::newRow("123.3 wide") << QByteArray("0 0 123.3 400") << "0 0 123.3 400";
    // Margins count from the box's own corner: 10 + 56.7 = 66.7 on the left, 20 + 56.7 = 76.7 at
    // the bottom and 143.4 - 56.7 = 86.7 at the top.
    QTest::newRow("123.4 high, off the origin") << QByteArray("10 20 310 143.4") << "66.7 76.7 253.3 86.7";
    QTest::newRow("123.3 high, off the origin") << QByteArray("10 20 310 143.3") << "10 20 310 143.3";
  }

  void cropToTheSmallestSide() {
    QFETCH(QByteArray, box);
    QFETCH(QString, crop);
    PagesDocument doc;
    QCOMPARE(doc.open(fixture({box}), {}), PdfDocument::Opened);
    // True also for the rows whose box is kept, so the outcome can only be seen in the saved file.
    QVERIFY(doc.pages()->cropPages({0}, 56.7, 56.7, 56.7, 56.7));
    const QStringList pages = pdfinfoPages(savedCopy(doc, path("cropped.pdf")));
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages[0].endsWith(QStringLiteral("crop %1 rot 0").arg(crop)), qPrintable(pages[0]));
  }

  // Right after a long document opens, its later pages still stand in with
  // the first page's box; a crop or a split reads the page's own.
  void aLongDocumentJustOpenedCutsItsPagesOwnBoxes() {
    // The last page, index 17, is the only one of another size. Cropped from the first page's box
    // it would end at 582 and 772 instead of 270 and 380.
    QList<QByteArray> boxes(17, QByteArray("0 0 612 792"));
    boxes.append("0 0 300 400");
    for (const bool split : {false, true}) {
      PagesDocument doc;
      QCOMPARE(doc.open(fixture(boxes), {}), PdfDocument::Opened);
      QVERIFY(!doc.layoutComplete());
      QVERIFY(split ? doc.pages()->splitPagesInHalf({17}, true, false) : doc.pages()->cropPages({17}, 10, 20, 30, 40));
      const QStringList pages = pdfinfoPages(savedCopy(doc, path(split ? "split.pdf" : "crop.pdf")));
      const QString media = QStringLiteral("0 0 300 400");
      const QStringList expected = split ? QStringList{describe(media, "0 0 150 400", 0), describe(media, "150 0 300 400", 0)}
                                         : QStringList{describe(media, "10 40 270 380", 0)};
      // Everything from index 17 on is compared, so a split must give exactly two pages there and
      // a crop one.
      QCOMPARE(pages.mid(17), expected);
    }
  }

  // Extraction writes the listed pages in the listed order and leaves the
  // document as it was.
  void extractInOrder() {
    PagesDocument doc;
    QCOMPARE(doc.open(fixture(distinctPages(5)), {}), PdfDocument::Opened);
    // The repeated 2 is written twice, and 0 comes between, so neither sorting nor dropping
    // repeats would pass.
    QVERIFY(doc.pages()->extractPages({2, 0, 2}, path("out.pdf")));
    QCOMPARE(qpdfPageCount(path("out.pdf")), 3);
    QCOMPARE(pdfinfoPages(path("out.pdf")), originals({2, 0, 2}));
    QVERIFY(!doc.modified());
    QVERIFY(!doc.canUndo());
    QCOMPARE(doc.pageCount(), 5);
  }

  // Extraction never replaces a file an open document reads, by any name
  // of it; the file keeps its bytes.
  void extractRefusesFilesOfOpenDocuments_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("its own file") << "own";
    QTest::newRow("a hard link to its own file") << "hard link";
    QTest::newRow("a symbolic link to its own file") << "symbolic link";
    QTest::newRow("another open document's file") << "other";
  }

  void extractRefusesFilesOfOpenDocuments() {
    QFETCH(QString, target);
    PagesDocument doc;
    const QString own = fixture(distinctPages(3));
    QCOMPARE(doc.open(own, {}), PdfDocument::Opened);
    PagesDocument other;
    const QString otherFile = fixture(distinctPages(2));
    QCOMPARE(other.open(otherFile, {}), PdfDocument::Opened);
    // The other document is known to the extraction through this registration. The test does not
    // register doc, whose own file must be refused all the same.
    registerDocument(&other);
    QString out = own;
    if (target == QLatin1String("hard link")) {
      // A hard link is a second name of equal rank for the same file, so resolving paths cannot
      // reveal it as it does a symbolic link.
      out = path("hard.pdf");
      QVERIFY(::link(QFile::encodeName(own).constData(), QFile::encodeName(out).constData()) == 0);
    } else if (target == QLatin1String("symbolic link")) {
      out = path("symbolic.pdf");
      QVERIFY(QFile::link(own, out));
    } else if (target == QLatin1String("other")) {
      out = otherFile;
    }
    const QByteArray hash = fileDigest(out);
    QVERIFY(!doc.pages()->extractPages({1}, out));
    // Done before the comparisons, because a failing QCOMPARE leaves the function and other, a
    // local, would be destroyed while still registered.
    removeDocument(other.docId());
    QCOMPARE(doc.lastError(), QStringLiteral("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요."));
    QCOMPARE(fileDigest(out), hash);
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(other.pageCount(), 2);
  }

  // Files that cannot be inserted: the reason, no page, no undo step.
  void insertRefusals_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");  // empty: the engine's own message for the file
    QTest::newRow("encrypted") << corpusFile("pdfminer/encryption/aes-128.pdf") << "";
    QTest::newRow("damaged") << corpusFile("openpreserve/pdf-handbuilt-test-corpus/minimal_test.pdf") << "";
    // Plain names stand for files that insertRefusals() writes itself, since the row's directory
    // is not there yet; corpus files come with absolute paths.
    QTest::newRow("missing") << "gone.pdf" << "";
    // Taken by name: a PDF file named as a picture or an archive is neither.
    QTest::newRow("a PDF named .PNG") << "scan.PNG" << "이미지를 열 수 없습니다.";
    QTest::newRow("a PDF named .cbz") << "pages.cbz" << "압축 파일에서 그림을 찾지 못했습니다.";
  }

  void insertRefusals() {
    QFETCH(QString, file);
    QFETCH(QString, error);
    if (!file.startsWith('/'))
      file = writeFile(QDir(m_dir->path()), file, pdfWithPages({"0 0 100 100"}));
    // Written and then removed, so that the path is a full one in the row's directory with nothing
    // behind it.
    if (file.endsWith(QLatin1String("gone.pdf")))
      QVERIFY(QFile::remove(file));
    PagesDocument doc;
    QCOMPARE(doc.open(fixture(distinctPages(2)), {}), PdfDocument::Opened);
    QSignalSpy changes(&doc, &PdfDocument::pagesChanged);
    QCOMPARE(doc.pages()->insertFile(file, 1), 0);
    const QString expected = error.isEmpty() ? engineOpenError(file) : error;
    // An empty text here would mean that the engine opened the file, and the row would no longer
    // test a refusal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(doc.lastError(), expected);
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(changes.count(), 0);
  }

  // What the inserted pages of a corpus file share is copied once: the
  // copy is saved without merging duplicates, which would hide copies.
  void sharedFontsCopiedOnce() {
    const QString source = corpusFile("py-pdf-samples/026-latex-multicolumn/multicolumn.pdf");
    QStringList fonts = texFontRows(source);
    // Checks the corpus file first: with no fonts found on either side, the final comparison would
    // hold for nothing.
    QCOMPARE(fonts.size(), 6);
    PagesDocument doc;
    QCOMPARE(doc.open(fixture(distinctPages(1)), {}), PdfDocument::Opened);
    QCOMPARE(doc.pages()->insertFile(source, 1), 3);
    QCOMPARE(doc.pageCount(), 4);
    const QString result = savedCopy(doc, path("result.pdf"), "garbage=yes,dedup=no");
    QCOMPARE(qpdfPageCount(result), 4);
    // Copying the fonts anew for each of the three pages would give more than six rows. Both lists
    // are sorted because the order of rows may change with the object numbers.
    QStringList copied = texFontRows(result);
    copied.sort();
    fonts.sort();
    QCOMPARE(copied, fonts);
  }

private:
  QString path(const QString& name) const { return m_dir->filePath(name); }

  QString fixture(const QList<QByteArray>& boxes) {
    // A new name for each call, so a file to insert cannot overwrite the one the document under
    // test was opened from.
    static int serial = 0;
    return writeFile(QDir(m_dir->path()), QStringLiteral("f%1.pdf").arg(++serial), pdfWithPages(boxes));
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PageEditsTest)
#include "page_edits_test.moc"

// Annotation queries and edits on the real engine: fixtures whose
// annotations are written as objects, a corpus file, and the files a save
// would write read back by qpdf. Every edit is one labelled undo step, and a
// failed one leaves the document as it was.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "annotations/tests/annotations_document.h"
#include "annotations/annotation_helpers.h"
#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"

namespace {

// A 4 x 2 RGB picture: red, green, blue, white over four grays.
const QByteArray kPixels = QByteArray::fromHex("ff000000ff000000ffffffff101010404040808080c0c0c0");

// /Length is taken from the data's real size, so binary data such as kPixels (4 x 2 x 3 = 24
// bytes) can hold any byte value. The line feed before endstream is not counted in it.
QByteArray stream(const QByteArray& dict, const QByteArray& data) {
  return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// rect is in the page's own space, with y up and the lower-left corner first. extra is pasted in
// as raw dictionary entries, so it must be whole key and value pairs.
QByteArray square(const QByteArray& rect, const QByteArray& extra = {}) {
  return "<< /Type /Annot /Subtype /Square /Rect [" + rect + "] " + extra + " >>";
}

// Objects 5 to 11: the square (display 50,100 to 100,150), a hidden and a
// NoView square, a link, a text field's widget, a highlight (display
// 20,360 to 120,380) and a square over the first one's corner.
QByteArray hitFixture() {
  // The list gives objects 5, 6, 7 and so on in turn, and the second argument is the /Annots
  // order. Both run alike here, so a test finds annotation id at position id - 5 of what qpdf
  // reads. Display y is 400 minus the page's y: 250 to 300 in the file becomes 100 to 150 as
  // shown. Adding an object in the middle would shift the ids used throughout the tests.
  return annotatedPdf(
      {square("50 250 100 300", "/C [1 0 0] /Contents (box) /T (Kim)"), square("150 250 200 300", "/F 2 /IC [0 1 0]"),
       square("150 250 200 300", "/F 32"), "<< /Type /Annot /Subtype /Link /Rect [150 150 200 200] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [150 50 200 100] >>",
       "<< /Type /Annot /Subtype /Highlight /Rect [20 20 120 40] /C [1 1 0] "
       "/QuadPoints [20 40 120 40 20 20 120 20] >>",
       square("80 280 130 330")},
      "5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R");
}

// Object 5 an image stamp (display 200,80 to 240,100) whose appearance shows
// the 4 x 2 picture (object 7) as Im0; object 8 a plain square.
QByteArray stampFixture() {
  // Objects 6 and 7 are left out of /Annots because they are the stamp's form and image, reached
  // only through references. The square is therefore object 8 but stands at position 1. /Rect and
  // /BBox are both 40 x 20, so the appearance is shown unscaled.
  return annotatedPdf({"<< /Type /Annot /Subtype /Stamp /Rect [200 300 240 320] /AP << /N 6 0 R >> >>",
                       stream("/Type /XObject /Subtype /Form /BBox [0 0 40 20] /Resources << /XObject << /Im0 7 0 R "
                              ">> >>",
                              "q 40 0 0 20 0 0 cm /Im0 Do Q"),
                       stream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8",
                              kPixels),
                       square("20 20 60 60", "/C [0 0 1]")},
                      "5 0 R 8 0 R");
}

// Comment threads, measurements and cloudy borders: object 5 a highlight
// with both dates, 6 a reply to it with both, 7 a reply to the reply with
// only a modification date; 8 a line, 9 a polygon (a 100-point square) and
// 10 a polyline (30 then 40 points) measured at 0.5 inch per point; 11 a
// circle and 12 a link.
QByteArray reviewFixture() {
  // Shared by the line, the polygon and the polyline, so their expected values all come from the
  // one factor: lengths times 0.5, areas times 0.5 x 0.5.
  const QByteArray measure = "/Measure << /Type /Measure /R (1 pt = 0.5 in) /X [<< /U (in) /C 0.5 >>] >>";
  // The thread is a chain, 7 answers 6 and 6 answers 5, which tells direct replies from a whole
  // thread. The dates differ from one another, so a test can see which of /M and /CreationDate was
  // taken.
  return annotatedPdf(
      {"<< /Type /Annot /Subtype /Highlight /Rect [20 20 120 40] /QuadPoints [20 40 120 40 20 20 120 20] /T (Kim) "
       "/M (D:20240102030405Z) /CreationDate (D:20230101000000Z) >>",
       "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 5 0 R /T (Lee) /Contents (first) "
       "/CreationDate (D:20240105000000Z) /M (D:20240107000000Z) >>",
       "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 6 0 R /T (Park) /Contents (second) "
       "/M (D:20240106000000Z) >>",
       "<< /Type /Annot /Subtype /Line /Rect [10 100 110 120] /L [10 110 110 110] " + measure + " >>",
       "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [0 0 100 0 100 100 0 100] " + measure +
           " >>",
       "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 30 40] /Vertices [0 0 30 0 30 40] " + measure + " >>",
       "<< /Type /Annot /Subtype /Circle /Rect [150 150 200 200] >>",
       "<< /Type /Annot /Subtype /Link /Rect [150 50 200 100] >>"},
      "5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R");
}

// Object 5 a text box 100 x 20 (display 50,80 to 150,100) in 12-point black
// Helvetica without a border, object 6 one in the page's bottom-right
// corner (display 200,370 to 290,390).
QByteArray freeTextFixture() {
  // Neither box has /DS, /RC or a border entry, so a style read from it starts from /DA. The /DS
  // and /RC that freeTextStyle() finds in the saved file must then come from the edit.
  return annotatedPdf({"<< /Type /Annot /Subtype /FreeText /Rect [50 300 150 320] /DA (/Helv 12 Tf 0 g) "
                       "/Contents (box) >>",
                       "<< /Type /Annot /Subtype /FreeText /Rect [200 10 290 30] /DA (/Helv 12 Tf 0 g) >>"},
                      "5 0 R 6 0 R");
}

// QDateTime compares moments, not clock readings, so an expected value built here equals the same
// moment given in local time.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Compares origin and size with the tolerance of near(), since rectangles pass through the page
// transform and may come back rounded.
bool nearRect(const QRectF& a, const QRectF& b) {
  return near({a.x(), a.y(), a.width(), a.height()}, {b.x(), b.y(), b.width(), b.height()});
}

using Edit = std::function<bool(AnnotationsDocument&)>;
// Whether the annotations qpdf reads of the saved page are as expected.
using Check = std::function<bool(const QList<QJsonObject>&)>;

}  // namespace

// Lets QTest keep the closures in its data table and QFETCH take them out again. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace, and before the
// first addColumn that uses the type.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Check)

class AnnotsTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;
  // Gives the path of a file holding the bytes, ready for doc.open().
  QString fixture(const QByteArray& bytes) { return m_files.fixture(bytes); }
  // Tests save in the middle of their checks: edits() saves after the edit and counts the undo
  // steps afterwards, so saving must not add a step of its own.
  QString saved(AnnotationsDocument& doc) { return m_files.saved(doc); }

private slots:
  // QTest runs this before each test and again before each data row, so no row sees the files of
  // an earlier one. If it fails, the test body is not run.
  void init() { QVERIFY(m_files.reset()); }

  // Points are in display space and -1 means no hit. The rows around object 5 pin down how far
  // outside its edges a click still counts: 2 points, with the limit itself included.
  void hitTest_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("id");
    QTest::newRow("inside") << 0 << QPointF(60, 140) << 5;
    // The left edge is at 50, so 48 is exactly at the limit and 47.99 in the next row is just past
    // it.
    QTest::newRow("2 left of the left edge") << 0 << QPointF(48, 140) << 5;
    QTest::newRow("2.01 left of it") << 0 << QPointF(47.99, 140) << -1;
    // The bottom edge is at display y 150. In the page's own space that is the rectangle's lower
    // y, 250.
    QTest::newRow("2 below the bottom edge") << 0 << QPointF(60, 152) << 5;
    QTest::newRow("2.01 below it") << 0 << QPointF(60, 152.01) << -1;
    // Object 5 covers 50 to 100 by 100 to 150 and object 11 covers 80 to 130 by 70 to 120, so (90,
    // 110) lies in both. The later one in /Annots is drawn on top and has to win.
    QTest::newRow("two overlap: the later one") << 0 << QPointF(90, 110) << 11;
    // Objects 6 and 7 share this rectangle, so one point checks both flags: a hit on either would
    // return 6 or 7.
    QTest::newRow("hidden and NoView") << 0 << QPointF(175, 125) << -1;
    // The point is the centre of the link's rectangle (display 150,200 to 200,250), so a miss here
    // is due to the kind of annotation and not to the distance. The widget row does the same.
    QTest::newRow("link") << 0 << QPointF(175, 225) << -1;
    QTest::newRow("widget") << 0 << QPointF(175, 325) << -1;
    QTest::newRow("markup") << 0 << QPointF(70, 370) << 10;
    // The same point as in the first row, so that only the page index decides. The fixture has one
    // page, index 0.
    QTest::newRow("page past the end") << 1 << QPointF(60, 140) << -1;
    QTest::newRow("negative page") << -1 << QPointF(60, 140) << -1;
  }

  void hitTest() {
    QFETCH(int, page);
    QFETCH(QPointF, point);
    QFETCH(int, id);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(hitFixture()), {}), PdfDocument::Opened);
    // A page index out of range is an ordinary miss here: the call returns -1 like a click on
    // empty paper.
    QCOMPARE(doc.annots()->annotAt(page, point), id);
  }

  // Widgets are listed apart; every list keeps /Annots order.
  void idLists() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(hitFixture()), {}), PdfDocument::Opened);
    // These helpers work on the raw engine handle, so the caller has to hold the engine mutex. The
    // calls through annots() elsewhere in the tests are made without taking it.
    QMutexLocker lock(&doc.engineMutex());
    // Hidden annotations, links and widgets are all in this list; leaving them out is the work of
    // annotAt() and annotInfo(), not of the id list.
    QCOMPARE(pageAnnotIds(doc.handle(), 0), QList<unsigned>({5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(pageWidgetIds(doc.handle(), 0), QList<unsigned>({9}));
    // A page past the end gives an empty list.
    QCOMPARE(pageAnnotIds(doc.handle(), 3), QList<unsigned>());
  }

  // The keys and values of the property map, for the kinds the interface
  // shows and those it does not.
  void annotInfo_data() {
    // An empty expected map means that annotInfo() must give no keys at all for that id.
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantMap>("info");
    // Fully transparent stands for "can have a fill but has none": object 5 has no /IC, yet still
    // reports hasFill as true.
    const QColor none(0, 0, 0, 0);
    // What every annotation without replies, state or dates shows.
    const QVariantMap review{{"inReplyTo", 0},   {"isState", false}, {"state", "none"},     {"stateAuthor", ""},
                             {"replyCount", 0},  {"date", QDateTime()}, {"flags", 0}};
    // Lays the keys of one annotation over the shared ones. For a key in both, the value from more
    // wins, so a row can override a default.
    const auto with = [](QVariantMap base, const QVariantMap& more) {
      base.insert(more);
      return base;
    };
    // The file gives no border, opacity or cloud for this square, so width 1, opacity 1 and cloud
    // 0 are the values shown for missing entries.
    QTest::newRow("square") << 5
                            << with(review, {{"id", 5},          {"page", 0},
                                             {"type", "square"}, {"label", "사각형"},
                                             {"rect", QRectF(50, 100, 50, 50)},
                                             {"color", QColor(255, 0, 0)},
                                             {"hasFill", true},  {"fill", none},
                                             {"opacity", 1.0f},  {"hasWidth", true},
                                             {"width", 1.0f},    {"contents", "box"},
                                             {"author", "Kim"},  {"movable", true},
                                             {"resizable", true}, {"isMarkup", false},
                                             {"hasCloud", true}, {"cloud", 0.0f}});
    // The keys fill, width and cloud are absent here rather than empty. Since the test compares
    // the key lists, a highlight that gained one of them would fail.
    QTest::newRow("highlight") << 10
                               << with(review, {{"id", 10},           {"page", 0},
                                                {"type", "highlight"}, {"label", "형광펜"},
                                                {"rect", QRectF(20, 360, 100, 20)},
                                                {"color", QColor(255, 255, 0)},
                                                {"hasFill", false},   {"opacity", 1.0f},
                                                {"hasWidth", false},  {"contents", ""},
                                                {"author", ""},       {"movable", true},
                                                {"resizable", false}, {"isMarkup", true}});
    // Links and widgets are annotations of the page, but the property map is empty for them.
    QTest::newRow("link") << 8 << QVariantMap();
    QTest::newRow("widget") << 9 << QVariantMap();
    // The fixture's annotations begin at object 5, so 4 is a number that none of them has.
    QTest::newRow("not on the page") << 4 << QVariantMap();
  }

  void annotInfo() {
    QFETCH(int, id);
    QFETCH(QVariantMap, info);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(hitFixture()), {}), PdfDocument::Opened);
    const QVariantMap got = doc.annots()->annotInfo(0, id);
    // QVariantMap keeps its keys sorted, so the two lists can be compared directly. This catches
    // extra keys as well as missing ones; the loop below looks up only the expected ones.
    QCOMPARE(got.keys(), info.keys());
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
      if (it.key() == QLatin1String("rect"))
        QVERIFY2(nearRect(got.value("rect").toRectF(), it.value().toRectF()), qPrintable(it.key()));
      else
        QVERIFY2(got.value(it.key()) == it.value(), qPrintable(it.key()));
    }
    // An empty map is an answer and not a failure: the link, the widget and the unknown id leave
    // no error behind.
    QVERIFY(doc.lastError().isEmpty());
  }

  // An annotation of a subtype the engine does not know is still one of the
  // page's; an object that is none, or no object, is not.
  void unknownSubtype() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(annotatedPdf({"<< /Type /Annot /Subtype /Sparkle /Rect [10 10 50 50] >>"}, "5 0 R")),
                      {}),
             PdfDocument::Opened);
    // The type "other" together with a filled map is what tells an unknown kind from something
    // that is no annotation, which gives an empty map.
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("type").toString(), QStringLiteral("other"));
    // Three ways of not being an annotation: object 4 comes before the fixture's first annotation,
    // 99 is past its last object, and 0 is never an object in use in a PDF.
    QCOMPARE(doc.annots()->annotInfo(0, 4), QVariantMap());
    QCOMPARE(doc.annots()->annotInfo(0, 99), QVariantMap());
    QCOMPARE(doc.annots()->annotInfo(0, 0), QVariantMap());
  }

  // A PDF 2.0 file whose highlight's text is UTF-8 with a byte order mark.
  void corpusHighlight() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(corpusFile("pdf20examples/PDF_2.0_UTF-8_string_and_annotation.pdf"), {}),
             PdfDocument::Opened);
    QList<unsigned> ids;
    {
      // The lock covers just the raw handle call and is released at the end of the block, before
      // annotInfo() is called through annots().
      QMutexLocker lock(&doc.engineMutex());
      ids = pageAnnotIds(doc.handle(), 0);
    }
    QCOMPARE(ids.size(), 1);
    const QVariantMap info = doc.annots()->annotInfo(0, int(ids[0]));
    QCOMPARE(info.value("type").toString(), QStringLiteral("highlight"));
    // The expected text has no byte order mark, so the mark has to be consumed when the string is
    // read and must not show up as a first character.
    QCOMPARE(info.value("contents").toString(), QString::fromUtf8("ไฮไลต์ข้อความ"));
    QVERIFY(info.value("isMarkup").toBool());
    const QRectF bounds = doc.annots()->annotBounds(0, int(ids[0]));
    QVERIFY(!bounds.isNull());
    // Ties the two calls together: the centre of the bounds that annotBounds() gives must hit the
    // same annotation in annotAt().
    QVERIFY(doc.annots()->annotAt(0, bounds.center()) == int(ids[0]));
  }

  // On a page turned by 90 degrees the highlight's first quad point, which
  // the file gives as the upper-left corner in the page's own space, comes
  // back in display space where that corner lies; moving it by (10, 5) as
  // shown moves the stored quads by the turned distance.
  void highlightOnTurnedPage() {
    AnnotationsDocument doc;
    // The last argument is the page's rotation in degrees. The rectangle and quads are the same as
    // those of object 10 in hitFixture().
    QCOMPARE(doc.open(fixture(annotatedPdf({"<< /Type /Annot /Subtype /Highlight /Rect [20 20 120 40] "
                                            "/QuadPoints [20 40 120 40 20 20 120 20] >>"},
                                           "5 0 R", 90)),
                      {}),
             PdfDocument::Opened);
    // pageTransform() leads from display space to the page's own space, so it has to be inverted
    // to find where a point of the file is shown.
    const KxMatrix toPdf = doc.pageTransform(0);
    const KxMatrix toDisplay = kx_matrix_invert(&toPdf);
    // (20, 40) is the first pair of /QuadPoints. The expected place is worked out through the
    // transform, so the test does not depend on which way the page is turned.
    const KxPoint upperLeft = kx_transform_point(&toDisplay, KxPoint{20, 40});
    {
      QMutexLocker lock(&doc.engineMutex());
      KxQuad quad{};
      // The last argument is the room in the buffer, one quad, and the return value is the number
      // of quads.
      QCOMPARE(kx_annot_quads(doc.handle(), 0, 5, &quad, 1), 1);
      QVERIFY(near({quad.p1.x, quad.p1.y}, {upperLeft.x, upperLeft.y}));
    }
    const KxRect pdfRect{20, 20, 120, 40};
    // A quarter turn swaps the sides: the 100 x 20 rectangle is shown 20 wide and 100 high. The
    // position and size are then taken from the corners of the transformed rectangle.
    const KxRect shown = kx_transform_rect(&toDisplay, &pdfRect);
    QVERIFY(nearRect(doc.annots()->annotBounds(0, 5),
                     QRectF(shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0)));
    QVERIFY(doc.annots()->moveAnnot(0, 5, QPointF(10, 5)));
    // The shift is added in display space and only then taken back to the page's space. Adding
    // (10, 5) to the stored numbers directly would be wrong on a turned page, where the axes are
    // swapped.
    const KxPoint moved = kx_transform_point(&toPdf, KxPoint{upperLeft.x + 10, upperLeft.y + 5});
    const QList<double> quads = numbers(qpdfAnnots(saved(doc)).value(0).value("/QuadPoints"));
    // Eight numbers are one quad, so the move must neither add nor drop any.
    QCOMPARE(quads.size(), 8);
    QVERIFY2(near(quads.mid(0, 2), {moved.x, moved.y}), qPrintable(QString::number(quads[0])));
  }

  // Each edit as a save writes it, as one undo step under its label that
  // undo takes back whole.
  void edits_data() {
    // The closures are stored here and run later in edits(), so they capture by value. The ids are
    // those of hitFixture(), and a check looks at position id - 5.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("label");
    // The annotation at a position of /Annots has the numbers under key.
    const auto has = [](int at, const char* key, QList<double> values) {
      return Check([=](const QList<QJsonObject>& a) { return near(numbers(a.value(at).value(key)), values); });
    };
    // Display y points down and the page's y points up, so (10, 5) as shown adds 10 to x and takes
    // 5 from y: the first quad point goes from (20, 40) to (30, 35).
    QTest::newRow("move a highlight moves its quads")
        << Edit([](AnnotationsDocument& d) { return d.annots()->moveAnnot(0, 10, QPointF(10, 5)); })
        << has(5, "/QuadPoints", {30, 35, 130, 35, 30, 15, 130, 15}) << "주석 이동";
    QTest::newRow("move a square moves its rectangle")
        << Edit([](AnnotationsDocument& d) { return d.annots()->moveAnnot(0, 5, QPointF(10, 5)); })
        << has(0, "/Rect", {60, 245, 110, 295}) << "주석 이동";
    // annotAt() does not find links and annotInfo() shows nothing for them, but they can still be
    // moved by id.
    QTest::newRow("move a link without quads moves its rectangle")
        << Edit([](AnnotationsDocument& d) { return d.annots()->moveAnnot(0, 8, QPointF(-10, 0)); })
        << has(3, "/Rect", {140, 150, 190, 200}) << "주석 이동";
    // A rectangle dragged up and to the left has negative sizes. (110, 150, -60, -50) covers x 50
    // to 110 and display y 100 to 150, which is y 250 to 300 on the page.
    QTest::newRow("resize takes the rectangle normalised")
        << Edit([](AnnotationsDocument& d) { return d.annots()->resizeAnnot(0, 5, QRectF(110, 150, -60, -50)); })
        << has(0, "/Rect", {50, 250, 110, 300}) << "주석 크기 조정";
    QTest::newRow("color") << Edit([](AnnotationsDocument& d) {
      return d.annots()->setAnnotProperty(0, 5, "color", QColor(Qt::blue));
    }) << has(0, "/C", {0, 0, 1})
                           << "주석 속성 변경";
    QTest::newRow("fill") << Edit([](AnnotationsDocument& d) {
      return d.annots()->setAnnotProperty(0, 5, "fill", QColor(Qt::green));
    }) << has(0, "/IC", {0, 1, 0})
                          << "주석 속성 변경";
    // Uses object 6, the hidden square, because it is the one with an /IC to lose. The key has to
    // be gone from the file, not stored as some colour.
    QTest::newRow("transparent fill removes it")
        << Edit([](AnnotationsDocument& d) { return d.annots()->setAnnotProperty(0, 6, "fill", QColor(0, 0, 0, 0)); })
        << Check([](const QList<QJsonObject>& a) { return !a.value(1).contains("/IC"); }) << "주석 속성 변경";
    QTest::newRow("opacity") << Edit([](AnnotationsDocument& d) { return d.annots()->setAnnotProperty(0, 5, "opacity", 0.5); })
                             << Check([](const QList<QJsonObject>& a) {
                                  // A tolerance is used because the opacity is shown as a float by
                                  // annotInfo() and may not come back as exactly the number given.
                                  return std::abs(a.value(0).value("/CA").toDouble() - 0.5) < 0.01;
                                })
                             << "주석 속성 변경";
    // The value is passed as an int, so the property has to convert it to a number itself.
    QTest::newRow("width") << Edit([](AnnotationsDocument& d) { return d.annots()->setAnnotProperty(0, 5, "width", 3); })
                           << Check([](const QList<QJsonObject>& a) {
                                return a.value(0).value("/BS").toObject().value("/W").toDouble() == 3;
                              })
                           << "주석 속성 변경";
    QTest::newRow("contents") << Edit([](AnnotationsDocument& d) {
      return d.annots()->setAnnotProperty(0, 5, "contents", "안녕 상자");
    }) << Check([](const QList<QJsonObject>& a) {
      // qpdf's JSON puts "u:" before text strings, while names begin with "/" and references read
      // like "10 0 R". The expected values in these checks follow that form.
      return a.value(0).value("/Contents").toString() == QString::fromUtf8("u:안녕 상자");
    }) << "주석 속성 변경";
    // The new reply or state reply is the last annotation of the page.
    const auto reply = [](const char* key, const char* value) {
      return Check([=](const QList<QJsonObject>& a) {
        // Seven annotations were there, so the new one is the eighth, at index 7. It must be a
        // /Text annotation that points to the highlight and carries the current author's name.
        return a.size() == 8 && a[7].value("/Subtype") == "/Text" && a[7].value("/IRT") == "10 0 R" &&
               a[7].value("/T").toString() == "u:" + authorName() && a[7].value(key).toString() == value;
      });
    };
    // The space at the end is part of the test: text that is not blank is stored as typed, without
    // trimming.
    QTest::newRow("reply") << Edit([](AnnotationsDocument& d) { return d.annots()->addReply(0, 10, "좋아요 ") > 0; })
                           << reply("/Contents", "u:좋아요 ") << "답글";
    QTest::newRow("review state") << Edit([](AnnotationsDocument& d) { return d.annots()->setReviewState(0, 10, 1); })
                                  << reply("/State", "/Accepted") << "검토 상태";
    // Setting the state as a property writes the same kind of reply as setReviewState(), but under
    // the label of a property change.
    QTest::newRow("state property") << Edit([](AnnotationsDocument& d) {
      return d.annots()->setAnnotProperty(0, 10, "state", 2);
    }) << reply("/State", "/Rejected")
                                    << "주석 속성 변경";
    QTest::newRow("cloud") << Edit([](AnnotationsDocument& d) { return d.annots()->setAnnotProperty(0, 5, "cloud", 1.5); })
                           << Check([](const QList<QJsonObject>& a) {
                                return a.value(0).value("/BE").toObject().value("/I").toDouble() == 1.5;
                              })
                           << "주석 속성 변경";
    // Position 5, the highlight, is missing from the list and the other six keep their order.
    QTest::newRow("delete") << Edit([](AnnotationsDocument& d) { return d.annots()->deleteAnnot(0, 10); })
                            << Check([](const QList<QJsonObject>& a) {
                                 return subtypes(a) == QStringList({"/Square", "/Square", "/Square", "/Link", "/Widget",
                                                                    "/Square"});
                               })
                            << "주석 삭제";
  }

  void edits() {
    QFETCH(Edit, edit);
    QFETCH(Check, check);
    QFETCH(QString, label);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(hitFixture()), {}), PdfDocument::Opened);
    // The reference is itself a saved copy read by qpdf, so whatever a save changes is on both
    // sides of the later comparison.
    const QList<QJsonObject> before = qpdfAnnots(saved(doc));
    QCOMPARE(before.size(), 7);
    const int steps = historyCount(doc);
    // The spies are made after open(), so signals sent while the file was loading are not counted.
    QSignalSpy annotations(&doc, &PdfDocument::annotationsChanged);
    QSignalSpy pages(&doc, &PdfDocument::pagesChanged);
    QVERIFY2(edit(doc), qPrintable(doc.lastError()));
    const QList<QJsonObject> after = qpdfAnnots(saved(doc));
    // The message is the whole list of annotations as JSON, because a failed check only returns
    // false and would not say what was in the file.
    QVERIFY2(check(after), qPrintable(QJsonDocument(QJsonArray::fromVariantList(
                                                        [&] {
                                                          QVariantList l;
                                                          for (const auto& a : after)
                                                            l.append(a.toVariantMap());
                                                          return l;
                                                        }()))
                                          .toJson(QJsonDocument::Compact)));
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), label);
    // The edit must be announced once, even when it changes several entries of the annotation.
    QCOMPARE(annotations.size(), 1);
    // The first argument of the first pagesChanged is the list of changed pages. value() gives an
    // empty default when no signal came, so the comparison fails instead of reading past the end.
    QCOMPARE(pages.value(0).value(0).value<QList<int>>(), QList<int>({0}));
    doc.undo();
    // Compares all the annotations qpdf reads, not just the edited one, so anything an edit left
    // behind shows up here.
    QCOMPARE(qpdfAnnots(saved(doc)), before);
  }

  // Moving shapes made of points: every point of an ink stroke longer than
  // the first read (300 points) and the strokes' order, a polygon's
  // vertices, a line's end points; the page's own space has y up, so (10, 5)
  // as shown is (10, -5) there.
  void moveGeometry_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<double>>("moved");
    QList<double> ink;
    // The stroke in moveGeometry() starts at x 10 and y 200; each point moved by (10, -5) gives 20
    // + i x 0.5 and 195.
    for (int i = 0; i < 300; ++i)
      ink += {20.0 + i * 0.5, 195.0};
    // The second stroke, from (10, 50) to (20, 60), follows in the same flat list. Strokes written
    // in the other order would put these four numbers first and fail.
    ink += {20, 45, 30, 55};
    QTest::newRow("ink") << 5 << "/InkList" << ink;
    QTest::newRow("polygon") << 6 << "/Vertices" << QList<double>({110, 95, 160, 95, 135, 135});
    QTest::newRow("line") << 7 << "/L" << QList<double>({210, 295, 260, 345});
  }

  void moveGeometry() {
    QFETCH(int, id);
    QFETCH(QString, key);
    QFETCH(QList<double>, moved);
    QByteArray stroke;
    // The same 300 points before the move. The half-point steps can be written exactly in few
    // digits, so no rounding comes from the fixture.
    for (int i = 0; i < 300; ++i)
      stroke += QByteArray::number(10 + i * 0.5) + " 200 ";
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(annotatedPdf(
                          {"<< /Type /Annot /Subtype /Ink /Rect [0 0 200 220] /InkList [[" + stroke +
                               "] [10 50 20 60]] >>",
                           "<< /Type /Annot /Subtype /Polygon /Rect [100 100 150 140] "
                           "/Vertices [100 100 150 100 125 140] >>",
                           "<< /Type /Annot /Subtype /Line /Rect [200 300 250 350] /L [200 300 250 350] >>"},
                          "5 0 R 6 0 R 7 0 R")),
                      {}),
             PdfDocument::Opened);
    QVERIFY2(doc.annots()->moveAnnot(0, id, QPointF(10, 5)), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("주석 이동"));
    const QJsonObject annot = qpdfAnnots(saved(doc)).value(id - 5);
    QList<double> got;
    // /InkList is an array of arrays while /Vertices and /L hold plain numbers. Flattening both
    // ways lets one comparison serve all three shapes.
    for (const QJsonValue& part : annot.value(key).toArray())
      got += part.isArray() ? numbers(part) : QList<double>({part.toDouble()});
    // For the ink row this is 600 + 4 = 604 numbers, so a stroke cut off at the end of a buffer is
    // seen here first.
    QCOMPARE(got.size(), moved.size());
    QVERIFY(near(got, moved));
  }

  // A failed edit names the engine's reason or its own and leaves the
  // history, the stamps and the saved annotations as they were.
  void failedEdits_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("error");  // a part of lastError; empty: lastError empty
    // Object 8 is the plain square of stampFixture(), and a square has no angle to set.
    QTest::newRow("turn a square") << stampFixture()
                                   << Edit([](AnnotationsDocument& d) { return d.annots()->setAnnotRotation(0, 8, 90); })
                                   << "사진·서명·도장만 돌릴 수 있습니다.";
    // The page index passed is 0 and the message says page 1: this text counts pages from 1. The
    // message in the next row gives the index as passed, counted from 0.
    QTest::newRow("move an id of no page")
        << stampFixture() << Edit([](AnnotationsDocument& d) { return d.annots()->moveAnnot(0, 3, QPointF(5, 5)); })
        << "not found: annotation 3 is not on page 1";
    QTest::newRow("delete on a page past the end") << stampFixture()
                                                   << Edit([](AnnotationsDocument& d) { return d.annots()->deleteAnnot(1, 5); })
                                                   << "page 1 out of range (document has 1 pages)";
    // The edit returns false but sets no message. A line takes no cloud, while the polygon and the
    // circle of the same file do.
    QTest::newRow("cloud on a line") << reviewFixture() << Edit([](AnnotationsDocument& d) {
      return d.annots()->setAnnotProperty(0, 8, "cloud", 1.0);
    }) << "";
    QTest::newRow("reply to a link")
        << reviewFixture() << Edit([](AnnotationsDocument& d) { return d.annots()->addReply(0, 12, QStringLiteral("hi")) > 0; })
        << "only markup annotations take replies";
    // Only the id is looked for, so the wording around it may change without failing the test.
    QTest::newRow("reply to an id of no page")
        << reviewFixture() << Edit([](AnnotationsDocument& d) { return d.annots()->addReply(0, 40, QStringLiteral("hi")) > 0; })
        << "40";
    QTest::newRow("review state 7") << reviewFixture()
                                    << Edit([](AnnotationsDocument& d) { return d.annots()->setReviewState(0, 5, 7); })
                                    << "bad review state 7";
    // Has to fail with the same message as the call to setReviewState() above, although it goes
    // through setAnnotProperty().
    QTest::newRow("state property 7") << reviewFixture() << Edit([](AnnotationsDocument& d) {
      return d.annots()->setAnnotProperty(0, 5, "state", 7);
    }) << "bad review state 7";
  }

  void failedEdits() {
    QFETCH(QByteArray, file);
    QFETCH(Edit, edit);
    QFETCH(QString, error);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(file), {}), PdfDocument::Opened);
    const QList<QJsonObject> before = qpdfAnnots(saved(doc));
    const int steps = historyCount(doc);
    // The page's revision must stay the same as well: a failed edit that raised it would make an
    // unchanged page look changed.
    const qint64 stamp = doc.pageRevision(0);
    QSignalSpy annotations(&doc, &PdfDocument::annotationsChanged);
    QVERIFY(!edit(doc));
    // The empty case is checked on its own because contains() finds an empty part in any message
    // and would accept every error.
    QVERIFY2(error.isEmpty() ? doc.lastError().isEmpty() : doc.lastError().contains(error),
             qPrintable(doc.lastError()));
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(doc.pageRevision(0), stamp);
    QCOMPARE(annotations.size(), 0);
    // Checked before the second save, so the flag is read just as the failed edit left it.
    QVERIFY(!doc.modified());
    QCOMPARE(qpdfAnnots(saved(doc)), before);
  }

  // A name outside the table changes nothing and succeeds.
  void unknownPropertyIgnored() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(hitFixture()), {}), PdfDocument::Opened);
    const QList<QJsonObject> before = qpdfAnnots(saved(doc));
    const int steps = historyCount(doc);
    // An unknown name returns true, unlike a known property the annotation cannot take, which
    // returns false (the cloud on a line in failedEdits).
    QVERIFY(doc.annots()->setAnnotProperty(0, 5, "sparkle", 3));
    QCOMPARE(qpdfAnnots(saved(doc)), before);
    QCOMPARE(historyCount(doc), steps);
  }

  // An image stamp: its picture, aspect and angle, and turning it, which
  // stores the angle it was drawn at.
  void imageStamp() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(stampFixture()), {}), PdfDocument::Opened);
    QVariantMap info = doc.annots()->annotInfo(0, 5);
    // The key rotatable appears only where it applies: the plain square, object 8, does not have
    // it at all.
    QCOMPARE(info.value("rotatable"), QVariant(true));
    QCOMPARE(info.value("rotation").toDouble(), 0.0);
    QCOMPARE(info.value("aspect").toDouble(), 2.0);
    QVERIFY(!doc.annots()->annotInfo(0, 8).contains("rotatable"));
    // The picture comes back at its own 4 x 2 pixels, not at the 40 x 20 points it covers on the
    // page.
    const QImage picture = doc.annots()->annotImage(0, 5);
    QCOMPARE(picture.size(), QSize(4, 2));
    QCOMPARE(picture.pixelColor(0, 0), QColor(255, 0, 0));
    // The last pixel of the second row is c0 in each channel, which is 192. Together with the red
    // first pixel it shows that rows and columns are not flipped.
    QCOMPARE(picture.pixelColor(3, 1), QColor(192, 192, 192));
    // No picture and no such page both give a null image.
    QVERIFY(doc.annots()->annotImage(0, 8).isNull());
    QVERIFY(doc.annots()->annotImage(1, 5).isNull());
    // At 90 degrees the 40 x 20 picture stands 20 wide and 40 high about
    // the same centre (220, 90).
    QVERIFY(doc.annots()->setAnnotRotation(0, 5, 90));
    QCOMPARE(doc.undoLabel(), QStringLiteral("회전"));
    // The stamp was at 200,80 with a size of 40 x 20. About the centre (220, 90) the turned size
    // gives 220 - 10 = 210 and 90 - 20 = 70.
    QVERIFY(nearRect(doc.annots()->annotBounds(0, 5), QRectF(210, 70, 20, 40)));
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("rotation").toDouble(), 90.0);
    QVERIFY(!doc.annots()->annotImage(0, 5).isNull());
    // Back to 0 gives the rectangle back.
    QVERIFY(doc.annots()->setAnnotRotation(0, 5, 0));
    // The angle is absolute and not added to the one before, and the size must not drift after
    // being turned there and back.
    QVERIFY(nearRect(doc.annots()->annotBounds(0, 5), QRectF(200, 80, 40, 20)));
    // Turned, moved: drawn again at its angle about the moved centre.
    QVERIFY(doc.annots()->setAnnotRotation(0, 5, 30));
    // The bounds at 30 degrees are taken from the document as a reference; the test then asks only
    // that the move shifts them without changing their size.
    const QRectF turned = doc.annots()->annotBounds(0, 5);
    QVERIFY(doc.annots()->moveAnnot(0, 5, QPointF(10, 5)));
    QVERIFY(nearRect(doc.annots()->annotBounds(0, 5), turned.translated(10, 5)));
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("rotation").toDouble(), 30.0);
    const QString path = saved(doc);
    QVERIFY(!path.isEmpty());
    // The saved file has to carry the angle under this key, not only the turned appearance.
    QCOMPARE(qpdfAnnots(path).value(0).value("/KestrelRot").toDouble(), 30.0);
  }

  void storedAngles_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("stored");
    // The rows show the range that stored angles are brought into: above -180 and up to 180, with
    // 180 itself kept. So 540 - 360 is 180, -180 becomes 180 and -90 stays.
    QTest::newRow("360") << 360.0 << 0.0;
    QTest::newRow("540") << 540.0 << 180.0;
    QTest::newRow("-180") << -180.0 << 180.0;
    // An angle this close to upright is stored as 0.
    QTest::newRow("0.04") << 0.04 << 0.0;
    QTest::newRow("-90") << -90.0 << -90.0;
  }

  void storedAngles() {
    QFETCH(double, degrees);
    QFETCH(double, stored);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(stampFixture()), {}), PdfDocument::Opened);
    QVERIFY2(doc.annots()->setAnnotRotation(0, 5, degrees), qPrintable(doc.lastError()));
    // A key that is missing also reads as 0, so the rows that expect 0 accept either form.
    QCOMPARE(qpdfAnnots(saved(doc)).value(0).value("/KestrelRot").toDouble(), stored);
  }

  void fit_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QSizeF>("size");
    // A box of 100 x 50 has the picture's own aspect of 2, so the picture fills it.
    QTest::newRow("upright") << 0.0 << QSizeF(100, 50);
    // Turned by 90 degrees, a picture w wide and w / 2 high stands w high. The box is 50 high, so
    // w is 50 and the size 50 x 25. The result is the size before turning.
    QTest::newRow("quarter turn") << 90.0 << QSizeF(50, 25);
  }

  void fit() {
    QFETCH(double, degrees);
    QFETCH(QSizeF, size);
    const QSizeF got = fitRotatedSize(QSizeF(100, 50), 2, degrees);
    QVERIFY(near({got.width(), got.height()}, {size.width(), size.height()}));
  }

  // Flattening draws the comments into the page and keeps what drawing
  // would lose: form widgets, links and Redact marks.
  void flattenKeepsWidgetsLinksAndRedactMarks() {
    AnnotationsDocument doc;
    // The square and the highlight are to be drawn into the page; the three kinds that must stay
    // stand between them, so the test also sees that their order is kept.
    QCOMPARE(doc.open(fixture(annotatedPdf(
                          {square("50 250 100 300", "/C [1 0 0]"),
                           "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [150 50 200 100] >>",
                           "<< /Type /Annot /Subtype /Link /Rect [150 150 200 200] >>",
                           "<< /Type /Annot /Subtype /Redact /Rect [20 20 120 40] "
                           "/QuadPoints [20 40 120 40 20 20 120 20] >>",
                           "<< /Type /Annot /Subtype /Highlight /Rect [20 60 120 80] /C [1 1 0] "
                           "/QuadPoints [20 80 120 80 20 60 120 60] >>"},
                          "5 0 R 6 0 R 7 0 R 8 0 R 9 0 R")),
                      {}),
             PdfDocument::Opened);
    // Flattening is announced through layoutChanged, once for the whole document.
    QSignalSpy layout(&doc, &PdfDocument::layoutChanged);
    QVERIFY2(doc.annots()->flattenAnnotations(), qPrintable(doc.lastError()));
    QCOMPARE(layout.size(), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("주석 평면화"));
    const QString path = saved(doc);
    QVERIFY(!path.isEmpty());
    QCOMPARE(subtypes(qpdfAnnots(path)), QStringList({"/Widget", "/Link", "/Redact"}));
    // (70, 130) lay inside the square, so the click now finds nothing: the drawing is page content
    // and no longer an annotation.
    QCOMPARE(doc.annots()->annotAt(0, QPointF(70, 130)), -1);
    doc.undo();
    // One undo brings back both flattened annotations at their old places in the list.
    QCOMPARE(subtypes(qpdfAnnots(saved(doc))),
             QStringList({"/Square", "/Widget", "/Link", "/Redact", "/Highlight"}));
  }

  // The review, date, cloud and measurement values of the property map;
  // keys that must not be there at all.
  void reviewInfo_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("absent");
    // The file has a creation date in 2023 and a modification in 2024, and the later one is
    // expected. replyCount is 1 because only direct replies count: object 7 answers 6, not 5.
    QTest::newRow("highlight with both dates shows the modification")
        << 5
        << QVariantMap{{"inReplyTo", 0}, {"replyCount", 1}, {"state", "none"}, {"date", utc(2024, 1, 2, 3, 4, 5)}}
        << QStringList{"hasCloud", "isMeasure"};
    QTest::newRow("reply") << 6 << QVariantMap{{"inReplyTo", 5}, {"replyCount", 1}, {"isState", false}}
                           << QStringList{};
    QTest::newRow("reply to a reply") << 7 << QVariantMap{{"inReplyTo", 6}, {"replyCount", 0}} << QStringList{};
    // From x 10 to 110 is 100 points, at 0.5 inch a point 50 inches.
    QTest::newRow("measured line: its length")
        << 8
        << QVariantMap{{"isMeasure", true},
                       {"measureRatio", "1 pt = 0.5 in"},
                       {"measureUnit", "in"},
                       {"measureValue", 50.0}}
        << QStringList{"measurePerimeter", "hasCloud"};
    // The area takes the factor twice: 100 x 100 x 0.5 x 0.5 = 2500. The perimeter takes it once:
    // 400 x 0.5 = 200.
    QTest::newRow("measured polygon: area and perimeter")
        << 9 << QVariantMap{{"measureValue", 2500.0}, {"measurePerimeter", 200.0}, {"hasCloud", true}}
        << QStringList{};
    // 30 + 40 points are 70, times 0.5 is 35. The shape is open, so the way back to the start is
    // not added.
    QTest::newRow("measured polyline: its length only")
        << 10 << QVariantMap{{"measureValue", 35.0}} << QStringList{"measurePerimeter", "hasCloud"};
    QTest::newRow("circle: a cloud, no measurement")
        << 11 << QVariantMap{{"hasCloud", true}, {"cloud", 0.0f}, {"date", QDateTime()}}
        << QStringList{"isMeasure"};
  }

  void reviewInfo() {
    QFETCH(int, id);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, absent);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(reviewFixture()), {}), PdfDocument::Opened);
    const QVariantMap info = doc.annots()->annotInfo(0, id);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      const QVariant got = info.value(it.key());
      // Only values written as double get a tolerance. The cloud is written as 0.0f, a float, and
      // so is compared exactly, like the texts, flags and dates.
      const bool same = it.value().typeId() == QMetaType::Double
                            ? std::abs(got.toDouble() - it.value().toDouble()) < 0.001
                            : got == it.value();
      QVERIFY2(same, qPrintable(it.key() + ": " + got.toString()));
    }
    // A key that should not be there would pass the loop above unseen, so these are checked by
    // name.
    for (const QString& key : absent)
      QVERIFY2(!info.contains(key), qPrintable(key));
  }

  // A text box's style property by property, read back from its property
  // map, each one undo step; the font size scales the box, kept on the page.
  void freeTextStyle_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantMap>("shown");
    QTest::addColumn<QRectF>("bounds");
    // The box as the file has it; a row that ends with it shows that the box was not redrawn to
    // fit its text.
    const QRectF box(50, 80, 100, 20);
    // A restyled box is drawn anew and grows to hold its line: 15 points at
    // size 12 and the inset of the default 1-point border, 3 on each side.
    const QRectF grown(50, 80, 100, 21);
    // Size and box both double. The line then needs 30 points and 6 for the insets, 36 in all, so
    // the height of 40 holds it and does not grow.
    QTest::newRow("fontSize 12 to 24 doubles the box")
        << 5 << "fontSize" << QVariant(24) << QVariantMap{{"fontSize", 24.0f}} << QRectF(50, 80, 200, 40);
    // A change this small does not scale the box, but it still counts as an edit: the box is
    // redrawn, grows to 21 and takes one undo step.
    QTest::newRow("fontSize 12.005 keeps the size") << 5 << "fontSize" << QVariant(12.005) << QVariantMap{} << grown;
    // The size is held at 4, and the box scales by 4 / 12 to a width of 33.3. Its height would be
    // 6.7, but the line needs 5 + 6, so it grows to 11.
    QTest::newRow("fontSize 2 applies 4")
        << 5 << "fontSize" << QVariant(2) << QVariantMap{{"fontSize", 4.0f}} << QRectF(50, 80, 100 / 3.0, 11);
    // Doubled, the 90 x 20 box would be 180 x 40 and leave the page. Its left edge stays at 200,
    // the width is cut to 98 and the top moves up from 370 to 358, so it ends at (298, 398).
    QTest::newRow("fontSize in the corner stays on the page")
        << 6 << "fontSize" << QVariant(24) << QVariantMap{{"fontSize", 24.0f}} << QRectF(200, 358, 98, 40);
    // The width is held at 20, which makes the inset 22 on each side: 15 + 44 = 59. The file names
    // no border colour, so the black of the text is used.
    QTest::newRow("borderWidth 50 applies 20 in the text colour")
        << 5 << "borderWidth" << QVariant(50)
        << QVariantMap{{"borderWidth", 20.0f}, {"borderColor", QColor(Qt::black)}} << QRectF(50, 80, 100, 59);
    // For a text box the general name width sets borderWidth: the inset is 4 and the height 15 + 8
    // = 23.
    QTest::newRow("width is the border width") << 5 << "width" << QVariant(2)
                                               << QVariantMap{{"borderWidth", 2.0f}} << QRectF(50, 80, 100, 23);
    QTest::newRow("borderColor alone gives a 1-point border")
        << 5 << "borderColor" << QVariant(QColor(Qt::red))
        << QVariantMap{{"borderWidth", 1.0f}, {"borderColor", QColor(Qt::red)}} << grown;
    // With a single line of text the spacing adds nothing to the height, so the box grows only to
    // 21.
    QTest::newRow("lineSpacing 0.1 applies 0.8") << 5 << "lineSpacing" << QVariant(0.1)
                                                 << QVariantMap{{"lineSpacing", 0.8f}} << grown;
    QTest::newRow("align 7 applies 2") << 5 << "align" << QVariant(7) << QVariantMap{{"align", 2}} << grown;
    QTest::newRow("bold") << 5 << "bold" << QVariant(true) << QVariantMap{{"bold", true}, {"italic", false}} << grown;
    QTest::newRow("underline") << 5 << "underline" << QVariant(true) << QVariantMap{{"underline", true}} << grown;
    QTest::newRow("fontFamily") << 5 << "fontFamily" << QVariant("times") << QVariantMap{{"fontFamily", "times"}}
                                << grown;
    QTest::newRow("empty fontFamily is auto") << 5 << "fontFamily" << QVariant("") << QVariantMap{{"fontFamily", "auto"}}
                                              << grown;
    // The value is set as fill but shown under the key background.
    QTest::newRow("fill is the background") << 5 << "fill" << QVariant(QColor(Qt::yellow))
                                            << QVariantMap{{"background", QColor(Qt::yellow)}} << grown;
    QTest::newRow("color") << 5 << "color" << QVariant(QColor(Qt::blue)) << QVariantMap{{"color", QColor(Qt::blue)}}
                           << grown;
    QTest::newRow("contents") << 5 << "contents" << QVariant("안녕") << QVariantMap{{"contents", "안녕"}} << grown;
    // Opacity leaves the text's layout alone, so the box keeps its 20 points.
    QTest::newRow("opacity is no style property") << 5 << "opacity" << QVariant(0.5)
                                                  << QVariantMap{{"opacity", 0.5f}} << box;
  }

  void freeTextStyle() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QVariantMap, shown);
    QFETCH(QRectF, bounds);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(freeTextFixture()), {}), PdfDocument::Opened);
    const int steps = historyCount(doc);
    QVERIFY2(doc.annots()->setAnnotProperty(0, id, name, value), qPrintable(doc.lastError()));
    // Scaling, redrawing and growing the box all belong to the one step, so a single undo takes
    // the whole change back.
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("주석 속성 변경"));
    const QVariantMap info = doc.annots()->annotInfo(0, id);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
      const QVariant got = info.value(it.key());
      // Sizes, widths and the spacing are floats and get a tolerance of 0.01; colours, flags and
      // names have to match exactly.
      const bool same = it.value().typeId() == QMetaType::Float ? std::abs(got.toFloat() - it.value().toFloat()) < 0.01
                                                                 : got == it.value();
      QVERIFY2(same, qPrintable(it.key() + ": " + got.toString()));
    }
    KxRect rect{};
    {
      // The rectangle is asked of the engine itself and not through annotBounds(), so the test has
      // to take the mutex.
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_annot_rect(doc.handle(), 0, id, &rect), KX_OK);
    }
    QVERIFY2(nearRect(QRectF(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0), bounds),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(rect.x0).arg(rect.y0).arg(rect.x1).arg(rect.y1)));
    // The style is stored as /DS and the text as /RC.
    const QJsonObject saved = qpdfAnnots(this->saved(doc)).value(id - 5);
    // Opacity is left out because it is not part of the style and the fixture has no /DS of its
    // own.
    if (name != QLatin1String("opacity"))
      QVERIFY(saved.value("/DS").toString().startsWith("u:font-size:"));
    if (name == QLatin1String("contents"))
      QVERIFY(saved.value("/RC").toString().contains(QString::fromUtf8("안녕")));
  }

  // Replies come as maps in the engine's order; a reply prefers its creation
  // date, and takes the modification date without one.
  void repliesListed() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(reviewFixture()), {}), PdfDocument::Opened);
    // Only object 6 answers 5 directly; object 7 shows up as its replyCount of 1. The date is the
    // creation on 5 January and not the modification on 7 January, the other way round from
    // annotInfo().
    QCOMPARE(doc.annots()->replies(0, 5), QVariantList({QVariantMap{{"id", 6},
                                                                    {"page", 0},
                                                                    {"author", "Lee"},
                                                                    {"contents", "first"},
                                                                    {"date", utc(2024, 1, 5).toLocalTime()},
                                                                    {"replyCount", 1}}}));
    const QVariantMap second = doc.annots()->replies(0, 6).value(0).toMap();
    QCOMPARE(second.value("id").toInt(), 7);
    // Object 7 has no /CreationDate, so its /M is used.
    QCOMPARE(second.value("date").toDateTime(), utc(2024, 1, 6));
    // An annotation without replies, the id 0 and a page past the end all give an empty list and
    // set no error, whereas an edit on such a page does name one.
    QCOMPARE(doc.annots()->replies(0, 11), QVariantList());
    QCOMPARE(doc.annots()->replies(0, 0), QVariantList());
    QCOMPARE(doc.annots()->replies(1, 5), QVariantList());
    QVERIFY(doc.lastError().isEmpty());
  }

  // More replies than the first guess of the list.
  void fortyRepliesAllListed() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pdfWithReplies(40, false)), {}), PdfDocument::Opened);
    const QVariantList replies = doc.annots()->replies(0, 5);
    QCOMPARE(replies.size(), 40);
    // The authors are numbered in order, so this finds a list that is long enough but shuffled or
    // holds one reply twice.
    for (int i = 0; i < 40; ++i)
      QCOMPARE(replies[i].toMap().value("author").toString(), QStringLiteral("R%1").arg(i));
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("replyCount").toInt(), 40);
  }

  // The current state is the latest one given: accepted, then none.
  void reviewStateReadsBack() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(reviewFixture()), {}), PdfDocument::Opened);
    const int steps = historyCount(doc);
    QVERIFY2(doc.annots()->setReviewState(0, 5, 1), qPrintable(doc.lastError()));
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("state").toString(), QStringLiteral("accepted"));
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("stateAuthor").toString(), authorName());
    // State 0 does not erase the earlier state but is a change of its own, with its own undo step:
    // the count below goes up by two.
    QVERIFY2(doc.annots()->setReviewState(0, 5, 0), qPrintable(doc.lastError()));
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("state").toString(), QStringLiteral("none"));
    QCOMPARE(historyCount(doc), steps + 2);
    QCOMPARE(doc.undoLabel(), QStringLiteral("검토 상태"));
    // State replies are no replies of the thread.
    QCOMPARE(doc.annots()->replies(0, 5).size(), 1);
    // Takes back only the "none", so the "accepted" given before it is the current state again.
    doc.undo();
    QCOMPARE(doc.annots()->annotInfo(0, 5).value("state").toString(), QStringLiteral("accepted"));
  }

  // A reply of white space adds nothing, not even an empty undo step.
  void blankReplyAddsNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
    QTest::newRow("tabs and line feeds") << "\t\n ";
  }

  void blankReplyAddsNothing() {
    QFETCH(QString, text);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(reviewFixture()), {}), PdfDocument::Opened);
    const int steps = historyCount(doc);
    QSignalSpy annotations(&doc, &PdfDocument::annotationsChanged);
    // -1 without a message: a blank text is nothing to do and not a failure, so a caller must not
    // expect lastError() to explain it.
    QCOMPARE(doc.annots()->addReply(0, 5, text), -1);
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(annotations.size(), 0);
    QVERIFY(doc.lastError().isEmpty());
    // The one reply left is object 6 from the fixture.
    QCOMPARE(doc.annots()->replies(0, 5).size(), 1);
  }
};

// The tests need no window, so the main function makes a QCoreApplication and runs without a
// display. The include that follows brings in the code moc writes for a Q_OBJECT class declared in
// a .cpp file; without it the test does not link.
QTEST_GUILESS_MAIN(AnnotsTest)
#include "annots_test.moc"

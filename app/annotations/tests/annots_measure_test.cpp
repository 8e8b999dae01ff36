// Length, area and perimeter measurements on the real engine: the
// annotation and its measurement settings as qpdf reads them from a save,
// the measured values before and after a reopen, one labelled undo step per
// creation, and the refusals that leave the document as it was.

#include <QProcess>
#include <QtTest>
#include <cmath>
#include <functional>

#include "annotations/tests/annotations_document.h"
#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"

namespace {

// The name creations_data expects back in the annotations' /T entry; initTestCase puts it in the
// environment before any document is opened.
const char* const kUser = "kestrel-surveyor";
// A4 in points; page points (x, y down) are PDF (x, 842 - y).
const QList<QByteArray> kA4{"0 0 595 842"};
// Centimetres per point at full size, and metres per point at 1 : 100.
const double kCentimetres = 2.54 / 72;
// 25.4 / 72 is millimetres per point; times 100 for the scale and divided by 1000 for metres gives
// about 0.03528.
const double kMetresAt100 = 100 * 25.4 / 72 / 1000;

// Corners of a square with 72-point sides, in page points. Closed, the first corner is repeated,
// so a path through the list has five points and four sides (288 points); open, it has four points
// and three sides (216 points).
QList<QPointF> square72(bool closed) {
  QList<QPointF> corners{{100, 100}, {172, 100}, {172, 172}, {100, 172}};
  if (closed)
    corners.append(corners.first());
  return corners;
}

// Whether qpdf --check finds nothing to say about the file, not even a
// warning.
bool qpdfClean(const QString& path) {
  // Exit code 0 is what rules out warnings, since qpdf uses other codes for them. A qpdf that
  // can't be started or runs past the time limit makes waitForFinished return false, so a missing
  // tool fails the test instead of passing it.
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
  return qpdf.waitForFinished(TestTime::ms(60000)) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// A NaN on either side compares false, so a measurement that came out as NaN can't pass.
bool nearly(double a, double b, double within = 1e-3) { return std::abs(a - b) <= within; }

using Create = std::function<int(AnnotationsDocument&)>;
using Check = std::function<bool(const QJsonObject&)>;

}  // namespace

// QTest stores column values by meta-type, so addColumn and QFETCH need both function types
// declared. The macro has to stand at global scope, outside the unnamed namespace that holds the
// aliases.
Q_DECLARE_METATYPE(Create)
Q_DECLARE_METATYPE(Check)

class AnnotsMeasureTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // Annotation ids on page 0, read from the engine's raw handle. The engine mutex is held for that
  // read and released on return, so callers can go on using the document.
  static QList<unsigned> ids(AnnotationsDocument& doc) {
    QMutexLocker lock(&doc.engineMutex());
    return pageAnnotIds(doc.handle(), 0);
  }

  // The document saved, reopened and checked clean by qpdf; empty on failure.
  QString savedClean(AnnotationsDocument& doc) {
    const QString path = m_files.saved(doc);
    return !path.isEmpty() && qpdfClean(path) ? path : QString();
  }

private slots:
  // Runs once, ahead of every test function and data row.
  void initTestCase() { qputenv("USER", kUser); }

  // Runs before each data row as well as each test function, so m_files is reset between rows; a
  // failed reset stops that row from running.
  void init() { QVERIFY(m_files.reset()); }

  // Each tool's annotation as a save writes it, measuring in its unit after
  // a reopen too, made and taken back as one labelled undo step.
  void creations_data() {
    // The column names and types must match the QFETCH lines in creations(). "value" is the
    // measurement itself and "outline" the length around it, both in the row's unit; an outline of
    // -1 means there is none to compare.
    QTest::addColumn<Create>("create");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("outline");
    QTest::addColumn<Check>("check");
    // 283.47 points at 1 : 100 are ten metres.
    QTest::newRow("length at 1 cm = 1 m")
        << Create([](AnnotationsDocument& d) {
             // The line is 333.47 - 50 = 283.47 points long; times 0.0352778 that is 10.0002 m,
             // inside the 1e-3 tolerance of nearly().
             return d.annots()->createMeasureLine(0, QPointF(50, 200), QPointF(333.47, 200), "10.0 m",
                                                  QColor(255, 0, 0), "1 cm = 1 m", "m", kMetresAt100);
           })
        << "길이 측정"
        << "/Line"
        << "1 cm = 1 m"
        << "m" << kMetresAt100 << 10.0 << -1.0 << Check([](const QJsonObject& a) {
             // The y of 200 comes out as 842 - 200 = 642 at both ends. The "u:" in front of
             // strings is qpdf's JSON marker for text, not part of what the file holds.
             return a.value("/Contents") == "u:10.0 m" && near(numbers(a.value("/L")), {50, 642, 333.47, 642}) &&
                    a.value("/LE").toArray() == QJsonArray{"/Butt", "/Butt"} &&
                    near({a.value("/BS").toObject().value("/W").toDouble()}, {1.2}) &&
                    near(numbers(a.value("/C")), {1, 0, 0}) && a.value("/Cap") == true &&
                    a.value("/T") == QStringLiteral("u:") + kUser && a.value("/DA") == "u:/Helv 12 Tf 0 g";
           });
    QTest::newRow("area of a 72-point square in cm")
        << Create([](AnnotationsDocument& d) {
             // One side is 72 * 2.54 / 72 = 2.54 cm, so the area is 2.54² = 6.4516 cm² and the
             // outline 4 * 2.54 = 10.16 cm. The factor applies twice to an area and once to a
             // length.
             return d.annots()->createMeasurePoly(0, square72(false), true, "6.45 cm²", QColor::fromRgbF(0.2, 0.4, 0.6),
                                                  "1 : 1", "cm", kCentimetres);
           })
        << "면적 측정"
        << "/Polygon"
        << "1 : 1"
        << "cm" << kCentimetres << 6.4516 << 10.16 << Check([](const QJsonObject& a) {
             // Vertices keep the order they were given in, with y flipped: 842 - 100 = 742 and 842
             // - 172 = 670.
             return a.value("/Contents") == "u:6.45 cm²" &&
                    near(numbers(a.value("/Vertices")), {100, 742, 172, 742, 172, 670, 100, 670}) &&
                    near({a.value("/BS").toObject().value("/W").toDouble()}, {1.5}) &&
                    near(numbers(a.value("/C")), {0.2, 0.4, 0.6}) && a.value("/T") == QStringLiteral("u:") + kUser &&
                    a.value("/DA") == "u:/Helv 10 Tf 0 g" && a.value("/AP").toObject().contains("/N");
           });
    QTest::newRow("perimeter around the same square")
        << Create([](AnnotationsDocument& d) {
             // The corners are passed closed because a polyline measures only the sides it is
             // given; without the repeated corner the result would be 7.62 cm.
             return d.annots()->createMeasurePoly(0, square72(true), false, "10.16 cm", QColor(0, 128, 0), "1 : 1",
                                                  "cm", kCentimetres);
           })
        << "둘레 측정"
        << "/PolyLine"
        << "1 : 1"
        << "cm" << kCentimetres << 10.16 << 10.16 << Check([](const QJsonObject& a) {
             // Ten numbers are five x, y pairs: the repeated first corner has to survive the save.
             return a.value("/Contents") == "u:10.16 cm" && numbers(a.value("/Vertices")).size() == 10 &&
                    a.value("/T") == QStringLiteral("u:") + kUser && a.value("/DA") == "u:/Helv 10 Tf 0 g";
           });
  }

  void creations() {
    QFETCH(Create, create);
    QFETCH(QString, label);
    QFETCH(QString, subtype);
    QFETCH(QString, ratio);
    QFETCH(QString, unit);
    QFETCH(double, factor);
    QFETCH(double, value);
    QFETCH(double, outline);
    QFETCH(Check, check);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages(kA4)), {}), PdfDocument::Opened);
    // The baseline is taken after opening, so only what the creation adds is counted below.
    const int steps = historyCount(doc);
    const int id = create(doc);
    QVERIFY2(id > 0, qPrintable(doc.lastError()));
    // The last argument picks the quantity: false for the measurement itself, true for the outline
    // length.
    const double measured = doc.annots()->measureValue(0, id, false);
    QVERIFY2(nearly(measured, value), qPrintable(QString::number(measured)));
    // A line has no vertices to outline; only the polygons' outline counts.
    if (outline >= 0)
      QVERIFY(nearly(doc.annots()->measureValue(0, id, true), outline));
    const QVariantMap info = doc.annots()->annotInfo(0, id);
    QCOMPARE(info.value("isMeasure").toBool(), true);
    QCOMPARE(info.value("measureUnit").toString(), unit);

    const QString path = savedClean(doc);
    QVERIFY(!path.isEmpty());
    // value(0) gives an empty object when the save holds no annotation, so the comparisons below
    // fail instead of reading past the end.
    const QJsonObject annot = qpdfAnnots(path).value(0);
    const QByteArray dump = QJsonDocument(annot).toJson(QJsonDocument::Compact);
    QCOMPARE(annot.value("/Subtype").toString(), subtype);
    const QJsonObject measure = annot.value("/Measure").toObject();
    // The ratio text, and the unit with its factor (units per point) for
    // lengths, as other readers convert with them.
    QCOMPARE(measure.value("/R").toString(), "u:" + ratio);
    // An absent or empty /X also ends up as an empty object here, and the unit comparison then
    // fails.
    const QJsonObject lengths = measure.value("/X").toArray().at(0).toObject();
    QCOMPARE(lengths.value("/U").toString(), "u:" + unit);
    // The factors are around 0.035, where the default tolerance of 1e-3 would let an error of
    // almost 3 % through; hence 1e-6.
    QVERIFY2(nearly(lengths.value("/C").toDouble(), factor, 1e-6), dump.constData());
    QVERIFY2(check(annot), dump.constData());

    AnnotationsDocument reopened;
    QCOMPARE(reopened.open(path, {}), PdfDocument::Opened);
    const QList<unsigned> savedIds = ids(reopened);
    QCOMPARE(savedIds.size(), 1);
    // The reopened document is asked with its own id, since the id from the first document need
    // not carry over.
    QVERIFY(
        nearly(reopened.annots()->measureValue(0, int(savedIds[0]), false), doc.annots()->measureValue(0, id, false)));
    if (outline >= 0)
      QVERIFY(nearly(reopened.annots()->measureValue(0, int(savedIds[0]), true), outline));

    // Counted after the save and the measuring, so this also shows that neither of them adds a
    // step.
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), label);
    doc.undo();
    QCOMPARE(ids(doc), QList<unsigned>());
    // The id from the creation is stale once undone, and -1 is the answer for it.
    QCOMPARE(doc.annots()->measureValue(0, id, false), -1.0);
  }

  // Without a unit or a usable factor no settings reach the file, and every
  // kind measures in points (square points for an area).
  void withoutSettings_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    // The factor is usable here, so the missing unit alone has to keep the settings out.
    QTest::newRow("no unit") << QString() << kCentimetres;
    QTest::newRow("factor 0") << "cm" << 0.0;
    QTest::newRow("negative factor") << "cm" << -kCentimetres;
    QTest::newRow("factor NaN") << "cm" << std::nan("");
    QTest::newRow("factor infinite") << "cm" << HUGE_VAL;
    // Finite as a double but far above the largest float, about 3.4e38, so a check for infinity on
    // the double alone would let it through.
    QTest::newRow("factor past a float") << "cm" << 1e300;
  }

  void withoutSettings() {
    QFETCH(QString, unit);
    QFETCH(double, factor);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages(kA4)), {}), PdfDocument::Opened);
    // The ends are 60 points apart across and 80 down, so the length is √(3600 + 6400) = 100
    // points.
    const int line =
        doc.annots()->createMeasureLine(0, QPointF(10, 20), QPointF(70, 100), "100", Qt::red, "1 : 1", unit, factor);
    const int area = doc.annots()->createMeasurePoly(0, square72(false), true, "5184", Qt::red, "1 : 1", unit, factor);
    // Left open on purpose: three sides of 72 make 216, while the area above still counts its
    // closing side for an outline of 288.
    const int perimeter =
        doc.annots()->createMeasurePoly(0, square72(false), false, "216", Qt::red, "1 : 1", unit, factor);
    QVERIFY2(line > 0 && area > 0 && perimeter > 0, qPrintable(doc.lastError()));
    QVERIFY(nearly(doc.annots()->measureValue(0, line, false), 100));
    QVERIFY(nearly(doc.annots()->measureValue(0, area, false), 5184));
    QVERIFY(nearly(doc.annots()->measureValue(0, area, true), 288));
    QVERIFY(nearly(doc.annots()->measureValue(0, perimeter, false), 216));
    // A value can be had without settings, but the annotation is not reported as a measurement.
    QVERIFY(!doc.annots()->annotInfo(0, area).value("isMeasure").toBool());
    const QString path = savedClean(doc);
    QVERIFY(!path.isEmpty());
    const QList<QJsonObject> annots = qpdfAnnots(path);
    // Comparing the whole list also fixes the count, so the loop below can't pass by having
    // nothing to look at.
    QCOMPARE(subtypes(annots), QStringList({"/Line", "/Polygon", "/PolyLine"}));
    for (const QJsonObject& annot : annots)
      QVERIFY2(!annot.contains("/Measure"), QJsonDocument(annot).toJson(QJsonDocument::Compact).constData());
  }

  // Too few points are refused before any edit and without a message; a
  // page the engine does not have fails with its reason. Neither leaves a
  // step or an annotation.
  void refusals_data() {
    QTest::addColumn<Create>("create");
    QTest::addColumn<bool>("engineMessage");
    // Captures by value because the returned function runs later, in refusals(), when these
    // arguments are gone. The count may be 0 to 4, the corners square72 has. Unit and factor are
    // valid, leaving only the points or the page to refuse.
    const auto poly = [](int page, int count, bool area) {
      return Create([=](AnnotationsDocument& d) {
        return d.annots()->createMeasurePoly(page, square72(false).first(count), area, "x", Qt::red, "1 : 1", "cm", 1);
      });
    };
    QTest::newRow("area of 2 points") << poly(0, 2, true) << false;
    QTest::newRow("area of no points") << poly(0, 0, true) << false;
    QTest::newRow("perimeter of 1 point") << poly(0, 1, false) << false;
    // Pages count from 0 and the fixture has one, so page 1 is the first that doesn't exist. Three
    // points are enough for an area, which leaves the page as the only cause.
    QTest::newRow("area past the last page") << poly(1, 3, true) << true;
    QTest::newRow("perimeter on page -1") << poly(-1, 2, false) << true;
    QTest::newRow("length past the last page") << Create([](AnnotationsDocument& d) {
      return d.annots()->createMeasureLine(4, QPointF(1, 1), QPointF(9, 9), "x", Qt::red, "1 : 1", "cm", 1);
    }) << true;
  }

  void refusals() {
    QFETCH(Create, create);
    QFETCH(bool, engineMessage);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pdfWithPages(kA4)), {}), PdfDocument::Opened);
    const int steps = historyCount(doc);
    const QString undoLabel = doc.undoLabel();
    // Attached after opening, so signals from the open itself don't count.
    QSignalSpy annotations(&doc, &PdfDocument::annotationsChanged);
    QCOMPARE(create(doc), -1);
    QCOMPARE(!doc.lastError().isEmpty(), engineMessage);
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(doc.undoLabel(), undoLabel);
    QCOMPARE(annotations.size(), 0);
    QCOMPARE(ids(doc), QList<unsigned>());
  }

  // Only a measurement on a page of an open document has a value.
  void valueRefusals() {
    // Never opened, so there is no page to look on.
    AnnotationsDocument none;
    QCOMPARE(none.annots()->measureValue(0, 1, false), -1.0);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(annotatedPdf({"<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] >>"}, "5 0 R")),
                      {}),
             PdfDocument::Opened);
    const QList<unsigned> before = ids(doc);
    QCOMPARE(before.size(), 1);
    const int text = int(before[0]);
    QCOMPARE(doc.annots()->measureValue(0, text, false), -1.0);
    QCOMPARE(doc.annots()->measureValue(0, text, true), -1.0);
    // No unit and factor 0, so it measures 20 - 10 = 10 points. The value read next proves the id
    // good, so the refusals after it come from the page or the changed id alone.
    const int line = doc.annots()->createMeasureLine(0, QPointF(10, 10), QPointF(20, 10), "10", Qt::red, {}, {}, 0);
    QVERIFY2(line > 0, qPrintable(doc.lastError()));
    QVERIFY(nearly(doc.annots()->measureValue(0, line, false), 10));
    QCOMPARE(doc.annots()->measureValue(1, line, false), -1.0);
    QCOMPARE(doc.annots()->measureValue(-1, line, false), -1.0);
    QCOMPARE(doc.annots()->measureValue(0, line + 100, false), -1.0);
  }
};

// Starts a core application without a GUI, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(AnnotsMeasureTest)
#include "annots_measure_test.moc"

// New annotations, their program-made appearances and text-box styles on the
// real engine, read back from the file a save writes by qpdf, pdffonts and
// pdftotext. Every creation is one labelled undo step that undo takes back,
// and a failed one leaves the document as it was.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <pwd.h>
#include <thread>
#include <unistd.h>

#include "annotations/tests/annotations_document.h"
#include "annotations/annotation_helpers.h"
#include "annotations/document_annotations.h"
#include "annotations/free_text_style.h"
#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "fonts/glyph_layout.h"
#include "tests/reference_pixels.h"

namespace {

// Runs the annotations family against small PDFs: a slot writes a fixture, opens it in an
// AnnotationsDocument, makes or changes an annotation and compares what the document or the saved
// file then holds. Tables carry the creating call and its check as functions, so one slot body
// serves every kind. The CSS and rich-text functions are tested on plain strings, then through
// real text boxes. Page points run down from the top left, PDF coordinates up from the bottom, so
// on the unturned page of 400 points a page y of 60 is PDF 340. The user name and the author
// override belong to the whole process, so a slot that changes them puts them back.
const char* const kUser = "kestrel-reviewer";

// One page 300 x 400, turned by `rotate`, with the given annotations as
// objects 5 on.
QByteArray pagePdf(int rotate = 0, const QList<QByteArray>& annots = {}) {
  // Four fixed objects come first, so annotation i is object i + 5: two annotations give "5 0 R 6
  // 0 R ". The tests that put an annotation into the file themselves address it by 5 for this
  // reason.
  QByteArray refs;
  for (qsizetype i = 0; i < annots.size(); ++i)
    refs += QByteArray::number(i + 5) + " 0 R ";
  const QByteArray content = "0 0 1 rg 10 10 20 20 re f";
  // The order is the numbering: catalog 1, page tree 2, content 3, page 4. An object inserted here
  // would shift the references written in the strings and the 5 used above.
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Rotate " + QByteArray::number(rotate) +
          " /Contents 3 0 R /Annots [" + refs + "] >>"};
  return pdfFromObjects(objects + annots);
}

// Position and size, not two corners: annotBounds results are compared in this form, while the
// /Rect arrays read by qpdf hold the left, bottom, right and top edges.
QList<double> rectOf(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

using Create = std::function<int(AnnotationsDocument&)>;
// Whether the saved annotation (qpdf's dictionary; the saved file) is right.
using Check = std::function<bool(const QJsonObject&, const QString& path)>;

}  // namespace

// A test table stores its cells as meta types, which these two lines declare for the function
// types. The macro has to stand at global scope, so it follows the end of the unnamed namespace.
Q_DECLARE_METATYPE(Create)
Q_DECLARE_METATYPE(Check)

class AnnotsCreateTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;
  QString fixture(const QByteArray& bytes) { return m_files.fixture(bytes); }
  QString saved(AnnotationsDocument& doc) { return m_files.saved(doc); }

  // The engine's ids on page 0, the only page pagePdf makes, read under the engine mutex because
  // the raw handle is used.
  static QList<unsigned> ids(AnnotationsDocument& doc) {
    QMutexLocker lock(&doc.engineMutex());
    return pageAnnotIds(doc.handle(), 0);
  }

private slots:
  // Fixes the author before the first slot, since creations compares /T with this name and the
  // real account differs from machine to machine.
  void initTestCase() { qputenv("USER", kUser); }

  // Qt Test calls this before every slot and every table row, so each row starts with its files
  // reset; a failure here keeps the row from running.
  void init() { QVERIFY(m_files.reset()); }

  void authorFromTheAccount() {
    QCOMPARE(authorName(), QString::fromLatin1(kUser));
    // Set to an empty text, not removed: an empty USER has to count as no name, so that the
    // account database is asked next.
    qputenv("USER", "");
    // getpwuid gives null for a user id without an entry, as can happen in a container; the
    // expected author is then the fixed fallback name.
    const passwd* account = getpwuid(getuid());
    QCOMPARE(authorName(), account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("Kestrel"));
    // Put back for the slots that follow, which expect this author in the saved files.
    qputenv("USER", kUser);
  }

  // A name set for a while wins over the account's, on any thread, until it
  // is emptied again.
  void authorOverride() {
    setAuthorOverride(QStringLiteral("김민지"));
    QString seen;
    // Read from a second thread because an override kept per thread would pass the check on this
    // one and still give the account's name elsewhere. The join comes before the comparison, so
    // seen is no longer being written when it is read.
    std::thread reader([&seen] { seen = authorName(); });
    reader.join();
    QCOMPARE(seen, QStringLiteral("김민지"));
    QCOMPARE(authorName(), QStringLiteral("김민지"));
    // An empty text ends the override. Left in place it would become the author of each annotation
    // the later slots create.
    setAuthorOverride(QString());
    QCOMPARE(authorName(), QString::fromLatin1(kUser));
  }

  void simplify_data() {
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<QPointF>>("kept");
    QList<QPointF> straight;
    // 51 points from x 0 to x 100, all on one line, of which only the two ends may stay.
    for (int i = 0; i <= 50; ++i)
      straight.append(QPointF(i * 2, 10));
    QTest::newRow("collinear: the ends") << straight << QList<QPointF>{{0, 10}, {100, 10}};
    QTest::newRow("tooth 0.25: dropped") << QList<QPointF>{{0, 0}, {5, 0.25}, {10, 0}}
                                         << QList<QPointF>{{0, 0}, {10, 0}};
    QTest::newRow("tooth 0.26: kept") << QList<QPointF>{{0, 0}, {5, 0.26}, {10, 0}}
                                      << QList<QPointF>{{0, 0}, {5, 0.26}, {10, 0}};
    // Both signs of the offset count by their size: each inner point lies at most 0.25 from the
    // line between the ends, so all three go at once.
    QTest::newRow("zig-zag of 0.25 teeth")
        << QList<QPointF>{{0, 0}, {2, 0.25}, {4, -0.25}, {6, 0.25}, {8, 0}} << QList<QPointF>{{0, 0}, {8, 0}};
    // The ends coincide, so there is no line to measure from and the distance to the start point
    // is used: (3, 0) is 3 away and stays. (0.1, 0.1) is then 0.1 from the line between (3, 0) and
    // the end, and goes.
    QTest::newRow("closed: by distance from the start")
        << QList<QPointF>{{0, 0}, {3, 0}, {0.1, 0.1}, {0, 0}} << QList<QPointF>{{0, 0}, {3, 0}, {0, 0}};
    QTest::newRow("two points") << QList<QPointF>{{0, 0}, {0, 0}} << QList<QPointF>{{0, 0}, {0, 0}};
    // (4, 1) and (5, 1) are both 1 from the line between the ends, and the first one is kept. The
    // other then lies about 0.2 from the line (4, 1) to (9, 0), under the tolerance. Keeping the
    // later one instead would drop (4, 1) in the same way and give a different list.
    QTest::newRow("first of equal distances")
        << QList<QPointF>{{0, 0}, {4, 1}, {5, 1}, {9, 0}} << QList<QPointF>{{0, 0}, {4, 1}, {9, 0}};
  }

  void simplify() {
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<QPointF>, kept);
    // A point has to lie farther than the tolerance to be kept, which is why 0.25 goes and 0.26
    // stays.
    QCOMPARE(simplifyPolyline(points, 0.25), kept);
  }

  // Each kind as a save writes it, as one undo step under its label that
  // undo takes back whole.
  void creations_data() {
    // Each row gives the page's turn, the call, the undo label, the /Subtype and a check of the
    // saved dictionary. What holds for all kinds, such as the author, the single step and the
    // undo, is tested in creations and needs no row.
    QTest::addColumn<int>("rotate");
    QTest::addColumn<Create>("create");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<Check>("check");
    // For kinds where subtype, label and author already tell the result apart.
    const auto noCheck = Check([](const QJsonObject&, const QString&) { return true; });
    QTest::newRow("note: 20 x 20, the bubble's box 22 x 22")
        << 0 << Create([](AnnotationsDocument& d) { return d.annots()->createNote(0, QPointF(50, 60), "hi", Qt::red); })
        << "메모"
        << "/Text" << Check([](const QJsonObject& a, const QString& path) {
             // qpdf's JSON gives a stream as a reference, so the appearance under /N needs a
             // second lookup in the file. In the same output names keep their slash and text
             // strings start with "u:". The given point is the top left corner: page y 60 is PDF
             // 340, and 20 points of height end at 320.
             const QJsonObject ap = qpdfObject(path, a.value("/AP").toObject().value("/N").toString());
             return near(numbers(a.value("/Rect")), {50, 320, 70, 340}) && a.value("/Name") == "/Comment" &&
                    a.value("/Contents") == "u:hi" && near(numbers(ap.value("/BBox")), {0, 0, 22, 22});
           });
    QTest::newRow("text box: the default style in /DS")
        << 0 << Create([](AnnotationsDocument& d) {
             return d.annots()->createFreeText(0, QRectF(20, 20, 100, 20), "Hi", 12, Qt::black);
           })
        << "텍스트 상자"
        << "/FreeText" << Check([](const QJsonObject& a, const QString&) {
             // The family "auto" writes no font-family at all, and the line spacing of 1.35
             // appears as 135%.
             return a.value("/DS") ==
                        "u:font-size:12.0pt; font-weight:normal; font-style:normal; color:#000000; "
                        "text-align:left; line-height:135%" &&
                    a.value("/Contents") == "u:Hi" && a.value("/RC").toString().contains("<p dir=\"ltr\">Hi</p>");
           });
    QTest::newRow("pen tap: two points 0.01 apart")
        << 0 << Create([](AnnotationsDocument& d) { return d.annots()->createInk(0, {{QPointF(40, 40)}}, Qt::blue, 2, 0.5f); })
        << "펜"
        << "/Ink" << Check([](const QJsonObject& a, const QString&) {
             // The list is x, y, x, y in PDF space. The second point is 0.01 to the right and 0.01
             // lower, so x grows while y falls, hence the opposite order of the two subtractions.
             // The tolerance of 0.002 allows for rounding in the written numbers.
             const QList<double> p = numbers(a.value("/InkList").toArray().at(0));
             return p.size() == 4 && std::abs(p[2] - p[0] - 0.01) < 0.002 && std::abs(p[1] - p[3] - 0.01) < 0.002 &&
                    std::abs(a.value("/CA").toDouble() - 0.5) < 0.01;
           });
    QTest::newRow("pen: teeth of 0.25 dropped, 0.26 kept")
        << 0 << Create([](AnnotationsDocument& d) {
             return d.annots()->createInk(0, {{{0, 0}, {5, 0.25}, {10, 0}}, {{0, 50}, {5, 50.26}, {10, 50}}}, Qt::blue,
                                          1, 1);
           })
        << "펜"
        << "/Ink" << Check([](const QJsonObject& a, const QString&) {
             // Two numbers a point: the first stroke is left with its two ends, the second keeps
             // its tooth and so has three points. Each stroke is simplified by itself.
             const QJsonArray strokes = a.value("/InkList").toArray();
             return strokes.size() == 2 && numbers(strokes.at(0)).size() == 4 && numbers(strokes.at(1)).size() == 6;
           });
    // The corners go upper left, upper right, lower left, lower right as the unturned page has
    // them, not as the reader sees them. The corner shown at the top left, page point (20, 30), is
    // PDF (30, 20) and therefore comes third.
    QTest::newRow("highlight on a turned page: PDF upper-left first")
        << 90 << Create([](AnnotationsDocument& d) {
             return d.annots()->createMarkup(0, "highlight", {QRectF(20, 30, 100, 12)}, Qt::yellow, 0.4f);
           })
        << "형광펜"
        << "/Highlight" << Check([](const QJsonObject& a, const QString&) {
             // Page point (x, y) is PDF (y, x) on this page; the rectangle
             // covers PDF x 30..42 and y 20..120.
             return near(numbers(a.value("/QuadPoints")), {30, 120, 42, 120, 30, 20, 42, 20});
           });
    QTest::newRow("underline") << 0 << Create([](AnnotationsDocument& d) {
      return d.annots()->createMarkup(0, "underline", {QRectF(20, 30, 100, 12)}, Qt::red, 1);
    }) << "텍스트 표시"
                               << "/Underline" << noCheck;
    // Kinds are compared with their case, so this one is unknown and falls back to the highlight
    // type, yet takes the label of the other text marks and not the one of "highlight".
    QTest::newRow("a kind in capitals: a highlight")
        << 0 << Create([](AnnotationsDocument& d) {
             return d.annots()->createMarkup(0, "Highlight", {QRectF(1, 2, 3, 4)}, Qt::red, 1);
           })
        << "텍스트 표시"
        << "/Highlight" << noCheck;
    QTest::newRow("redaction mark: the engine's author")
        << 0 << Create([](AnnotationsDocument& d) {
             // The single rectangle is null and the list is used: two rectangles make two quads of
             // four points, 16 numbers in one annotation.
             return d.annots()->createRedaction(0, {}, {QRectF(10, 10, 50, 10), QRectF(10, 30, 20, 10)});
           })
        << "가리기 표시"
        << "/Redact" << Check([](const QJsonObject& a, const QString&) {
             return a.value("/T") != QStringLiteral("u:") + kUser && numbers(a.value("/QuadPoints")).size() == 16;
           });
    QTest::newRow("cloud: a square with /BE, a transparent fill no /IC")
        << 0 << Create([](AnnotationsDocument& d) {
             // Dragged from the lower right to the upper left, so the corners have to be sorted: x
             // 40 to 100, and page y 60 to 100, which is PDF 300 to 340.
             return d.annots()->createShape(0, "cloud", QPointF(100, 100), QPointF(40, 60), Qt::red, Qt::transparent, 2,
                                            1);
           })
        << "도형"
        << "/Square" << Check([](const QJsonObject& a, const QString&) {
             return a.value("/BE").toObject().value("/S") == "/C" && !a.contains("/IC") &&
                    near(numbers(a.value("/Rect")), {40, 300, 100, 340});
           });
    QTest::newRow("circle with a fill") << 0 << Create([](AnnotationsDocument& d) {
      return d.annots()->createShape(0, "circle", QPointF(10, 10), QPointF(60, 40), Qt::red, Qt::green, 1, 1);
    }) << "도형"
                                        << "/Circle" << Check([](const QJsonObject& a, const QString&) {
                                             return near(numbers(a.value("/IC")), {0, 1, 0});
                                           });
    QTest::newRow("arrow: a closed head at the end")
        << 0 << Create([](AnnotationsDocument& d) {
             return d.annots()->createShape(0, "arrow", QPointF(10, 10), QPointF(60, 40), Qt::red, Qt::transparent, 1,
                                            1);
           })
        << "도형"
        << "/Line" << Check([](const QJsonObject& a, const QString&) {
             // /LE lists the start before the end, and /L keeps the direction of the drag, so the
             // head sits at (60, 360), where the drag ended.
             return a.value("/LE").toArray() == QJsonArray{"/None", "/ClosedArrow"} &&
                    near(numbers(a.value("/L")), {10, 390, 60, 360});
           });
    QTest::newRow("picture stamp with its label")
        << 0 << Create([](AnnotationsDocument& d) {
             // Twice as wide as high, like the rectangle it is put into.
             QImage image(4, 2, QImage::Format_RGB32);
             image.fill(Qt::darkCyan);
             return d.annots()->createImage(0, QRectF(100, 100, 40, 20), image, "서명");
           })
        << "이미지 삽입"
        << "/Stamp" << Check([](const QJsonObject& a, const QString& path) {
             // An XObject among the appearance's resources shows that the picture itself was
             // saved, not just an empty stamp with a label.
             const QJsonObject ap = qpdfObject(path, a.value("/AP").toObject().value("/N").toString());
             return a.value("/Contents") == "u:서명" && near(numbers(a.value("/Rect")), {100, 280, 140, 300}) &&
                    !ap.value("/Resources").toObject().value("/XObject").toObject().isEmpty();
           });
  }

  void creations() {
    QFETCH(int, rotate);
    QFETCH(Create, create);
    QFETCH(QString, label);
    QFETCH(QString, subtype);
    QFETCH(Check, check);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf(rotate)), {}), PdfDocument::Opened);
    // Counted after opening, so the later comparison sees just the steps of the creation.
    const int steps = historyCount(doc);
    // Connected after the open and before the call, so what opening announces is not counted.
    QSignalSpy annotations(&doc, &PdfDocument::annotationsChanged);
    QSignalSpy pages(&doc, &PdfDocument::pagesChanged);
    const int id = create(doc);
    QVERIFY2(id > 0, qPrintable(doc.lastError()));
    QCOMPARE(ids(doc), QList<unsigned>{unsigned(id)});
    const QString path = saved(doc);
    // value(0) gives an empty object when the file has no annotation, so the subtype comparison
    // fails with a message and nothing is read past the end.
    const QJsonObject annot = qpdfAnnots(path).value(0);
    QCOMPARE(annot.value("/Subtype").toString(), subtype);
    // Redaction marks keep the engine's author.
    if (subtype != QLatin1String("/Redact"))
      QCOMPARE(annot.value("/T").toString(), QStringLiteral("u:") + kUser);
    QVERIFY2(check(annot, path), qPrintable(QJsonDocument(annot).toJson(QJsonDocument::Compact)));
    // Reopened, the saved annotation shows the same properties.
    AnnotationsDocument reopened;
    // The id is asked for again in the reopened document, because a save need not keep the object
    // numbers.
    QCOMPARE(reopened.open(path, {}), PdfDocument::Opened);
    const QList<unsigned> savedIds = ids(reopened);
    QCOMPARE(savedIds.size(), 1);
    // Without this, two empty maps would compare equal and the next line would pass with nothing
    // read.
    QVERIFY(!doc.annots()->annotInfo(0, id).isEmpty());
    QCOMPARE(reopened.annots()->annotInfo(0, int(savedIds[0])), doc.annots()->annotInfo(0, id));
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), label);
    QCOMPARE(annotations.size(), 1);
    // The first pagesChanged signal has to name page 0 alone, so that no other page is drawn again
    // for this edit.
    QCOMPARE(pages.value(0).value(0).value<QList<int>>(), QList<int>({0}));
    doc.undo();
    QCOMPARE(ids(doc), QList<unsigned>());
  }

  // Refusals before the edit leave lastError alone; a failing engine call
  // reports the engine's reason; neither leaves a step or an annotation.
  void failedCreations_data() {
    // engineMessage tells the two kinds of refusal apart: false where the arguments are turned
    // down before an edit starts, true where the page cannot be reached and a reason is left in
    // lastError.
    QTest::addColumn<Create>("create");
    QTest::addColumn<bool>("engineMessage");
    QTest::newRow("no strokes") << Create([](AnnotationsDocument& d) { return d.annots()->createInk(0, {}, Qt::red, 1, 1); })
                                << false;
    QTest::newRow("no rectangles") << Create([](AnnotationsDocument& d) {
      return d.annots()->createMarkup(0, "highlight", {}, Qt::red, 1);
    }) << false;
    QTest::newRow("null image") << Create([](AnnotationsDocument& d) {
      return d.annots()->createImage(0, QRectF(0, 0, 9, 9), {}, {});
    }) << false;
    QTest::newRow("page past the end") << Create([](AnnotationsDocument& d) {
      return d.annots()->createNote(3, QPointF(1, 1), "x", Qt::red);
    }) << true;
    QTest::newRow("negative page") << Create([](AnnotationsDocument& d) {
      return d.annots()->createShape(-1, "square", {}, QPointF(9, 9), Qt::red, Qt::red, 1, 1);
    }) << true;
    QTest::newRow("text box past the end") << Create([](AnnotationsDocument& d) {
      return d.annots()->createFreeText(1, QRectF(0, 0, 50, 20), "한글", 12, Qt::black);
    }) << true;
  }

  void failedCreations() {
    QFETCH(Create, create);
    QFETCH(bool, engineMessage);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    const int steps = historyCount(doc);
    QSignalSpy annotations(&doc, &PdfDocument::annotationsChanged);
    // After the -1, nothing may remain of the attempt: no step, no signal and no annotation on the
    // page that does exist.
    QCOMPARE(create(doc), -1);
    QCOMPARE(!doc.lastError().isEmpty(), engineMessage);
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(annotations.size(), 0);
    QCOMPARE(ids(doc), QList<unsigned>());
  }

  // A new text box is drawn by the program with embedded fonts, whatever
  // its script, never with the engine's Helv, and text extraction reads
  // its words back.
  void textBoxFonts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("design");  // in the name of one of the saved fonts, or empty for any
    QTest::newRow("Hangul") << QStringLiteral("안녕하세요 한글") << true << QString();
    QTest::newRow("accented Latin") << QStringLiteral("Café déjà vu") << true << QString();
    QTest::newRow("ASCII") << QStringLiteral("Plain") << true << QString();
    // The Korean face has kana but no Han characters: those come from an
    // installed CJK font, saved with the box.
    QTest::newRow("Japanese") << QStringLiteral("こんにちは カタカナ 日本語") << true << QStringLiteral("CJK");
    // Both character sets in one text, so the font chosen has to serve simplified and traditional
    // forms.
    QTest::newRow("Chinese") << QStringLiteral("简体中文 繁體中文") << true << QStringLiteral("CJK");
  }

  void textBoxFonts() {
    QFETCH(QString, text);
    QFETCH(bool, embedded);
    QFETCH(QString, design);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    // The box is wide enough for one line: the Japanese row has 12 full-width characters of 12
    // points, 144, plus two spaces, within 200. A wrapped text would come back from pdftotext with
    // line breaks and not match.
    const int id = doc.annots()->createFreeText(0, QRectF(20, 20, 200, 30), text, 12, Qt::black);
    QVERIFY2(id > 0, qPrintable(doc.lastError()));
    // Helv is the font name of the engine's own appearance, so finding it means the program's
    // drawing did not replace it.
    QCOMPARE(appearanceFonts(doc, id).contains(QStringLiteral("Helv")), !embedded);
    const QString path = saved(doc);
    QVERIFY(!path.isEmpty());
    // Two lines of heading come before the fonts, so both searches start at the third line.
    const QList<QByteArray> fonts = runTool(QStringLiteral("pdffonts"), {path}).split('\n');
    // Header, rule, then one line per font with its "emb" column.
    const bool anyEmbedded = std::any_of(fonts.begin() + 2, fonts.end(), [](const QByteArray& line) {
      return line.simplified().split(' ').contains("yes");
    });
    QCOMPARE(anyEmbedded, embedded);
    if (!design.isEmpty()) {
      const bool designSaved = std::any_of(fonts.begin() + 2, fonts.end(), [&](const QByteArray& line) {
        return QString::fromUtf8(line).contains(design, Qt::CaseInsensitive);
      });
      QVERIFY2(designSaved, qPrintable(QString::fromUtf8(fonts.join('\n'))));
    }
    // Embedding alone does not make text readable: the words come back only when the saved font
    // also maps its glyphs to characters.
    if (embedded)
      QVERIFY(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})).contains(text));
  }

  // The box grows downward to fit its lines: (n - 1) x 1.35 x size +
  // 1.25 x size + 4; 0.5 or less of growth leaves it.
  void textBoxGrows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("grown");
    // Worked out: 2 x 1.35 x 12 = 32.4, and 15 + 4 more make 51.4.
    QTest::newRow("3 lines at 12 in 30") << QStringLiteral("가\n나\n다") << 30.0 << 51.4;
    // One line needs 15 + 4 = 19, which is 0.4 more than the box has and within the half point
    // that is let pass.
    QTest::newRow("0.4 short: unchanged") << QStringLiteral("가") << 18.6 << 18.6;
    QTest::newRow("taller than needed: unchanged") << QStringLiteral("가") << 40.0 << 40.0;
  }

  void textBoxGrows() {
    QFETCH(QString, text);
    QFETCH(double, height);
    QFETCH(double, grown);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    const int id = doc.annots()->createFreeText(0, QRectF(20, 20, 150, height), text, 12, Qt::black);
    QVERIFY2(id > 0, qPrintable(doc.lastError()));
    // The top edge stays at 20 and the width at 150, so the added height is all at the lower edge.
    QVERIFY(near(rectOf(doc.annots()->annotBounds(0, id)), {20, 20, 150, grown}));
  }

  // A box narrower than 12 points still lays its text out 8 points wide.
  void narrowTextBoxWrapsAtEight() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    const QString text = QStringLiteral("한iiiiii");
    const int id = doc.annots()->createFreeText(0, QRectF(20, 20, 6, 10), text, 12, Qt::black);
    QVERIFY2(id > 0, qPrintable(doc.lastError()));
    QMutexLocker lock(&doc.engineMutex());
    // The expected line count comes from the program's own wrapping at width 8, so the test does
    // not depend on the exact glyph widths of the font.
    const qsizetype lines =
        wrapText(doc.fonts().fontFor(QStringLiteral("pretendard"), text, false), text, 12, 8).size();
    // The text has 7 characters. Fewer lines than that means some of the narrow letters share a
    // line, so the layout did not fall to one character per line.
    QVERIFY(lines < text.size());
    // The box grows in height but keeps its width of 6, although its text is laid out at 8. Three
    // lines, for example, would need 2 x 16.2 + 19 = 51.4.
    QVERIFY(near(rectOf(doc.annots()->annotBounds(0, id)), {20, 20, 6, (lines - 1) * 12 * 1.35 + 15 + 4}));
  }

  void textBoxFamily() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    const int first = doc.annots()->createFreeText(0, QRectF(20, 20, 100, 20), "a", 12, Qt::black);
    // The document's font choice is read when a box is made: the later box takes it, the earlier
    // one keeps the family it was created with.
    doc.setFreeTextFont(QStringLiteral("malgun"));
    const int second = doc.annots()->createFreeText(0, QRectF(20, 60, 100, 20), "b", 12, Qt::black);
    QCOMPARE(doc.annots()->freeTextStyle(0, first).family, QStringLiteral("auto"));
    QCOMPARE(doc.annots()->freeTextStyle(0, second).family, QStringLiteral("malgun"));
  }

  // A note's bubble in /C, or the note yellow for gray and CMYK colours.
  void noteColours_data() {
    QTest::addColumn<QByteArray>("color");
    QTest::addColumn<QByteArray>("fill");
    QTest::newRow("RGB") << QByteArray("[0 0 1]") << QByteArray("0 0 1 rg\n");
    QTest::newRow("gray") << QByteArray("[0.5]") << QByteArray("1 0.69 0.13 rg\n");
    QTest::newRow("CMYK") << QByteArray("[0 1 0 0]") << QByteArray("1 0.69 0.13 rg\n");
  }

  void noteColours() {
    QFETCH(QByteArray, color);
    QFETCH(QByteArray, fill);
    AnnotationsDocument doc;
    QCOMPARE(
        doc.open(fixture(pagePdf(0, {"<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /C " + color + " >>"})), {}),
        PdfDocument::Opened);
    {
      QMutexLocker lock(&doc.engineMutex());
      // Called directly, outside an edit, so the mutex is taken here and the content checked below
      // is the one this function drew.
      QVERIFY(buildNoteAppearance(doc.handle(), 0, 5));
    }
    const QByteArray content = appearanceContent(doc, 5);
    // The matrix turns page points into the box of the appearance. The top of the note is PDF 30,
    // page y 370, and 392 - 370 = 22 is the top of the 22-point box; page x 10 becomes 0. The
    // drawing that follows can therefore use page points.
    QVERIFY2(content.startsWith("1 0 0 -1 -10 392 cm\n" + fill), content.constData());
    // The three text lines of the bubble, starting 5.5 in from the left and the top, 3.6 apart.
    // The last one ends at 22 and not 26.5, like the end of a paragraph.
    QVERIFY(
        content.endsWith("1.6 w 1 J\n15.5 375.5 m\n26.5 375.5 l\n15.5 379.1 m\n26.5 379.1 l\n15.5 382.7 m\n"
                         "22 382.7 l\nS\n"));
  }

  // Edits end with the program's appearance again: a moved note keeps its
  // bubble, a Hangul box whose text changes keeps an embedded font.
  void editsRedrawTheProgramsAppearance() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    const int note = doc.annots()->createNote(0, QPointF(50, 60), "hi", Qt::red);
    const int box = doc.annots()->createFreeText(0, QRectF(20, 100, 200, 20), "한글", 12, Qt::black);
    QVERIFY(note > 0 && box > 0);
    QVERIFY(doc.annots()->moveAnnot(0, note, QPointF(10, 5)));
    // The note now starts at (60, 65), so the matrix has -60 and 65 + 22 = 87. The old values here
    // would mean that the bubble was not drawn again after the move.
    QVERIFY(appearanceContent(doc, note).startsWith("1 0 0 -1 -60 87 cm\n"));
    QVERIFY(doc.annots()->setAnnotProperty(0, box, "contents", QStringLiteral("새 글\n둘째 줄")));
    QVERIFY(!appearanceFonts(doc, box).contains(QStringLiteral("Helv")));
    // The box of 20 had room for its one line, which needs 19. The second line adds 16.2, so 35.2
    // is needed and the edit makes the box grow as a creation would.
    QVERIFY(near(rectOf(doc.annots()->annotBounds(0, box)), {20, 100, 200, 12 * 1.35 + 15 + 4}));
  }

  // The program's appearances as another reader draws them from the saved
  // file: a note's bubble, a Hangul text box and a picture turned by 30
  // degrees, held against pdftoppm at 144 dpi.
  void appearancesMatchPdftoppm() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const int stamp = doc.annots()->createImage(0, QRectF(150, 200, 80, 40), picture, {});
    QVERIFY(doc.annots()->createNote(0, QPointF(40, 60), "hi", QColor(40, 120, 220)) > 0);
    QVERIFY(doc.annots()->createFreeText(0, QRectF(40, 120, 200, 30), QStringLiteral("한글 상자"), 14, Qt::black) > 0);
    QVERIFY(stamp > 0 && doc.annots()->setAnnotRotation(0, stamp, 30));
    const QString path = saved(doc);
    QVERIFY(!path.isEmpty());
    // A scale of 2 on 72 points to the inch is the 144 dpi asked of pdftoppm.
    const QImage ours = doc.renderPage(0, 2.0, false).convertToFormat(QImage::Format_RGB32);
    const QImage reference = readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "144", "-singlefile", path}));
    QVERIFY(!reference.isNull());
    // The two programs may round the page size differently, so one pixel either way is accepted.
    QVERIFY(std::abs(ours.width() - reference.width()) <= 1 && std::abs(ours.height() - reference.height()) <= 1);
    // Both draw them: inside the bubble its blue, at the stamp's centre the
    // picture's red.
    for (const QImage& image : {ours, reference}) {
      // Pixels are page points times 2. (87, 147) is point (43.5, 73.5), inside the bubble that
      // starts at (40, 60) and to the left of its text lines. (380, 440) is point (190, 220), the
      // stamp's centre, which the turn does not move.
      const QColor bubble = image.pixelColor(87, 147), photo = image.pixelColor(380, 440);
      // Tested in both images before they are compared, since two blank pages would agree
      // perfectly. White has no difference between blue and red, while the note's colour has 220 -
      // 40 = 180.
      QVERIFY2(bubble.blue() > bubble.red() + 100, qPrintable(bubble.name()));
      QVERIFY2(photo.red() > photo.green() + 100, qPrintable(photo.name()));
    }
    const Difference difference = compareToReference(ours, reference);
    // Limits and not equality, because two renderers do not smooth edges and glyphs to the same
    // pixels.
    QVERIFY2(difference.shareOver16 <= 0.01, qPrintable(QString::number(difference.shareOver16)));
    QVERIFY2(difference.flatMax <= 8, qPrintable(QString::number(difference.flatMax)));
  }

  void css_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // A declared font-size is held between 4 and 400; this row and the next meet the two ends.
    QTest::newRow("font-size 2pt: 4") << "font-size:2pt"
                                      << "size" << QVariant(4.0f);
    QTest::newRow("font-size 1000px: 400") << "font-size: 1000px"
                                           << "size" << QVariant(400.0f);
    QTest::newRow("shorthand bold 30pt: no clamp") << "font: bold 30pt Arial"
                                                   << "size" << QVariant(30.0f);
    QTest::newRow("shorthand sets bold") << "font: bold 30pt Arial"
                                         << "bold" << QVariant(true);
    // Numeric weights count as bold from 700 on; 600 is still normal.
    QTest::newRow("weight 600: not bold") << "font-weight:600"
                                          << "bold" << QVariant(false);
    QTest::newRow("weight 700: bold") << "font-weight:700"
                                      << "bold" << QVariant(true);
    // The separate property decides over the shorthand when both are given.
    QTest::newRow("normal after a bold shorthand") << "font:bold 9pt x; font-weight:normal"
                                                   << "bold" << QVariant(false);
    QTest::newRow("oblique") << "font-style:oblique"
                             << "italic" << QVariant(true);
    QTest::newRow("line-height 150%") << "line-height:150%"
                                      << "lineSpacing" << QVariant(1.5f);
    // An absolute line height is divided by the font size, 18 / 12 = 1.5, so the size has to be
    // known before the spacing is worked out.
    QTest::newRow("line-height 18pt at 12") << "font-size:12pt; line-height:18pt"
                                            << "lineSpacing" << QVariant(1.5f);
    // The spacing is held between 0.8 and 4, as this row and the next show.
    QTest::newRow("line-height 0.5: 0.8") << "line-height:0.5"
                                          << "lineSpacing" << QVariant(0.8f);
    QTest::newRow("line-height 9: 4") << "line-height:9"
                                      << "lineSpacing" << QVariant(4.0f);
    // The first name of the list counts. Its quotes are taken off, and a name in the alias table
    // becomes the key that the style stores.
    QTest::newRow("Malgun Gothic: its key") << "font-family:'Malgun Gothic', sans-serif"
                                            << "family" << QVariant(QStringLiteral("malgun"));
    QTest::newRow("Arial unchanged") << "font-family:Arial"
                                     << "family" << QVariant(QStringLiteral("Arial"));
    QTest::newRow("empty family: auto") << "font-family:''"
                                        << "family" << QVariant(QStringLiteral("auto"));
    // Alignment values are compared with their case, so "Center" is not recognised and the base's
    // left stays. The underline row at the end shows that text-decoration accepts capitals.
    QTest::newRow("Center: left") << "text-align:Center"
                                  << "align" << QVariant(0);
    QTest::newRow("right") << "text-align:right"
                           << "align" << QVariant(2);
    QTest::newRow("no colour name keeps the colour") << "color:nonsense"
                                                     << "color" << QVariant(QColor(Qt::red));
    QTest::newRow("hex colour") << "color:#00ff00"
                                << "color" << QVariant(QColor(Qt::green));
    // Looking for the shorthand "font" must not find "font-size", or "20pt" would be read as a
    // shorthand.
    QTest::newRow("font does not match font-size") << "font-size:20pt"
                                                   << "bold" << QVariant(false);
    QTest::newRow("underline") << "text-decoration: Underline"
                               << "underline" << QVariant(true);
  }

  void css() {
    QFETCH(QString, css);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    DocumentAnnotations::FreeTextStyle base;
    // Red and not the default black, so the row with an unusable colour can show that the base's
    // colour is kept and not reset.
    base.color = Qt::red;
    const DocumentAnnotations::FreeTextStyle s = parseFreeTextCss(css, base);
    // Fields by name let one table test different members. A key missing from this map gives an
    // invalid value and fails the comparison.
    const QVariantMap fields{
        {"size", s.size},   {"bold", s.bold},   {"italic", s.italic},       {"family", s.family},
        {"align", s.align}, {"color", s.color}, {"underline", s.underline}, {"lineSpacing", s.lineSpacing}};
    QCOMPARE(fields.value(key), value);
  }

  void cssWritten_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("css");
    // The part that does not depend on the family; with the font size in front it makes the six
    // declarations of the default style.
    const QString rest = "font-weight:normal; font-style:normal; color:#000000; text-align:left; line-height:135%";
    QTest::newRow("default: six declarations") << "auto"
                                               << "font-size:12.0pt; " + rest;
    QTest::newRow("key: its family name") << "malgun"
                                          << "font-size:12.0pt; font-family:'Malgun Gothic'; " + rest;
    QTest::newRow("other name as it is") << "Arial"
                                         << "font-size:12.0pt; font-family:'Arial'; " + rest;
  }

  void cssWritten() {
    QFETCH(QString, family);
    QFETCH(QString, css);
    DocumentAnnotations::FreeTextStyle style;
    style.family = family;
    QCOMPARE(freeTextCss(style), css);
    // The same style again with more set: text-decoration appears only for underlined text, just
    // before line-height, and the colour is written in capital hex digits.
    style.bold = style.underline = true;
    style.align = 1;
    style.color = QColor(0xab, 0xcd, 0xef);
    QVERIFY(
        freeTextCss(style).contains("font-weight:bold; font-style:normal; color:#ABCDEF; text-align:center; "
                                    "text-decoration:underline; line-height:135%"));
  }

  void richText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paragraphs");
    // An empty line still becomes a paragraph, holding a no-break space, so the three lines give
    // three paragraphs. The characters &, < and > are escaped, as the result has to stay
    // well-formed XML.
    QTest::newRow("empty line between") << "a\n\nb & <c>"
                                        << "<p dir=\"ltr\">a</p><p dir=\"ltr\">&#160;</p><p dir=\"ltr\">b &amp; "
                                           "&lt;c&gt;</p>";
    // An empty text is one empty line, so there is always at least one paragraph.
    QTest::newRow("empty") << ""
                           << "<p dir=\"ltr\">&#160;</p>";
  }

  void richText() {
    QFETCH(QString, text);
    QFETCH(QString, paragraphs);
    DocumentAnnotations::FreeTextStyle style;
    // A family with a name in quotes: the style attribute uses double quotes, so the single quotes
    // around the font name do not end it.
    style.family = "malgun";
    // Here the declarations are joined by ";" without a space, unlike the "; " of freeTextCss.
    QCOMPARE(richTextBody(text, style),
             "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
             "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:11.0.0\" "
             "xfa:spec=\"2.0.2\" style=\"font-size:12.0pt;font-family:'Malgun Gothic';font-weight:normal;"
             "font-style:normal;color:#000000;text-align:left;line-height:135%\">" +
                 paragraphs + "</body>");
  }

  // /DS wins over /DA's font name; without it the name gives the family.
  void styleRead_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("family");
    QTest::addColumn<float>("size");
    QTest::addColumn<QColor>("border");
    // The size comes from /DS too: 20, not the 9 of /DA. The zero border width makes the border
    // colour transparent.
    QTest::newRow("/DS over TiRo") << QByteArray("/BS << /W 0 >> /DS (font-family:Arial; font-size:20pt)") << "Arial"
                                   << 20.f << QColor(Qt::transparent);
    QTest::newRow("TiRo") << QByteArray("/BS << /W 0 >>") << "times" << 9.f << QColor(Qt::transparent);
    QTest::newRow("border in /C") << QByteArray("/BS << /W 2 >> /C [0 0 1]") << "times" << 9.f << QColor(Qt::blue);
    // The 1 0 0 rg of /DA is the text colour, so the border is red.
    QTest::newRow("border without /C: the text colour")
        << QByteArray("/BS << /W 2 >>") << "times" << 9.f << QColor(Qt::red);
  }

  void styleRead() {
    QFETCH(QByteArray, extra);
    QFETCH(QString, family);
    QFETCH(float, size);
    QFETCH(QColor, border);
    AnnotationsDocument doc;
    // /Q, /IC and the colour in /DA are the same in every row, so alignment, background and text
    // colour are compared with constants. No /DS here names a colour, so red has to come from /DA
    // in the first row as well.
    QCOMPARE(doc.open(fixture(pagePdf(0, {"<< /Type /Annot /Subtype /FreeText /Rect [10 10 90 30] /Q 2 /IC [0 1 0] "
                                          "/DA (/TiRo 9 Tf 1 0 0 rg) /Contents (x) " +
                                          extra + " >>"})),
                      {}),
             PdfDocument::Opened);
    const DocumentAnnotations::FreeTextStyle style = doc.annots()->freeTextStyle(0, 5);
    QCOMPARE(style.family, family);
    QCOMPARE(style.size, size);
    QCOMPARE(style.align, 2);
    QCOMPARE(style.background, QColor(Qt::green));
    QCOMPARE(style.borderColor, border);
    QCOMPARE(style.color, QColor(Qt::red));
  }

  // A yellow note 44 points in from the right edge and 30 down from the
  // top, holding the text, one undo step; none for a page outside.
  void aNoteNearTheTopRightCorner() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(annotatedPdf({}, {})), {}), PdfDocument::Opened);
    // Page 1 is one past the only page, and the refusal must not leave anything to undo.
    QVERIFY(!doc.annots()->createNoteAt(1, QStringLiteral("x")));
    QVERIFY(!doc.canUndo());
    QVERIFY2(doc.annots()->createNoteAt(0, QStringLiteral("답변 요약")), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoPosition(), 1);
    const QList<QJsonObject> annots = qpdfAnnots(m_files.saved(doc));
    QCOMPARE(annots.size(), 1);
    QCOMPARE(annots[0].value("/Subtype").toString(), QStringLiteral("/Text"));
    // The page is 300 x 400: left 256, top 30 down from 400.
    QVERIFY(near(numbers(annots[0].value("/Rect")), {256, 350, 276, 370}));
    // Colour components are written from 0 to 1, so a green of 196 out of 255 is compared as a
    // fraction.
    QVERIFY(near(numbers(annots[0].value("/C")), {1, 196 / 255.0, 0}));
    QCOMPARE(annots[0].value("/Contents").toString(), QStringLiteral("u:답변 요약"));
  }

  // Written back: /DA's font by family, /Q, /IC, the border (none for a
  // transparent colour whatever the width), /DS and /RC.
  void styleApplied() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(fixture(pagePdf()), {}), PdfDocument::Opened);
    const int id = doc.annots()->createFreeText(0, QRectF(20, 20, 100, 20), "x", 12, Qt::black);
    QVERIFY(id > 0);
    DocumentAnnotations::FreeTextStyle style;
    style.family = "times";
    style.size = 15;
    style.align = 1;
    style.background = Qt::yellow;
    // Set while borderColor is still transparent, to show below that the width alone makes no
    // border.
    style.borderWidth = 3;
    {
      // applyFreeTextStyle writes inside its caller's scope. The braces end that scope, and with
      // it the edit, before the document is saved and read.
      EditScope scope(&doc, "style");
      QVERIFY(doc.annots()->applyFreeTextStyle(0, id, style));
    }
    QJsonObject annot = qpdfAnnots(saved(doc)).value(0);
    // The family key "times" becomes the font resource TiRo here, while the CSS checked below
    // carries the family name Times-Roman.
    QVERIFY2(annot.value("/DA").toString().contains("/TiRo 15 Tf"), qPrintable(annot.value("/DA").toString()));
    QCOMPARE(annot.value("/Q").toInt(), 1);
    QVERIFY(near(numbers(annot.value("/IC")), {1, 1, 0}));
    QVERIFY(annot.value("/DS").toString().contains("font-family:'Times-Roman'"));
    QVERIFY(annot.value("/RC").toString().contains("<p dir=\"ltr\">x</p>"));
    // The width of 3 is read back as 0, because the colour was transparent when the style was
    // written.
    QCOMPARE(doc.annots()->freeTextStyle(0, id).borderWidth, 0.f);
    style.borderColor = Qt::blue;
    {
      EditScope scope(&doc, "style");
      QVERIFY(doc.annots()->applyFreeTextStyle(0, id, style));
    }
    // The same width of 3 now counts, as the only change to the style is a visible border colour.
    QCOMPARE(doc.annots()->freeTextStyle(0, id).borderWidth, 3.f);
    QCOMPARE(doc.annots()->freeTextStyle(0, id).borderColor, QColor(Qt::blue));
  }
};

// Pages are drawn into images and no window is opened, so a core application is enough and the
// test needs no display.
QTEST_GUILESS_MAIN(AnnotsCreateTest)
#include "annots_create_test.moc"

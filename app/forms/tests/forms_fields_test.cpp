// Fields and links made on the real engine and read back from the saved file
// by qpdf and pdftotext; the form flattened, reset and counted; fields found
// on a flat page, named and made in one step; the tab order set and sorted
// by position.

#include <QtTest>

#include "forms/tests/forms_document.h"
#include "document/page_links.h"
#include "document/tests/form_files.h"
#include "forms/document_forms.h"
#include "forms/field_geometry.h"

namespace {

// Drives the forms family against the real engine and checks the outcome outside it: a test opens
// a small PDF built in memory, calls the family, saves through m_files and lets qpdf or pdftotext
// read the saved file. The helpers build those PDFs object by object and turn qpdf's JSON into
// lists that compare easily. Rectangles go in measured from the top of the page and come back from
// qpdf measured from the bottom. Many tests also check the undo history, its label and
// lastError(). The rules on names, overlap and order are tested on plain values, without a PDF.
QByteArray stream(const QByteArray& data) {
  return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A page 400 x 500 that looks like a printed form. Its Korean text is drawn
// with a font whose codes 1 to 4 stand for 이, 름, space and "_". The
// engine proposes, in this order: two blanks labelled "이름", one labelled
// "No.1", one labelled by 40 characters, three empty cells of a ruled table
// (labels "Phone", "[]", "{}"; each 80 x 20 at x 81.5) and a check box
// labelled "Agree". `widget` (entries such as "/T (a) /Rect [...]"), when
// given, is a text field without an appearance: a drawn one would add its
// border to what the engine reads on the page.
QByteArray flatFormPdf(const QByteArray& widget = {}) {
  // Eight codes of two bytes: 1, 2, 3 and then 4 five times, which reads as the label, a space and
  // a blank of five underscores. Identity-H takes two bytes for each code, so all four hex digits
  // are needed.
  const QByteArray nameBlank = "<00010002000300040004000400040004>";
  // Four rules 23 points apart and uprights at x 20, 80 and 163 make a table of three rows and two
  // columns. The left column holds the labels, so the cells on the right are the empty ones. The
  // top one spans x 80 to 163 and y 277 to 300, and its proposal lies 1.5 points inside these
  // lines.
  const QByteArray ops = "BT /K1 10 Tf 20 460 Td " + nameBlank + " Tj ET\n" + "BT /K1 10 Tf 20 430 Td " + nameBlank +
                         " Tj ET\n"
                         "BT /F1 10 Tf 20 400 Td (No.1 ________) Tj ET\n"
                         "BT /F1 8 Tf 20 370 Td (abcdefghijklmnopqrstuvwxyzabc defghijklm ______) Tj ET\n"
                         "0.5 w 20 300 m 163 300 l S 20 277 m 163 277 l S 20 254 m 163 254 l S 20 231 m 163 231 l S\n"
                         "20 300 m 20 231 l S 80 300 m 80 231 l S 163 300 m 163 231 l S\n"
                         "BT /F1 10 Tf 24 285 Td (Phone) Tj ET BT /F1 10 Tf 24 262 Td ([]) Tj ET "
                         "BT /F1 10 Tf 24 239 Td ({}) Tj ET\n"
                         "20 180 12 12 re S BT /F1 10 Tf 36 182 Td (Agree) Tj ET";
  // Gives the codes their Unicode values. The font is not embedded and its codes are arbitrary, so
  // without this map they could not be read as Korean letters.
  const QByteArray toUnicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /K def "
      "1 begincodespacerange <0000> <FFFF> endcodespacerange "
      "4 beginbfchar <0001> <C774> <0002> <B984> <0003> <0020> <0004> <005F> endbfchar "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  // Object 10 is written in either case, but nothing refers to it when no widget is given; such a
  // file has no form and its page no annotations.
  const QByteArray form = widget.isEmpty() ? "" : "/AcroForm << /Fields [10 0 R] >>";
  const QByteArray annots = widget.isEmpty() ? "" : "/Annots [10 0 R]";
  // An object's place in this list is its number, counted from 1: the catalog is 1, the page 4 and
  // the widget 10. An object put in the middle would shift the references, which are written out
  // by hand.
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R " + form + " >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", stream(ops),
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /Contents 3 0 R "
       "/Resources << /Font << /F1 5 0 R /K1 6 0 R >> >> " +
           annots + " >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       "<< /Type /Font /Subtype /Type0 /BaseFont /NanumGothic /Encoding /Identity-H /DescendantFonts [7 0 R] "
       "/ToUnicode 8 0 R >>",
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /NanumGothic /CIDSystemInfo << /Registry (Adobe) "
       "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 9 0 R /DW 1000 >>",
       stream(toUnicode),
       "<< /Type /FontDescriptor /FontName /NanumGothic /Flags 4 /FontBBox [0 -200 1000 800] /ItalicAngle 0 "
       "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /P 4 0 R " + widget + " >>"});
}

// 29 letters, a space and 10 more letters. A cut at 30 characters ends on the space, so the
// trimmed name has 29.
const QString kLongLabel = QStringLiteral("abcdefghijklmnopqrstuvwxyzabc defghijklm");
// The table's "Phone" cell as the engine proposes it (in PDF space
// [81.5 278.5 161.5 298.5]).
const QRectF kPhoneCell(81.5, 201.5, 80, 20);

// One page 300 x 400 whose catalog holds the form, with the field objects
// as objects 5 on; the page lists `annots`.
QByteArray formPdf(const QByteArray& acroForm, const QList<QByteArray>& objects, const QByteArray& annots) {
  // Four fixed objects come first, so objects[0] is object 5 and objects[1] is object 6; the
  // references in the callers rely on this. The content stream is empty, so text found in the page
  // content after flattening must come from a field.
  return pdfFromObjects(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R " + acroForm + " >>",
                                          "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", stream(""),
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R "
                                          "/Annots [" +
                                              annots + "] >>"} +
                        objects);
}

// The widget dictionary of a saved field, as qpdf reads it.
QJsonObject widgetOf(const QString& path, const QJsonObject& field) {
  // qpdf's list of fields holds just a reference to the widget, so the dictionary itself is looked
  // up by that reference.
  return qpdfObject(path, field.value("annotation").toObject().value("object").toString());
}

// A missing value or one that is no array gives an empty list, so a field without choices compares
// equal to QStringList().
QStringList strings(const QJsonValue& array) {
  QStringList list;
  for (const QJsonValue& v : array.toArray())
    list.append(v.toString());
  return list;
}

// What the page's /Annots lists, in order: a widget by its /T, any other
// annotation by its subtype.
QStringList annotsOrder(const QString& path) {
  QStringList names;
  // qpdf puts "u:" before text strings, and mid(2) cuts it off: "u:A" becomes "A". A subtype keeps
  // its slash, which tells "/Square" from a field's name.
  for (const QJsonObject& annot : qpdfAnnots(path))
    names.append(annot.value("/Subtype") == "/Widget" ? annot.value("/T").toString().mid(2)
                                                     : annot.value("/Subtype").toString());
  return names;
}

// Shaped like a proposal of detectFormFields but without the "selected" key, so a test can leave
// the choice open or set it with selected().
QVariantMap item(const QRectF& rect, const QString& kind, const QString& label, const QString& name) {
  return {{"rect", rect}, {"kind", kind}, {"label", label}, {"name", name}};
}

// The map is taken by value, so the caller's item stays as it was and can be used again with the
// other choice.
QVariantMap selected(QVariantMap map, bool on) {
  map.insert("selected", on);
  return map;
}

using Widgets = QList<PositionedWidget>;

}  // namespace

// Lets addColumn and QFETCH carry the list in a QVariant. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Widgets)

class PdfDocumentFieldsTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // A status other than Opened gives false, so a test stops at its QVERIFY instead of going on
  // with a closed document.
  bool open(FormsDocument& doc, const QByteArray& bytes) {
    return doc.open(m_files.fixture(bytes), QString()) == PdfDocument::Opened;
  }

  // Three text fields A, B, C made after a Square that the page lists
  // first; their ids in *ids and the Square's in *square.
  bool openTabPage(FormsDocument& doc, QList<int>* ids, int* square) {
    // The Square is the file's object 5, and its annotation id is that same number, as the
    // engine's refusal in setTabOrder_data shows.
    if (!open(doc, annotatedPdf({"<< /Type /Annot /Subtype /Square /Rect [200 20 250 70] >>"}, "5 0 R")))
      return false;
    *square = 5;
    // The number of fields already made sets the place: tops at 20, 50 and 80. Each creation is
    // its own undo step, so the caller starts with a history of three.
    for (const char* name : {"A", "B", "C"})
      ids->append(doc.forms()->createField(0, "text", QRectF(20, 20 + 30 * ids->size(), 80, 20), name, {}));
    // createField gives -1 for a refused field, so a single failure makes the whole page unusable.
    return !ids->contains(-1);
  }

private slots:
  // Qt Test runs this before each test and each data row. If the check fails, the test itself is
  // not run.
  void init() { QVERIFY(m_files.reset()); }

  // Each kind as qpdf reads the saved field and its widget; one undo step
  // that undo takes back whole.
  void createField_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<int>("fieldFlags");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("styled");  // the grey border and /DA
    // On a page 400 high, top 20 and height 20 become y 360 to 380 in the saved /Rect.
    const QRectF drawn(20, 20, 100, 20);
    // An empty string is still a value. The null QJsonValue() in other rows means that the field
    // has no value at all.
    const QJsonValue empty("u:");
    const QStringList cities{"Seoul", "Busan"};
    QTest::newRow("text without a name: the engine names it")
        << "text" << drawn << "" << QStringList() << "Text1"
        << "/Tx" << 0 << QStringList() << empty << true;
    QTest::newRow("multiline") << "multiline" << drawn << "memo" << QStringList() << "memo"
                               << "/Tx" << 4096 << QStringList() << empty << true;
    // Types are matched by exact case, so the capital makes this one unknown. It falls back to a
    // text field and is not refused.
    QTest::newRow("unknown type: text") << "Text" << drawn << "t" << QStringList() << "t"
                                        << "/Tx" << 0 << QStringList() << empty << true;
    QTest::newRow("checkbox") << "checkbox" << drawn << "ok" << QStringList() << "ok"
                              << "/Btn" << 0 << QStringList() << QJsonValue("/Off") << true;
    QTest::newRow("combo with two options: the first chosen")
        << "combo" << drawn << "city" << cities << "city"
        << "/Ch" << KX_FIELD_COMBO << cities << QJsonValue("u:Seoul") << true;
    QTest::newRow("combo without options: nothing chosen")
        << "combo" << drawn << "city" << QStringList() << "city"
        << "/Ch" << KX_FIELD_COMBO << QStringList() << QJsonValue() << true;
    QTest::newRow("list with two options") << "list" << drawn << "pick" << cities << "pick"
                                           << "/Ch" << 0 << cities << QJsonValue("u:Seoul") << true;
    QTest::newRow("options of a text field are not stored")
        << "text" << drawn << "t" << cities << "t"
        << "/Tx" << 0 << QStringList() << empty << true;
    QTest::newRow("signature: no border or style")
        << "signature" << drawn << "sig" << QStringList() << "sig"
        << "/Sig" << 0 << QStringList() << QJsonValue() << false;
    // This rectangle has width -100 and height -20, as a drag up and to the left gives. The saved
    // /Rect must be the same as in the other rows.
    QTest::newRow("drawn from bottom-right to top-left")
        << "text" << QRectF(QPointF(120, 40), QPointF(20, 20)) << "back" << QStringList() << "back"
        << "/Tx" << 0 << QStringList() << empty << true;
  }

  void createField() {
    QFETCH(QString, type);
    QFETCH(QRectF, rect);
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QString, fullName);
    QFETCH(QString, fieldType);
    QFETCH(int, fieldFlags);
    QFETCH(QStringList, choices);
    QFETCH(QJsonValue, value);
    QFETCH(bool, styled);
    FormsDocument doc;
    QVERIFY(open(doc, pdfWithPages({"0 0 300 400"})));
    const int id = doc.forms()->createField(0, type, rect, name, options);
    // An id is above 0, and -1 means refused. The message prints the engine's reason when the
    // check fails.
    QVERIFY2(id > 0, qPrintable(doc.lastError()));
    QCOMPARE(historyCount(doc), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 필드 만들기"));
    QCOMPARE(doc.forms()->fieldCount(), 1);

    const QString path = m_files.saved(doc);
    // Looking the field up by its full name checks the name as well: under a wrong name the result
    // is empty and the type below does not match.
    const QJsonObject field = qpdfField(path, fullName);
    QCOMPARE(field.value("fieldtype").toString(), fieldType);
    QCOMPARE(field.value("fieldflags").toInt(), fieldFlags);
    QCOMPARE(strings(field.value("choices")), choices);
    QCOMPARE(field.value("value"), value);
    const QJsonObject widget = widgetOf(path, field);
    QVERIFY(near(numbers(widget.value("/Rect")), {20, 360, 120, 380}));
    // Printed: the engine's default, kept for every kind.
    QCOMPARE(widget.value("/F").toInt(), 4);
    if (styled) {
      const QJsonObject mk = widget.value("/MK").toObject();
      QVERIFY(near(numbers(mk.value("/BC")), {0.55, 0.55, 0.55}));
      const bool checkbox = type == QLatin1String("checkbox");
      // A font size of 0 in /DA lets the size follow the box, which the check mark uses; text has
      // a fixed 11 points.
      QCOMPARE(widget.value("/DA").toString(), checkbox ? "u:/ZaDb 0 Tf 0 g" : "u:/Helv 11 Tf 0 g");
      // A missing key reads as Undefined, which is not equal to the Null of a default QJsonValue,
      // so it has to be spelled out.
      QCOMPARE(mk.value("/CA"), checkbox ? QJsonValue("u:4") : QJsonValue(QJsonValue::Undefined));
    } else {
      QVERIFY(!widget.contains("/MK"));
      QVERIFY(!widget.contains("/DA"));
    }

    // The history held a single step, so this one undo must take back the field together with its
    // style and options.
    doc.undo();
    QCOMPARE(doc.forms()->fieldCount(), 0);
  }

  // A refused field leaves no trace, and the engine's reason.
  void createFieldRefused_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("a name with a period") << 0 << "a.b"
                                          << "invalid argument: a field name must not be empty or contain '.'";
    QTest::newRow("a page past the last") << 3 << "x"
                                          << "invalid argument: page 3 out of range (document has 1 pages)";
  }

  void createFieldRefused() {
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QString, error);
    FormsDocument doc;
    QVERIFY(open(doc, pdfWithPages({"0 0 300 400"})));
    // The type, rectangle and options are fine, so the name or the page of the row is the one
    // cause left for the refusal.
    QCOMPARE(doc.forms()->createField(page, "combo", QRectF(20, 20, 100, 20), name, {"a", "b"}), -1);
    QCOMPARE(doc.lastError(), error);
    // A failed call must leave no step to undo, no half-made field and no mark of unsaved changes.
    QCOMPARE(historyCount(doc), 0);
    QCOMPARE(doc.forms()->fieldCount(), 0);
    QVERIFY(!doc.modified());
  }

  // Without a document every edit is refused and the last error left alone.
  void withoutDocument() {
    FormsDocument closed;
    // The calls answer with their own failure values: -1, false, 0 or an empty list.
    QCOMPARE(closed.forms()->createField(0, "text", QRectF(20, 20, 100, 20), "x", {}), -1);
    QVERIFY(!closed.forms()->createLink(0, QRectF(20, 20, 100, 20), "1"));
    QVERIFY(!closed.forms()->flattenForms());
    QVERIFY(!closed.forms()->resetForm());
    QCOMPARE(closed.forms()->createDetectedFields(0, {item(QRectF(20, 20, 80, 20), "text", "", "x")}), -1);
    QVERIFY(!closed.forms()->setTabOrder(0, {}));
    QVERIFY(!closed.forms()->sortTabOrderByPosition(0));
    QCOMPARE(closed.forms()->fieldCount(), 0);
    QVERIFY(closed.forms()->detectFormFields(0).isEmpty());
    // lastError() stays empty, so a caller has to go by the return value to notice that nothing
    // was done.
    QCOMPARE(closed.lastError(), QString());
  }

  // Where a typed target leads, in a document of two pages.
  void createLink_data() {
    // A typed page number counts from 1 and the stored page from 0, so "2" gives 1. Numbers
    // outside the document move to the nearest page: of two pages, "3" gives 1, while "0" and "-4"
    // give 0. A link that leaves the document has page -1 and its target in uri; a link inside it
    // has an empty uri.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("uri");
    QTest::newRow("a page past the last: the last") << "3" << 1 << "";
    QTest::newRow("page 2, spaces around") << " 2 " << 1 << "";
    QTest::newRow("0: the first") << "0" << 0 << "";
    QTest::newRow("negative: the first") << "-4" << 0 << "";
    QTest::newRow("a destination as it is") << "#page=2" << 1 << "";
    QTest::newRow("a host: https in front") << "example.com" << -1 << "https://example.com";
    QTest::newRow("a scheme as it is") << "mailto:kim@example.com" << -1 << "mailto:kim@example.com";
    QTest::newRow("an address as it is") << "http://example.com/a" << -1 << "http://example.com/a";
  }

  void createLink() {
    QFETCH(QString, target);
    QFETCH(int, page);
    QFETCH(QString, uri);
    FormsDocument doc;
    QVERIFY(open(doc, pdfWithPages({"0 0 300 400", "0 0 300 400"})));
    // The rectangle is given from its bottom-right corner. The link read back must start at 20, 20
    // and have a positive size of 100 x 20.
    QVERIFY2(doc.forms()->createLink(0, QRectF(QPointF(120, 40), QPointF(20, 20)), target), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("링크 만들기"));
    const QList<PageLink> links = readPageLinks(doc, 0);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links[0].rect, QRectF(20, 20, 100, 20));
    QCOMPARE(links[0].page, page);
    QCOMPARE(links[0].uri, uri);
  }

  // The page that holds the link is not moved to the nearest one as a typed target is: it must
  // exist, or the call is refused.
  void createLinkRefused() {
    FormsDocument doc;
    QVERIFY(open(doc, pdfWithPages({"0 0 300 400"})));
    QVERIFY(!doc.forms()->createLink(4, QRectF(20, 20, 100, 20), "1"));
    QCOMPARE(doc.lastError(), QStringLiteral("invalid argument: page 4 out of range (document has 1 pages)"));
    QCOMPARE(historyCount(doc), 0);
  }

  // Widgets become page content; other annotations stay.
  void flattenForms() {
    FormsDocument doc;
    QVERIFY(open(doc, annotatedPdf({"<< /Type /Annot /Subtype /Square /Rect [200 20 250 70] >>"}, "5 0 R")));
    const int id = doc.forms()->createField(0, "text", QRectF(20, 20, 150, 24), "greeting", {});
    QVERIFY(id > 0);
    {
      // The text is set by a direct engine call, made with the engine's mutex held. The braces
      // release it before the family is called again.
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_widget_set_text(doc.handle(), 0, id, "Hello there"), KX_OK);
    }
    QVERIFY2(doc.forms()->flattenForms(), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 평면화"));
    QCOMPARE(doc.forms()->fieldCount(), 0);
    const QString path = m_files.saved(doc);
    QCOMPARE(subtypes(qpdfAnnots(path)), QStringList{"/Square"});
    QVERIFY(qpdfFields(path).isEmpty());
    // Needed besides the two checks above: deleting the field would pass those, but its text would
    // be gone from the page.
    QVERIFY(runTool("pdftotext", {path, "-"}).contains("Hello there"));
  }

  // A form that asks for new appearances stores an empty one here: the
  // value is drawn anew before it becomes page content.
  void flattenFormsDrawsAskedAppearances() {
    FormsDocument doc;
    // /N points at object 6, the empty stream, so flattening what is stored would leave a blank.
    // The text is in /V, and /DA with the font from /DR says how to draw it.
    QVERIFY(open(doc, formPdf("/AcroForm << /Fields [5 0 R] /NeedAppearances true /DA (/Helv 12 Tf 0 g) /DR << /Font "
                              "<< /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
                              {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (city) /V (Busan harbour) "
                               "/Rect [20 300 220 320] /P 4 0 R /AP << /N 6 0 R >> >>",
                               stream("")},
                              "5 0 R")));
    QVERIFY2(doc.forms()->flattenForms(), qPrintable(doc.lastError()));
    const QString path = m_files.saved(doc);
    QVERIFY(qpdfFields(path).isEmpty());
    QVERIFY(runTool("pdftotext", {path, "-"}).contains("Busan harbour"));
  }

  // Every field back to its default, as one step undo takes back.
  void resetForm() {
    FormsDocument doc;
    // Only "city" has a default, /DV. The two fields made below have none, so the test covers
    // three outcomes: back to a default, unchecked, and without a value.
    QVERIFY(open(doc, formPdf("/AcroForm << /Fields [5 0 R] >>",
                              {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (city) /V (Changed) /DV (Default) "
                               "/Rect [20 300 120 320] /P 4 0 R >>"},
                              "5 0 R")));
    const int box = doc.forms()->createField(0, "checkbox", QRectF(20, 150, 12, 12), "agree", {});
    const int name = doc.forms()->createField(0, "text", QRectF(20, 200, 100, 20), "name", {});
    {
      // Both fields are moved off their starting state first; resetting untouched fields would
      // prove nothing.
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_widget_set_checked(doc.handle(), 0, box, 1), KX_OK);
      QCOMPARE(kx_widget_set_text(doc.handle(), 0, name, "Kim"), KX_OK);
    }
    QVERIFY2(doc.forms()->resetForm(), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 초기화"));
    QString path = m_files.saved(doc);
    QCOMPARE(qpdfField(path, "city").value("value"), QJsonValue("u:Default"));
    QCOMPARE(qpdfField(path, "agree").value("annotation").toObject().value("appearancestate"), QJsonValue("/Off"));
    // Null and not "u:": with no default to go back to, the field ends up without a value instead
    // of with an empty one.
    QCOMPARE(qpdfField(path, "name").value("value"), QJsonValue(QJsonValue::Null));

    // A single undo brings back the values of both fields, which shows that the reset was one step
    // and not one for each field.
    doc.undo();
    path = m_files.saved(doc);
    QCOMPARE(qpdfField(path, "city").value("value"), QJsonValue("u:Changed"));
    QCOMPARE(qpdfField(path, "name").value("value"), QJsonValue("u:Kim"));
  }

  // Top-level fields of /AcroForm /Fields.
  void fieldCount_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<int>("count");
    // In the last row these become objects 5 to 8: the field, the parent and the same kid twice.
    // /Fields lists 5 and 6, so the count is 2 although the page has three widgets.
    const QByteArray field = "<< /FT /Tx /T (a) /Rect [0 0 10 10] /Subtype /Widget >>";
    const QByteArray parent = "<< /T (p) /Kids [7 0 R 8 0 R] >>";
    const QByteArray kid = "<< /FT /Tx /T (k) /Parent 6 0 R /Rect [0 0 10 10] /Subtype /Widget >>";
    QTest::newRow("no form") << pdfWithPages({"0 0 300 400"}) << 0;
    QTest::newRow("no fields") << formPdf("/AcroForm << /Fields [] >>", {}, "") << 0;
    // A number in place of the array counts as no fields. The test then makes a field in this form
    // too, and the count must go from 0 to 1.
    QTest::newRow("fields no array") << formPdf("/AcroForm << /Fields 5 >>", {}, "") << 0;
    QTest::newRow("a field and a parent of two: 2")
        << formPdf("/AcroForm << /Fields [5 0 R 6 0 R] >>", {field, parent, kid, kid}, "5 0 R 7 0 R 8 0 R") << 2;
  }

  void fieldCount() {
    QFETCH(QByteArray, pdf);
    QFETCH(int, count);
    FormsDocument doc;
    // Asked before a document is open, where the answer is 0 as well.
    QCOMPARE(doc.forms()->fieldCount(), 0);
    QVERIFY(open(doc, pdf));
    QCOMPARE(doc.forms()->fieldCount(), count);
    // The empty name leaves the naming to the engine. The new field must join the top level of the
    // form, or the count would not rise.
    QVERIFY(doc.forms()->createField(0, "text", QRectF(100, 100, 50, 20), "", {}) > 0);
    QCOMPARE(doc.forms()->fieldCount(), count + 1);
  }

  // The name rule, over one used set for each row.
  void fieldNameFromLabel_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("the same label twice") << QStringList{"이름", "이름"} << QStringList() << QStringList{"이름", "이름_2"};
    // "Phone" and "Phone_2" are in use, so the first label gets 3. That name joins the set, and
    // the second label gets 4.
    QTest::newRow("a name the document has")
        << QStringList{"Phone", "Phone"} << QStringList{"Phone", "Phone_2"} << QStringList{"Phone_3", "Phone_4"};
    // The second label gives "a_2" as it stands. The third finds both "a" and "a_2" in use and
    // becomes "a_3", so suffixes are checked against the names in use and not merely counted for
    // each label.
    QTest::newRow("a suffixed name counts as taken")
        << QStringList{"a", "a_2", "a"} << QStringList() << QStringList{"a", "a_2", "a_3"};
    // Taking out delimiters and outer white space leaves these labels empty. The fallback word
    // then gets suffixes like any other name.
    QTest::newRow("nothing left: the word for field")
        << QStringList{"()", "", " [/]{} ", "#%\\<>"} << QStringList()
        << QStringList{"필드", "필드_2", "필드_3", "필드_4"};
    QTest::newRow("40 characters: 30, trimmed") << QStringList{kLongLabel} << QStringList()
                                                << QStringList{"abcdefghijklmnopqrstuvwxyzabc"};
    // Each of the 31 syllables is one UTF-16 unit, so exactly one is cut off and there is no space
    // to trim.
    QTest::newRow("30 UTF-16 units") << QStringList{QString(31, QChar(0xAC00))} << QStringList()
                                     << QStringList{QString(30, QChar(0xAC00))};
    // A period separates parent and child in a full field name, and the engine refuses it within a
    // name, so it is replaced and the parts stay apart.
    QTest::newRow("periods become underscores")
        << QStringList{"No.1", "주소.시.구"} << QStringList() << QStringList{"No_1", "주소_시_구"};
    QTest::newRow("white space runs: one space")
        << QStringList{" \tfirst \n  name "} << QStringList() << QStringList{"first name"};
    QTest::newRow("delimiters removed inside") << QStringList{"Name (first)", "50%/yr"} << QStringList()
                                               << QStringList{"Name first", "50yr"};
  }

  void fieldNameFromLabel() {
    QFETCH(QStringList, labels);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, names);
    // One set serves all labels of a row and grows with each name made. Without that, a repeated
    // label would give the same name twice.
    QSet<QString> used(taken.cbegin(), taken.cend());
    QStringList made;
    for (const QString& label : labels)
      made.append(DocumentForms::fieldNameFromLabel(label, used));
    QCOMPARE(made, names);
    // The set must hold the old names and the new ones and nothing else; a candidate that was
    // tried and passed over must not add to it.
    QCOMPARE(used, QSet<QString>(taken.cbegin(), taken.cend()) + QSet<QString>(names.cbegin(), names.cend()));
  }

  // The same cleaning as for labels, but without a suffix or a fallback word: text with nothing
  // left stays empty.
  void cleanFieldName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("a period") << "주소.시" << "주소_시";
    QTest::newRow("spaces") << "  a  b " << "a b";
    QTest::newRow("delimiters only: empty, the engine names it") << "()" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("40 characters") << kLongLabel << "abcdefghijklmnopqrstuvwxyzabc";
  }

  void cleanFieldName() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    // No document is opened, since cleaning depends on the typed text alone.
    FormsDocument doc;
    QCOMPARE(doc.forms()->cleanFieldName(typed), name);
  }

  // A proposal lies on a field when they share more than 0.3 of the
  // smaller area.
  void overlapRule_data() {
    QTest::addColumn<QRectF>("a");
    QTest::addColumn<QRectF>("b");
    QTest::addColumn<bool>("overlap");
    // The shared strip is 3 x 10, or 30 of 100. Exactly 0.3 is not more than 0.3, so this is no
    // overlap. From x 6.9 the strip is 3.1 wide, the share 0.31, and the answer turns.
    QTest::newRow("30 % of both") << QRectF(0, 0, 10, 10) << QRectF(7, 0, 10, 10) << false;
    QTest::newRow("31 % of both") << QRectF(0, 0, 10, 10) << QRectF(6.9, 0, 10, 10) << true;
    // The smaller area is 80 x 20 = 1600. From x 56 the two share 24 x 20 = 480, or 0.3; from 55.2
    // they share 24.8 x 20 = 496, or 0.31. Against the larger area of 4000 neither would come near
    // the limit.
    QTest::newRow("30 % of the smaller") << QRectF(0, 0, 80, 20) << QRectF(56, -10, 100, 40) << false;
    QTest::newRow("31 % of the smaller") << QRectF(0, 0, 80, 20) << QRectF(55.2, -10, 100, 40) << true;
    QTest::newRow("inside a large one") << QRectF(40, 40, 2, 2) << QRectF(0, 0, 100, 100) << true;
    QTest::newRow("edges touching") << QRectF(0, 0, 10, 10) << QRectF(10, 0, 10, 10) << false;
    QTest::newRow("apart") << QRectF(0, 0, 10, 10) << QRectF(30, 30, 10, 10) << false;
    // A rectangle without height has no area, so both the shared and the smaller area are 0, and
    // the answer must still be no.
    QTest::newRow("a line on a box") << QRectF(0, 5, 10, 0) << QRectF(0, 0, 10, 10) << false;
  }

  void overlapRule() {
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    QFETCH(bool, overlap);
    QCOMPARE(fieldsOverlap(a, b), overlap);
    // Asked both ways round, as the answer must not depend on which rectangle is the proposal and
    // which the field.
    QCOMPARE(fieldsOverlap(b, a), overlap);
  }

  // The proposals of a flat page, in the engine's order, named against the
  // document's fields; detection changes nothing.
  void detectFormFields() {
    FormsDocument doc;
    // A field elsewhere on the page takes the name "Phone".
    QVERIFY(open(doc, flatFormPdf("/T (Phone) /Rect [300 450 380 470]")));
    const QVariantList proposals = doc.forms()->detectFormFields(0);
    QStringList names, labels, kinds;
    for (const QVariant& v : proposals) {
      const QVariantMap p = v.toMap();
      names.append(p.value("name").toString());
      labels.append(p.value("label").toString());
      kinds.append(p.value("kind").toString());
      // Proposals arrive already chosen, so a list handed on unchanged to createDetectedFields
      // makes all of them.
      QCOMPARE(p.value("selected"), QVariant(true));
    }
    // The document's own "Phone" pushes the cell on to "Phone_2". "[]" and "{}" lose all their
    // characters and share the fallback word, the second one with a suffix.
    QCOMPARE(names, (QStringList{"이름", "이름_2", "No_1", "abcdefghijklmnopqrstuvwxyzabc", "Phone_2", "필드",
                                 "필드_2", "Agree"}));
    QCOMPARE(labels, (QStringList{"이름", "이름", "No.1", kLongLabel, "Phone", "[]", "{}", "Agree"}));
    QCOMPARE(kinds, (QStringList{"text", "text", "text", "text", "text", "text", "text", "checkbox"}));
    // Index 4 is the "Phone" cell. Its upper edge at y 298.5 on a page 500 high lies 201.5 from
    // the top.
    QCOMPARE(proposals.at(4).toMap().value("rect").toRectF(), kPhoneCell);
    QCOMPARE(historyCount(doc), 0);

    // The document has one page, so 1 and -1 are both out of range. They give the same empty list
    // as a page with nothing to propose.
    QVERIFY(doc.forms()->detectFormFields(1).isEmpty());
    QVERIFY(doc.forms()->detectFormFields(-1).isEmpty());
    FormsDocument plain;
    QVERIFY(open(plain, pdfWithPages({"0 0 300 400"})));
    QVERIFY(plain.forms()->detectFormFields(0).isEmpty());
  }

  // A proposal on an existing widget is left out: one that shares more than
  // 30 % of the table cell, the smaller of the two (widgets 100 x 25 from
  // the cell's top edge to 5 points above it).
  void detectSkipsProposalsOnFields_data() {
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<bool>("proposed");
    // The cell runs from x 81.5 to 161.5. A widget starting at 136.7 covers 24.8 of its 80 points,
    // or 31 %. One starting at 137.5 covers 24, exactly 30 %, and the proposal stays.
    QTest::newRow("31 %") << QByteArray("[136.7 278.5 236.7 303.5]") << false;
    QTest::newRow("30 %") << QByteArray("[137.5 278.5 237.5 303.5]") << true;
    QTest::newRow("on it") << QByteArray("[81.5 278.5 161.5 298.5]") << false;
  }

  void detectSkipsProposalsOnFields() {
    QFETCH(QByteArray, widget);
    QFETCH(bool, proposed);
    FormsDocument doc;
    QVERIFY(open(doc, flatFormPdf("/T (existing) /Rect " + widget)));
    QStringList labels;
    for (const QVariant& v : doc.forms()->detectFormFields(0))
      labels.append(v.toMap().value("label").toString());
    // The count shows that the widget takes away this one proposal and no other: 8 without an
    // overlap, 7 with one.
    QCOMPARE(labels.size(), proposed ? 8 : 7);
    QCOMPARE(labels.contains("Phone"), proposed);
  }

  // The proposals made as fields in one step, each with its label as
  // tooltip; one undo takes them all back.
  void createDetectedFields() {
    FormsDocument doc;
    // With no field in the document yet, the table cell keeps the plain name "Phone", which is
    // looked up further down.
    QVERIFY(open(doc, flatFormPdf()));
    const QVariantList proposals = doc.forms()->detectFormFields(0);
    QCOMPARE(doc.forms()->createDetectedFields(0, proposals), 8);
    QCOMPARE(historyCount(doc), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 칸 자동 만들기"));
    QCOMPARE(doc.forms()->fieldCount(), 8);
    const QString path = m_files.saved(doc);
    for (const QVariant& v : proposals) {
      const QVariantMap p = v.toMap();
      const QJsonObject field = qpdfField(path, p.value("name").toString());
      QCOMPARE(field.value("fieldtype").toString(), p.value("kind") == "checkbox" ? "/Btn" : "/Tx");
      // qpdf reports the tooltip, /TU, as the alternative name.
      QCOMPARE(field.value("alternativename").toString(), p.value("label").toString());
      QCOMPARE(widgetOf(path, field).value("/F").toInt(), 4);
    }
    // Measured from the bottom again, the cell's edges at 201.5 and 221.5 become 500 - 201.5 =
    // 298.5 and 500 - 221.5 = 278.5.
    QVERIFY(near(numbers(widgetOf(path, qpdfField(path, "Phone")).value("/Rect")), {81.5, 278.5, 161.5, 298.5}));
    doc.undo();
    QCOMPARE(doc.forms()->fieldCount(), 0);
  }

  // Which items are made, and as what.
  void createDetectedFieldsChoice() {
    FormsDocument doc;
    QVERIFY(open(doc, pdfWithPages({"0 0 300 400"})));
    // The kind is matched by exact case, so "Checkbox" gives a text field. The item has no
    // "selected" key, which counts as chosen.
    const QVariantMap upper = item(QRectF(20, 20, 80, 20), "Checkbox", "Options", "upper");
    const QVariantMap skipped = selected(item(QRectF(20, 90, 80, 20), "text", "Skip", "skipped"), false);
    const QVariantList items{upper, selected(item(QRectF(20, 60, 12, 12), "checkbox", "", "box"), true), skipped};
    QCOMPARE(doc.forms()->createDetectedFields(0, items), 2);
    const QString path = m_files.saved(doc);
    QCOMPARE(qpdfField(path, "upper").value("fieldtype").toString(), QStringLiteral("/Tx"));
    QCOMPARE(qpdfField(path, "upper").value("alternativename").toString(), QStringLiteral("Options"));
    QCOMPARE(qpdfField(path, "box").value("fieldtype").toString(), QStringLiteral("/Btn"));
    // Looked up in the field's own object because qpdf gives the field's name as the alternative
    // name when /TU is missing. An empty label must store no tooltip.
    QVERIFY(!qpdfObject(path, qpdfField(path, "box").value("object").toString()).contains("/TU"));
    QVERIFY(qpdfField(path, "skipped").isEmpty());

    // Nothing chosen: nothing made and no step.
    QCOMPARE(doc.forms()->createDetectedFields(0, {skipped, selected(upper, false)}), 0);
    QCOMPARE(historyCount(doc), 1);
    QCOMPARE(doc.forms()->fieldCount(), 2);
  }

  // A field that cannot be made takes back the whole call.
  void createDetectedFieldsRefused() {
    FormsDocument doc;
    QVERIFY(open(doc, pdfWithPages({"0 0 300 400"})));
    // The good item comes first, so a call that merely stopped at the bad one would leave a field
    // behind. The name "a.b" reaches the engine as given: this call does not clean names.
    const QVariantList items{item(QRectF(20, 20, 80, 20), "text", "Name", "name"),
                             item(QRectF(20, 60, 80, 20), "text", "", "a.b")};
    QCOMPARE(doc.forms()->createDetectedFields(0, items), -1);
    QCOMPARE(doc.lastError(), QStringLiteral("invalid argument: a field name must not be empty or contain '.'"));
    QCOMPARE(doc.forms()->fieldCount(), 0);
    QCOMPARE(historyCount(doc), 0);
    // Just the item that is fine by itself, now on a page that does not exist, so the page is the
    // cause of the failure.
    QCOMPARE(doc.forms()->createDetectedFields(2, items.mid(0, 1)), -1);
    QCOMPARE(doc.forms()->fieldCount(), 0);
  }

  // Rows by vertical centre against each row's first widget, each left to
  // right.
  void positionalOrder_data() {
    QTest::addColumn<Widgets>("widgets");
    QTest::addColumn<QList<int>>("order");
    // Rows are judged by centres, so the helper takes the centre and works back to the top: centre
    // 50 and height 10 give a top of 45.
    const auto at = [](int id, double left, double centre, double height) {
      return PositionedWidget{id, QRectF(left, centre - height / 2, 50, height)};
    };
    QTest::newRow("10 pt, 3 apart: one row") << Widgets{at(1, 100, 50, 10), at(2, 20, 53, 10)} << QList<int>{2, 1};
    // The cases here fit a limit of half the smaller height, but at least 4 points. A height of 10
    // allows 5, so 5 apart is still one row and 6 is two.
    QTest::newRow("10 pt, 5 apart: one row") << Widgets{at(1, 100, 50, 10), at(2, 20, 55, 10)} << QList<int>{2, 1};
    QTest::newRow("10 pt, 6 apart: two rows") << Widgets{at(1, 100, 50, 10), at(2, 20, 56, 10)} << QList<int>{1, 2};
    QTest::newRow("40 pt, 15 apart: one row")
        << Widgets{at(1, 100, 100, 40), at(2, 20, 115, 40)} << QList<int>{2, 1};
    // Half of 40 would allow 20 and join the two. The field 10 points high allows just 5, so 15
    // apart makes two rows.
    QTest::newRow("40 and 10 pt, 15 apart: two rows")
        << Widgets{at(1, 100, 100, 40), at(2, 20, 115, 10)} << QList<int>{1, 2};
    // Half of 2 is 1, which would part these two; the least limit of 4 keeps them in one row.
    QTest::newRow("4 pt at least: 2 pt fields 3.5 apart")
        << Widgets{at(1, 100, 50, 2), at(2, 20, 53.5, 2)} << QList<int>{2, 1};
    // C is 3 points from B but 6 from A, the first of the row, so it starts a new one. Measured
    // from neighbour to neighbour, a slanting line of fields would all run into one row.
    QTest::newRow("drift: A and B a row, C a new one")
        << Widgets{at(3, 20, 56, 10), at(1, 200, 50, 10), at(2, 100, 53, 10)} << QList<int>{2, 1, 3};
    QTest::newRow("rows top to bottom, whatever the input order")
        << Widgets{at(4, 20, 300, 10), at(3, 120, 200, 10), at(2, 20, 200, 10), at(1, 60, 100, 10)}
        << QList<int>{1, 2, 3, 4};
    QTest::newRow("none") << Widgets() << QList<int>();
  }

  void positionalOrder() {
    QFETCH(Widgets, widgets);
    QFETCH(QList<int>, order);
    // The leading :: is needed because this slot has the same name as the function under test and
    // hides it inside the class.
    QCOMPARE(::positionalOrder(widgets), order);
  }

  // Lists given to the engine, and the page's /Annots after them; widgets
  // are named by their position among A, B, C, the Square by -1.
  void setTabOrder_data() {
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("annots");
    QTest::addColumn<QString>("error");
    // Just the widgets change places among themselves; the Square stays first in /Annots.
    QTest::newRow("reversed") << QList<int>{2, 1, 0} << true << QStringList{"/Square", "C", "B", "A"} << "";
    QTest::newRow("one left out: refused")
        << QList<int>{2, 0} << false << QStringList{"/Square", "A", "B", "C"}
        << "탭 순서에는 이 쪽의 양식 칸이 모두 한 번씩 들어가야 합니다.";
    QTest::newRow("one named twice: refused")
        << QList<int>{2, 2, 1, 0} << false << QStringList{"/Square", "A", "B", "C"}
        << "탭 순서에는 이 쪽의 양식 칸이 모두 한 번씩 들어가야 합니다.";
    // Three ids for three widgets, so the length is right and a different refusal is reached, with
    // the engine's own wording.
    QTest::newRow("the Square named: refused")
        << QList<int>{2, -1, 0} << false << QStringList{"/Square", "A", "B", "C"}
        << "invalid argument: annotation 5 is not a widget of page 1";
  }

  void setTabOrder() {
    QFETCH(QList<int>, given);
    QFETCH(bool, done);
    QFETCH(QStringList, annots);
    QFETCH(QString, error);
    FormsDocument doc;
    QList<int> widgets;
    int square = 0;
    QVERIFY(openTabPage(doc, &widgets, &square));
    QList<int> ids;
    // Ids exist only once the page is made, so the rows hold positions that are turned into ids
    // here.
    for (int index : given)
      ids.append(index < 0 ? square : widgets[index]);
    QCOMPARE(doc.forms()->setTabOrder(0, ids), done);
    QCOMPARE(doc.lastError(), error);
    // Three steps come from openTabPage. An accepted order adds a fourth, a refused one adds
    // nothing.
    QCOMPARE(historyCount(doc), done ? 4 : 3);
    if (done)
      QCOMPARE(doc.undoLabel(), QStringLiteral("탭 순서"));
    QCOMPARE(annotsOrder(m_files.saved(doc)), annots);
    QStringList listed;
    // pageFields must list the widgets in the order of the saved /Annots. The name is appended
    // before the check, so the list's size is the field's place counted from 1: the first field
    // has order 1.
    for (const QVariant& field : doc.forms()->pageFields(0)) {
      listed.append(field.toMap().value("name").toString());
      QCOMPARE(field.toMap().value("order").toInt(), listed.size());
    }
    // mid(1) leaves out the Square, which is an annotation but not a field.
    QCOMPARE(listed, annots.mid(1));
  }

  // The page's own order sorted by position as one step; a page without
  // widgets keeps its order.
  void sortTabOrderByPosition() {
    FormsDocument doc;
    QVERIFY(open(doc, annotatedPdf({"<< /Type /Annot /Subtype /Square /Rect [200 20 250 70] >>"}, "5 0 R")));
    // Having nothing to sort is a success and not a failure.
    QVERIFY(doc.forms()->sortTabOrderByPosition(0));
    QCOMPARE(annotsOrder(m_files.saved(doc)), QStringList{"/Square"});
    // C drifts 6 points below A; B sits between them, left of A.
    for (const auto& [name, rect] : {std::pair{"C", QRectF(20, 56, 40, 10)}, std::pair{"A", QRectF(200, 50, 40, 10)},
                                     std::pair{"D", QRectF(20, 10, 40, 10)}, std::pair{"B", QRectF(100, 53, 40, 10)}})
      QVERIFY(doc.forms()->createField(0, "text", rect, name, {}) > 0);
    // Counted after the four fields are made, so the difference below is the sort's own step.
    const int steps = historyCount(doc);
    QVERIFY2(doc.forms()->sortTabOrderByPosition(0), qPrintable(doc.lastError()));
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("탭 순서"));
    // The centres are D 15, A 55, B 58 and C 61. D is a row by itself. A opens the next, and B, 3
    // points away, joins it on the left. C is 6 from A, past the limit of 5 for a height of 10, so
    // it comes last although it lies furthest left of the three.
    QCOMPARE(annotsOrder(m_files.saved(doc)), (QStringList{"/Square", "D", "B", "A", "C"}));
  }
};

// Makes a QCoreApplication without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(PdfDocumentFieldsTest)
#include "forms_fields_test.moc"

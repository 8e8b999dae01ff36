// Form field properties on the real engine: the property map read back,
// changes written in one undoable step (saves read by qpdf), the page's
// fields in tab order, picking a field and copying a field's widget onto
// other pages. A failed change leaves the document as it was.

#include <QMutexLocker>
#include <QtTest>

#include "forms/tests/forms_document.h"
#include "document/annotations.h"
#include "document/tests/form_files.h"
#include "forms/document_forms.h"

namespace {

// The constants are field flag values as PDF stores them in /Ff, one bit each, so adding them
// gives a combined value: 131072 + 262144 = 393216, the /Ff of the field "group" in
// propsFixture().
constexpr int kComb = 16777216;
constexpr int kMultiline = 4096;
constexpr int kPassword = 8192;
constexpr int kCombo = 131072;
constexpr int kEdit = 262144;

// A form whose pages (300 x 400, drawn by object 3) follow the objects
// given, which are numbered from 4; page i lists annots[i]. The form's
// resources hold Helv.
QByteArray formPdf(const QList<QByteArray>& objects, const QList<QByteArray>& annots, const QByteArray& fields) {
  // All pages share this one content stream, a blue square of 20 points. Its /Length below is
  // taken from size(), so the text can change without a second edit.
  const QByteArray content = "0 0 1 rg 10 10 20 20 re f";
  // The catalog, page tree and content take numbers 1 to 3, then come the given objects, then the
  // pages. With the 11 objects of propsFixture() the first page is object 15.
  const int firstPage = 4 + int(objects.size());
  QByteArray kids;
  for (int i = 0; i < annots.size(); ++i)
    kids += QByteArray::number(firstPage + i) + " 0 R ";
  // The position in this list is the object number, and the references "2 0 R" and "3 0 R" are
  // written out by hand. An object inserted here would shift every number the fixtures and the
  // test rows use.
  QList<QByteArray> all{"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
                            "] /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> "
                            ">> >>",
                        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(annots.size()) + " >>",
                        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                            "\nendstream"};
  // The given objects have to go in before the pages, because firstPage was computed for that
  // order and /Kids already points there.
  all += objects;
  for (const QByteArray& list : annots)
    all.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R /Annots [" + list + "] >>");
  return pdfFromObjects(all);
}

// Builds a widget annotation dictionary. What goes into extra decides whether it is a field of its
// own (/T and /FT) or a kid that takes these from its /Parent.
QByteArray widget(const QByteArray& rect, const QByteArray& extra) {
  return "<< /Type /Annot /Subtype /Widget /Rect [" + rect + "] " + extra + " >>";
}

// An appearance that no regeneration writes.
QByteArray oldAppearance() {
  // The stream's data is the five bytes "% old", which matches /Length 5. A percent sign starts a
  // comment in PDF content, so it draws nothing but is easy to find again with appearanceData().
  return "<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Length 5 >>\nstream\n% old\nendstream";
}

// Objects 4 to 14 on one page. 4 the field "form" over 5, the text field
// "first" (multi-line and password, /DA size 9); 6 "plain" (no /TU, /DV or
// /MaxLen; widget /Q 7; /DA a red colour alone); 7 "dflt" (/TU, /DV a name,
// /MaxLen 6; /DA without colour); 8 the field "aligned" (/Q 1) over its
// widget 9 (no /Q); 10 a widget without field (/Q -3); 11 the check box
// "tick"; 12 the combo field "group" (/Ff Combo and Edit) over 13 "choice"
// with export pairs and /V (KR); 14 the list "menu".
QByteArray propsFixture() {
  // The order of this list fixes the object numbers, and the tests use those numbers as widget
  // ids. A new object belongs at the end, or every id after it changes. Kids are listed in the
  // page's /Annots by their own number, but in /Fields by their parent's.
  return formPdf(
      {"<< /T (form) /Kids [5 0 R] >>",
       widget("20 360 120 380", "/Parent 4 0 R /T (first) /FT /Tx /Ff " + QByteArray::number(kMultiline + kPassword) +
                                    " /V (hi) /DA (/Helv 9 Tf 0 g)"),
       widget("20 320 120 340", "/T (plain) /FT /Tx /Q 7 /DA (1 0 0 rg)"),
       widget("20 280 120 300", "/T (dflt) /FT /Tx /TU (Tip) /DV /Yes /MaxLen 6 /DA (/Helv 10 Tf)"),
       "<< /T (aligned) /FT /Tx /Q 1 /Kids [9 0 R] >>", widget("20 240 120 260", "/Parent 8 0 R"),
       widget("20 200 120 220", "/FT /Tx /Q -3"),
       widget("150 360 170 380", "/T (tick) /FT /Btn /V /Off /AS /Off"),
       "<< /T (group) /FT /Ch /Ff 393216 /Kids [13 0 R] >>",
       widget("150 320 250 340",
              "/Parent 12 0 R /T (choice) /Opt [[(KR) (Korea)] [(JP) (Japan)]] /V (KR) /DA (/Helv 10 Tf 0 g)"),
       widget("150 240 250 300", "/T (menu) /FT /Ch /Opt [(a) (b)] /DA (/Helv 10 Tf 0 g)")},
      {"5 0 R 6 0 R 7 0 R 9 0 R 10 0 R 11 0 R 13 0 R 14 0 R"}, "4 0 R 6 0 R 7 0 R 8 0 R 11 0 R 12 0 R 14 0 R");
}

// Three pages. 4 the text field "rep" over widgets 5 and 6 on page 0, 7 on
// page 1 and 8 on page 2; 9 the field "other" on page 0, 15 "third" on page
// 1; 10 to 14 and 16 the old appearances of 5 to 9 and 15.
QByteArray repeatedFixture() {
  // The trailing space keeps the next key apart from the closing parenthesis when the pieces are
  // joined.
  const QByteArray da = "/DA (/Helv 10 Tf 0 g) ";
  // The 13 objects take the numbers 4 to 16, so the three pages are 17 to 19. Field 4 is listed
  // once in /Fields, while its four widgets are spread over the three /Annots lists.
  return formPdf({"<< /T (rep) /FT /Tx /V (abc) " + da + "/Kids [5 0 R 6 0 R 7 0 R 8 0 R] >>",
                  widget("20 360 120 380", "/Parent 4 0 R /AP << /N 10 0 R >>"),
                  widget("20 320 120 340", "/Parent 4 0 R /AP << /N 11 0 R >>"),
                  widget("20 360 120 380", "/Parent 4 0 R /AP << /N 12 0 R >>"),
                  widget("20 360 120 380", "/Parent 4 0 R /AP << /N 13 0 R >>"),
                  widget("150 360 250 380", "/T (other) /FT /Tx /V (keep) " + da + "/AP << /N 14 0 R >>"),
                  oldAppearance(), oldAppearance(), oldAppearance(), oldAppearance(), oldAppearance(),
                  widget("150 360 250 380", "/T (third) /FT /Tx /V (keep) " + da + "/AP << /N 16 0 R >>"),
                  oldAppearance()},
                 {"5 0 R 6 0 R 9 0 R", "7 0 R 15 0 R", "8 0 R"}, "4 0 R 9 0 R 15 0 R");
}

// A text field and a signature field, each with one widget (4 and 5), on
// the first of two pages.
QByteArray signatureFixture() {
  // Both widgets are merged with their fields, so one number serves for the annotation and the
  // field. The empty second list gives a page to copy onto that starts without widgets.
  return formPdf({widget("20 360 120 380", "/T (t) /FT /Tx /DA (/Helv 10 Tf 0 g)"),
                  widget("20 300 120 340", "/T (sig) /FT /Sig")},
                 {"4 0 R 5 0 R", ""}, "4 0 R 5 0 R");
}

// The helpers that use the raw engine handle take the document's engine mutex for the length of
// the call. A caller must not hold it already.
QList<unsigned> widgetIds(FormsDocument& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  return pageWidgetIds(doc.handle(), page);
}

// The data of the widget's normal appearance; empty when it has none.
QByteArray appearanceData(FormsDocument& doc, int page, int id) {
  // The lock is declared before the stream pointer, so the pointer is released first, while the
  // mutex is still held.
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr stream(kx_annot_appearance(doc.handle(), page, id));
  return streamData(stream.get());
}

// Reads the value from the engine directly and not through DocumentForms, which lets a test check
// what a change did underneath.
QString value(FormsDocument& doc, int page, int id) {
  QMutexLocker lock(&doc.engineMutex());
  return takeEngineText(kx_widget_value(doc.handle(), page, id));
}

// The id of the page's widget of that fully qualified name, or 0.
int widgetNamed(FormsDocument& doc, int page, const QString& name) {
  // The first match wins. For a field with several widgets on the page, such as the radio group
  // "r1", that is the widget listed first.
  for (const QVariant& entry : doc.forms()->pageFields(page))
    if (entry.toMap().value("name").toString() == name)
      return entry.toMap().value("id").toInt();
  return 0;
}

// Flattens qpdf's JSON array for comparison: a plain option stays as it is, and an export and
// display pair becomes one text, for example "[u:KR u:Korea]". The "u:" is qpdf's mark for a text
// string. A value that is no array gives an empty list.
QStringList texts(const QJsonValue& array) {
  QStringList list;
  for (const QJsonValue& item : array.toArray())
    list.append(item.isArray() ? QStringLiteral("[%1 %2]").arg(item[0].toString(), item[1].toString())
                               : item.toString());
  return list;
}

}  // namespace

// The tests build or copy a small PDF, act through forms(), and then check the result twice where
// it matters: through the property map and in the saved file as qpdf reads it. Refusals are
// checked by the error text and by an unchanged history count.
class PdfDocumentFieldPropsTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // Writes the bytes to a fixture file and opens that without options. Tests wrap the call in
  // QVERIFY, since a document that failed to open would make later checks on empty results pass
  // for the wrong reason.
  bool open(FormsDocument& doc, const QByteArray& bytes) {
    return doc.open(m_files.fixture(bytes), {}) == PdfDocument::Opened;
  }

private slots:
  // QtTest runs this before each test function and before each data row, so no row sees files from
  // another.
  void init() { QVERIFY(m_files.reset()); }

  void typeNames() {
    // The index in this list is the engine's kind number. The list is one longer than the known
    // kinds, so that 8, just past the last, is tested as "unknown" along with 0.
    const QStringList names{"unknown", "button", "checkbox", "combo", "list", "radio", "signature", "text", "unknown"};
    for (int kind = 0; kind < names.size(); ++kind)
      QCOMPARE(DocumentForms::fieldTypeName(kind), names[kind]);
    QCOMPARE(DocumentForms::fieldTypeName(-1), QStringLiteral("unknown"));
  }

  // The rows cover one field of each kind. Buttons report the name of their state as value and
  // default, so "checkbox2" reads "Yes" and the group "r1" reads "1".
  void readsCorpusFields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("defaultValue");  // a text string or a name
    QTest::addColumn<double>("fontSize");
    QTest::newRow("text") << "text" << "text" << QStringList() << "" << "" << 12.0;
    QTest::newRow("text with a value") << "text2" << "text" << QStringList() << "salad πʬ" << "salad πʬ" << 12.0;
    QTest::newRow("check box") << "checkbox2" << "checkbox" << QStringList() << "Yes" << "Yes" << 0.0;
    QTest::newRow("radio") << "r1" << "radio" << QStringList() << "1" << "1" << 0.0;
    QTest::newRow("combo") << "drop1" << "combo" << QStringList{"nine", "ten", "elephant", "twelve"} << "" << ""
                           << 10.0;
    QTest::newRow("list") << "list1" << "list" << QStringList{"five", "six", "seven", "eight"} << "" << "" << 10.0;
  }

  void readsCorpusFields() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QStringList, options);
    QFETCH(QString, value);
    QFETCH(QString, defaultValue);
    QFETCH(double, fontSize);
    FormsDocument doc;
    QVERIFY(openCorpusCopy(m_files, doc, "qpdf/field-types.pdf"));
    // Ids are looked up by name, because the object numbers of a corpus file are not under the
    // test's control. A result of 0 means not found and has to stop the test here.
    const int id = widgetNamed(doc, 0, name);
    QVERIFY(id > 0);
    const QVariantMap props = doc.forms()->fieldProperties(0, id);
    QCOMPARE(props.value("id").toInt(), id);
    QCOMPARE(props.value("page").toInt(), 0);
    QCOMPARE(props.value("type").toString(), type);
    QCOMPARE(props.value("fullName").toString(), name);
    // These corpus fields have no named parent, so the partial name and the full name are the
    // same. The row "form.first" of readsFixtureFields() covers the case where they differ.
    QCOMPARE(props.value("name").toString(), name);
    QCOMPARE(props.value("tooltip").toString(), QString());
    QCOMPARE(props.value("defaultValue").toString(), defaultValue);
    QCOMPARE(props.value("maxLength").toInt(), 0);
    QCOMPARE(props.value("fontSize").toDouble(), fontSize);
    QCOMPARE(props.value("align").toInt(), 0);
    QCOMPARE(props.value("required").toBool(), false);
    QCOMPARE(props.value("options").toStringList(), options);
    QCOMPARE(props.value("value").toString(), value);
  }

  // The id is the widget's object number in propsFixture(). Each row lists just the keys it is
  // about, and other keys are not compared.
  void readsFixtureFields_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantMap>("expected");
    // Its /Ff is 4096 + 8192 = 12288, so multi-line is set and comb is not. The full name joins
    // the parent's "form" and its own "first" with a period.
    QTest::newRow("kid of a field, flags")
        << 5
        << QVariantMap{{"fullName", "form.first"}, {"name", "first"}, {"multiline", true}, {"comb", false},
                       {"required", false}, {"fontSize", 9.0}, {"align", 0}, {"value", "hi"}};
    // An alignment above the range 0 to 2 reads as 2. The /DA has a colour but no Tf operator,
    // which reads as size 0.
    QTest::newRow("widget /Q 7, no size") << 6 << QVariantMap{{"align", 2}, {"fontSize", 0.0}, {"tooltip", ""}};
    QTest::newRow("tooltip, name as default, max length")
        << 7 << QVariantMap{{"tooltip", "Tip"}, {"defaultValue", "Yes"}, {"maxLength", 6}};
    // The widget has no /Q of its own, so the 1 has to come from its parent, object 8.
    QTest::newRow("field /Q 1 under a widget without") << 9 << QVariantMap{{"align", 1}, {"fullName", "aligned"}};
    // A negative /Q reads as 0. With no field behind the widget, the texts read as empty and the
    // maximum length as 0.
    QTest::newRow("widget /Q -3, no field")
        << 10 << QVariantMap{{"align", 0}, {"tooltip", ""}, {"defaultValue", ""}, {"maxLength", 0}};
    QTest::newRow("check box has no options") << 11 << QVariantMap{{"type", "checkbox"}, {"options", QStringList()}};
    // The options show the second text of each pair, while the value stays the export text: "KR"
    // is stored and "Korea" is what the list shows.
    QTest::newRow("display texts of pairs")
        << 13 << QVariantMap{{"type", "combo"}, {"options", QStringList{"Korea", "Japan"}}, {"value", "KR"}};
  }

  void readsFixtureFields() {
    QFETCH(int, id);
    QFETCH(QVariantMap, expected);
    FormsDocument doc;
    QVERIFY(open(doc, propsFixture()));
    const QVariantMap props = doc.forms()->fieldProperties(0, id);
    // A key the map lacks gives an invalid QVariant, which does not equal an empty text or list. A
    // row that expects "" therefore also checks that the key is there.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      QVERIFY2(props.value(it.key()) == it.value(), qPrintable(it.key() + ": " + props.value(it.key()).toString()));
  }

  void unknownWidgets() {
    // With no file opened, the queries answer with empty results or 0 instead of reaching for a
    // page.
    FormsDocument none;
    QVERIFY(none.forms()->fieldProperties(0, 5).isEmpty());
    QCOMPARE(none.forms()->fieldAt(0, 30, 30), 0);
    QVERIFY(none.forms()->pageFields(0).isEmpty());
    FormsDocument doc;
    QVERIFY(open(doc, repeatedFixture()));
    // In turn: a widget that lives on page 1, the id 0, a negative page, a page past the last (the
    // pages are 0 to 2), and object 10, which exists but is an appearance stream and no widget.
    for (const auto& [page, id] : QList<std::pair<int, int>>{{0, 7}, {0, 0}, {-1, 5}, {3, 5}, {0, 10}})
      QVERIFY2(doc.forms()->fieldProperties(page, id).isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(page).arg(id)));
    QVERIFY(doc.forms()->pageFields(3).isEmpty());
    QVERIFY(doc.forms()->pageFields(-1).isEmpty());
    const int steps = historyCount(doc);
    // Widget 7 exists, but on page 1. The page and the id have to belong together, or the change
    // is refused with no step in the history.
    QVERIFY(!doc.forms()->setFieldProperties(0, 7, {{"tooltip", "x"}}));
    QCOMPARE(doc.lastError(), QStringLiteral("양식 필드를 찾을 수 없습니다."));
    QCOMPARE(historyCount(doc), steps);
  }

  void renames_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("fullName");
    // Once trimmed, this is the field's current name. The clash check must not count the field
    // itself as the other holder of the name.
    QTest::newRow("same partial name, padded") << 6 << "  plain " << "" << "plain";
    QTest::newRow("new name, trimmed") << 6 << " fresh " << "" << "fresh";
    // The name given replaces just the widget's own part. The parent's "form" stays in front,
    // which gives "form.given".
    QTest::newRow("a kid keeps its parents") << 5 << "given" << "" << "form.given";
    // A period separates the parts of a full name, so a partial name that holds one could not be
    // told apart from a parent and its kid.
    const QString emptyOrPeriod =
        QStringLiteral("필드 이름이 비어 있거나 마침표(.)가 들어 있습니다.");
    QTest::newRow("period") << 6 << "a.b" << emptyOrPeriod << "plain";
    QTest::newRow("spaces only") << 6 << "   " << emptyOrPeriod << "plain";
    // The spaces are trimmed before names are compared, so " dflt " clashes with object 7, and the
    // message shows the trimmed name.
    QTest::newRow("clash") << 6 << " dflt " << "같은 이름의 필드가 이미 있습니다: dflt" << "plain";
  }

  void renames() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, error);
    QFETCH(QString, fullName);
    FormsDocument doc;
    QVERIFY(open(doc, propsFixture()));
    const int steps = historyCount(doc);
    // An empty error column means that the change is expected to succeed. In the refused rows,
    // fullName is the old name, which must still be there.
    QCOMPARE(doc.forms()->setFieldProperties(0, id, {{"name", name}}), error.isEmpty());
    if (!error.isEmpty()) {
      QCOMPARE(doc.lastError(), error);
      QCOMPARE(historyCount(doc), steps);
    } else {
      QCOMPARE(doc.undoLabel(), QStringLiteral("양식 필드 속성"));
    }
    QCOMPARE(doc.forms()->fieldProperties(0, id).value("fullName").toString(), fullName);
    // The name is checked in the saved file as well, also after a refusal, where qpdf must still
    // find the field under its old name.
    const QString path = m_files.saved(doc);
    QVERIFY(!qpdfField(path, fullName).isEmpty());
  }

  // A comb needs a maximum length; setting one clears multi-line and
  // password.
  void combs() {
    FormsDocument doc;
    QVERIFY(open(doc, propsFixture()));
    // The digest is taken before the refused change and compared after it, which would also show a
    // change that left no step in the history.
    const QByteArray before = fileDigest(m_files.saved(doc));
    const int steps = historyCount(doc);
    // The tooltip is valid by itself and travels in the same map as the refused comb. One refused
    // property refuses the whole map, so "gone" must not reach the file.
    QVERIFY(!doc.forms()->setFieldProperties(0, 5, {{"comb", true}, {"maxLength", 0}, {"tooltip", "gone"}}));
    QCOMPARE(doc.lastError(), QStringLiteral("칸 나누기(comb)에는 최대 글자 수가 필요합니다."));
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(fileDigest(m_files.saved(doc)), before);

    // The field starts with 12288, multi-line and password. Afterwards /Ff must be exactly
    // 16777216, so both old bits are cleared and no other bit appears.
    QVERIFY(doc.forms()->setFieldProperties(0, 5, {{"comb", true}, {"maxLength", 4}}));
    const QJsonObject field = qpdfField(m_files.saved(doc), "form.first");
    QCOMPARE(field.value("fieldflags").toInt(), kComb);
    const QVariantMap props = doc.forms()->fieldProperties(0, 5);
    QCOMPARE(props.value("comb").toBool(), true);
    QCOMPARE(props.value("multiline").toBool(), false);
    QCOMPARE(props.value("maxLength").toInt(), 4);
  }

  // Each change as qpdf reads the saved field: /Ff, /TU, /DV, /MaxLen and
  // /Opt; keys a kind has no use for are left alone.
  void changes_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QVariantMap>("expected");  // key, value as qpdf shows it; null for absent
    // Not used.
    QTest::newRow("flags") << 7 << QVariantMap{{"required", true}, {"readOnly", true}, {"multiline", true}} << "7 0 R"
                           << QVariantMap{{"/Ff", kMultiline + 3}};
    // Both are asked for in one map, and the comb wins: the result holds no 4096, whatever the
    // order of the keys.
    QTest::newRow("multi-line set and cleared by the comb")
        << 6 << QVariantMap{{"multiline", true}, {"comb", true}, {"maxLength", 3}} << "6 0 R"
        << QVariantMap{{"/Ff", kComb}, {"/MaxLen", 3}};
    // Neither property is a flag, so the field, which had no /Ff, must not gain one.
    QTest::newRow("tooltip and default stored")
        << 6 << QVariantMap{{"tooltip", "Say"}, {"defaultValue", "d"}} << "6 0 R"
        << QVariantMap{{"/TU", "u:Say"}, {"/DV", "u:d"}, {"/Ff", QVariant()}};
    // Object 7 starts with all three keys. An empty text or a length of 0 removes the key instead
    // of storing an empty value.
    QTest::newRow("empty texts remove")
        << 7 << QVariantMap{{"tooltip", ""}, {"defaultValue", ""}, {"maxLength", 0}} << "7 0 R"
        << QVariantMap{{"/TU", QVariant()}, {"/DV", QVariant()}, {"/MaxLen", QVariant()}};
    // The call still succeeds. Properties that do not fit the kind are passed over, not refused.
    QTest::newRow("check box: no max length, no default")
        << 11 << QVariantMap{{"maxLength", 5}, {"defaultValue", "x"}, {"options", QStringList{"a"}}} << "11 0 R"
        << QVariantMap{{"/MaxLen", QVariant()}, {"/DV", QVariant()}, {"/Opt", QVariant()}};
    QTest::newRow("text field: no options") << 6 << QVariantMap{{"options", QStringList{"a", "b"}}} << "6 0 R"
                                            << QVariantMap{{"/Opt", QVariant()}};
    QTest::newRow("options trimmed, empty ones left out")
        << 14 << QVariantMap{{"options", QStringList{"  padded  ", "", "plain"}}} << "14 0 R"
        << QVariantMap{{"/Opt", QStringList{"u:padded", "u:plain"}}};
    // " Korea" is trimmed and then matched with the display text of an old pair, so it keeps its
    // export text KR. "China" matches none and is stored as a plain text. The value /V (KR) thus
    // still has its option.
    QTest::newRow("pairs of listed texts kept")
        << 13 << QVariantMap{{"options", QStringList{"China", " Korea"}}} << "13 0 R"
        << QVariantMap{{"/Opt", QStringList{"u:China", "[u:KR u:Korea]"}}, {"/V", "u:KR"}};
    // The combo and edit bits live on the parent: a change that sets no bit
    // writes no /Ff, one that does keeps them.
    QTest::newRow("tooltip only: no /Ff under inherited bits")
        << 13 << QVariantMap{{"tooltip", "t"}, {"required", false}} << "13 0 R" << QVariantMap{{"/Ff", QVariant()}};
    // A widget's own /Ff replaces the inherited one as a whole. The parent's bits have to be
    // copied along with the new one, 393216 + 2 = 393218, or the field would turn from a combo box
    // into a list.
    QTest::newRow("a bit added to inherited ones")
        << 13 << QVariantMap{{"required", true}} << "13 0 R" << QVariantMap{{"/Ff", kCombo + kEdit + 2}};
  }

  void changes() {
    QFETCH(int, id);
    QFETCH(QVariantMap, props);
    QFETCH(QString, object);
    QFETCH(QVariantMap, expected);
    FormsDocument doc;
    QVERIFY(open(doc, propsFixture()));
    QVERIFY2(doc.forms()->setFieldProperties(0, id, props), qPrintable(doc.lastError()));
    // The object is looked up by its fixture number, so this relies on the save keeping the
    // numbers.
    const QJsonObject dict = qpdfObject(m_files.saved(doc), object);
    // Without this check, a failed lookup would give an empty object, and the rows that expect
    // absent keys would pass.
    QVERIFY(!dict.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
      // The expected type picks the comparison: an invalid QVariant means that the key must be
      // absent, a list goes through texts(), and the rest is compared as a number or a text.
      const QJsonValue stored = dict.value(it.key());
      if (it.value().isNull())
        QVERIFY2(stored.isUndefined(), qPrintable(it.key()));
      else if (it.value().typeId() == QMetaType::QStringList)
        QCOMPARE(texts(stored), it.value().toStringList());
      else if (it.value().typeId() == QMetaType::Int)
        QCOMPARE(stored.toInt(), it.value().toInt());
      else
        QCOMPARE(stored.toString(), it.value().toString());
    }
  }

  // The changed choice field still shows its value and its kind.
  void optionsKeepTheValue() {
    FormsDocument doc;
    QVERIFY(open(doc, propsFixture()));
    // "Korea" moves on with its pair and "Japan" is dropped, so the field's value KR is still on
    // offer.
    QVERIFY(doc.forms()->setFieldProperties(0, 13, {{"options", QStringList{"Korea", "China"}}, {"tooltip", "t"}}));
    const QVariantMap props = doc.forms()->fieldProperties(0, 13);
    QCOMPARE(props.value("options").toStringList(), QStringList({"Korea", "China"}));
    QCOMPARE(props.value("value").toString(), QStringLiteral("KR"));
    QCOMPARE(props.value("type").toString(), QStringLiteral("combo"));
    QCOMPARE(props.value("tooltip").toString(), QStringLiteral("t"));
    // The redrawn widget has to show the display text for KR, not the export text.
    QVERIFY2(appearanceData(doc, 0, 13).contains("(Korea)"), appearanceData(doc, 0, 13).constData());
    const QJsonObject field = qpdfField(m_files.saved(doc), "group.choice");
    // The flags are inherited from "group". They must still read as 393216 after a change that
    // touched options and tooltip.
    QCOMPARE(field.value("fieldflags").toInt(), kCombo + kEdit);
  }

  // /DA as written: size clamped to 0..200, Helv for no font, black for no
  // colour; /Q in the widget and its field.
  void appearanceSettings_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantMap>("props");
    QTest::addColumn<QString>("da");
    // A value of -1 means that the row does not look at /Q.
    QTest::addColumn<int>("q");
    QTest::newRow("size above 200") << 5 << QVariantMap{{"fontSize", 500}} << "/Helv 200 Tf 0 g" << -1;
    QTest::newRow("negative size") << 5 << QVariantMap{{"fontSize", -4}} << "/Helv 0 Tf 0 g" << -1;
    // The old /DA holds just "1 0 0 rg". The font and size are put in front, and the red is kept
    // instead of the default black.
    QTest::newRow("no font, red kept") << 6 << QVariantMap{{"fontSize", 8}} << "/Helv 8 Tf 1 0 0 rg" << -1;
    // The alignment lives in /Q, yet the change also completes /DA: the old text had no colour, so
    // "0 g" is added while size 10 stays.
    QTest::newRow("no colour, size kept") << 7 << QVariantMap{{"align", 1}} << "/Helv 10 Tf 0 g" << 1;
    QTest::newRow("align clamped") << 5 << QVariantMap{{"align", 9}} << "/Helv 9 Tf 0 g" << 2;
  }

  void appearanceSettings() {
    QFETCH(int, id);
    QFETCH(QVariantMap, props);
    QFETCH(QString, da);
    QFETCH(int, q);
    FormsDocument doc;
    QVERIFY(open(doc, propsFixture()));
    QVERIFY2(doc.forms()->setFieldProperties(0, id, props), qPrintable(doc.lastError()));
    const QJsonObject dict = qpdfObject(m_files.saved(doc), QStringLiteral("%1 0 R").arg(id));
    // The text is simplified so that extra spaces between the operators do not matter.
    QCOMPARE(dict.value("/DA").toString().simplified(), "u:" + da);
    if (q >= 0) {
      QCOMPARE(dict.value("/Q").toInt(), q);
      QCOMPARE(doc.forms()->fieldProperties(0, id).value("align").toInt(), q);
    }
    // The second word of the expected /DA is the size, "200" in "/Helv 200 Tf 0 g". The property
    // map has to give the same number as the file.
    QCOMPARE(doc.forms()->fieldProperties(0, id).value("fontSize").toDouble(),
             double(da.split(' ').at(1).toFloat()));
  }

  // Every widget of the field is drawn anew, on its own page too; other
  // fields keep their appearances and the pages get new stamps.
  void refreshesEveryWidget() {
    FormsDocument doc;
    QVERIFY(open(doc, repeatedFixture()));
    // The stamps are taken before the change. The field has a widget on each of the three pages,
    // so all three have to differ afterwards.
    const QList<qint64> stamps{doc.pageRevision(0), doc.pageRevision(1), doc.pageRevision(2)};
    QVERIFY2(doc.forms()->setFieldProperties(0, 5, {{"align", 2}}), qPrintable(doc.lastError()));
    for (const auto& [page, id] : QList<std::pair<int, int>>{{0, 5}, {0, 6}, {1, 7}, {2, 8}}) {
      const QByteArray data = appearanceData(doc, page, id);
      // Two things are needed: the marker of the old appearance is gone, and the new one draws the
      // field's value "abc", which the widgets inherit from object 4.
      QVERIFY2(!data.isEmpty() && !data.contains("% old"), qPrintable(QString::number(id)));
      QVERIFY2(data.contains("abc"), data.constData());
    }
    // Fields 9 and 15 share pages with the changed field. Their streams must still be the exact
    // old bytes, so a redraw of whole pages would fail here.
    QCOMPARE(appearanceData(doc, 0, 9), QByteArray("% old"));
    QCOMPARE(appearanceData(doc, 1, 15), QByteArray("% old"));
    for (int page = 0; page < 3; ++page)
      QVERIFY(doc.pageRevision(page) != stamps[page]);
  }

  // The other buttons of a radio group share the field's new flags.
  void refreshesRadioKids() {
    FormsDocument doc;
    QVERIFY(openCorpusCopy(m_files, doc, "qpdf/field-types.pdf"));
    QList<int> kids;
    for (const QVariant& entry : doc.forms()->pageFields(0))
      if (entry.toMap().value("name").toString() == "r1")
        kids.append(entry.toMap().value("id").toInt());
    // The loop below needs the other two buttons, so a group that is not found in full has to fail
    // first.
    QCOMPARE(kids.size(), 3);
    QList<QByteArray> before;
    for (int id : kids)
      before.append(appearanceData(doc, 0, id));
    QVERIFY2(doc.forms()->setFieldProperties(0, kids[0], {{"readOnly", true}}), qPrintable(doc.lastError()));
    // The loop starts at 1 because kids[0] is the widget the change was made through. The other
    // buttons are the ones at risk of keeping an old appearance.
    for (int i = 1; i < kids.size(); ++i)
      QVERIFY2(appearanceData(doc, 0, kids[i]) != before[i], qPrintable(QString::number(kids[i])));
    QVERIFY(doc.forms()->fieldProperties(0, kids[2]).value("readOnly").toBool());
  }

  void duplicates_data() {
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("added");
    QTest::addColumn<QList<int>>("counts");  // widgets per page afterwards
    // Page 0 starts with two widgets and page 1 with none. None of the three targets counts: 0 is
    // the field's own page, and the document has just the pages 0 and 1.
    QTest::newRow("own page, negative, past the end") << QList<int>{0, -1, 2} << 0 << QList<int>{2, 0};
    QTest::newRow("one copy") << QList<int>{1} << 1 << QList<int>{2, 1};
    // A page listed twice gets two copies, and the field's own page between them is skipped, which
    // gives 2 added.
    QTest::newRow("a page twice") << QList<int>{1, 0, 1} << 2 << QList<int>{2, 2};
  }

  void duplicates() {
    QFETCH(QList<int>, pages);
    QFETCH(int, added);
    QFETCH(QList<int>, counts);
    FormsDocument doc;
    QVERIFY(open(doc, signatureFixture()));
    QCOMPARE(doc.forms()->duplicateField(0, 4, pages), added);
    for (int page = 0; page < counts.size(); ++page)
      QCOMPARE(widgetIds(doc, page).size(), counts[page]);
    // A call that adds nothing must also leave the document unmodified.
    QCOMPARE(doc.modified(), added > 0);
    if (added == 0)
      return;
    QCOMPARE(doc.undoLabel(), QStringLiteral("필드 복제"));
    {
      // The block ends the lock before value() takes the same mutex for itself.
      QMutexLocker lock(&doc.engineMutex());
      // The text is set through the original on page 0. If the copies read the same, they are
      // widgets of one field and not separate fields that happen to share a name.
      QCOMPARE(kx_widget_set_text(doc.handle(), 0, 4, "same"), KX_OK);
    }
    for (unsigned id : widgetIds(doc, 1))
      QCOMPARE(value(doc, 1, int(id)), QStringLiteral("same"));
    QCOMPARE(doc.forms()->pageFields(1).first().toMap().value("name").toString(), QStringLiteral("t"));
    // The count goes by widget: the original text widget, the signature and each copy, so 4 after
    // two copies.
    QCOMPARE(qpdfFields(m_files.saved(doc)).size(), 1 + 1 + added);
  }

  void signaturesAreNotDuplicated() {
    FormsDocument doc;
    QVERIFY(open(doc, signatureFixture()));
    const int steps = historyCount(doc);
    QCOMPARE(doc.forms()->duplicateField(0, 4, {1}), 1);
    // A refusal returns -1, which keeps it apart from 0, the answer when there was simply nothing
    // to add.
    QCOMPARE(doc.forms()->duplicateField(0, 5, {1, 1}), -1);
    QVERIFY2(doc.lastError().contains("signature fields cannot be duplicated"), qPrintable(doc.lastError()));
    // Just the first call left a step, and page 1 holds its single copy and nothing from the
    // refused one.
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(widgetIds(doc, 1).size(), 1);
  }

  void pageFieldsInTabOrder() {
    FormsDocument doc;
    QVERIFY(open(doc, repeatedFixture()));
    const QVariantList fields = doc.forms()->pageFields(0);
    QCOMPARE(fields.size(), 3);
    // Rectangles count from the top-left corner of a page 400 high: [20 360 120 380] starts at 400
    // - 380 = 20. The field "rep" appears twice, since the list has one entry per widget.
    const QList<std::tuple<int, QString, QRectF>> expected{
        {5, "rep", QRectF(20, 20, 100, 20)},
        {6, "rep", QRectF(20, 60, 100, 20)},
        {9, "other", QRectF(150, 20, 100, 20)}};
    for (int i = 0; i < fields.size(); ++i) {
      const QVariantMap entry = fields[i].toMap();
      // The order is counted from 1, not from 0.
      QCOMPARE(entry.value("order").toInt(), i + 1);
      QCOMPARE(entry.value("id").toInt(), std::get<0>(expected[i]));
      QCOMPARE(entry.value("name").toString(), std::get<1>(expected[i]));
      QCOMPARE(entry.value("type").toString(), QStringLiteral("text"));
      QCOMPARE(entry.value("rect").toRectF(), std::get<2>(expected[i]));
    }
    QCOMPARE(doc.forms()->pageFields(2).size(), 1);
  }

  // The list the assistant reads, against qpdf's reading of the same form.
  void formFieldsMatchQpdf() {
    FormsDocument doc;
    QVERIFY(openCorpusCopy(m_files, doc, "qpdf/field-types.pdf"));
    const QVariantList fields = doc.forms()->formFields();
    // Buttons of one radio group share a full name, so the last one stays in the hash. The checks
    // below compare what belongs to the whole field.
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue& field : qpdfFields(corpusFile("qpdf/field-types.pdf")))
      byName.insert(field["fullname"].toString(), field.toObject());
    QVERIFY(!fields.isEmpty());
    // /Btn is left out here because it covers three kinds, which the next step tells apart by
    // qpdf's own answers.
    const QHash<QString, QString> types{{"/Tx", "text"}, {"/Ch", "choice"}, {"/Sig", "signature"}};
    for (const QVariant& item : fields) {
      // The map is const, so reading a key with [] does not insert it, and the contains() checks
      // below stay meaningful.
      const QVariantMap entry = item.toMap();
      const QString name = entry["name"].toString();
      QVERIFY2(byName.contains(name), qPrintable(name));
      const QJsonObject theirs = byName[name];
      QString type = types.value(theirs["fieldtype"].toString());
      if (theirs["fieldtype"].toString() == "/Btn")
        type = theirs["isradiobutton"].toBool() ? "radio" : theirs["ischeckbox"].toBool() ? "checkbox" : "button";
      QCOMPARE(entry["type"].toString(), type);
      QCOMPARE(entry["page"].toInt(), 0);
      QCOMPARE(entry["readOnly"].toBool(), (theirs["fieldflags"].toInt() & 1) != 0);
      // A reader can rely on the key itself: options are there for choice fields alone, and an on
      // state just for check boxes and radio buttons.
      QCOMPARE(entry.contains("options"), type == "choice");
      QCOMPARE(entry.contains("onState"), type == "checkbox" || type == "radio");
      if (type == "choice")
        QCOMPARE(entry["options"].toStringList(), texts(theirs["choices"]));
    }
    QCOMPARE(FormsDocument().forms()->formFields(), QVariantList());
  }

  void formFieldStates_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QVariantMap>("expected");
    const QByteArray box = "/FT /Btn /V /Off ";
    // The on state is the name of the state that is not /Off, whatever it is called, here "Ja".
    QTest::newRow("check box's other state") << box + "/T (c) /AP << /N << /Off 6 0 R /Ja 6 0 R >> >>"
                                             << QVariantMap{{"type", "checkbox"}, {"onState", "Ja"}};
    // The normal appearance offers nothing but /Off, so the name has to come from the /D states.
    QTest::newRow("down states when the normal has none")
        << box + "/T (c) /AP << /N << /Off 6 0 R >> /D << /Off 6 0 R /Si 6 0 R >> >>"
        << QVariantMap{{"onState", "Si"}};
    // With no appearance to take a name from, "Yes" is given.
    QTest::newRow("no appearances") << box + "/T (c)" << QVariantMap{{"onState", "Yes"}, {"value", "Off"}};
    // The flags are 32768 for a radio button and 16384 for one that cannot be switched off by a
    // click.
    QTest::newRow("radio button") << QByteArray("/FT /Btn /Ff 49152 /T (r) /AP << /N << /Off 6 0 R /2 6 0 R >> >>")
                                  << QVariantMap{{"type", "radio"}, {"onState", "2"}};
    QTest::newRow("read-only text with a tooltip")
        << QByteArray("/FT /Tx /T (t) /Ff 1 /TU (Given name) /V (Kim)")
        << QVariantMap{{"type", "text"}, {"readOnly", true}, {"label", "Given name"}, {"value", "Kim"}};
    // The options key is there even when the field has no /Opt, as an empty list.
    QTest::newRow("combo box without options") << QByteArray("/FT /Ch /Ff 131072 /T (c)")
                                               << QVariantMap{{"type", "choice"}, {"options", QStringList()}};
    QTest::newRow("push button") << QByteArray("/FT /Btn /Ff 65536 /T (p)") << QVariantMap{{"type", "button"}};
  }

  void formFieldStates() {
    QFETCH(QByteArray, extra);
    QFETCH(QVariantMap, expected);
    FormsDocument doc;
    // Object 4 is the widget and the field in one, so the row's text describes both.
    QVERIFY(open(doc, formPdf({widget("20 360 120 380", extra), oldAppearance()}, {"4 0 R"}, "4 0 R")));
    const QVariantList fields = doc.forms()->formFields();
    QCOMPARE(fields.size(), 1);
    const QVariantMap entry = fields[0].toMap();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      QVERIFY2(entry.value(it.key()) == it.value(), qPrintable(it.key() + ": " + entry.value(it.key()).toString()));
    QCOMPARE(entry.contains("options"), entry["type"] == "choice");
    QCOMPARE(entry.contains("onState"), entry["type"] == "checkbox" || entry["type"] == "radio");
  }

  // A kid widget's tooltip comes from its field.
  void formFieldLabelOfAKid() {
    FormsDocument doc;
    // The tooltip is a hexadecimal string in UTF-16 with a byte order mark, so the label also
    // shows that such text is decoded.
    QVERIFY(open(doc, formPdf({"<< /T (last) /FT /Tx /TU <FEFFC131> /Kids [5 0 R] >>",
                               widget("20 360 120 380", "/Parent 4 0 R")},
                              {"5 0 R"}, "4 0 R")));
    const QVariantMap entry = doc.forms()->formFields().value(0).toMap();
    QCOMPARE(entry["name"].toString(), QStringLiteral("last"));
    QCOMPARE(entry["label"].toString(), QStringLiteral("성"));
  }

  // 500 pages at most, and no page begun once 300 entries are listed.
  void formFieldListLimits_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("firstWithFields");  // earlier pages have none
    QTest::addColumn<int>("firstPageWidgets");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("lastPage");
    // The fields start on page 450 and the search stops after page 499, which leaves 50 entries.
    QTest::newRow("pages past the 500th") << 600 << 450 << 1 << 50 << 499;
    // With one field per page, 300 entries are reached on page 299, and page 300 is not begun.
    QTest::newRow("300 entries") << 400 << 0 << 1 << 300 << 299;
    // The 400 widgets of page 0 pass the limit, but a page that was begun is finished. The two
    // pages after it are left out.
    QTest::newRow("a page is listed whole") << 3 << 0 << 400 << 400 << 0;
  }

  void formFieldListLimits() {
    QFETCH(int, pages);
    QFETCH(int, firstWithFields);
    QFETCH(int, firstPageWidgets);
    QFETCH(int, listed);
    QFETCH(int, lastPage);
    QList<QByteArray> objects;
    QList<QByteArray> annots;
    QByteArray fields;
    for (int page = 0; page < pages; ++page) {
      const int count = page < firstWithFields ? 0 : page == 0 ? firstPageWidgets : 1;
      QByteArray list;
      for (int i = 0; i < count; ++i) {
        // The number is taken before the object is appended, so it is the one that object will
        // get. The trailing space lets the references be strung together.
        const QByteArray ref = QByteArray::number(4 + objects.size()) + " 0 R ";
        objects.append(widget("20 360 120 380", "/FT /Tx /T (f" + QByteArray::number(objects.size()) + ")"));
        list += ref;
        fields += ref;
      }
      // Pages without fields add an empty list too, because the position in annots is the page
      // number.
      annots.append(list);
    }
    FormsDocument doc;
    QVERIFY(open(doc, formPdf(objects, annots, fields)));
    const QVariantList listedFields = doc.forms()->formFields();
    QCOMPARE(listedFields.size(), listed);
    QCOMPARE(listedFields.last().toMap()["page"].toInt(), lastPage);
  }

  void fieldAt_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("id");
    // The widget [20 360 120 380] covers 20 to 40 from the top, so y = 30 hits it.
    QTest::newRow("text field") << 0 << QPointF(50, 30) << 4;
    // The signature covers 60 to 100 from the top, so the point lies inside it, and the answer is
    // still 0.
    QTest::newRow("signature left out") << 0 << QPointF(50, 80) << 0;
    QTest::newRow("empty space") << 0 << QPointF(280, 390) << 0;
    QTest::newRow("page without widgets") << 1 << QPointF(50, 30) << 0;
    QTest::newRow("page past the end") << 2 << QPointF(50, 30) << 0;
    QTest::newRow("negative page") << -1 << QPointF(50, 30) << 0;
  }

  void fieldAt() {
    QFETCH(int, page);
    QFETCH(QPointF, point);
    QFETCH(int, id);
    FormsDocument doc;
    QVERIFY(open(doc, signatureFixture()));
    QCOMPARE(doc.forms()->fieldAt(page, point.x(), point.y()), id);
  }
};

// The tests need no window, so a main without the GUI is enough. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(PdfDocumentFieldPropsTest)
#include "forms_props_test.moc"

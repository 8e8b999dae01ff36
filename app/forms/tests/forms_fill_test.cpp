// Filling in forms on the real engine: a corpus form's widgets with their
// kinds, values and options; a toggle and a typed Hangul value as qpdf,
// pdftotext and pdftoppm read the saved file; the engine's keystroke,
// range and calculation actions through small fixtures; the refusals in
// the user's words; and the edges of the hit test.

#include <QSignalSpy>
#include <QTest>
#include <kxengine.h>

#include "forms/tests/forms_document.h"
#include "document/tests/form_files.h"
#include "form_widgets.h"
#include "tests/reference_pixels.h"

namespace {

const QString kFieldTypes = QStringLiteral("qpdf/field-types.pdf");

// What pdftotext reads inside a page rectangle (points, at 72 dpi).
QString textInBox(const QString& path, int page, const QRectF& box) {
  const QRect r = box.toAlignedRect();
  const QByteArray out = runTool(QStringLiteral("pdftotext"),
                                 {"-f", QString::number(page + 1), "-l", QString::number(page + 1), "-x",
                                  QString::number(r.x()), "-y", QString::number(r.y()), "-W",
                                  QString::number(r.width()), "-H", QString::number(r.height()), path, "-"});
  return QString::fromUtf8(out).simplified();
}

int darkPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += qGray(image.pixel(x, y)) < 128;
  return count;
}

}  // namespace

class PdfDocumentFormsTest : public QObject {
  Q_OBJECT

  AnnotFiles files;

private slots:
  void init() { QVERIFY(files.reset()); }

  // Every widget of a corpus form with its kind, state and options, in the
  // page's order.
  void corpusWidgets_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("text") << "text" << 1 << KX_WIDGET_TEXT << false << QStringList();
    QTest::newRow("text2") << "text2" << 1 << KX_WIDGET_TEXT << true << QStringList();
    QTest::newRow("r1") << "r1" << 3 << KX_WIDGET_RADIOBUTTON << false << QStringList();
    QTest::newRow("r2") << "r2" << 3 << KX_WIDGET_RADIOBUTTON << false << QStringList();
    QTest::newRow("checkbox1") << "checkbox1" << 1 << KX_WIDGET_CHECKBOX << false << QStringList();
    QTest::newRow("checkbox2") << "checkbox2" << 1 << KX_WIDGET_CHECKBOX << true << QStringList();
    QTest::newRow("checkbox3") << "checkbox3" << 1 << KX_WIDGET_CHECKBOX << false << QStringList();
    QTest::newRow("combolist1") << "combolist1" << 1 << KX_WIDGET_COMBOBOX << false
                                << QStringList{"one", "two", "pi", "four"};
    QTest::newRow("drop1") << "drop1" << 1 << KX_WIDGET_COMBOBOX << false
                           << QStringList{"nine", "ten", "elephant", "twelve"};
    QTest::newRow("combodrop1") << "combodrop1" << 1 << KX_WIDGET_COMBOBOX << false
                                << QStringList{"alpha", "beta", "gamma", "delta"};
    QTest::newRow("list1") << "list1" << 1 << KX_WIDGET_LISTBOX << false
                           << QStringList{"five", "six", "seven", "eight"};
  }
  void corpusWidgets() {
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(int, type);
    QFETCH(bool, checked);
    QFETCH(QStringList, options);
    FormsDocument doc;
    QVERIFY(openCorpusCopy(files, doc, kFieldTypes));
    const QList<DocumentForms::Widget> widgets = doc.forms()->widgets(0);
    QCOMPARE(widgets.size(), 15);
    const QRectF page(QPointF(0, 0), doc.pageSize(0));
    int found = 0;
    for (const DocumentForms::Widget& widget : widgets) {
      if (fieldName(doc, 0, widget.id) != name)
        continue;
      ++found;
      QCOMPARE(widget.type, type);
      QVERIFY(page.contains(widget.rect) && !widget.rect.isEmpty());
      QVERIFY(!widget.readOnly);
      QCOMPARE(widget.options, options);
      // A radio group's value is the chosen button's name, which every
      // widget of the group reads; the check boxes and texts say their own.
      if (type != KX_WIDGET_RADIOBUTTON)
        QCOMPARE(widget.checked, checked);
      QCOMPARE(doc.forms()->widgetAt(0, widget.rect.center()), widget.id);
    }
    QCOMPARE(found, count);
  }

  // A toggle is one step "양식 선택" that qpdf reads as the box's on state.
  void toggleTurnsTheBoxOn() {
    FormsDocument doc;
    QVERIFY(openCorpusCopy(files, doc, kFieldTypes));
    const DocumentForms::Widget box = widgetNamed(doc, 0, "checkbox1");
    QVERIFY(box.id > 0 && !box.checked);
    const QString source = corpusFile(kFieldTypes);
    const QJsonObject states = qpdfObject(source, qpdfField(source, "checkbox1").value("object").toString())
                                   .value("/AP").toObject().value("/N").toObject();
    QStringList onNames = states.keys();
    onNames.removeAll("/Off");
    QCOMPARE(onNames.size(), 1);
    const int steps = historyCount(doc);
    QSignalSpy layouts(&doc, &PdfDocument::layoutChanged);

    QVERIFY(doc.forms()->toggleWidget(0, box.id));
    QCOMPARE(historyCount(doc), steps + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 선택"));
    QVERIFY(widgetNamed(doc, 0, "checkbox1").checked);
    QCOMPARE(layouts.size(), 1);  // every page is drawn again
    const QString path = files.saved(doc);
    QVERIFY(!path.isEmpty());
    const QJsonObject field = qpdfField(path, "checkbox1");
    QCOMPARE(field.value("value").toString(), onNames.first());
    QCOMPARE(field.value("annotation").toObject().value("appearancestate").toString(), onNames.first());

    doc.undo();
    QVERIFY(!widgetNamed(doc, 0, "checkbox1").checked);
  }

  // Hangul typed into a text field: the value qpdf reads, the text
  // pdftotext finds in the box, and the page as pdftoppm draws the saved
  // file.
  void typedTextReachesTheFile() {
    FormsDocument doc;
    QVERIFY(openCorpusCopy(files, doc, kFieldTypes));
    // While /NeedAppearances is set the other readers draw every field
    // themselves (poppler finds no Hangul font for it); without it they
    // show the appearance the fill made.
    {
      QMutexLocker lock(&doc.engineMutex());
      const KxObjPtr form(kx_dict_getp(KxObjPtr(kx_doc_trailer(doc.handle())).get(), "Root/AcroForm"));
      QCOMPARE(kx_dict_del(form.get(), "NeedAppearances"), KX_OK);
    }
    const DocumentForms::Widget text = widgetNamed(doc, 0, "text");
    QVERIFY(text.id > 0);
    const qint64 stamp = doc.pageRevision(0);
    QVERIFY2(doc.forms()->setWidgetText(0, text.id, QStringLiteral("홍길동")), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 입력"));
    QVERIFY(doc.pageRevision(0) != stamp);
    QCOMPARE(widgetNamed(doc, 0, "text").value, QStringLiteral("홍길동"));
    const QString path = files.saved(doc);
    QVERIFY(!path.isEmpty());
    QCOMPARE(qpdfField(path, "text").value("value").toString(), QStringLiteral("u:홍길동"));
    QCOMPARE(textInBox(path, 0, text.rect.adjusted(-2, -2, 2, 2)), QStringLiteral("홍길동"));

    const QImage ours = doc.renderPage(0, 2.0, false).convertToFormat(QImage::Format_RGB32);
    const QImage reference = readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "144", "-singlefile", path}));
    QVERIFY(!reference.isNull());
    QVERIFY(std::abs(ours.width() - reference.width()) <= 1 && std::abs(ours.height() - reference.height()) <= 1);
    const QRect box = QRectF(text.rect.topLeft() * 2, text.rect.size() * 2).toAlignedRect();
    // Both draw the name in the field.
    for (const QImage& image : {ours, reference})
      QVERIFY(darkPixels(image.copy(box)) > 40);
    const Difference inField = compareToReference(ours.copy(box), reference.copy(box));
    QVERIFY2(inField.shareOver16 <= 0.01, qPrintable(QString::number(inField.shareOver16)));
    const Difference page = compareToReference(ours, reference);
    QVERIFY2(page.shareOver16 <= 0.01, qPrintable(QString::number(page.shareOver16)));
    QVERIFY2(page.flatMax <= 8, qPrintable(QString::number(page.flatMax)));
  }

  // The engine's number keystroke and range actions refuse a value; the
  // refusal reaches lastError in the user's words and the form stays.
  void actionsRefuseInTheUsersWords_data() {
    QTest::addColumn<QByteArray>("actions");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("number keystroke") << script("K", "AFNumber_Keystroke\\(2, 0, 0, 0, \"\", true\\);") << "abc"
                                      << "'Amount' 칸에는 숫자를 넣으세요. (입력한 값: abc)";
    QTest::newRow("range 0 to 100") << script("V", "AFRange_Validate\\(true, 0, true, 100\\);") << "150"
                                    << "'Amount' 칸에는 0 이상 100 이하의 값만 넣을 수 있습니다.";
  }
  void actionsRefuseInTheUsersWords() {
    QFETCH(QByteArray, actions);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    FormsDocument doc;
    QCOMPARE(doc.open(files.fixture(formPdf({{textField("Amount", "20 240 160 262", "/V (5) " + actions)}})), {}),
             PdfDocument::Opened);
    const DocumentForms::Widget amount = doc.forms()->widgets(0).value(0);
    const int steps = historyCount(doc);
    const qint64 stamp = doc.pageRevision(0);
    QVERIFY(!doc.forms()->setWidgetText(0, amount.id, typed));
    QCOMPARE(doc.lastError(), message);
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(doc.pageRevision(0), stamp);
    QCOMPARE(doc.forms()->widgets(0).value(0).value, QStringLiteral("5"));
    // A value the actions take goes in.
    QVERIFY2(doc.forms()->setWidgetText(0, amount.id, "42"), qPrintable(doc.lastError()));
    QCOMPARE(historyCount(doc), steps + 1);
  }

  // A sum on page 2 calculated from a field on page 1: the engine calculates
  // it by the calculation order or, without one, by its calculate trigger, so
  // either way every page gets a new stamp and the saved sum reads right; a
  // form without calculations re-stamps only the typed field's page.
  void calculatedFieldOnAnotherPage_data() {
    QTest::addColumn<bool>("withOrder");
    QTest::addColumn<bool>("calculated");
    QTest::newRow("with /CO") << true << true;
    QTest::newRow("calculate trigger without /CO") << false << true;
    QTest::newRow("no calculation") << false << false;
  }
  void calculatedFieldOnAnotherPage() {
    QFETCH(bool, withOrder);
    QFETCH(bool, calculated);
    const QByteArray sum = textField(
        "Sum", "20 240 160 262",
        calculated ? script("C", "AFSimple_Calculate\\(\"SUM\", new Array \\(\"A\", \"B\"\\)\\);") : QByteArray());
    const QList<QByteArray> firstPage{textField("A", "20 240 160 262", "/V (1)"),
                                      textField("B", "20 200 160 222", "/V (2)")};
    // Objects 6 and 7 are A and B, 8 the sum.
    const QByteArray bytes = formPdf({firstPage, {sum}}, withOrder ? "/CO [8 0 R]" : "");
    FormsDocument doc;
    QCOMPARE(doc.open(files.fixture(bytes), {}), PdfDocument::Opened);
    const int a = widgetNamed(doc, 0, "A").id;
    QVERIFY(a > 0 && widgetNamed(doc, 1, "Sum").id > 0);
    const qint64 first = doc.pageRevision(0), second = doc.pageRevision(1);
    QVERIFY2(doc.forms()->setWidgetText(0, a, "40"), qPrintable(doc.lastError()));
    QVERIFY(doc.pageRevision(0) != first);
    QCOMPARE(doc.pageRevision(1) != second, calculated);
    if (!calculated)
      return;
    const QString path = files.saved(doc);
    QVERIFY(!path.isEmpty());
    QCOMPARE(widgetNamed(doc, 1, "Sum").value, QStringLiteral("42"));
    QCOMPARE(textInBox(path, 1, widgetNamed(doc, 1, "Sum").rect.adjusted(-2, -2, 2, 2)), QStringLiteral("42"));
  }

  // Wrong kinds, read-only fields and ids that are no widget of the page
  // fail with the form as it was.
  void refusedFills() {
    FormsDocument doc;
    QVERIFY(openCorpusCopy(files, doc, kFieldTypes));
    const int box = widgetNamed(doc, 0, "checkbox1").id;
    const int list = widgetNamed(doc, 0, "list1").id;
    const int text = widgetNamed(doc, 0, "text").id;
    const int steps = historyCount(doc);
    QVERIFY(!doc.forms()->setWidgetText(0, box, "x"));
    QVERIFY(!doc.lastError().isEmpty());
    QVERIFY(!doc.forms()->setWidgetChoice(0, text, "six"));
    QVERIFY(!doc.lastError().isEmpty());
    QVERIFY(!doc.forms()->toggleWidget(0, text));
    QVERIFY(!doc.lastError().isEmpty());
    // An id that is no widget of the page fails before the engine is asked,
    // which leaves its reason empty.
    QVERIFY(!doc.forms()->setWidgetText(0, 9999, "x"));
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(!doc.forms()->toggleWidget(0, 9999));
    QCOMPARE(historyCount(doc), steps);
    // A choice it offers goes in.
    QVERIFY2(doc.forms()->setWidgetChoice(0, list, "six"), qPrintable(doc.lastError()));
    QCOMPARE(widgetNamed(doc, 0, "list1").value, QStringLiteral("six"));
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 선택"));

    FormsDocument readOnly;
    QVERIFY(openCorpusCopy(files, readOnly, QStringLiteral("pdfjs/issue17064_readonly.pdf")));
    const DocumentForms::Widget name = widgetNamed(readOnly, 0, "name");
    QVERIFY(name.readOnly);
    QVERIFY(!readOnly.forms()->setWidgetText(0, name.id, "Bar"));
    QVERIFY(!readOnly.lastError().isEmpty());
    QCOMPARE(widgetNamed(readOnly, 0, "name").value, QStringLiteral("Foo"));
  }

  void translateFormError_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number required")
        << "the value \"12abc\" does not match the format of field \"AMT\" (a number is required)"
        << "'AMT' 칸에는 숫자를 넣으세요. (입력한 값: 12abc)";
    QTest::newRow("format without detail") << "the value \"x\" does not match the format of field \"Zip\""
                                           << "'Zip' 칸의 형식에 맞지 않습니다. (입력한 값: x)";
    QTest::newRow("format with a mask") << "the value \"1234\" does not match the format of field \"ZIP\" (99999)"
                                        << "'ZIP' 칸의 형식(99999)에 맞게 넣으세요. (입력한 값: 1234)";
    QTest::newRow("with a prefix and a percent sign")
        << "fill: the value \"%2 off\" does not match the format of field \"a.b\""
        << "'a.b' 칸의 형식에 맞지 않습니다. (입력한 값: %2 off)";
    QTest::newRow("both bounds") << "the value of field \"Both\" must be greater than or equal to 0 and less than "
                                    "or equal to 100"
                                 << "'Both' 칸에는 0 이상 100 이하의 값만 넣을 수 있습니다.";
    QTest::newRow("lower bound") << "the value of field \"Min\" must be greater than or equal to -1.5"
                                 << "'Min' 칸에는 -1.5 이상의 값만 넣을 수 있습니다.";
    QTest::newRow("upper bound") << "the value of field \"Max\" must be less than or equal to 10"
                                 << "'Max' 칸에는 10 이하의 값만 넣을 수 있습니다.";
    QTest::newRow("another condition") << "the value of field \"Max\" must be a whole number"
                                       << "the value of field \"Max\" must be a whole number";
    QTest::newRow("read-only") << "the field is read-only"
                               << "the field is read-only";
    QTest::newRow("empty") << "" << "";
  }
  void translateFormError() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(DocumentForms::translateFormError(message), shown);
  }

  // The hit test and the states the widget record reads, on one page: a
  // signature under a text field, a check box per state name, and a field
  // of flags 4097.
  void widgetRecordEdges() {
    const QByteArray box = "/FT /Btn /Rect [";
    const QByteArray bytes = formPdf({{"/FT /Sig /T (Sign) /Rect [10 200 150 260]",
                                       textField("Over", "100 220 200 240"),
                                       "/T (Off) /V /Off /AS /Off " + box + "10 10 20 20]",
                                       "/T (Yes) /V /Yes /AS /Yes " + box + "30 10 40 20]",
                                       "/T (Named) /V /Kim /AS /Kim " + box + "50 10 60 20]",
                                       textField("Notes", "10 100 200 180", "/Ff 4097 /V (a)")},
                                      {}});
    FormsDocument doc;
    QCOMPARE(doc.open(files.fixture(bytes), {}), PdfDocument::Opened);
    const QList<DocumentForms::Widget> widgets = doc.forms()->widgets(0);
    QCOMPARE(widgets.size(), 6);
    QCOMPARE(widgets[0].type, KX_WIDGET_SIGNATURE);
    // The page's display space has its origin at the top-left corner.
    const QPointF onSignatureOnly(50, 300 - 230), onBoth(120, 300 - 230);
    QVERIFY(widgets[0].rect.contains(onSignatureOnly) && widgets[0].rect.contains(onBoth));
    QCOMPARE(doc.forms()->widgetAt(0, onSignatureOnly), -1);
    DocumentForms::Widget hit;
    QCOMPARE(doc.forms()->widgetAt(0, onBoth, &hit), widgets[1].id);
    QCOMPARE(hit.type, KX_WIDGET_TEXT);
    QCOMPARE(hit.rect, widgets[1].rect);
    QCOMPARE(QList<bool>({widgets[2].checked, widgets[3].checked, widgets[4].checked}),
             QList<bool>({false, true, true}));
    QVERIFY(widgets[5].readOnly && widgets[5].multiline);
    QVERIFY(!widgets[1].readOnly && !widgets[1].multiline);
    // A page without widgets, and pages outside the document.
    QVERIFY(doc.forms()->widgets(1).isEmpty());
    QCOMPARE(doc.forms()->widgetAt(1, QPointF(50, 50)), -1);
    QVERIFY(doc.forms()->widgets(-1).isEmpty() && doc.forms()->widgets(2).isEmpty());
    FormsDocument none;
    QVERIFY(none.forms()->widgets(0).isEmpty());
    QCOMPARE(none.forms()->widgetAt(0, QPointF(1, 1)), -1);
    QVERIFY(!none.forms()->setWidgetText(0, 1, "x") && !none.forms()->toggleWidget(0, 1));
  }
};

QTEST_GUILESS_MAIN(PdfDocumentFormsTest)
#include "forms_fill_test.moc"

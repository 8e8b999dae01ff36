// The page view's form filling on the real engine, offscreen, driven by
// presses and keys on a window: check boxes toggled at the press, a text
// field's input with its text size and commit, a combo box's options chosen
// or dismissed, a list box's row chosen by a press, Tab through the tab
// order and the keys of the field it reaches, read-only fields left alone,
// the tint of the fillable fields with the select tool only, and widgets
// read only for the pages in view, once per page stamp.

#include <QSignalSpy>
#include <QtTest>
#include <kxengine.h>

#include "editor/editor_document.h"
#include "document/tests/form_files.h"
#include "forms/tests/form_widgets.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/tests/view_scene.h"

namespace {

constexpr double kZoom = 1.5;
constexpr double kPixelsPerPoint = kZoom * 96 / 72;

// A 900 x 1150 view at zoom 1.5 in an active window.
struct Scene : ViewScene {
  bool open(const QString& path) { return ViewScene::open(path, QSize(900, 1150), kZoom); }

  QPoint at(int page, const QPointF& pagePoint) const { return view.pageToView(page, pagePoint).toPoint(); }
  // A press far enough in time from the last one to count as one click.
  void click(const QPoint& point) {
    QTest::qWait(500);
    QTest::mouseClick(&window, Qt::LeftButton, {}, point);
  }
  void clickWidget(const DocumentForms::Widget& widget, int page = 0) { click(at(page, widget.rect.center())); }
};

// One page of text fields 10 and 30 points high, a multi-line one, and the
// fields that get no tint: a push button, a signature and a read-only text.
QByteArray fieldsPdf() {
  return formPdf({{textField("Short", "20 250 200 260", "/V (s)"), textField("Tall", "20 200 200 230"),
                   textField("Notes", "20 130 200 180", "/Ff 4096"),
                   "/FT /Btn /Ff 65536 /T (Push) /Rect [220 250 280 270]", "/FT /Sig /T (Sign) /Rect [220 200 280 230]",
                   textField("Locked", "220 130 280 170", "/Ff 1")}});
}

// A tab order (the widget order) of Bottom, Locked (read-only), Top, Push,
// Hidden, Check, Middle (multi-line) and Pick on the first page, which shows
// Top, Middle and Bottom from the top down; then Next and a signature on
// the second page. Tab stops at the fillable fields on the screen.
QByteArray tabOrderPdf() {
  return formPdf({{textField("Bottom", "20 40 200 60"), textField("Locked", "20 80 200 100", "/Ff 1"),
                   textField("Top", "20 250 200 270"), "/FT /Btn /Ff 65536 /T (Push) /Rect [220 250 280 270]",
                   textField("Hidden", "220 200 280 220", "/F 2"), "/FT /Btn /T (Check) /Rect [220 150 240 170]",
                   textField("Middle", "20 150 200 190", "/Ff 4096"),
                   "/FT /Ch /Ff 131072 /T (Pick) /Opt [(a) (b)] /Rect [220 40 280 60]"},
                  {textField("Next", "20 250 200 270"), "/FT /Sig /T (Sign) /Rect [20 200 100 230]"}});
}

// A list box "List" of the options o0 to o5 with its entries, 100 points
// square from (50, 100), on a page with the entries given.
QByteArray listBoxPdf(const QByteArray& entries, const QByteArray& page = {}) {
  return formPdf({{"/FT /Ch /T (List) /Opt [(o0) (o1) (o2) (o3) (o4) (o5)] /Rect [50 100 150 200] " + entries}}, {},
                 page);
}

// Twelve pages of one text field each.
QByteArray longFormPdf() {
  QList<QList<QByteArray>> pages;
  for (int i = 0; i < 12; ++i)
    pages.append({textField("F" + QByteArray::number(i), "20 20 200 40")});
  return formPdf(pages);
}

}  // namespace

class PdfViewFormsTest : public QObject {
  Q_OBJECT

  AnnotFiles files;

  // A polish, then the one after the widget reads it asked for have come
  // back from the document's thread, as the view's own queued polish would.
  static void polish(PdfView& view) {
    view.updatePolish();
    const PdfView::PageRange visible = view.visibleRange(0);
    QVERIFY(QTest::qWaitFor([&] {
      for (int page = visible.first; page <= visible.last; ++page)
        if (!view.m_document->forms()->readyWidgets(page) && !view.widgetCache.contains(page))
          return false;
      return true;
    }, TestTime::ms(5000)));
    view.updatePolish();
  }
  static QHash<int, QList<QRectF>> tints(PdfView& view) { return view.fieldRects; }
  static QList<int> cachedPages(PdfView& view) {
    QList<int> pages = view.widgetCache.keys();
    std::sort(pages.begin(), pages.end());
    return pages;
  }
  static const void* cachedList(PdfView& view, int page) { return view.widgetCache.value(page).widgets.constData(); }

  // The full name of the field with the keys, and whether it is outlined.
  static QString focusedField(Scene& scene) {
    const PdfView::FieldFocus& focus = scene.view.fieldFocus;
    return focus.page < 0 ? QString() : fieldName(scene.document, focus.page, focus.id);
  }
  static bool focusOutlined(Scene& scene) { return scene.view.fieldFocus.outlined; }

  bool openCopy(Scene& scene, const QString& corpus) {
    QFile source(corpusFile(corpus));
    return source.open(QIODevice::ReadOnly) && scene.open(files.fixture(source.readAll()));
  }

private slots:
  void init() { QVERIFY(files.reset()); }

  // A press on a check box toggles it at once, one step "양식 선택", and
  // opens nothing.
  void pressTogglesACheckBox() {
    Scene scene;
    QVERIFY(openCopy(scene, QStringLiteral("qpdf/field-types.pdf")));
    const DocumentForms::Widget box = widgetNamed(scene.document, 0, "checkbox1");
    QVERIFY(box.id > 0 && !box.checked);
    QSignalSpy inputs(&scene.view, &PdfView::textInputRequested);
    const int steps = historyCount(scene.document);
    scene.clickWidget(box);
    QCOMPARE(historyCount(scene.document), steps + 1);
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("양식 선택"));
    QVERIFY(widgetNamed(scene.document, 0, "checkbox1").checked);
    QCOMPARE(inputs.count(), 0);
    QCOMPARE(scene.view.inputKind(), QString());
    scene.clickWidget(box);
    QVERIFY(!widgetNamed(scene.document, 0, "checkbox1").checked);
  }

  // A press on a text field opens its input at the field with its value
  // and a text size following the field; the commit writes the value.
  void pressOpensATextField_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("multiline");
    QTest::newRow("10 points high") << "Short" << "s" << 9.0 << false;
    QTest::newRow("30 points high") << "Tall" << "" << 14.0 << false;
    QTest::newRow("multi-line") << "Notes" << "" << 12.0 << true;
  }
  void pressOpensATextField() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(double, points);
    QFETCH(bool, multiline);
    Scene scene;
    QVERIFY(scene.open(files.fixture(fieldsPdf())));
    const DocumentForms::Widget field = widgetNamed(scene.document, 0, name);
    QVERIFY(field.id > 0);
    QSignalSpy inputs(&scene.view, &PdfView::textInputRequested);
    scene.clickWidget(field);
    QCOMPARE(inputs.count(), 1);
    const QList<QVariant> args = inputs.first();
    QCOMPARE(args[0].toString(), QStringLiteral("widget"));
    QCOMPARE(args[1].toString(), value);
    QCOMPARE(args[2].toDouble(), points * kPixelsPerPoint);
    QCOMPARE(args[3].value<QColor>(), QColor(Qt::black));
    QCOMPARE(args[4].toBool(), multiline);
    QCOMPARE(args[5].toBool(), false);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("widget"));
    QCOMPARE(scene.view.inputRect(), scene.view.pageRectToView(0, field.rect));

    const int steps = historyCount(scene.document);
    scene.view.commitTextInput(QStringLiteral("김 123"));
    QCOMPARE(widgetNamed(scene.document, 0, name).value, QStringLiteral("김 123"));
    QCOMPARE(historyCount(scene.document), steps + 1);
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("양식 입력"));
    QCOMPARE(scene.view.inputKind(), QString());
  }

  // A fill the engine refuses reaches the user as a notice.
  void refusedFillIsANotice() {
    Scene scene;
    const QByteArray keystroke = script("K", "AFNumber_Keystroke\\(2, 0, 0, 0, \"\", true\\);");
    QVERIFY(scene.open(files.fixture(formPdf({{textField("Amount", "20 250 200 270", keystroke)}}))));
    const DocumentForms::Widget amount = scene.document.forms()->widgets(0).value(0);
    QSignalSpy notices(&scene.view, &PdfView::notice);
    scene.clickWidget(amount);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("widget"));
    scene.view.commitTextInput(QStringLiteral("abc"));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("'Amount' 칸에는 숫자를 넣으세요. (입력한 값: abc)"));
  }

  // A press on a combo box asks for its options with the current value;
  // a choice writes it in one step, a dismissed list changes nothing.
  void pressOnAComboBoxOffersItsOptions() {
    Scene scene;
    QVERIFY(openCopy(scene, QStringLiteral("pdfcpu/samples/form/demo/korean.pdf")));
    const DocumentForms::Widget city = widgetNamed(scene.document, 0, "city12");
    QCOMPARE(city.type, KX_WIDGET_COMBOBOX);
    QSignalSpy choices(&scene.view, &PdfView::choiceRequested);
    QSignalSpy inputs(&scene.view, &PdfView::textInputRequested);
    const int steps = historyCount(scene.document);

    scene.clickWidget(city);
    QCOMPARE(choices.count(), 1);
    QCOMPARE(choices.first()[0].toStringList(), QStringList({"서울", "인천", "울산"}));
    QCOMPARE(choices.first()[1].toString(), city.value);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("choice"));
    QCOMPARE(scene.view.inputRect(), scene.view.pageRectToView(0, city.rect));
    scene.view.cancelTextInput();
    QCOMPARE(historyCount(scene.document), steps);
    QCOMPARE(widgetNamed(scene.document, 0, "city12").value, city.value);
    // A choice without an open choice input writes nothing.
    scene.view.commitChoice(QStringLiteral("울산"));
    QCOMPARE(historyCount(scene.document), steps);

    scene.clickWidget(city);
    QCOMPARE(choices.count(), 2);
    scene.view.commitChoice(QStringLiteral("울산"));
    QCOMPARE(widgetNamed(scene.document, 0, "city12").value, QStringLiteral("울산"));
    QCOMPARE(historyCount(scene.document), steps + 1);
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("양식 선택"));
    QCOMPARE(scene.view.inputKind(), QString());
    QCOMPARE(inputs.count(), 0);
  }

  // Tab goes from the clicked field through the fillable fields on the screen
  // in the tab order, on over the page's end and round to the first; Shift
  // and Tab (Backtab) go back. A text field opens its input, which the test
  // writes as the editor does; any other field is outlined.
  void tabFollowsTheTabOrder_data() {
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("Tab") << false << QStringList({"Top", "Check", "Middle", "Pick", "Next", "Bottom"});
    QTest::newRow("Shift+Tab") << true << QStringList({"Next", "Pick", "Middle", "Check", "Top", "Bottom"});
  }
  void tabFollowsTheTabOrder() {
    QFETCH(bool, backward);
    QFETCH(QStringList, stops);
    Scene scene;
    QVERIFY(scene.open(files.fixture(tabOrderPdf())));
    scene.clickWidget(widgetNamed(scene.document, 0, "Bottom"));
    QCOMPARE(focusedField(scene), QStringLiteral("Bottom"));
    QVERIFY(!focusOutlined(scene));
    scene.view.commitTextInput(QStringLiteral("Bottom value"));
    QSignalSpy inputs(&scene.view, &PdfView::textInputRequested);
    for (const QString& stop : stops) {
      if (backward)
        QTest::keyClick(&scene.window, Qt::Key_Backtab, Qt::ShiftModifier);
      else
        QTest::keyClick(&scene.window, Qt::Key_Tab);
      QCOMPARE(focusedField(scene), stop);
      QVERIFY(focusOutlined(scene));
      const int page = stop == QLatin1String("Next") ? 1 : 0;
      const DocumentForms::Widget field = widgetNamed(scene.document, page, stop);
      if (field.type == KX_WIDGET_TEXT) {
        QCOMPARE(scene.view.inputKind(), QStringLiteral("widget"));
        QCOMPARE(scene.view.currentTextInput().widgetId, field.id);
        QCOMPARE(inputs.last()[1].toString(), stop == QLatin1String("Bottom") ? "Bottom value" : QString());
        QCOMPARE(inputs.last()[4].toBool(), field.multiline);
        scene.view.commitTextInput(stop + " value");
      } else {
        QCOMPARE(scene.view.inputKind(), QString());
      }
    }
    for (const char* name : {"Top", "Middle", "Bottom"})
      QCOMPARE(widgetNamed(scene.document, 0, name).value, QString(name) + " value");
    QCOMPARE(widgetNamed(scene.document, 1, "Next").value, QStringLiteral("Next value"));
  }

  // The outlined field takes Space and Enter: a check box toggles, a choice
  // field offers its options, a text field opens again. A field only a
  // press reached leaves Space to the page; Escape lets the field go, and
  // with no field Tab is not the view's.
  void keysActOnTheOutlinedField() {
    Scene scene;
    QVERIFY(scene.open(files.fixture(tabOrderPdf())));
    scene.clickWidget(widgetNamed(scene.document, 0, "Top"));
    scene.view.commitTextInput(QString());
    QTest::keyClick(&scene.window, Qt::Key_Tab);
    QCOMPARE(focusedField(scene), QStringLiteral("Check"));
    const int steps = historyCount(scene.document);
    QTest::keyClick(&scene.window, Qt::Key_Space);
    QVERIFY(widgetNamed(scene.document, 0, "Check").checked);
    QCOMPARE(historyCount(scene.document), steps + 1);
    QTest::keyClick(&scene.window, Qt::Key_Return);
    QVERIFY(!widgetNamed(scene.document, 0, "Check").checked);

    QSignalSpy choices(&scene.view, &PdfView::choiceRequested);
    QTest::keyClick(&scene.window, Qt::Key_Tab);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("widget"));
    scene.view.cancelTextInput();
    QTest::keyClick(&scene.window, Qt::Key_Tab);
    QCOMPARE(focusedField(scene), QStringLiteral("Pick"));
    QCOMPARE(choices.count(), 0);
    QTest::keyClick(&scene.window, Qt::Key_Enter);
    QCOMPARE(choices.count(), 1);
    QCOMPARE(choices.first()[0].toStringList(), QStringList({"a", "b"}));
    QCOMPARE(scene.view.inputKind(), QStringLiteral("choice"));
    scene.view.commitChoice(QStringLiteral("b"));
    QCOMPARE(widgetNamed(scene.document, 0, "Pick").value, QStringLiteral("b"));
    QCOMPARE(focusedField(scene), QStringLiteral("Pick"));

    QTest::keyClick(&scene.window, Qt::Key_Escape);
    QCOMPARE(focusedField(scene), QString());
    QTest::keyClick(&scene.window, Qt::Key_Tab);
    QCOMPARE(focusedField(scene), QString());

    scene.clickWidget(widgetNamed(scene.document, 0, "Check"));
    QVERIFY(widgetNamed(scene.document, 0, "Check").checked);
    QCOMPARE(focusedField(scene), QStringLiteral("Check"));
    QVERIFY(!focusOutlined(scene));
    QTest::keyClick(&scene.window, Qt::Key_Space);
    QVERIFY(widgetNamed(scene.document, 0, "Check").checked);
    QTest::keyClick(&scene.window, Qt::Key_Tab);
    QCOMPARE(focusedField(scene), QStringLiteral("Middle"));
    QCOMPARE(scene.view.inputKind(), QStringLiteral("widget"));
    scene.view.cancelTextInput();
    QTest::keyClick(&scene.window, Qt::Key_Return);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("widget"));
    QCOMPARE(scene.view.currentTextInput().widgetId, widgetNamed(scene.document, 0, "Middle").id);
  }

  // A press on a list box row chooses that row's option in one step, and the
  // page is drawn anew with the row marked where it was pressed; the rows
  // start at the box's top index inside its frame, 1.15 font sizes apart,
  // down the shown page also when the box turns back a turned page. A press
  // below the rows or on the chosen row writes nothing.
  void pressOnAListBoxRowChoosesIt_data() {
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<double>("inset");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the form's size") << QByteArray() << QByteArray() << 0.0 << 11.5 << 2 << "o2";
    QTest::newRow("own size") << QByteArray("/DA (/Helv 14 Tf 0 g)") << QByteArray() << 0.0 << 16.1 << 4 << "o4";
    QTest::newRow("automatic size") << QByteArray("/DA (/Helv 0 Tf 0 g)") << QByteArray() << 0.0 << 13.8 << 1
                                    << "o1";
    QTest::newRow("top index") << QByteArray("/TI 2") << QByteArray() << 0.0 << 11.5 << 0 << "o2";
    QTest::newRow("border") << QByteArray("/MK << /BC [0] >> /BS << /W 3 >>") << QByteArray() << 3.0 << 11.5 << 3
                            << "o3";
    QTest::newRow("inset border") << QByteArray("/MK << /BC [0] >> /BS << /W 3 /S /I >>") << QByteArray() << 6.0
                                  << 11.5 << 3 << "o3";
    QTest::newRow("turned with its page") << QByteArray("/MK << /R 90 >>") << QByteArray("/Rotate 90") << 0.0 << 11.5
                                          << 1 << "o1";
  }
  void pressOnAListBoxRowChoosesIt() {
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, page);
    QFETCH(double, inset);
    QFETCH(double, pitch);
    QFETCH(int, row);
    QFETCH(QString, chosen);
    Scene scene;
    QVERIFY(scene.open(files.fixture(listBoxPdf(entries, page))));
    const DocumentForms::Widget list = widgetNamed(scene.document, 0, "List");
    QCOMPARE(list.type, KX_WIDGET_LISTBOX);
    QCOMPARE(list.rect.size(), QSizeF(100, 100));
    QSignalSpy choices(&scene.view, &PdfView::choiceRequested);
    QSignalSpy changed(&scene.document, &PdfDocument::pagesChanged);
    const int steps = historyCount(scene.document);
    const QPointF point(list.rect.center().x(), list.rect.top() + inset + (row + 0.5) * pitch);
    scene.click(scene.at(0, point));
    QCOMPARE(widgetNamed(scene.document, 0, "List").value, chosen);
    QCOMPARE(historyCount(scene.document), steps + 1);
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("양식 선택"));
    QCOMPARE(choices.count(), 0);
    QCOMPARE(scene.view.inputKind(), QString());
    QVERIFY(changed.count() > 0);
    // The engine marks the chosen row in its appearance: light blue under
    // the press, white a row above and below.
    const QImage drawn = scene.document.renderPage(0, 1, false);
    const auto near = [&](double y, const QColor& colour) {
      const QColor found = drawn.pixelColor(QPoint(int(list.rect.right()) - 10, int(y)));
      return std::abs(found.red() - colour.red()) <= 2 && std::abs(found.green() - colour.green()) <= 2 &&
             std::abs(found.blue() - colour.blue()) <= 2;
    };
    QVERIFY(near(point.y(), QColor(153, 191, 217)));
    QVERIFY(near(point.y() - pitch, Qt::white));
    QVERIFY(near(point.y() + pitch, Qt::white));

    scene.click(scene.at(0, point));
    scene.click(scene.at(0, QPointF(point.x(), list.rect.top() + inset + 6 * pitch + 1)));
    QCOMPARE(historyCount(scene.document), steps + 1);
    QCOMPARE(choices.count(), 0);
  }

  // A list box turned on the shown page, whose rows do not run down it,
  // offers its options as a combo box does.
  void turnedListBoxOffersItsOptions_data() {
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("the box turned") << QByteArray("/MK << /R 90 >>") << QByteArray();
    QTest::newRow("the page turned") << QByteArray() << QByteArray("/Rotate 270");
    QTest::newRow("both, not alike") << QByteArray("/MK << /R -90 >>") << QByteArray("/Rotate 90");
  }
  void turnedListBoxOffersItsOptions() {
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, page);
    Scene scene;
    QVERIFY(scene.open(files.fixture(listBoxPdf(entries, page))));
    const DocumentForms::Widget list = widgetNamed(scene.document, 0, "List");
    QSignalSpy choices(&scene.view, &PdfView::choiceRequested);
    scene.clickWidget(list);
    QCOMPARE(choices.count(), 1);
    QCOMPARE(choices.first()[0].toStringList(), QStringList({"o0", "o1", "o2", "o3", "o4", "o5"}));
    QCOMPARE(scene.view.inputKind(), QStringLiteral("choice"));
  }

  // Read-only fields take no press and get no tint.
  void readOnlyFieldsAreLeftAlone() {
    Scene scene;
    QVERIFY(openCopy(scene, QStringLiteral("pdfjs/issue17064_readonly.pdf")));
    const QList<DocumentForms::Widget> widgets = scene.document.forms()->widgets(0);
    QCOMPARE(widgets.size(), 2);
    QSignalSpy choices(&scene.view, &PdfView::choiceRequested);
    QSignalSpy inputs(&scene.view, &PdfView::textInputRequested);
    const int steps = historyCount(scene.document);
    for (const DocumentForms::Widget& widget : widgets) {
      QVERIFY(widget.readOnly);
      scene.clickWidget(widget);
    }
    QCOMPARE(inputs.count() + choices.count(), 0);
    QCOMPARE(historyCount(scene.document), steps);
    QCOMPARE(scene.view.inputKind(), QString());
    polish(scene.view);
    QVERIFY(tints(scene.view).isEmpty());
  }

  // The select tool tints the fillable fields of the pages in view: not
  // push buttons, signatures or read-only fields; another tool tints none.
  void fillableFieldsAreTintedForSelect() {
    Scene scene;
    QVERIFY(scene.open(files.fixture(fieldsPdf())));
    QList<QRectF> fillable;
    for (const char* name : {"Short", "Tall", "Notes"})
      fillable.append(widgetNamed(scene.document, 0, name).rect);
    polish(scene.view);
    QCOMPARE(tints(scene.view).keys(), QList<int>({0}));
    QCOMPARE(tints(scene.view).value(0), fillable);
    scene.view.setTool(QStringLiteral("ink"));
    polish(scene.view);
    QVERIFY(tints(scene.view).isEmpty());
    scene.view.setTool(QStringLiteral("select"));
    polish(scene.view);
    QCOMPARE(tints(scene.view).value(0), fillable);
  }

  // Widgets are read for the pages in view alone, once per page stamp:
  // polishing again keeps the list read, a fill reads its page again.
  void widgetsAreReadForPagesInViewOnce() {
    Scene scene;
    QVERIFY(scene.open(files.fixture(longFormPdf())));
    polish(scene.view);
    PdfView::PageRange visible = scene.view.visibleRange(0);
    QVERIFY(visible.first == 0 && visible.last < 11);
    QList<int> inView;
    for (int page = visible.first; page <= visible.last; ++page)
      inView.append(page);
    QCOMPARE(cachedPages(scene.view), inView);
    const void* first = cachedList(scene.view, 0);
    scene.view.update();
    polish(scene.view);
    QCOMPARE(cachedList(scene.view, 0), first);

    const qint64 stamp = scene.document.pageRevision(0);
    QVERIFY(scene.document.forms()->setWidgetText(0, scene.document.forms()->widgets(0).value(0).id, QStringLiteral("x")));
    polish(scene.view);
    QVERIFY(scene.document.pageRevision(0) != stamp);
    QCOMPARE(scene.view.widgetCache.value(0).revision, scene.document.pageRevision(0));
    QCOMPARE(scene.view.widgetsFor(0).value_or(QList<DocumentForms::Widget>()).value(0).value, QStringLiteral("x"));

    scene.view.goToPage(11, -1, false);
    polish(scene.view);
    visible = scene.view.visibleRange(0);
    QCOMPARE(visible.last, 11);
    for (int page : cachedPages(scene.view))
      QVERIFY2(inView.contains(page) || page >= visible.first, qPrintable(QString::number(page)));
    QVERIFY(cachedPages(scene.view).contains(11));
  }
};

QTEST_MAIN(PdfViewFormsTest)
#include "pdf_view_forms_test.moc"

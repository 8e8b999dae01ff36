// The page view's form filling on the real engine, offscreen, driven by
// presses on a window: check boxes toggled at the press, a text field's
// input with its text size and commit, a combo box's options chosen or
// dismissed, read-only fields left alone, the tint of the fillable fields
// with the select tool only, and widgets read only for the pages in view,
// once per page stamp.

#include <QSignalSpy>
#include <QtTest>
#include <kxengine.h>

#include "document/pdf_document.h"
#include "document/tests/form_files.h"
#include "document/tests/form_fixture.h"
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
  void clickWidget(const PdfDocument::Widget& widget, int page = 0) { click(at(page, widget.rect.center())); }
};

// One page of text fields 10 and 30 points high, a multi-line one, and the
// fields that get no tint: a push button, a signature and a read-only text.
QByteArray fieldsPdf() {
  return formPdf({{textField("Short", "20 250 200 260", "/V (s)"), textField("Tall", "20 200 200 230"),
                   textField("Notes", "20 130 200 180", "/Ff 4096"),
                   "/FT /Btn /Ff 65536 /T (Push) /Rect [220 250 280 270]", "/FT /Sig /T (Sign) /Rect [220 200 280 230]",
                   textField("Locked", "220 130 280 170", "/Ff 1")}});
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
        if (!view.m_document->readyWidgets(page) && !view.widgetCache.contains(page))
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
    const PdfDocument::Widget box = widgetNamed(scene.document, 0, "checkbox1");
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
    const PdfDocument::Widget field = widgetNamed(scene.document, 0, name);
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
    const PdfDocument::Widget amount = scene.document.widgets(0).value(0);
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
    const PdfDocument::Widget city = widgetNamed(scene.document, 0, "city12");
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

  // Read-only fields take no press and get no tint.
  void readOnlyFieldsAreLeftAlone() {
    Scene scene;
    QVERIFY(openCopy(scene, QStringLiteral("pdfjs/issue17064_readonly.pdf")));
    const QList<PdfDocument::Widget> widgets = scene.document.widgets(0);
    QCOMPARE(widgets.size(), 2);
    QSignalSpy choices(&scene.view, &PdfView::choiceRequested);
    QSignalSpy inputs(&scene.view, &PdfView::textInputRequested);
    const int steps = historyCount(scene.document);
    for (const PdfDocument::Widget& widget : widgets) {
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
    QVERIFY(scene.document.setWidgetText(0, scene.document.widgets(0).value(0).id, QStringLiteral("x")));
    polish(scene.view);
    QVERIFY(scene.document.pageRevision(0) != stamp);
    QCOMPARE(scene.view.widgetCache.value(0).revision, scene.document.pageRevision(0));
    QCOMPARE(scene.view.widgetsFor(0).value_or(QList<PdfDocument::Widget>()).value(0).value, QStringLiteral("x"));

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

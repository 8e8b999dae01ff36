// The page view's drawing side on the real engine, offscreen, driven by
// pointer events on a window: the area tools' rectangles (areaPicked), the
// measurement labels, the pen strokes and when they are written, the text
// input box, the page's own lines and paragraphs retyped, added text
// rewritten, image placement, and every drawing tool's annotation saved,
// reopened and undone.

#include <QBuffer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "editor/editor_document.h"
#include "textedit/document_text.h"
#include "document/tests/pdf_fixture.h"
#include "models/tests/text_fixture.h"
#include "tests/test_time.h"
#include "view/ink_overlay.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"
#include "view/tests/view_scene.h"

namespace {

constexpr double kPx = 96.0 / 72.0;  // view pixels per point at zoom 1

// A view of 1000 x 800 at zoom 1 over a document, in an active window.
struct Scene : ViewScene {
  bool open(const QString& path) { return ViewScene::open(path, QSize(1000, 800), 1.0); }

  QPoint at(int page, const QPointF& point) {
    if (view.pageAt(view.pageToView(page, point), false) != page)
      view.goToPage(page, -1, false);
    return view.pageToView(page, point).toPoint();
  }
  // A press at one page point, moves on to another, and the release there.
  void drag(int page, const QPointF& from, const QPointF& to, int steps = 4) {
    const QPoint a = at(page, from);
    const QPoint b = at(page, to);
    QTest::mousePress(&window, Qt::LeftButton, {}, a);
    for (int i = 1; i <= steps; ++i)
      QTest::mouseMove(&window, a + (b - a) * i / steps);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, b);
  }
  void click(int page, const QPointF& point) {
    QTest::mouseClick(&window, Qt::LeftButton, {}, at(page, point));
  }
};

QImage filledImage(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

QString dataUrl(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

bool near(const QRectF& a, const QRectF& b, double tolerance) {
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

QString describe(const QRectF& r) {
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The page's annotation ids in drawing order.
QList<unsigned> annotIds(EditorDocument& document, int page) {
  QMutexLocker lock(&document.engineMutex());  // recursive
  return pageAnnotIds(document.handle(), page);
}

// The keys whose values differ between two property maps, with both values.
QString differences(const QVariantMap& a, const QVariantMap& b) {
  QStringList out;
  QStringList keys = a.keys() + b.keys();
  keys.removeDuplicates();
  for (const QString& key : keys)
    if (a.value(key) != b.value(key))
      out << QStringLiteral("%1: %2 / %3")
                 .arg(key, a.value(key).toString() + QLatin1Char(' ') + a.value(key).typeName(),
                      b.value(key).toString() + QLatin1Char(' ') + b.value(key).typeName());
  return out.join(QStringLiteral("; "));
}

// How a drawing gesture is made: a drag (from != to) or a click.
struct Gesture {
  QPointF from;
  QPointF to;
};

}  // namespace

class PdfViewDrawTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString twoPages;
  // A one-line paragraph (baseline 32 from the top) and a two-line one
  // (baselines 60 and 74), 12-point Helvetica from x 72.
  QString paragraphs;

  static const QImage& placementOf(const PdfView& view) { return view.placementImage; }
  static const QList<QList<QPointF>>& strokesOf(const PdfView& view) { return view.inkStrokes; }
  static const QQuickItem* overlayOf(const PdfView& view) { return view.overlay; }
  // The pen's rest times the machine's factor, so that the steps a test makes
  // between strokes stay within one rest however slow the machine is.
  static void stretchPenRest(PdfView& view) { view.inkTimer.setInterval(TestTime::ms(view.inkTimer.interval())); }

private slots:
  void initTestCase() {
    twoPages = writeFile(QDir(dir.path()), QStringLiteral("two.pdf"),
                         pdfWithPages({"0 0 595.28 841.89", "0 0 595.28 841.89"}));
    QVERIFY(!twoPages.isEmpty());
    paragraphs = writeFile(QDir(dir.path()), QStringLiteral("paragraphs.pdf"),
                           pdfWithPageTexts({"Title words\n\nFirst line of two\nSecond line of two"}));
    QVERIFY(!paragraphs.isEmpty());
  }

  // A click (or a drag under 4 x 4) of an area tool picks the tool's
  // default size at the press point; a longer drag keeps its rectangle,
  // clamped into the page; "attach" always takes its default size.
  void areaToolsPickRectangles_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("picked");
    const QPointF from(100, 200);
    QTest::newRow("link 2 x 2") << "link" << from + QPointF(2, 2) << QRectF(100, 200, 120, 18);
    QTest::newRow("link 10 x 2") << "link" << from + QPointF(10, 2) << QRectF(100, 200, 10, 2);
    QTest::newRow("field-text click") << "field-text" << from << QRectF(100, 200, 160, 22);
    QTest::newRow("field-multiline") << "field-multiline" << from << QRectF(100, 200, 220, 64);
    QTest::newRow("field-check") << "field-check" << from << QRectF(100, 200, 14, 14);
    QTest::newRow("field-combo") << "field-combo" << from << QRectF(100, 200, 140, 22);
    QTest::newRow("field-sign") << "field-sign" << from << QRectF(100, 200, 180, 56);
    QTest::newRow("signfield") << "signfield" << from << QRectF(100, 200, 200, 70);
    QTest::newRow("snapshot click") << "snapshot" << from << QRectF(100, 200, 0, 0);
    QTest::newRow("erase drag") << "erase" << QPointF(40, 150) << QRectF(40, 150, 60, 50);
    QTest::newRow("ocrarea past the page") << "ocrarea" << QPointF(650, 260) << QRectF(100, 200, 495.28, 60);
    QTest::newRow("attach drag") << "attach" << QPointF(300, 400) << QRectF(100, 200, 18, 24);
    QTest::newRow("field-props click") << "field-props" << from << QRectF(100, 200, -1, -1);
  }

  void areaToolsPickRectangles() {
    QFETCH(QString, tool);
    QFETCH(QPointF, to);
    QFETCH(QRectF, picked);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(tool);
    QSignalSpy spy(&scene.view, &PdfView::areaPicked);
    const QPoint a = scene.at(0, QPointF(100, 200));
    // View pixels land on whole pixels; the press point is where the page
    // point of that pixel lies.
    const QPointF pressed = scene.view.viewToPage(0, a);
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, a);
    QTest::mouseMove(&scene.window, scene.at(0, to));
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, scene.at(0, to));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), tool);
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
    const QRectF rect = spy.at(0).at(2).toRectF();
    const QRectF expected = picked.translated(pressed - QPointF(100, 200));
    QVERIFY2(near(rect, expected, 1.0), qPrintable(describe(rect) + " != " + describe(expected)));
    if (picked.topLeft() == QPointF(100, 200))
      QCOMPARE(rect.topLeft(), pressed);
    // The document is unchanged: the interface does the tool's work.
    QVERIFY(!scene.document.modified());
  }

  // Tools without an area of their own pick none at release; a drag of an
  // unknown tool, or one that only starts an area's corners, changes
  // nothing (the length tool writes its line: the measuring tests).
  void otherToolsPickNothing() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QSignalSpy spy(&scene.view, &PdfView::areaPicked);
    for (const char* tool : {"area", "unknown-tool"}) {
      scene.view.setTool(QString::fromLatin1(tool));
      scene.drag(0, QPointF(100, 100), QPointF(200, 200));
    }
    QVERIFY(!scene.document.modified());
    scene.view.setTool(QStringLiteral("measure"));
    scene.drag(0, QPointF(100, 100), QPointF(200, 200));
    QCOMPARE(spy.count(), 0);
  }

  void measurementLabels_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("100 mm") << "" << 1.0 << 283.47 << "10.0 cm";
    QTest::newRow("10 mm") << "" << 1.0 << 28.35 << "10.0 mm";
    QTest::newRow("1 m") << "" << 1.0 << 2834.65 << "1.00 m";
    QTest::newRow("1 in") << "in" << 1.0 << 72.0 << "1.00 in";
    QTest::newRow("100 in") << "in" << 1.0 << 7200.0 << "100.0 in";
    QTest::newRow("scale 100") << "" << 100.0 << 28.35 << "1.00 m";
  }

  void measurementLabels() {
    QFETCH(QString, unit);
    QFETCH(double, scale);
    QFETCH(double, length);
    QFETCH(QString, label);
    PdfView view;
    view.setProperty("measureUnit", unit);
    view.setProperty("measureScale", scale);
    QCOMPARE(view.measureLengthLabel(length), label);
  }

  // An area is labelled in the unit its longest extent gets as a length
  // (a square's side): a strip 12 cm by 2 cm, whose long side reads in cm,
  // reads in cm² too.
  void areaLabels() {
    PdfView view;
    QCOMPARE(view.measureAreaLabel(10000), QString::fromUtf8("1244.5 mm²"));
    const double mm = 72 / 25.4;
    QCOMPARE(view.measureLengthLabel(120 * mm), QStringLiteral("12.0 cm"));
    QCOMPARE(view.measureAreaLabel(120 * mm * 20 * mm, 120 * mm), QString::fromUtf8("24.00 cm²"));
    QCOMPARE(view.measureUnitFor(35.28), QStringLiteral("mm"));
    QCOMPARE(view.measureAreaLabel(300 * 300), QString::fromUtf8("112.0 cm²"));
    view.setProperty("measureUnit", QStringLiteral("ft"));
    QCOMPARE(view.unitsPerPoint(QStringLiteral("ft")), 25.4 / 72 / 304.8);
    QCOMPARE(view.unitsPerPoint(QStringLiteral("furlong")), 25.4 / 72);
    // 1 cm = 1 m: exactly the double nearest 25.4 / 720 metres a point, as
    // the scale's report shows it.
    view.setProperty("measureScale", 100.0);
    QCOMPARE(QString::number(view.unitsPerPoint(QStringLiteral("m")), 'g', 17), QStringLiteral("0.035277777777777776"));
  }

  // The style members signal changes only (a not-a-number value always).
  void styleMembersSignalChanges() {
    PdfView view;
    QSignalSpy spy(&view, &PdfView::toolStyleChanged);
    view.setProperty("toolWidth", 2.0);
    QCOMPARE(spy.count(), 0);
    view.setProperty("toolWidth", 3.0);
    view.setProperty("fontKey", QStringLiteral("auto"));
    QCOMPARE(spy.count(), 1);
    view.setProperty("toolWidth", qQNaN());
    view.setProperty("toolWidth", qQNaN());
    QCOMPARE(spy.count(), 3);
  }

  // Strokes gather until the pen rests, the page changes, the tool changes
  // or Escape; a drag past the page keeps its points on the page border.
  void strokesGatherOnOnePage() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(QStringLiteral("ink"));
    stretchPenRest(scene.view);
    scene.drag(0, QPointF(100, 100), QPointF(150, 120));
    scene.drag(0, QPointF(100, 200), QPointF(-40, 200));
    QCOMPARE(strokesOf(scene.view).size(), 2);
    QCOMPARE(strokesOf(scene.view).at(1).last().x(), 0.0);
    QTest::keyClick(&scene.window, Qt::Key_Escape);
    QVERIFY(strokesOf(scene.view).isEmpty());
    // Escape wrote the strokes and kept the tool.
    QCOMPARE(annotIds(scene.document, 0).size(), 1);
    QCOMPARE(scene.view.tool(), QStringLiteral("ink"));
    scene.drag(0, QPointF(100, 100), QPointF(150, 120));
    scene.view.setTool(QStringLiteral("select"));
    QVERIFY(strokesOf(scene.view).isEmpty());
    QCOMPARE(annotIds(scene.document, 0).size(), 2);
  }

  // The overlay over the pages is in the scene only while it has something
  // to draw: empty, it would still be blended over the whole view in every
  // frame.
  void overlayShownOnlyWhileItDraws_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("afterRelease");
    // The stroke waits to be written; the placed picture is selected, its
    // rotate handle on the overlay.
    QTest::newRow("pen stroke") << "ink" << true;
    QTest::newRow("area being dragged") << "link" << false;
    QTest::newRow("picture about to be placed") << "place" << true;
  }
  void overlayShownOnlyWhileItDraws() {
    QFETCH(QString, tool);
    QFETCH(bool, afterRelease);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QVERIFY(!overlayOf(scene.view)->isVisible());
    if (tool == QLatin1String("place"))
      QVERIFY(scene.view.setPlacementImage(dataUrl(filledImage(QSize(50, 40), Qt::green))));
    else
      scene.view.setTool(tool);
    const QPoint a = scene.at(0, QPointF(100, 100));
    const QPoint b = scene.at(0, QPointF(200, 160));
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, a);
    QTest::mouseMove(&scene.window, (a + b) / 2);
    QTest::mouseMove(&scene.window, b);
    QVERIFY(overlayOf(scene.view)->isVisible());
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, b);
    QCOMPARE(overlayOf(scene.view)->isVisible(), afterRelease);
    // The stroke written, the area done, the picture let go.
    scene.view.setTool(QStringLiteral("select"));
    scene.view.deselectAnnot();
    QVERIFY(!overlayOf(scene.view)->isVisible());
  }

  // The text box opens at the drag, or 200 x 1.6 font sizes at a click;
  // new text 260 wide around the baseline; a note beside its icon.
  void textToolsOpenTheInputBox() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QSignalSpy requested(&scene.view, &PdfView::textInputRequested);
    scene.view.setProperty("fontSize", 10.0);
    scene.view.setTool(QStringLiteral("freetext"));
    const QPoint a = scene.at(0, QPointF(100, 100));
    const QPointF pressed = scene.view.viewToPage(0, a);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, a);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("freetext"));
    QCOMPARE(requested.at(0).at(2).toDouble(), 10 * kPx);
    QCOMPARE(requested.at(0).at(3).value<QColor>(), QColor(255, 214, 10));
    QCOMPARE(requested.at(0).at(4).toBool(), true);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("freetext"));
    QCOMPARE(scene.view.currentTextInput().rect, QRectF(pressed, QSizeF(200, 16)));
    QCOMPARE(scene.view.inputRect(), QRectF(scene.view.pageToView(0, pressed), QSizeF(200, 16) * kPx));

    scene.view.setTool(QStringLiteral("addtext"));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, a);
    QCOMPARE(requested.count(), 2);
    QCOMPARE(scene.view.inputKind(), QStringLiteral("addtext"));
    QCOMPARE(scene.view.currentTextInput().rect, QRectF(pressed.x(), pressed.y() - 8, 260, 15));
    QCOMPARE(scene.view.inputFont(), QStringLiteral("auto"));
    scene.view.cancelTextInput();
    QCOMPARE(scene.view.inputKind(), QString());
    QCOMPARE(scene.view.inputRect(), QRectF());
  }

  // New text at the input's baseline is written into the page and recorded;
  // blank text writes nothing.
  void addedTextIsWritten() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.beginTextAt(0, QRectF(100, 100, 200, 40), QString(), 12, QColor());
    QCOMPARE(scene.view.inputKind(), QStringLiteral("addtext"));
    scene.view.commitTextInput(QStringLiteral("  \n"));
    QVERIFY(!scene.document.modified());
    QVERIFY(scene.view.addedTexts().isEmpty());

    scene.view.beginTextAt(0, QRectF(100, 100, 200, 40), QString(), 12, QColor(200, 0, 0));
    const QRectF rect = scene.view.currentTextInput().rect;
    scene.view.commitTextInput(QStringLiteral("Hello there\n\n"));
    QVERIFY(scene.document.modified());
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("텍스트 추가"));
    QCOMPARE(scene.view.addedTexts().size(), 1);
    const PdfView::AddedText added = scene.view.addedTexts().first();
    QCOMPARE(added.text, QStringLiteral("Hello there"));
    QCOMPARE(QPointF(added.x, added.y), QPointF(rect.left(), rect.top() + 12 * 0.95));
    QCOMPARE(added.color, QColor(200, 0, 0));
    QVERIFY(added.box.contains(QPointF(added.x + 5, added.y - 3)));
    QVERIFY(scene.document.pageText(0).contains(QStringLiteral("Hello there")));
  }

  // A click of "edittext" opens the line under it, or the paragraph of
  // several lines, in the text's own size; no text gives the hint.
  void editTextOpens_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("multiline");
    QTest::newRow("one-line paragraph") << QPointF(90, 28) << "edittext" << "Title words" << false;
    QTest::newRow("two-line paragraph") << QPointF(90, 70) << "editblock" << "First line of two Second line of two"
                                        << true;
    QTest::newRow("no text") << QPointF(300, 400) << "" << "" << false;
  }

  void editTextOpens() {
    QFETCH(QPointF, at);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, multiline);
    Scene scene;
    QVERIFY(scene.open(paragraphs));
    QSignalSpy requested(&scene.view, &PdfView::textInputRequested);
    QSignalSpy notices(&scene.view, &PdfView::notice);
    scene.view.setTool(QStringLiteral("edittext"));
    scene.click(0, at);
    QCOMPARE(scene.view.inputKind(), kind);
    if (kind.isEmpty()) {
      QCOMPARE(requested.count(), 0);
      QCOMPARE(notices.count(), 1);
      QCOMPARE(notices.at(0).at(0).toString(),
               QStringLiteral("이 위치에는 편집할 텍스트가 없습니다. 스캔 문서라면 먼저 OCR을 실행하세요."));
      return;
    }
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(1).toString().simplified(), text);
    QCOMPARE(requested.at(0).at(2).toDouble(), 12 * kPx);
    QCOMPARE(requested.at(0).at(3).value<QColor>(), QColor(Qt::black));
    QCOMPARE(requested.at(0).at(4).toBool(), multiline);
    const PdfView::TextInput& input = scene.view.currentTextInput();
    const QRectF expected = kind == QLatin1String("edittext") ? scene.document.textPages().lineAt(0, at).box
                                                              : scene.document.textEdits()->blockAt(0, at).rect;
    QCOMPARE(input.rect, expected);
    QVERIFY(input.rect.contains(at));
    QCOMPARE(scene.view.inputRect(), QRectF(scene.view.pageToView(0, expected.topLeft()), expected.size() * kPx));
    QCOMPARE(notices.count(), 0);
  }

  // The hovered line is the one under the pointer, and only with
  // "edittext"; it goes off the text and with another tool.
  void hoverFindsTheLine() {
    Scene scene;
    QVERIFY(scene.open(paragraphs));
    QTest::mouseMove(&scene.window, scene.at(0, QPointF(90, 28)));
    QVERIFY(!scene.view.hoveredLine.found);
    scene.view.setTool(QStringLiteral("edittext"));
    QTest::mouseMove(&scene.window, scene.at(0, QPointF(92, 29)));
    QVERIFY(scene.view.hoveredLine.found);
    QCOMPARE(scene.view.hoveredLine.text, QStringLiteral("Title words"));
    QCOMPARE(scene.view.hoveredLinePage, 0);
    QTest::mouseMove(&scene.window, scene.at(0, QPointF(90, 57)));
    QCOMPARE(scene.view.hoveredLine.text, QStringLiteral("First line of two"));
    QTest::mouseMove(&scene.window, scene.at(0, QPointF(300, 400)));
    QVERIFY(!scene.view.hoveredLine.found);
    QTest::mouseMove(&scene.window, scene.at(0, QPointF(90, 28)));
    QVERIFY(scene.view.hoveredLine.found);
    scene.view.setTool(QStringLiteral("select"));
    QVERIFY(!scene.view.hoveredLine.found);
    QCOMPARE(scene.view.hoveredLinePage, -1);
  }

  // A line or paragraph committed as it was, in its own style, writes
  // nothing; changed words or a changed size are one step each.
  void editCommits_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("pageText");
    QTest::newRow("line unchanged") << QPointF(90, 28) << "Title words" << 0.0 << "" << "Title words";
    QTest::newRow("paragraph unchanged") << QPointF(90, 70) << "First line of two Second line of two\n" << 0.0 << ""
                                         << "First line of two";
    QTest::newRow("line retyped") << QPointF(90, 28) << "Fresh heading" << 0.0 << "텍스트 편집" << "Fresh heading";
    QTest::newRow("line resized") << QPointF(90, 28) << "Title words" << 16.0 << "텍스트 편집" << "Title words";
    QTest::newRow("paragraph retyped") << QPointF(90, 70) << "One new paragraph" << 0.0 << "문단 편집"
                                       << "One new paragraph";
  }

  void editCommits() {
    QFETCH(QPointF, at);
    QFETCH(QString, typed);
    QFETCH(double, size);
    QFETCH(QString, label);
    QFETCH(QString, pageText);
    Scene scene;
    QVERIFY(scene.open(paragraphs));
    QSignalSpy notices(&scene.view, &PdfView::notice);
    scene.view.setTool(QStringLiteral("edittext"));
    scene.click(0, at);
    QVERIFY(!scene.view.inputKind().isEmpty());
    if (size > 0)
      scene.view.setInputFontSize(size);
    scene.view.commitTextInput(typed);
    QCOMPARE(scene.view.inputKind(), QString());
    QCOMPARE(notices.count(), 0);
    QCOMPARE(scene.document.undoPosition(), label.isEmpty() ? 0 : 1);
    QCOMPARE(scene.document.undoLabel(), label);
    // A paragraph wraps into its old width.
    QVERIFY2(scene.document.pageText(0).simplified().contains(pageText), qPrintable(scene.document.pageText(0)));
    if (size > 0)
      QCOMPARE(scene.document.textPages().lineAt(0, at).fontSize, float(size));
  }

  // Words added earlier reopen under a click of "addtext" or a double click
  // of "select" and are rewritten in place; the same words at the same
  // place write nothing, blank words remove them.
  void addedTextIsRewritten() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.beginTextAt(0, QRectF(100, 100, 200, 40), QString(), 12, QColor(200, 0, 0));
    scene.view.commitTextInput(QStringLiteral("Hello there"));
    QCOMPARE(scene.view.addedTexts().size(), 1);
    const PdfView::AddedText added = scene.view.addedTexts().first();
    const QPointF onWords(added.x + 10, added.y - 4);
    QCOMPARE(scene.view.addedTextAt(0, onWords), 0);
    QCOMPARE(scene.view.addedTextAt(0, QPointF(added.x + 10, added.y + 40)), -1);

    QSignalSpy requested(&scene.view, &PdfView::textInputRequested);
    scene.view.setTool(QStringLiteral("addtext"));
    scene.click(0, onWords);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(1).toString(), QStringLiteral("Hello there"));
    QCOMPARE(requested.at(0).at(2).toDouble(), 12 * kPx);
    QCOMPARE(requested.at(0).at(3).value<QColor>(), QColor(200, 0, 0));
    QVERIFY(scene.view.inputReplaces());
    QCOMPARE(scene.view.currentTextInput().rect,
             QRectF(added.box.left(), added.y - 12 * 0.95, added.box.width(), std::max(18.0, added.box.height())));
    const int steps = scene.document.undoPosition();
    scene.view.commitTextInput(QStringLiteral("Hello there"));
    QCOMPARE(scene.document.undoPosition(), steps);

    scene.view.setTool(QStringLiteral("select"));
    QTest::mouseDClick(&scene.window, Qt::LeftButton, {}, scene.at(0, onWords));
    QVERIFY(scene.view.inputReplaces());
    scene.view.commitTextInput(QStringLiteral("Goodbye"));
    QCOMPARE(scene.document.undoPosition(), steps + 1);
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("텍스트 고치기"));
    QString text = scene.document.pageText(0);
    QVERIFY2(text.contains(QStringLiteral("Goodbye")) && !text.contains(QStringLiteral("Hello")), qPrintable(text));
    QCOMPARE(scene.view.addedTexts().size(), 1);
    QCOMPARE(scene.view.addedTexts().first().text, QStringLiteral("Goodbye"));

    scene.view.editAddedText(0);
    scene.view.commitTextInput(QStringLiteral("  "));
    QVERIFY(scene.view.addedTexts().isEmpty());
    text = scene.document.pageText(0);
    QVERIFY2(!text.contains(QStringLiteral("Goodbye")), qPrintable(text));
  }

  // Added words an undo took leave a stale record over the page's own
  // words: the rewrite fails, says why, writes nothing and drops the
  // record, so the next click opens new words instead of covering the
  // page's.
  void staleAddedTextIsDropped() {
    Scene scene;
    QVERIFY(scene.open(paragraphs));
    scene.view.setProperty("fontSize", 20.0);
    scene.view.setTool(QStringLiteral("addtext"));
    scene.click(0, QPointF(72, 30));
    QCOMPARE(scene.view.inputKind(), QStringLiteral("addtext"));
    QVERIFY(!scene.view.inputReplaces());
    scene.view.commitTextInput(QStringLiteral("ZZZZ"));
    QCOMPARE(scene.view.addedTexts().size(), 1);
    scene.document.undo();
    const QString before = scene.document.pageText(0);
    QVERIFY(!before.contains(QStringLiteral("ZZZZ")));
    QVERIFY(before.contains(QStringLiteral("Title words")));

    QSignalSpy notices(&scene.view, &PdfView::notice);
    scene.click(0, QPointF(80, 28));
    QVERIFY(scene.view.inputReplaces());
    const int steps = scene.document.undoPosition();
    scene.view.commitTextInput(QStringLiteral("new"));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("글자를 고치지 못했습니다: 고칠 글자를 찾지 못했습니다."));
    QVERIFY(scene.view.addedTexts().isEmpty());
    QCOMPARE(scene.document.undoPosition(), steps);
    QCOMPARE(scene.document.pageText(0), before);

    scene.click(0, QPointF(80, 28));
    QCOMPARE(scene.view.inputKind(), QStringLiteral("addtext"));
    QVERIFY(!scene.view.inputReplaces());
  }

  // beginTextAt centres the measured text in the area, falls back to the
  // view's size and colour, and measures with the font its key resolves to.
  void beginTextAtMeasures() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setProperty("fontSize", 20.0);
    scene.view.beginTextAt(0, QRectF(300, 100, -200, 40), QStringLiteral("Wide words here"), 0.3, QColor());
    QCOMPARE(scene.view.inputFontSize(), 20.0);
    QCOMPARE(scene.view.inputColor(), QColor(255, 214, 10));
    const QRectF rect = scene.view.currentTextInput().rect;
    KxFont* font = scene.document.fonts().fontFor(QStringLiteral("auto"), QStringLiteral("Wide words here"), false);
    const double advance = scene.document.fonts().lineWidths(font, QStringLiteral("Wide words here"), 20, 0).first();
    QVERIFY(advance > 100);
    QCOMPARE(rect.left(), 200 - advance / 2);
    QCOMPARE(rect.top(), 120 - 20 * 0.55);
    QCOMPARE(rect.height(), 30.0);
    QCOMPARE(rect.width(), std::max(120.0, 300 - rect.left()));
    // A page outside the document opens nothing.
    scene.view.cancelTextInput();
    scene.view.beginTextAt(2, QRectF(0, 0, 10, 10), QString(), 12, QColor());
    QCOMPARE(scene.view.inputKind(), QString());
  }

  // Restyling the open input: sizes clamp to 2..400 and keep the baseline
  // of new text; colours and fonts signal only changes; moves stay on the
  // page; without an input nothing changes.
  void inputRestyles() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QSignalSpy style(&scene.view, &PdfView::inputStyleChanged);
    scene.view.setInputFontSize(30);
    scene.view.setInputColor(Qt::red);
    QCOMPARE(style.count(), 0);
    scene.view.beginTextAt(0, QRectF(100, 100, 200, 40), QString(), 12, QColor());
    const QRectF before = scene.view.currentTextInput().rect;
    style.clear();
    scene.view.setInputFontSize(500);
    QCOMPARE(scene.view.inputFontSize(), 400.0);
    const QRectF after = scene.view.currentTextInput().rect;
    QCOMPARE(after.top() + 400 * 0.95, before.top() + 12 * 0.95);
    QCOMPARE(after.height(), 600.0);
    scene.view.setInputFontSize(400);
    scene.view.setInputColor(Qt::red);
    scene.view.setInputColor(Qt::red);
    scene.view.setInputFont(QStringLiteral("pretendard"));
    QCOMPARE(style.count(), 3);
    scene.view.setInputFontSize(12);
    scene.view.moveInputTo(-500, -500);
    const QRectF moved = scene.view.currentTextInput().rect;
    QCOMPARE(moved.left(), -moved.width() + 10);
    QCOMPARE(moved.top(), 0.0);
    // Only a text box takes a size from the editor.
    scene.view.setInputViewSize(400, 400);
    QCOMPARE(scene.view.currentTextInput().rect.size(), moved.size());
  }

  // Pictures: transparent margins cropped to the ink plus 6 pixels, large
  // ones scaled to fit 2400 x 2400, unloadable sources refused.
  void placementImages() {
    PdfView view;
    QImage signature = filledImage(QSize(400, 300), Qt::transparent);
    for (int y = 100; y < 150; ++y)
      for (int x = 120; x < 220; ++x)
        signature.setPixelColor(x, y, Qt::black);
    signature.setPixelColor(5, 5, QColor(0, 0, 0, 10));  // faint enough to be margin
    QSignalSpy notices(&view, &PdfView::notice);
    QVERIFY(view.setPlacementImage(dataUrl(signature), QStringLiteral("sig")));
    QCOMPARE(placementOf(view).size(), QSize(112, 62));
    QCOMPARE(placementOf(view).pixelColor(6, 6), QColor(Qt::black));
    QCOMPARE(view.tool(), QStringLiteral("place"));
    QCOMPARE(notices.count(), 1);

    QVERIFY(view.setPlacementImage(dataUrl(filledImage(QSize(4000, 1000), Qt::blue))));
    QCOMPARE(placementOf(view).size(), QSize(2400, 600));
    // A picture that is all margin stays whole.
    QVERIFY(view.setPlacementImage(dataUrl(filledImage(QSize(30, 20), QColor(0, 0, 0, 5)))));
    QCOMPARE(placementOf(view).size(), QSize(30, 20));

    const QString file = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(filledImage(QSize(50, 40), Qt::green).save(file));
    QVERIFY(view.setPlacementImage(QUrl::fromLocalFile(file).toString()));
    QCOMPARE(placementOf(view).size(), QSize(50, 40));
    QVERIFY(view.setPlacementImage(file));

    const QString broken = writeFile(QDir(dir.path()), QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\nnot a png");
    for (const QString& source : {broken, dir.filePath(QStringLiteral("missing.png")), QStringLiteral("data:"),
                                  QStringLiteral("data:image/png;base64,AAAA")})
      QVERIFY2(!view.setPlacementImage(source), qPrintable(source));
    QCOMPARE(placementOf(view).size(), QSize(50, 40));
    // Without a document nothing is placed.
    QVERIFY(!view.placeImageIn(file, QString(), 0, QRectF(0, 0, 100, 100)));
  }
  // Every drawing tool: drawn by pointer, it is one undo step under its
  // label; saved and reopened, its properties read the same; qpdf reads
  // the file and finds the subtype.
  void toolsDrawSaveAndUndo_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<QString>("label");
    const QPointF a(120, 150);
    const QPointF b(260, 240);
    QTest::newRow("ink") << "ink" << a << b << "" << "ink" << "/Ink" << "펜";
    QTest::newRow("square") << "square" << a << b << "" << "square" << "/Square" << "도형";
    QTest::newRow("circle") << "circle" << a << b << "" << "circle" << "/Circle" << "도형";
    QTest::newRow("cloud") << "cloud" << a << b << "" << "square" << "/Square" << "도형";
    QTest::newRow("line") << "line" << a << b << "" << "line" << "/Line" << "도형";
    QTest::newRow("arrow") << "arrow" << a << b << "" << "line" << "/Line" << "도형";
    QTest::newRow("redact") << "redact" << a << b << "" << "redact" << "/Redact" << "가리기 표시";
    QTest::newRow("freetext") << "freetext" << a << b << "one\ntwo" << "freetext" << "/FreeText" << "텍스트 상자";
    QTest::newRow("note") << "note" << a << a << "" << "note" << "/Text" << "메모";
    QTest::newRow("place") << "place" << a << a << "" << "stamp" << "/Stamp" << "이미지 삽입";
  }

  void toolsDrawSaveAndUndo() {
    QFETCH(QString, tool);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, subtype);
    QFETCH(QString, label);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    if (tool == QLatin1String("place")) {
      const QString picture = dir.filePath(QStringLiteral("place.png"));
      QVERIFY(filledImage(QSize(60, 30), QColor(30, 90, 200)).save(picture));
      QVERIFY(scene.view.setPlacementImage(picture));
    }
    scene.view.setTool(tool);
    scene.view.setProperty("toolColor", QColor(200, 30, 30));
    const int steps = scene.document.undoPosition();
    scene.drag(0, from, to);
    if (tool == QLatin1String("ink"))
      scene.view.commitInk();
    if (!typed.isEmpty())
      scene.view.commitTextInput(typed);
    else
      scene.view.cancelTextInput();
    const QList<unsigned> ids = annotIds(scene.document, 0);
    QCOMPARE(ids.size(), 1);
    QCOMPARE(scene.document.undoPosition(), steps + 1);
    QCOMPARE(scene.document.undoLabel(), label);
    const QVariantMap info = scene.document.annots()->annotInfo(0, int(ids.first()));
    QCOMPARE(info.value(QStringLiteral("type")).toString(), type);
    scene.document.undo();
    QVERIFY(annotIds(scene.document, 0).isEmpty());
    QCOMPARE(scene.document.undoPosition(), steps);
    scene.document.redo();
    QCOMPARE(annotIds(scene.document, 0), ids);

    const QString path = dir.filePath(tool + QStringLiteral("-saved.pdf"));
    QVERIFY(scene.document.saveAs(path, PdfDocument::SaveSettings{}));
    QVERIFY(qpdfChecks(path));
    QVERIFY(runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), path})
                .contains("\"/Subtype\": \"" + subtype.toLatin1() + "\""));
    EditorDocument reopened;
    QCOMPARE(reopened.open(path, {}), PdfDocument::Opened);
    const QList<unsigned> reopenedIds = annotIds(reopened, 0);
    QCOMPARE(reopenedIds.size(), 1);
    // Ids address annotations within one open document only.
    QVariantMap again = reopened.annots()->annotInfo(0, int(reopenedIds.first()));
    QVariantMap drawn = info;
    again.remove(QStringLiteral("id"));
    drawn.remove(QStringLiteral("id"));
    QVERIFY2(again == drawn, qPrintable(differences(again, drawn)));
  }

  // A click of the square tool makes 90 x 60 from the click point; a text
  // box of three lines at 10 points grows to at least 48.5 high; a picture
  // of 200 x 100 pixels clicked is 160 x 80 centred on the click.
  void clickSizes() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    const QPoint click = scene.at(0, QPointF(100, 100));
    const QPointF point = scene.view.viewToPage(0, click);
    scene.view.setTool(QStringLiteral("square"));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, click);
    QList<unsigned> ids = annotIds(scene.document, 0);
    QCOMPARE(ids.size(), 1);
    QRectF rect = scene.document.annots()->annotBounds(0, int(ids.last()));
    QVERIFY2(near(rect, QRectF(point, QSizeF(90, 60)), 1.5), qPrintable(describe(rect)));

    scene.view.setTool(QStringLiteral("freetext"));
    scene.view.setProperty("fontSize", 10.0);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.at(0, QPointF(100, 300)));
    scene.view.commitTextInput(QStringLiteral("one\ntwo\nthree"));
    ids = annotIds(scene.document, 0);
    QCOMPARE(ids.size(), 2);
    rect = scene.document.annots()->annotInfo(0, int(ids.last())).value(QStringLiteral("rect")).toRectF();
    QVERIFY2(rect.height() >= 48.5 - 0.01, qPrintable(describe(rect)));
    // A blank text box makes nothing.
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.at(0, QPointF(300, 300)));
    scene.view.commitTextInput(QStringLiteral("  \n "));
    QCOMPARE(annotIds(scene.document, 0).size(), 2);

    const QString picture = dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(filledImage(QSize(200, 100), Qt::darkGreen).save(picture));
    QVERIFY(scene.view.setPlacementImage(picture));
    QSignalSpy finished(&scene.view, &PdfView::toolFinished);
    const QPoint centre = scene.at(0, QPointF(300, 500));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre);
    ids = annotIds(scene.document, 0);
    QCOMPARE(ids.size(), 3);
    rect = scene.document.annots()->annotBounds(0, int(ids.last()));
    const QPointF c = scene.view.viewToPage(0, centre);
    QVERIFY2(near(rect, QRectF(c.x() - 80, c.y() - 40, 160, 80), 1.5), qPrintable(describe(rect)));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(scene.view.tool(), QStringLiteral("select"));
  }

  // A line or arrow of 3 units or less and a redaction mark of 2 or less
  // across make nothing; the document stays unmodified.
  void shortDragsMakeNothing() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    for (const char* tool : {"line", "arrow", "redact"}) {
      scene.view.setTool(QString::fromLatin1(tool));
      scene.drag(0, QPointF(100, 100), QPointF(101.5, 101.5));
    }
    scene.view.setTool(QStringLiteral("redact"));
    scene.drag(0, QPointF(100, 100), QPointF(200, 101.5));
    QVERIFY(annotIds(scene.document, 0).isEmpty());
    QVERIFY(!scene.document.modified());
  }

  // Strokes 1 s apart make one ink annotation; a stroke on page 2 writes
  // the first at once; the pen's rest writes the second.
  void strokesMakeOneInkPerPage() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(QStringLiteral("ink"));
    // A pause of 1 s is shorter than the rest.
    QCOMPARE(scene.view.inkTimer.interval(), 1400);
    stretchPenRest(scene.view);
    scene.drag(0, QPointF(100, 100), QPointF(200, 150));
    QTest::qWait(1000);
    scene.drag(0, QPointF(100, 200), QPointF(200, 250));
    QVERIFY(annotIds(scene.document, 0).isEmpty());
    scene.drag(1, QPointF(100, 100), QPointF(200, 150));
    QCOMPARE(annotIds(scene.document, 0).size(), 1);
    QCOMPARE(strokesOf(scene.view).size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return annotIds(scene.document, 1).size() == 1; }, TestTime::ms(3000)));
    QVERIFY(strokesOf(scene.view).isEmpty());
    // The first annotation holds both strokes.
    QMutexLocker lock(&scene.document.engineMutex());
    QCOMPARE(kx_annot_ink_stroke_count(scene.document.handle(), 0, int(annotIds(scene.document, 0).first())), 2);
  }

  // A note opens its contents for typing beside its icon; the typed text
  // becomes its contents.
  void noteContents() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QSignalSpy requested(&scene.view, &PdfView::textInputRequested);
    scene.view.setTool(QStringLiteral("note"));
    const QPoint click = scene.at(0, QPointF(100, 100));
    const QPointF point = scene.view.viewToPage(0, click);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, click);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(2).toDouble(), 14.0);
    QCOMPARE(scene.view.currentTextInput().rect, QRectF(point.x() + 24, point.y(), 220, 90));
    scene.view.commitTextInput(QStringLiteral("Remember this"));
    const QList<unsigned> ids = annotIds(scene.document, 0);
    QCOMPARE(ids.size(), 1);
    QCOMPARE(scene.document.annots()->annotInfo(0, int(ids.first())).value(QStringLiteral("contents")).toString(),
             QStringLiteral("Remember this"));
    QCOMPARE(scene.document.annots()->annotBounds(0, int(ids.first())).size(), QSizeF(20, 20));
    // Opening it again shows its contents.
    scene.view.editAnnotContents(0, int(ids.first()));
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested.at(1).at(0).toString(), QStringLiteral("annotcontents"));
    QCOMPARE(requested.at(1).at(1).toString(), QStringLiteral("Remember this"));
  }

  // placeImageIn fits the picture into the area's centre, at least 12
  // points high; a failed creation reports the document's reason.
  void placeImageInFits() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    const QString square = dir.filePath(QStringLiteral("square.png"));
    QVERIFY(filledImage(QSize(64, 64), Qt::red).save(square));
    QSignalSpy notices(&scene.view, &PdfView::notice);
    QVERIFY(scene.view.placeImageIn(square, QStringLiteral("seal"), 0, QRectF(100, 100, 100, 50)));
    QList<unsigned> ids = annotIds(scene.document, 0);
    QCOMPARE(ids.size(), 1);
    QVERIFY(near(scene.document.annots()->annotBounds(0, int(ids.first())), QRectF(127, 102, 46, 46), 0.01));
    QVERIFY(scene.view.placeImageIn(square, QString(), 0, QRectF(300, 300, 100, 5)));
    ids = annotIds(scene.document, 0);
    QVERIFY(near(scene.document.annots()->annotBounds(0, int(ids.last())), QRectF(344, 296.5, 12, 12), 0.01));
    QCOMPARE(scene.document.annots()->annotInfo(0, int(ids.first())).value(QStringLiteral("contents")).toString(),
             QStringLiteral("seal"));
    QCOMPARE(notices.count(), 2);
    QVERIFY(!scene.view.placeImageIn(square, QString(), 5, QRectF(0, 0, 50, 50)));
    QVERIFY(!scene.view.placeImageIn(dir.filePath(QStringLiteral("none.png")), QString(), 0, QRectF(0, 0, 50, 50)));
    QCOMPARE(annotIds(scene.document, 0).size(), 2);
  }
};

QTEST_MAIN(PdfViewDrawTest)
#include "pdf_view_draw_test.moc"

// The page view's annotation selection on the real engine, offscreen, driven
// by pointer and keys on a window: choosing and dropping an annotation,
// Escape, deleting with undo, resizing with and without kept proportions,
// turning an image stamp by its handle and by keys (with the file qpdf
// reads), moves too small to write, hover cursors, the context menu's
// press, the overlay's rotate handle and angle label, and text markups.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <kxengine.h>

#include "editor/editor_document.h"
#include "annotations/document_annotations.h"
#include "view/ink_overlay.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"
#include "view/tests/annot_fixture.h"
#include "view/tests/view_scene.h"

namespace {

using namespace annotfixture;

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;

// A 900 x 1150 view at zoom 2 (8/3 pixels per point) in an active window.
struct Scene : ViewScene {
  bool open(const QString& path) {
    return ViewScene::open(path, QSize(900, 1150), 2.0) && (view.forceActiveFocus(), view.hasActiveFocus());
  }

  QPoint at(const QPointF& pagePoint) const { return view.pageToView(0, pagePoint).toPoint(); }
  int idAt(const QRectF& rect) const { return document.annots()->annotAt(0, rect.center()); }
  QRectF rectOf(int id) const { return document.annots()->annotInfo(0, id).value(QStringLiteral("rect")).toRectF(); }

  // Presses far enough in time from the last press to count as one click.
  void press(const QPoint& point, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
    QTest::qWait(500);
    QTest::mousePress(&window, button, modifiers, point);
  }
  void moveTo(const QPoint& point, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseEvent(QTest::MouseMove, &window, Qt::NoButton, modifiers, point);
  }
  void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = {}) {
    press(from, modifiers);
    moveTo((from + to) / 2, modifiers);
    moveTo(to, modifiers);
    QTest::mouseRelease(&window, Qt::LeftButton, modifiers, to);
  }
  void click(const QPoint& point) {
    press(point);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, point);
  }
  // Sends a key to the view; whether the view took it.
  bool key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted();
  }
  int history() {
    QMutexLocker lock(&document.engineMutex());
    return kx_doc_history_count(document.handle());
  }
  // The overlay's share of the selection, painted on a clear image.
  QImage overlay() const {
    QImage image(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paintAnnotOverlay(&painter);
    return image;
  }
};

// How many pixels of the image are painted inside the rectangle.
int painted(const QImage& image, const QRect& rect) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) > 0)
        ++count;
  return count;
}

QRect around(const QPointF& point, int reach) {
  return {point.toPoint() - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)};
}

double aspectOf(const QRectF& rect) { return rect.width() / rect.height(); }

}  // namespace

class PdfViewAnnotTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path;

  // The first page's annotation dictionaries as qpdf reads a saved copy.
  QList<QJsonObject> savedAnnots(Scene& scene) {
    static int n = 0;
    const QString saved = dir.filePath(QStringLiteral("saved%1.pdf").arg(++n));
    {
      QMutexLocker lock(&scene.document.engineMutex());
      if (kx_doc_save(scene.document.handle(), saved.toUtf8().constData(), "") != KX_OK)
        return {};
    }
    const QJsonObject json = QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"), {"--json=2", saved})).object();
    const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
    QList<QJsonObject> annots;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      const QJsonObject value = it.value().toObject().value("value").toObject();
      if (value.value("/Type").toString() == "/Annot")
        annots.append(value);
    }
    return annots;
  }

private slots:
  void initTestCase() { path = writeFile(QDir(dir.path()), QStringLiteral("annots.pdf"), pdf()); }

  // A click selects the annotation under it with its properties and view
  // bounds; a click on bare paper drops it.
  void aClickSelectsAndAClickElsewhereDrops() {
    Scene scene;
    QVERIFY(scene.open(path));
    QSignalSpy changed(&scene.view, &PdfView::annotSelectionChanged);
    scene.click(scene.at(kSquare.center()));
    QCOMPARE(scene.view.selectedAnnot().value("type").toString(), QStringLiteral("square"));
    QCOMPARE(scene.view.selectedAnnotId(), scene.idAt(kSquare));
    QCOMPARE(changed.count(), 1);
    const QRectF bounds = scene.view.selectedAnnotBounds();
    const QRectF expected = scene.view.pageRectToView(0, scene.rectOf(scene.idAt(kSquare)));
    QVERIFY2(std::abs(bounds.left() - expected.left()) < 0.01 && std::abs(bounds.width() - expected.width()) < 0.01,
             qPrintable(QStringLiteral("%1 %2").arg(bounds.left()).arg(expected.left())));
    scene.click(scene.at(QPointF(250, 250)));
    QVERIFY(scene.view.selectedAnnot().isEmpty());
    QCOMPARE(scene.view.selectedAnnotBounds(), QRectF());
    QCOMPARE(changed.count(), 2);
  }

  // Escape drops the selected annotation first; with nothing selected it
  // leaves a drawing tool for "select" (toolFinished) and is left to the
  // interface with "select".
  void escape_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("finished");
    QTest::newRow("selected annotation") << "select" << true << true << 0;
    QTest::newRow("drawing tool") << "square" << false << true << 1;
    QTest::newRow("nothing to drop") << "select" << false << false << 0;
  }

  void escape() {
    QFETCH(QString, tool);
    QFETCH(bool, selected);
    QFETCH(bool, accepted);
    QFETCH(int, finished);
    Scene scene;
    QVERIFY(scene.open(path));
    if (selected)
      scene.view.selectAnnot(0, scene.idAt(kSquare));
    scene.view.setTool(tool);
    QSignalSpy toolFinished(&scene.view, &PdfView::toolFinished);
    QCOMPARE(scene.key(Qt::Key_Escape), accepted);
    QCOMPARE(toolFinished.count(), finished);
    QCOMPARE(scene.view.tool(), QStringLiteral("select"));
    QVERIFY(scene.view.selectedAnnot().isEmpty());
  }

  // Escape in the middle of a move gives it up: the release writes nothing.
  void escapeDuringAMoveWritesNothing() {
    Scene scene;
    QVERIFY(scene.open(path));
    const int id = scene.idAt(kSquare);
    const QRectF before = scene.rectOf(id);
    const int history = scene.history();
    scene.press(scene.at(kSquare.center()));
    scene.moveTo(scene.at(kSquare.center()) + QPoint(40, 30));
    QVERIFY(scene.view.selectedAnnotBounds().left() > scene.view.pageRectToView(0, before).left() + 30);
    QVERIFY(scene.key(Qt::Key_Escape));
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, scene.at(kSquare.center()) + QPoint(40, 30));
    QCOMPARE(scene.history(), history);
    QCOMPARE(scene.rectOf(id), before);
    QCOMPARE(scene.view.selectedAnnotBounds().topLeft().toPoint(),
             scene.view.pageRectToView(0, before).topLeft().toPoint());
  }

  // Backspace and Delete delete the selected annotation in one undo step;
  // undo brings it back. Without a selection they are left alone.
  void deleteKeys_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    QTest::newRow("Delete") << int(Qt::Key_Delete);
  }

  void deleteKeys() {
    QFETCH(int, key);
    Scene scene;
    QVERIFY(scene.open(path));
    QVERIFY(!scene.key(key));
    scene.click(scene.at(kSquare.center()));
    QVERIFY(!scene.view.selectedAnnot().isEmpty());
    const int history = scene.history();
    QVERIFY(scene.key(key));
    QVERIFY(scene.view.selectedAnnot().isEmpty());
    QCOMPARE(scene.idAt(kSquare), -1);
    QCOMPARE(scene.history(), history + 1);
    QVERIFY(!scene.document.undoLabel().isEmpty());
    scene.document.undo();
    QVERIFY(scene.idAt(kSquare) > 0);
    QCOMPARE(scene.document.annots()->annotInfo(0, scene.idAt(kSquare)).value("type").toString(),
             QStringLiteral("square"));
  }

  // A restyle of the selection gives the document's result: true with one
  // step written, false with none (a stamp has no cloudy border), false
  // with nothing selected.
  void restyleResult_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("done");
    QTest::newRow("square's width") << true << "width" << QVariant(4.0) << true;
    QTest::newRow("stamp's cloud") << true << "cloud" << QVariant(1) << false;
    QTest::newRow("nothing selected") << false << "width" << QVariant(4.0) << false;
  }

  void restyleResult() {
    QFETCH(bool, selected);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, done);
    Scene scene;
    QVERIFY(scene.open(path));
    if (selected)
      scene.click(scene.at((name == QLatin1String("cloud") ? kStamp : kSquare).center()));
    QCOMPARE(scene.view.selectedAnnot().isEmpty(), !selected);
    const int history = scene.history();
    QCOMPARE(scene.view.setSelectedAnnotProperty(name, value), done);
    QCOMPARE(scene.history(), history + (done ? 1 : 0));
    if (done)
      QCOMPARE(scene.view.selectedAnnot().value(name).toDouble(), value.toDouble());
  }

  // A corner of a stamp keeps its proportions and Shift frees it; a square
  // resizes freely and Shift keeps its proportions; a turned stamp keeps
  // them whatever is held, on an edge too.
  void resizeProportions_data() {
    QTest::addColumn<QRectF>("annot");
    QTest::addColumn<double>("turned");
    QTest::addColumn<int>("handle");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("stamp corner") << kStamp << 0.0 << 4 << false << true;
    QTest::newRow("stamp corner, Shift") << kStamp << 0.0 << 4 << true << false;
    QTest::newRow("square corner") << kSquare << 0.0 << 4 << false << false;
    QTest::newRow("square corner, Shift") << kSquare << 0.0 << 4 << true << true;
    QTest::newRow("turned stamp edge, Shift") << kStamp << 1.0 << 3 << true << true;
  }

  void resizeProportions() {
    QFETCH(QRectF, annot);
    QFETCH(double, turned);
    QFETCH(int, handle);
    QFETCH(bool, shift);
    QFETCH(bool, keeps);
    Scene scene;
    QVERIFY(scene.open(path));
    const int id = scene.idAt(annot);
    scene.view.selectAnnot(0, id);
    if (turned != 0) {
      scene.view.setSelectedAnnotRotation(turned);
      QCOMPARE(scene.view.selectedAnnot().value("rotation").toDouble(), turned);
    }
    const QRectF before = scene.rectOf(id);
    const QRectF frame = scene.view.selectedAnnotBounds().adjusted(-3, -3, 3, 3);
    const QPointF grip = handle == 4 ? frame.bottomRight() : QPointF(frame.right(), frame.center().y());
    QCOMPARE(scene.view.handleAt(grip), handle);
    const QPoint to = grip.toPoint() + QPoint(48, 12);
    scene.drag(grip.toPoint(), to, shift ? Qt::ShiftModifier : Qt::NoModifier);
    const QRectF after = scene.rectOf(id);
    QVERIFY2(after.width() > before.width() + 10,
             qPrintable(QStringLiteral("%1 -> %2").arg(before.width()).arg(after.width())));
    if (keeps)
      QVERIFY2(std::abs(aspectOf(after) - aspectOf(before)) < 0.03,
               qPrintable(QStringLiteral("%1 -> %2").arg(aspectOf(before)).arg(aspectOf(after))));
    else
      QVERIFY2(std::abs(aspectOf(after) - aspectOf(before)) > 0.1,
               qPrintable(QStringLiteral("%1 -> %2").arg(aspectOf(before)).arg(aspectOf(after))));
    // The top-left corner stays where it was for a corner drag.
    if (handle == 4 && turned == 0)
      QVERIFY(std::abs(after.left() - before.left()) < 0.5 && std::abs(after.top() - before.top()) < 0.5);
  }

  // The rectangle a handle makes, point by point.
  void resizedRect_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QRectF>("expected");
    const QRectF r(100, 100, 80, 40);
    QTest::newRow("top edge free") << 1 << QPointF(0, 90) << false << QRectF(100, 90, 80, 50);
    QTest::newRow("left edge past the right") << 7 << QPointF(200, 0) << false << QRectF(180, 100, 20, 40);
    QTest::newRow("corner kept, wider") << 4 << QPointF(220, 150) << true << QRectF(100, 100, 120, 60);
    QTest::newRow("corner kept, taller") << 0 << QPointF(90, 60) << true << QRectF(20, 60, 160, 80);
    QTest::newRow("right edge kept, about the centre") << 3 << QPointF(260, 0) << true << QRectF(100, 80, 160, 80);
    QTest::newRow("bottom edge kept, about the centre") << 5 << QPointF(0, 120) << true << QRectF(120, 100, 40, 20);
  }

  void resizedRect() {
    QFETCH(int, handle);
    QFETCH(QPointF, to);
    QFETCH(bool, keep);
    QFETCH(QRectF, expected);
    QCOMPARE(PdfView::resizedRect(QRectF(100, 100, 80, 40), handle, to, keep), expected);
  }

  // Turning by the rotate handle: near a right angle it snaps to it, with
  // Shift it steps by 15 degrees; the angle is what the saved file stores.
  void rotateHandle_data() {
    QTest::addColumn<double>("pointed");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("88 snaps to 90") << 88.0 << false << 90.0 << 0.01;
    QTest::newRow("37 stays") << 37.0 << false << 37.0 << 1.0;
    QTest::newRow("37 with Shift steps to 30") << 37.0 << true << 30.0 << 0.01;
    QTest::newRow("-52 with Shift steps to -45") << -52.0 << true << -45.0 << 0.01;
  }

  void rotateHandle() {
    QFETCH(double, pointed);
    QFETCH(bool, shift);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    Scene scene;
    QVERIFY(scene.open(path));
    const int id = scene.idAt(kStamp);
    scene.click(scene.at(kStamp.center()));
    QVERIFY(scene.view.selectedAnnotRotatable());
    const QPointF knob = scene.view.rotateHandlePos();
    QCOMPARE(scene.view.handleAt(knob), int(PdfView::kRotateHandle));
    const QPointF centre = scene.view.selectedAnnotBounds().center();
    // The knob lies straight above the centre: pointing at an angle from
    // there turns by that angle.
    const double a = (pointed - 90) * kDegreesToRadians;
    const QPoint to = (centre + 150 * QPointF(std::cos(a), std::sin(a))).toPoint();
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    scene.press(knob.toPoint(), modifiers);
    scene.moveTo(to, modifiers);
    // While it turns the overlay shows the angle above the picture.
    const QRectF bounds = scene.view.selectedAnnotBounds();
    QVERIFY(painted(scene.overlay(), around(QPointF(bounds.center().x(), bounds.top() - 30), 4)) > 40);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, modifiers, to);
    const double rotation = scene.view.selectedAnnot().value("rotation").toDouble();
    QVERIFY2(std::abs(rotation - expected) <= tolerance, qPrintable(QString::number(rotation)));
    const QList<QJsonObject> annots = savedAnnots(scene);
    bool stored = false;
    for (const QJsonObject& annot : annots)
      if (annot.value("/Subtype").toString() == "/Stamp")
        stored = std::abs(annot.value("/KestrelRot").toDouble() - rotation) < 0.01;
    QVERIFY(stored);
    QCOMPARE(scene.view.selectedAnnotId(), id);
  }

  void snappedRotation_data() {
    QTest::addColumn<double>("raw");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("expected");
    QTest::newRow("3 under a right angle") << 87.0 << false << 90.0;
    QTest::newRow("3 over it") << 93.0 << false << 90.0;
    QTest::newRow("3.1 under it") << 86.9 << false << 86.9;
    QTest::newRow("near the half turn") << -178.0 << false << -180.0;
    QTest::newRow("Shift 37") << 37.0 << true << 30.0;
    QTest::newRow("Shift 38") << 38.0 << true << 45.0;
    QTest::newRow("Shift 7") << 7.0 << true << 0.0;
  }

  void snappedRotation() {
    QFETCH(double, raw);
    QFETCH(bool, shift);
    QFETCH(double, expected);
    QCOMPARE(PdfView::snappedRotation(raw, shift), expected);
  }

  void rotationLabel_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("label");
    QTest::newRow("45.02") << 45.02 << QStringLiteral("45°");
    QTest::newRow("45.3") << 45.3 << QStringLiteral("45.3°");
    QTest::newRow("-0.04") << -0.04 << QStringLiteral("0°");
    QTest::newRow("-15.06") << -15.06 << QStringLiteral("-15.1°");
  }

  void rotationLabel() {
    QFETCH(double, degrees);
    QFETCH(QString, label);
    QCOMPARE(PdfView::rotationLabel(degrees), label);
  }

  // Moves and turns that end where they began write nothing; a body dragged
  // by 0.375 points stays, by 0.75 it moves.
  void tinyDragsWriteNothing_data() {
    QTest::addColumn<bool>("turn");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("writes");
    QTest::newRow("move 1 pixel") << false << 1 << false;
    QTest::newRow("move 2 pixels") << false << 2 << true;
    QTest::newRow("turn without moving") << true << 0 << false;
  }

  void tinyDragsWriteNothing() {
    QFETCH(bool, turn);
    QFETCH(int, pixels);
    QFETCH(bool, writes);
    Scene scene;
    QVERIFY(scene.open(path));
    const int id = scene.idAt(kStamp);
    scene.view.selectAnnot(0, id);
    const QRectF before = scene.rectOf(id);
    const int history = scene.history();
    const qint64 revision = scene.document.pageRevision(0);
    const QPoint from = turn ? scene.view.rotateHandlePos().toPoint() : scene.at(kStamp.center());
    scene.drag(from, from + QPoint(pixels, 0));
    QCOMPARE(scene.history(), history + (writes ? 1 : 0));
    QCOMPARE(scene.document.pageRevision(0) != revision, writes);
    if (writes)
      QVERIFY(std::abs(scene.rectOf(id).left() - before.left() - 0.75) < 0.01);
    else
      QCOMPARE(scene.rectOf(id), before);
  }

  // The rotate handle is drawn over a selected image stamp, and not while it
  // is being moved or resized.
  void noRotateHandleWhileMoving_data() {
    QTest::addColumn<bool>("resize");
    QTest::newRow("moving") << false;
    QTest::newRow("resizing") << true;
  }

  void noRotateHandleWhileMoving() {
    QFETCH(bool, resize);
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.selectAnnot(0, scene.idAt(kStamp));
    QVERIFY(painted(scene.overlay(), around(scene.view.rotateHandlePos(), 8)) > 100);
    const QPoint from = resize ? scene.view.selectedAnnotBounds().adjusted(-3, -3, 3, 3).bottomRight().toPoint()
                               : scene.at(kStamp.center());
    scene.press(from);
    scene.moveTo(from + QPoint(30, 20));
    QCOMPARE(painted(scene.overlay(), around(scene.view.rotateHandlePos(), 8)), 0);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, from + QPoint(30, 20));
    QVERIFY(painted(scene.overlay(), around(scene.view.rotateHandlePos(), 8)) > 100);
  }

  // The selection's handle leaves the overlay, and the overlay the scene,
  // when the view is given another document (here none).
  void overlayClearedWithTheDocument() {
    Scene scene;
    QVERIFY(scene.open(path));
    const auto* overlay = scene.view.findChild<InkOverlay*>();
    QVERIFY(overlay);
    QVERIFY(!overlay->isVisible());
    scene.view.selectAnnot(0, scene.idAt(kStamp));
    QVERIFY(overlay->isVisible());
    scene.view.setDocument(nullptr);
    QVERIFY(!overlay->isVisible());
  }

  // "[" and "]" turn an image stamp by a degree, 15 with Shift; other
  // annotations leave the keys to the interface.
  void rotationKeys() {
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.selectAnnot(0, scene.idAt(kSquare));
    QVERIFY(!scene.key(Qt::Key_BracketRight, {}, "]"));
    scene.view.selectAnnot(0, scene.idAt(kStamp));
    QVERIFY(scene.key(Qt::Key_BracketRight, {}, "]"));
    QCOMPARE(scene.view.selectedAnnot().value("rotation").toDouble(), 1.0);
    QVERIFY(scene.key(Qt::Key_BraceRight, Qt::ShiftModifier, "}"));
    QCOMPARE(scene.view.selectedAnnot().value("rotation").toDouble(), 16.0);
    QVERIFY(scene.key(Qt::Key_BracketLeft, {}, "["));
    QCOMPARE(scene.view.selectedAnnot().value("rotation").toDouble(), 15.0);
    QVERIFY(!scene.key(Qt::Key_BracketLeft, Qt::ControlModifier, "["));
  }

  // Each tool's cursor; a tool other than "select" drops the selected
  // annotation, and a drag ends with the tool's cursor again.
  void toolCursors_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("shape");
    QTest::newRow("hand") << "hand" << int(Qt::OpenHandCursor);
    QTest::newRow("addtext") << "addtext" << int(Qt::IBeamCursor);
    QTest::newRow("edittext") << "edittext" << int(Qt::IBeamCursor);
    QTest::newRow("underline") << "underline" << int(Qt::CrossCursor);
    QTest::newRow("field-props") << "field-props" << int(Qt::CrossCursor);
    QTest::newRow("a name without a tool") << "unknown" << int(Qt::ArrowCursor);
  }

  void toolCursors() {
    QFETCH(QString, tool);
    QFETCH(int, shape);
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.selectAnnot(0, scene.idAt(kSquare));
    QSignalSpy changed(&scene.view, &PdfView::toolChanged);
    scene.view.setTool(tool);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(scene.view.cursor().shape()), shape);
    QVERIFY(scene.view.selectedAnnot().isEmpty());
    scene.drag(scene.at(QPointF(200, 250)), scene.at(QPointF(220, 270)));
    QCOMPARE(int(scene.view.cursor().shape()), shape);
  }

  // Hovering a handle shows its resize cursor, the rotate handle the open
  // hand, the body size-all.
  void hoverCursors() {
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.selectAnnot(0, scene.idAt(kStamp));
    const QRectF frame = scene.view.selectedAnnotBounds().adjusted(-3, -3, 3, 3);
    const struct {
      QPointF point;
      Qt::CursorShape shape;
    } cases[] = {{QPointF(frame.center().x(), frame.top()), Qt::SizeVerCursor},
                 {QPointF(frame.left(), frame.center().y()), Qt::SizeHorCursor},
                 {frame.topRight(), Qt::SizeBDiagCursor},
                 {frame.bottomRight(), Qt::SizeFDiagCursor},
                 {scene.view.rotateHandlePos(), Qt::OpenHandCursor},
                 {frame.center() + QPointF(20, 0), Qt::SizeAllCursor}};
    for (const auto& hover : cases) {
      scene.moveTo(hover.point.toPoint());
      QCOMPARE(scene.view.cursor().shape(), hover.shape);
    }
  }

  // Selecting an annotation partly out of view scrolls to it; one in view
  // leaves the view where it is.
  void selectingScrollsOnlyWhenNeeded() {
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.setZoom(2.5);
    scene.view.setContentY(0);
    scene.view.selectAnnot(0, scene.idAt(kStamp));
    QVERIFY(!scene.view.animating());
    QCOMPARE(scene.view.contentY(), 0.0);
    QVERIFY(scene.view.selectedAnnotBounds().bottom() > 0);
    scene.view.selectAnnot(0, scene.idAt(kSquare));
    QTRY_VERIFY(!scene.view.animating());
    QVERIFY(scene.view.contentY() > 0);
    const QRectF bounds = scene.view.selectedAnnotBounds();
    QVERIFY2(bounds.top() >= 0 && bounds.bottom() <= scene.view.height(),
             qPrintable(QStringLiteral("%1 %2").arg(bounds.top()).arg(bounds.bottom())));
  }

  // A right press on an annotation selects it and asks for its menu; on the
  // text selection it asks for the selection's; beside the page for neither.
  void rightPressAsksForAMenu() {
    Scene scene;
    QVERIFY(scene.open(path));
    QSignalSpy menu(&scene.view, &PdfView::contextMenuRequested);
    scene.press(scene.at(kSquare.center()), {}, Qt::RightButton);
    QTest::mouseRelease(&scene.window, Qt::RightButton, {}, scene.at(kSquare.center()));
    QCOMPARE(menu.count(), 1);
    QCOMPARE(menu.at(0).at(2).toBool(), false);
    QCOMPARE(menu.at(0).at(3).toBool(), true);
    QCOMPARE(scene.view.selectedAnnotId(), scene.idAt(kSquare));

    scene.view.selectAllOnPage();
    QVERIFY(scene.view.hasSelection());
    scene.press(scene.at(kInText), {}, Qt::RightButton);
    QCOMPARE(menu.count(), 2);
    QCOMPARE(menu.at(1).at(2).toBool(), true);
    QCOMPARE(menu.at(1).at(3).toBool(), false);

    scene.press(QPoint(2, 2), {}, Qt::RightButton);
    QCOMPARE(menu.count(), 3);
    QCOMPARE(menu.at(2).at(0).toDouble(), 2.0);
    QCOMPARE(menu.at(2).at(2).toBool(), false);
    QCOMPARE(menu.at(2).at(3).toBool(), false);
  }

  // The selected text marked by type: the active markup tool's colour when
  // the tool is that type, else the type's own; one undo step; the
  // selection goes.
  void markSelectionColour_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("underline tool") << "underline" << "underline" << QColor(0, 128, 0);
    QTest::newRow("select tool, underline") << "select" << "underline" << QColor(61, 90, 254);
    QTest::newRow("select tool, highlight") << "select" << "highlight" << QColor(255, 214, 10);
    QTest::newRow("select tool, strike-out") << "select" << "strikeout" << QColor(229, 57, 53);
  }

  void markSelectionColour() {
    QFETCH(QString, tool);
    QFETCH(QString, type);
    QFETCH(QColor, colour);
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.setProperty("toolColor", QColor(0, 128, 0));
    scene.view.setTool(tool);
    scene.view.selectAllOnPage();
    QVERIFY(scene.view.hasSelection());
    const int history = scene.history();
    scene.view.markSelection(type);
    QVERIFY(!scene.view.hasSelection());
    QCOMPARE(scene.history(), history + 1);
    const QVariantMap info = scene.document.annots()->annotInfo(0, scene.document.annots()->annotAt(0, kInText));
    QCOMPARE(info.value("type").toString(), type);
    QCOMPARE(info.value("color").value<QColor>().name(), colour.name());
  }

  // Redaction marks over the selected text, with the notice that says how
  // to apply them.
  void redactSelection() {
    Scene scene;
    QVERIFY(scene.open(path));
    QSignalSpy notice(&scene.view, &PdfView::notice);
    scene.view.selectAllOnPage();
    scene.view.redactSelection();
    QVERIFY(!scene.view.hasSelection());
    QCOMPARE(notice.count(), 1);
    QCOMPARE(notice.at(0).at(0).toString(),
             QStringLiteral("가리기 표시를 추가했습니다. '가리기 적용'을 누르면 영구 삭제됩니다."));
    QCOMPARE(
        scene.document.annots()->annotInfo(0, scene.document.annots()->annotAt(0, kInText)).value("type").toString(),
        QStringLiteral("redact"));
  }

  // A markup tool's drag over text marks it in the tool's colour; over bare
  // paper the highlighter marks the dragged area and the others nothing.
  // The mark is one labelled undo step, and a saved copy reads it back.
  void markupDrags_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("label");
    QTest::newRow("underline over text") << "underline" << QPointF(42, 146) << QPointF(140, 146) << "underline"
                                         << "텍스트 표시";
    QTest::newRow("highlight over text") << "highlight" << QPointF(42, 146) << QPointF(140, 146) << "highlight"
                                         << "형광펜";
    QTest::newRow("highlight over paper") << "highlight" << QPointF(200, 250) << QPointF(260, 290) << "highlight"
                                          << "형광펜";
    QTest::newRow("underline over paper") << "underline" << QPointF(200, 250) << QPointF(260, 290) << "" << "";
  }

  void markupDrags() {
    QFETCH(QString, tool);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QString, made);
    QFETCH(QString, label);
    Scene scene;
    QVERIFY(scene.open(path));
    scene.view.setProperty("toolColor", QColor(0, 128, 0));
    scene.view.setProperty("toolOpacity", 0.5);
    scene.view.setTool(tool);
    const int history = scene.history();
    scene.drag(scene.at(from), scene.at(to));
    QVERIFY(!scene.view.hasSelection());
    QCOMPARE(scene.history(), history + (made.isEmpty() ? 0 : 1));
    const int id = scene.document.annots()->annotAt(0, (from + to) / 2);
    if (made.isEmpty())
      return;
    const QVariantMap info = scene.document.annots()->annotInfo(0, id);
    QCOMPARE(info.value("type").toString(), made);
    QCOMPARE(info.value("color").value<QColor>().name(), QColor(0, 128, 0).name());
    QVERIFY(std::abs(info.value("opacity").toDouble() - 0.5) < 0.01);
    QCOMPARE(scene.document.undoLabel(), label);

    const QString saved = dir.filePath(QStringLiteral("marked-%1.pdf").arg(QTest::currentDataTag()));
    {
      QMutexLocker lock(&scene.document.engineMutex());
      QVERIFY(kx_doc_save(scene.document.handle(), saved.toUtf8().constData(), "") == KX_OK);
    }
    EditorDocument reopened;
    QCOMPARE(reopened.open(saved, {}), PdfDocument::Opened);
    const QVariantMap back = reopened.annots()->annotInfo(0, reopened.annots()->annotAt(0, (from + to) / 2));
    for (const char* key : {"type", "color", "opacity"})
      QCOMPARE(back.value(key), info.value(key));
    const QRectF rect = info.value("rect").toRectF();
    const QRectF rectBack = back.value("rect").toRectF();
    QVERIFY(std::abs(rect.left() - rectBack.left()) < 0.01 && std::abs(rect.bottom() - rectBack.bottom()) < 0.01);

    scene.document.undo();
    QVERIFY(scene.document.canRedo());
    QCOMPARE(scene.document.annots()->annotAt(0, (from + to) / 2), -1);
  }
};

QTEST_MAIN(PdfViewAnnotTest)
#include "pdf_view_annot_test.moc"

// The page view's marks under Xvfb with the OpenGL scene graph: every search
// hit tinted, the current one orange and framed, only the current one when
// highlighting is off, the view following the current hit to its page, the
// text selection in the accent colour, a comparison's lines in theirs, and
// the selected annotation's outline with its handles.

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/editor_document.h"
#include "annotations/document_annotations.h"
#include "models/search_model.h"
#include "models/tests/text_fixture.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"
#include "view/tests/annot_fixture.h"

namespace {

const QColor kGround(90, 90, 90);

// Source-over of a colour with alpha onto an opaque one.
QColor blended(const QColor& under, const QColor& over) {
  const double a = over.alphaF();
  return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                          float(over.greenF() * a + under.greenF() * (1 - a)),
                          float(over.blueF() * a + under.blueF() * (1 - a)));
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

// The pixels of the rectangle that are paper (white) in `plain`; how many of
// them `marked` shows in the colour expected, and how many in another.
struct Tint {
  int matching = 0;
  int other = 0;
};

Tint paperTint(const QImage& plain, const QImage& marked, const QRect& rect, const QColor& expected) {
  Tint tint;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (plain.pixelColor(x, y) != QColor(Qt::white))
        continue;
      if (near(marked.pixelColor(x, y), expected))
        ++tint.matching;
      else
        ++tint.other;
    }
  return tint;
}

}  // namespace

class PdfViewSearchMarksTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  struct Scene {
    QQuickWindow window;
    PdfView* view = nullptr;
    EditorDocument document;

    explicit Scene(const QString& path) {
      window.setColor(kGround);
      window.resize(1000, 800);
      if (document.open(path, {}) != PdfDocument::Opened)
        return;
      view = new PdfView(window.contentItem());
      view->setSize(QSizeF(1000, 800));
      view->zoomTo(1.0, false);
      view->setDocument(&document);
    }
    ~Scene() {
      delete view;
      RenderQueue::instance()->forgetDocument(document.docId());
    }

    QImage frame() {
      view->update();
      return window.grabWindow().convertToFormat(QImage::Format_RGB32);
    }
    QRect viewRect(const SearchModel::Hit& hit) const {
      return view->pageRectToView(hit.page, hit.rects.first()).toAlignedRect();
    }
  };

  // Page 0 holds two hits on one line; page 3 the third.
  QString fixture() {
    QList<QByteArray> pages{"alpha beta gamma alpha", "one", "two", "three\n\n\nalpha"};
    return writeFile(QDir(dir.path()), QStringLiteral("marks.pdf"), pdfWithPageTexts(pages));
  }

  static bool settle(Scene& scene) {
    scene.window.show();
    return QTest::qWaitForWindowExposed(&scene.window, TestTime::ms(5000)) &&
           drawnByExpectedSceneGraph(&scene.window) &&
           QTest::qWaitFor([&] { return scene.view->renderComplete(); }, TestTime::ms(30000));
  }

private slots:
  void initTestCase() { useProgramsSceneGraph(); }

  void hitsAreTintedAndTheCurrentOneIsOrange() {
    Scene scene(fixture());
    QVERIFY(scene.view);
    QVERIFY(settle(scene));
    const QImage plain = scene.frame();
    SearchModel* search = scene.document.searchModel();
    search->start(QStringLiteral("alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(!search->searching(), 30000);
    QCOMPARE(search->count(), 3);
    QCOMPARE(search->currentIndex(), 0);
    const QImage marked = scene.frame();

    const QColor white(Qt::white);
    const QColor tint = blended(white, QColor(255, 196, 0, 90));
    const QColor current = blended(tint, QColor(255, 122, 0, 110));
    const QRect first = scene.viewRect(search->hits().at(0));
    const QRect second = scene.viewRect(search->hits().at(1));
    QVERIFY(first.right() < second.left());

    const Tint onSecond = paperTint(plain, marked, second.adjusted(1, 1, -1, -1), tint);
    QVERIFY2(onSecond.matching > 50 && onSecond.other == 0,
             qPrintable(QStringLiteral("%1 tinted, %2 not").arg(onSecond.matching).arg(onSecond.other)));
    const Tint onFirst = paperTint(plain, marked, first.adjusted(1, 1, -1, -1), current);
    QVERIFY2(onFirst.matching > 50 && onFirst.other == 0,
             qPrintable(QStringLiteral("%1 orange, %2 not").arg(onFirst.matching).arg(onFirst.other)));
    // The frame: beyond the 2-pixel margin, left of the first hit.
    const QColor frame = marked.pixelColor(first.left() - 3, first.center().y());
    QVERIFY2(frame.red() > 240 && frame.green() < 160 && frame.blue() < 60, qPrintable(frame.name()));
    // Paper between the hits stays white.
    const QPoint between((first.right() + second.left()) / 2, first.center().y());
    if (plain.pixelColor(between) == white)
      QCOMPARE(marked.pixelColor(between), white);

    // Without highlighting every hit, only the current one is marked.
    search->setHighlightAll(false);
    const QImage currentOnly = scene.frame();
    const Tint secondPlain = paperTint(plain, currentOnly, second.adjusted(1, 1, -1, -1), white);
    QCOMPARE(secondPlain.other, 0);
    QVERIFY(paperTint(plain, currentOnly, first.adjusted(1, 1, -1, -1), current).other == 0);

    search->clear();
    QCOMPARE(scene.frame(), plain);
  }

  void theViewFollowsTheCurrentHit() {
    Scene scene(fixture());
    QVERIFY(scene.view);
    QVERIFY(settle(scene));
    SearchModel* search = scene.document.searchModel();
    search->start(QStringLiteral("alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(!search->searching(), 30000);
    // The first hit is in view already: nothing moves.
    QCOMPARE(scene.view->contentY(), 0.0);
    QVERIFY(!scene.view->canGoBack());

    search->setCurrentIndex(2);
    QTRY_COMPARE(scene.view->currentPage(), 3);
    QVERIFY(scene.view->canGoBack());
    QTRY_VERIFY(!scene.view->animating());
    const QRectF shown = scene.view->pageRectToView(3, search->currentHit().rects.first());
    QVERIFY2(shown.top() > 40 && shown.bottom() < 800 - 60, qPrintable(QStringLiteral("%1").arg(shown.top())));
  }

  // The selected text is tinted with the accent colour at alpha 72, the rest
  // of the page stays paper, and clearing the selection restores the page.
  void theSelectionIsTintedInTheAccentColour() {
    Scene scene(fixture());
    QVERIFY(scene.view);
    QVERIFY(settle(scene));
    const QImage plain = scene.frame();
    scene.view->setProperty("accentColor", QColor(0, 160, 80));
    scene.view->selectAllOnPage();
    QCOMPARE(scene.view->selectionRects().keys(), QList<int>{0});
    const QImage marked = scene.frame();
    const QColor tint = blended(QColor(Qt::white), QColor(0, 160, 80, 72));
    const QRect line = scene.view->pageRectToView(0, scene.view->selectionRects().value(0).first()).toAlignedRect();
    const Tint onLine = paperTint(plain, marked, line.adjusted(1, 1, -1, -1), tint);
    QVERIFY2(onLine.matching > 200 && onLine.other == 0,
             qPrintable(QStringLiteral("%1 tinted, %2 not").arg(onLine.matching).arg(onLine.other)));
    const QRect below = line.translated(0, line.height() + 20);
    QCOMPARE(paperTint(plain, marked, below, QColor(Qt::white)).other, 0);
    scene.view->clearSelection();
    QCOMPARE(scene.frame(), plain);
  }

  // A comparison's lines, grown by a pixel, tinted in the document's mark
  // colour at alpha 80: red, then green; paper elsewhere stays white.
  void comparedLinesAreTintedInTheirColour() {
    Scene scene(fixture());
    QVERIFY(scene.view);
    QVERIFY(settle(scene));
    const QImage plain = scene.frame();
    const QList<PageTextBox> lines = scene.document.textPages().pageLines(0);
    QCOMPARE(lines.size(), 1);
    const QRect line = scene.view->pageRectToView(0, lines.first().box).toAlignedRect();
    for (const QColor& color : {QColor(220, 38, 38), QColor(22, 163, 74)}) {
      scene.document.setCompareMarks({{0, {lines.first().box}}});
      scene.document.setCompareColor(color);
      const QImage marked = scene.frame();
      const QColor tint = blended(QColor(Qt::white), QColor(color.red(), color.green(), color.blue(), 80));
      const Tint onLine = paperTint(plain, marked, line, tint);
      QVERIFY2(onLine.matching > 200 && onLine.other == 0,
               qPrintable(QStringLiteral("%1 tinted, %2 not").arg(onLine.matching).arg(onLine.other)));
      QCOMPARE(paperTint(plain, marked, line.translated(0, line.height() + 4), QColor(Qt::white)).other, 0);
    }
    scene.document.setCompareMarks({});
    QCOMPARE(scene.frame(), plain);
  }

  // The selected annotation is framed in the accent colour outside its
  // bounds grown by 3 pixels; a resizable one has eight handles, accent
  // squares with white middles, and a text markup has none.
  void theSelectedAnnotationIsFramedWithHandles() {
    Scene scene(writeFile(QDir(dir.path()), QStringLiteral("annots.pdf"), annotfixture::pdf()));
    QVERIFY(scene.view);
    QVERIFY(settle(scene));
    const QImage plain = scene.frame();
    const QColor accent(61, 90, 254);
    const auto pixel = [](const QImage& image, const QPointF& point) {
      return image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
    };

    scene.view->selectAnnot(0, scene.document.annots()->annotAt(0, annotfixture::kSquare.center()));
    QRectF frame = scene.view->selectedAnnotBounds().adjusted(-3, -3, 3, 3);
    QImage marked = scene.frame();
    QVERIFY(near(pixel(marked, QPointF(frame.left() - 0.75, frame.top() + frame.height() / 4)), accent));
    QVERIFY(near(pixel(marked, QPointF(frame.left() + frame.width() / 4, frame.bottom() + 0.75)), accent));
    const double cx = frame.center().x();
    const double cy = frame.center().y();
    for (const QPointF& handle : {frame.topLeft(), QPointF(cx, frame.top()), frame.topRight(),
                                  QPointF(frame.right(), cy), frame.bottomRight(), QPointF(cx, frame.bottom()),
                                  frame.bottomLeft(), QPointF(frame.left(), cy)}) {
      QVERIFY2(pixel(marked, handle) == QColor(Qt::white), qPrintable(pixel(marked, handle).name()));
      QVERIFY2(near(pixel(marked, handle + QPointF(4, 0)), accent), qPrintable(pixel(marked, handle).name()));
    }

    scene.view->selectAnnot(0, scene.document.annots()->annotAt(0, annotfixture::kHighlight.center()));
    frame = scene.view->selectedAnnotBounds().adjusted(-3, -3, 3, 3);
    marked = scene.frame();
    QVERIFY(near(pixel(marked, QPointF(frame.left() - 0.75, frame.center().y())), accent));
    const QPointF inside = frame.topLeft() + QPointF(4, 4);
    QCOMPARE(pixel(marked, inside), pixel(plain, inside));

    scene.view->deselectAnnot();
    QCOMPARE(scene.frame(), plain);
  }
};

QTEST_MAIN(PdfViewSearchMarksTest)
#include "pdf_view_search_marks_test.moc"

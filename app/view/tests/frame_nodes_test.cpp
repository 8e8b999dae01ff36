// A frame built anew and carried over onto the last one's nodes, with the
// nodes of the scene graph the test's entry names (software or OpenGL): what
// draws the same stays the same node, untouched; a tile arriving or going
// among the others leaves them in place; a moved or recoloured rectangle and
// a new texture change the node that drew them; a node of another kind
// replaces the one there. OpenGL's rectangle nodes, whose colour Qt 6.4 does
// not answer, are made anew as before.

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "view/frame_nodes.h"

namespace {

// One node of a frame: a rectangle of a colour, or an image of texture
// (an index into the test's textures) when texture >= 0.
struct Drawn {
  QRectF rect;
  QColor color;
  int texture = -1;
};

Drawn box(double x, double y, QColor color = Qt::white) { return {QRectF(x, y, 40, 30), color, -1}; }
Drawn tile(double x, double y, int texture) { return {QRectF(x, y, 64, 64), QColor(), texture}; }

QList<QSGNode*> childrenOf(QSGNode* parent) {
  QList<QSGNode*> nodes;
  for (QSGNode* node = parent->firstChild(); node; node = node->nextSibling())
    nodes.append(node);
  return nodes;
}

}  // namespace

Q_DECLARE_METATYPE(QList<Drawn>)

class FrameNodesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QQuickWindow> window;
  std::vector<std::unique_ptr<QSGTexture>> textures;
  bool rectanglesKept = true;

  QSGNode* made(const Drawn& item) {
    if (item.texture < 0) {
      QSGRectangleNode* node = window->createRectangleNode();
      node->setRect(item.rect);
      node->setColor(item.color);
      return node;
    }
    QSGImageNode* node = window->createImageNode();
    node->setTexture(textures.at(size_t(item.texture)).get());
    node->setRect(item.rect);
    node->setFiltering(QSGTexture::Linear);
    node->setOwnsTexture(false);
    return node;
  }

  void fill(QSGNode* parent, const QList<Drawn>& items) {
    for (const Drawn& item : items)
      parent->appendChildNode(made(item));
  }

  // Whether node draws item.
  bool draws(QSGNode* node, const Drawn& item) const {
    if (item.texture < 0) {
      const auto* rect = dynamic_cast<QSGRectangleNode*>(node);
      // (OpenGL's rectangle node answers no colour; its pixels are the
      // page view's pixel tests'.)
      return rect && rect->rect() == item.rect && (!rect->color().isValid() || rect->color() == item.color);
    }
    const auto* image = dynamic_cast<QSGImageNode*>(node);
    return image && image->rect() == item.rect && image->texture() == textures.at(size_t(item.texture)).get();
  }

private slots:
  void initTestCase() {
    useProgramsSceneGraph();
    window = std::make_unique<QQuickWindow>();
    window->resize(200, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ms(5000)));
    QTRY_VERIFY(window->isSceneGraphInitialized());
    QVERIFY(drawnByExpectedSceneGraph(window.get()));
    rectanglesKept = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    for (int i = 0; i < 4; ++i) {
      QImage image(64, 64, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i * 60, 200, 200));
      textures.emplace_back(window->createTextureFromImage(image, QQuickWindow::TextureIsOpaque));
      QVERIFY(textures.back());
    }
  }

  void cleanupTestCase() {
    textures.clear();
    window.reset();
  }

  void carriedOver_data() {
    QTest::addColumn<QList<Drawn>>("before");
    QTest::addColumn<QList<Drawn>>("after");
    // Which nodes of `after` are the node of `before` at that index, kept
    // (-1: a node made for this frame).
    QTest::addColumn<QList<int>>("keptFrom");

    const QList<Drawn> page{box(0, 0), box(0, 40, Qt::gray), tile(10, 10, 0), tile(74, 10, 1), box(5, 5, Qt::red)};
    QTest::newRow("the same frame: every node kept") << page << page << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("a tile arrived among them")
        << QList<Drawn>{page[0], page[1], page[2], page[4]} << page << QList<int>{0, 1, 2, -1, 3};
    QTest::newRow("a tile went") << page << QList<Drawn>{page[0], page[1], page[3], page[4]}
                                 << QList<int>{0, 1, 3, 4};
    QTest::newRow("a rectangle moved and one recoloured: the same nodes")
        << page << QList<Drawn>{box(0, 3), box(0, 40, Qt::blue), page[2], page[3], page[4]}
        << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("a tile's pixels replaced: the same node")
        << page << QList<Drawn>{page[0], page[1], tile(10, 10, 2), page[3], page[4]} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("an image where a rectangle was")
        << QList<Drawn>{box(0, 0), box(9, 9, Qt::green)} << QList<Drawn>{box(0, 0), tile(9, 9, 3)}
        << QList<int>{0, -1};
    QTest::newRow("fewer nodes at the end") << page << QList<Drawn>{page[0], page[1]} << QList<int>{0, 1};
    QTest::newRow("more nodes at the end") << QList<Drawn>{page[0]} << page << QList<int>{0, -1, -1, -1, -1};
    QTest::newRow("nothing left") << page << QList<Drawn>{} << QList<int>{};
  }
  void carriedOver() {
    QFETCH(QList<Drawn>, before);
    QFETCH(QList<Drawn>, after);
    QFETCH(QList<int>, keptFrom);
    QSGNode shown;
    fill(&shown, before);
    const QList<QSGNode*> old = childrenOf(&shown);
    QSGNode fresh;
    fill(&fresh, after);

    framenodes::carryOver(&shown, &fresh);

    QCOMPARE(fresh.childCount(), 0);
    const QList<QSGNode*> now = childrenOf(&shown);
    QCOMPARE(now.size(), after.size());
    for (qsizetype i = 0; i < now.size(); ++i) {
      QVERIFY2(draws(now[i], after[i]), qPrintable(QStringLiteral("node %1").arg(i)));
      const bool madeAnew = after[i].texture < 0 && !rectanglesKept;
      const int from = madeAnew ? -1 : keptFrom.at(i);
      if (from >= 0)
        QVERIFY2(now[i] == old.at(from), qPrintable(QStringLiteral("node %1 is not the old %2").arg(i).arg(from)));
      else
        QVERIFY2(!old.contains(now[i]), qPrintable(QStringLiteral("node %1 was kept").arg(i)));
    }
  }
};

QTEST_MAIN(FrameNodesTest)
#include "frame_nodes_test.moc"

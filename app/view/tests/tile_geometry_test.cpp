// Cutting a page raster into 512-pixel tiles: raster sizes at a scale, the
// tiles a pixel span meets at the edges of tiles and rasters, and the last
// tile's clipped rectangle.

#include <QtTest>

#include "view/tile_geometry.h"

// Checks the arithmetic that divides a page raster into tiles, using plain numbers and no
// rendering. A page size in points and a scale give a raster size, the raster's extents give the
// last column and row, and those indexes give the tile rectangles. A pixel span is turned into a
// range of the same indexes, limited to the raster.
class TileGeometryTest : public QObject {
  Q_OBJECT

private slots:
  void rasterSize_data() {
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("raster");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("letter at 1") << QSizeF(612, 792) << 1.0 << QSize(612, 792) << 1 << 1;
    // A fraction of a pixel still needs a pixel to cover it.
    QTest::newRow("partial pixel rounds up") << QSizeF(612, 792) << 1.001 << QSize(613, 793) << 1 << 1;
    // The last index follows the last pixel, not the extent: pixel 511 is still in tile 0, while
    // an extent of 513 reaches tile 1.
    QTest::newRow("exactly one tile") << QSizeF(512, 512) << 1.0 << QSize(512, 512) << 0 << 0;
    QTest::newRow("one pixel over a tile") << QSizeF(513, 1024) << 1.0 << QSize(513, 1024) << 1 << 1;
    QTest::newRow("narrow page is one column") << QSizeF(200, 3000) << 2.0 << QSize(400, 6000) << 0 << 11;
    QTest::newRow("tiny scale keeps a pixel") << QSizeF(612, 792) << 0.0001 << QSize(1, 1) << 0 << 0;
    QTest::newRow("empty page keeps a pixel") << QSizeF(0, 0) << 4.0 << QSize(1, 1) << 0 << 0;
  }

  void rasterSize() {
    QFETCH(QSizeF, points);
    QFETCH(double, scale);
    QFETCH(QSize, raster);
    QFETCH(int, lastColumn);
    QFETCH(int, lastRow);
    const QSize size = tiles::rasterSize(points, scale);
    QCOMPARE(size, raster);
    QCOMPARE(tiles::lastIndex(size.width()), lastColumn);
    QCOMPARE(tiles::lastIndex(size.height()), lastRow);
  }

  void indexRange_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("inside the first tile") << 10.0 << 500.0 << 2000 << 0 << 0;
    // The end of the span is inclusive, so 512.0 already touches tile 1.
    QTest::newRow("edge belongs to the next tile") << 0.0 << 512.0 << 2000 << 0 << 1;
    QTest::newRow("edge less one pixel stays") << 0.0 << 511.0 << 2000 << 0 << 0;
    QTest::newRow("left of the raster clamps") << -900.0 << 600.0 << 2000 << 0 << 1;
    // 1100 lies in tile 2 (1024 to 1535), and the end is cut to the last pixel, 1999, in tile 3.
    QTest::newRow("right of the raster clamps") << 1100.0 << 9000.0 << 2000 << 2 << 3;
    QTest::newRow("wholly right is empty") << 2100.0 << 3000.0 << 2000 << 0 << -1;
    QTest::newRow("wholly left is empty") << -900.0 << -10.0 << 2000 << 0 << -1;
    QTest::newRow("not finite is empty") << qQNaN() << 100.0 << 2000 << 0 << -1;
  }

  void indexRange() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, extent);
    QFETCH(int, first);
    QFETCH(int, last);
    const tiles::IndexRange range = tiles::indexRange(from, to, extent);
    // A row with last below first only asks for an empty range; the exact indexes of such a range
    // are left open.
    if (last < first) {
      QVERIFY(range.isEmpty());
      return;
    }
    QCOMPARE(range.first, first);
    QCOMPARE(range.last, last);
  }

  // Tiles cover the raster exactly: full tiles inside, the last column and
  // row clipped to the raster's edge, no pixel twice.
  void tilesCoverTheRaster() {
    const QSize raster(1300, 700);
    qint64 covered = 0;
    QRect united;
    for (int row = 0; row <= tiles::lastIndex(raster.height()); ++row)
      for (int column = 0; column <= tiles::lastIndex(raster.width()); ++column) {
        const QRect tile = tiles::tileRect(raster, column, row);
        QVERIFY(!tile.isEmpty());
        // Widening one factor first makes the product 64-bit.
        covered += qint64(tile.width()) * tile.height();
        united |= tile;
      }
    // United rectangles give only a bounding box, which hides gaps inside it. The pixel sum
    // complements it: a gap lowers the sum below 1300 * 700 = 910000 and an overlap raises it.
    QCOMPARE(united, QRect(QPoint(0, 0), raster));
    QCOMPARE(covered, qint64(raster.width()) * raster.height());
    // The corner tile keeps what is left over: 1300 - 1024 = 276 wide and 700 - 512 = 188 high.
    QCOMPARE(tiles::tileRect(raster, 2, 1), QRect(1024, 512, 276, 188));
  }
};

// Sizes and rectangles come from QtCore, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(TileGeometryTest)
#include "tile_geometry_test.moc"

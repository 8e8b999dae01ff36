// Which textures a frame gives back: the 48-texture threshold, the 8-frame
// age, and the purge after an idle trim.

#include <QHash>
#include <QtTest>
#include <algorithm>

#include "view/texture_housekeeping.h"

namespace {

struct Slot {
  quint64 lastFrame = 0;
};

// count textures; the first `old` were last drawn at oldFrame, the others at
// frame 100 (the current frame).
QHash<int, Slot> tableOf(int count, int old, quint64 oldFrame) {
  QHash<int, Slot> table;
  for (int i = 0; i < count; ++i)
    table.insert(i, Slot{i < old ? oldFrame : 100});
  return table;
}

}  // namespace

class TextureHousekeepingTest : public QObject {
  Q_OBJECT

private slots:
  void staleTextureKeys_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("old");
    QTest::addColumn<quint64>("oldFrame");
    QTest::addColumn<bool>("purge");
    QTest::addColumn<int>("dropped");
    QTest::newRow("48 keeps even old ones") << 48 << 10 << quint64(1) << false << 0;
    QTest::newRow("49 drops the old ones") << 49 << 10 << quint64(1) << false << 10;
    QTest::newRow("49 keeps drawn 8 frames ago") << 49 << 10 << quint64(92) << false << 0;
    QTest::newRow("49 drops drawn 9 frames ago") << 49 << 10 << quint64(91) << false << 10;
    QTest::newRow("purge drops every undrawn one") << 5 << 3 << quint64(99) << true << 3;
    QTest::newRow("purge keeps this frame's") << 60 << 0 << quint64(0) << true << 0;
  }

  void staleTextureKeys() {
    QFETCH(int, count);
    QFETCH(int, old);
    QFETCH(quint64, oldFrame);
    QFETCH(bool, purge);
    QFETCH(int, dropped);
    QList<int> stale = housekeeping::staleTextureKeys(tableOf(count, old, oldFrame), 100, purge);
    std::sort(stale.begin(), stale.end());
    QList<int> expected;
    for (int i = 0; i < dropped; ++i)
      expected.append(i);
    QCOMPARE(stale, expected);
  }
};

QTEST_GUILESS_MAIN(TextureHousekeepingTest)
#include "texture_housekeeping_test.moc"

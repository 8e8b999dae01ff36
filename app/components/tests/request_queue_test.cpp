// The dialogs' waiting requests: order, replacement by key, and the count
// QML binds to.

#include <QSignalSpy>
#include <QtTest>

#include "components/request_queue.h"

class RequestQueueTest : public QObject {
  Q_OBJECT

private slots:
  // Each row pushes "value:key" items (key may be empty), then takes all.
  void order_data() {
    QTest::addColumn<QStringList>("pushed");
    QTest::addColumn<QStringList>("taken");
    QTest::newRow("first in, first out") << QStringList{"a:", "b:", "c:"} << QStringList{"a", "b", "c"};
    QTest::newRow("same key replaces in its place")
        << QStringList{"a1:/x", "b:/y", "a2:/x"} << QStringList{"a2", "b"};
    QTest::newRow("empty keys never replace") << QStringList{"m:", "m:", "m:"} << QStringList{"m", "m", "m"};
    QTest::newRow("other keys keep their turn")
        << QStringList{"a:/x", "b:/y", "c:/z", "b2:/y"} << QStringList{"a", "b2", "c"};
  }

  void order() {
    QFETCH(QStringList, pushed);
    QFETCH(QStringList, taken);
    RequestQueue queue;
    for (const QString& item : pushed)
      queue.push(item.section(':', 0, 0), item.section(':', 1));
    QCOMPARE(queue.count(), taken.size());
    QStringList out;
    for (QVariant next = queue.take(); next.isValid(); next = queue.take())
      out.append(next.toString());
    QCOMPARE(out, taken);
    QCOMPARE(queue.count(), 0);
  }

  // Requests from QML are maps; they come back whole. The count signal
  // fires only when the count changes.
  void mapsAndCountSignal() {
    RequestQueue queue;
    QSignalSpy changed(&queue, &RequestQueue::countChanged);
    QVERIFY(!queue.take().isValid());
    QCOMPARE(changed.count(), 0);
    queue.push(QVariantMap{{"path", "/a.pdf"}, {"retry", false}}, "/a.pdf");
    queue.push(QVariantMap{{"path", "/a.pdf"}, {"retry", true}}, "/a.pdf");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(queue.take().toMap(), (QVariantMap{{"path", "/a.pdf"}, {"retry", true}}));
    QCOMPARE(changed.count(), 2);
  }
};

QTEST_GUILESS_MAIN(RequestQueueTest)
#include "request_queue_test.moc"

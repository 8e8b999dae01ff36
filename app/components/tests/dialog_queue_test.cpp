// The window's modal requests: one on screen at a time, in the order asked
// across dialogs, replaced or dropped by key, the next shown after any
// close, and dialogs destroyed with requests out never shown.

#include <QSignalSpy>
#include <QtTest>
#include <map>
#include <memory>

#include "components/dialog_queue.h"

// Plays short scripts of calls against a DialogQueue and compares the turns it signals, and the
// requests left waiting, with what each script expects. Plain QObjects stand in for dialogs, as
// the queue only needs their address and their destroyed signal. The table covers order, keys and
// destruction one case at a time; a separate test closes a dialog from inside its own turn, where
// calls nest, and counts the change signals.
class DialogQueueTest : public QObject {
  Q_OBJECT

private slots:
  // Each step is "ask D value [key]", "next D value [key]" (askNext),
  // "open D", "close D" or "destroy D" for the dialogs A, B and C; turns
  // lists the "D:value" turns in order.
  void turns_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("turns");
    QTest::addColumn<int>("waiting");
    QTest::newRow("the first shows at once") << QStringList{"ask A a"} << QStringList{"A:a"} << 0;
    QTest::newRow("others wait, whichever dialog")
        << QStringList{"ask A a", "ask B b", "ask A c"} << QStringList{"A:a"} << 2;
    QTest::newRow("in turn after each close")
        << QStringList{"ask A a", "ask B b", "ask A c", "close A", "close B", "close A"}
        << QStringList{"A:a", "B:b", "A:c"} << 0;
    QTest::newRow("a dialog not on screen closing changes nothing")
        << QStringList{"ask A a", "ask B b", "close B", "close C"} << QStringList{"A:a"} << 1;
    // The replacement b2 keeps the place of b, ahead of c, though it was asked after c.
    QTest::newRow("same key replaces in its place")
        << QStringList{"ask A a1 /x", "ask A b /y", "ask A c /z", "ask A b2 /y", "close A", "close A"}
        << QStringList{"A:a1", "A:b2", "A:c"} << 0;
    QTest::newRow("empty keys never replace")
        << QStringList{"ask A m", "ask A m", "ask A m", "close A", "close A"} << QStringList{"A:m", "A:m", "A:m"} << 0;
    // C holds the screen so that both /x requests have to wait and could be confused.
    QTest::newRow("a key is another dialog's own")
        << QStringList{"ask C z", "ask A a /x", "ask B b /x", "close C", "close A"} << QStringList{"C:z", "A:a", "B:b"}
        << 0;
    QTest::newRow("the key on screen is asked already")
        << QStringList{"ask A a /x", "ask A again /x", "close A"} << QStringList{"A:a"} << 0;
    // Only ask drops a key already on screen. askNext lets it through, so a dialog can ask again
    // while its first request still shows.
    QTest::newRow("next goes ahead of the waiting")
        << QStringList{"ask A a /x", "ask B b", "next A retry /x", "close A", "close A"}
        << QStringList{"A:a", "A:retry", "B:b"} << 0;
    // The old request is removed before the new one goes in front, so after C closes only B is
    // left waiting, not A's older request too.
    QTest::newRow("next takes a waiting one's place ahead")
        << QStringList{"ask C z", "ask A a /x", "ask B b", "next A a2 /x", "close C"}
        << QStringList{"C:z", "A:a2"} << 1;
    QTest::newRow("next with nothing on screen shows at once") << QStringList{"next A a"} << QStringList{"A:a"} << 0;
    // Opening signals no turn, so the first entry is B's, and only after A closes.
    QTest::newRow("one opened by itself holds the screen")
        << QStringList{"open A", "ask B b", "close A"} << QStringList{"B:b"} << 0;
    // B never took the screen, so closing it must not release C; that waits for A.
    QTest::newRow("opening beside the one on screen holds nothing")
        << QStringList{"ask A a", "open B", "ask C c", "close B", "close A"} << QStringList{"A:a", "C:c"} << 0;
    QTest::newRow("destroyed on screen: the next shows")
        << QStringList{"ask A a", "ask B b", "destroy A"} << QStringList{"A:a", "B:b"} << 0;
    // Both of A's requests go, from either side of B's, without disturbing the one on screen.
    QTest::newRow("destroyed while waiting: never shown")
        << QStringList{"ask C z", "ask A a", "ask B b", "ask A c", "destroy A", "close C"} << QStringList{"C:z", "B:b"}
        << 0;
  }

  void turns() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, turns);
    QFETCH(int, waiting);
    DialogQueue queue;
    // Owned one by one so that a "destroy" step can delete a dialog in the middle of a script. The
    // object names are what the recorded turns are labelled with.
    std::map<QString, std::unique_ptr<QObject>> dialogs;
    for (const char* name : {"A", "B", "C"}) {
      dialogs[QString::fromLatin1(name)] = std::make_unique<QObject>();
      dialogs[QString::fromLatin1(name)]->setObjectName(QString::fromLatin1(name));
    }
    QStringList shown;
    connect(&queue, &DialogQueue::turn, this, [&shown](QObject* dialog, const QJSValue& request) {
      shown.append(dialog->objectName() + QLatin1Char(':') + request.toString());
    });
    for (const QString& step : steps) {
      // A step without a key has three words, and value(3) then gives an empty string, which the
      // queue takes as no key.
      const QStringList words = step.split(QLatin1Char(' '));
      QObject* dialog = dialogs.at(words.at(1)).get();
      const QString& verb = words.at(0);
      if (verb == QLatin1String("ask"))
        queue.ask(dialog, QJSValue(words.at(2)), words.value(3));
      else if (verb == QLatin1String("next"))
        queue.askNext(dialog, QJSValue(words.at(2)), words.value(3));
      else if (verb == QLatin1String("open"))
        queue.opened(dialog);
      else if (verb == QLatin1String("close"))
        queue.closed(dialog);
      else if (verb == QLatin1String("destroy"))
        dialogs.at(words.at(1)).reset();
      else
        QFAIL(qPrintable(step));
    }
    QCOMPARE(shown, turns);
    // Turns alone would not show a request wrongly dropped or kept behind the last one shown.
    QCOMPARE(queue.count(), waiting);
  }

  // A dialog that answers inside its turn (its request no longer applies)
  // starts the next turn from there; the count follows, signalled only on
  // a change.
  void answerInsideTheTurn() {
    DialogQueue queue;
    QObject skipping, showing;
    QStringList shown;
    connect(&queue, &DialogQueue::turn, this, [&](QObject* dialog, const QJSValue& request) {
      // Recorded before closing, because closed() runs the next turn before it returns; the other
      // way round "last" would be listed ahead of "gone too".
      shown.append(request.toString());
      if (dialog == &skipping)
        queue.closed(dialog);
    });
    queue.ask(&showing, QJSValue(QStringLiteral("first")));
    QSignalSpy counted(&queue, &DialogQueue::countChanged);
    queue.ask(&skipping, QJSValue(QStringLiteral("gone")), QStringLiteral("/a"));
    // Replaces "gone" in its place, so the count stays at 1 and no signal is sent; the two signals
    // below come from "gone" and "last".
    queue.ask(&skipping, QJSValue(QStringLiteral("gone too")), QStringLiteral("/a"));
    queue.ask(&showing, QJSValue(QStringLiteral("last")));
    QCOMPARE(counted.count(), 2);
    // One call runs two turns: "gone too" is taken and closes itself, which takes "last". Each
    // removal signals once, bringing the total from 2 to 4.
    queue.closed(&showing);
    QCOMPARE(shown, (QStringList{"first", "gone too", "last"}));
    QCOMPARE(queue.count(), 0);
    QCOMPARE(counted.count(), 4);
  }
};

// The queue handles only QObjects and script values, so the test needs no GUI application or
// display.
QTEST_GUILESS_MAIN(DialogQueueTest)
#include "dialog_queue_test.moc"

// The key sequences of a shortcut bound to literals and a standard key:
// every sequence once, literals first.

#include <QKeySequence>
#include <QMetaEnum>
#include <QtTest>

#include "window/key_bindings.h"

class KeyBindingsTest : public QObject {
  Q_OBJECT

private slots:
  void merged_data() {
    QTest::addColumn<QStringList>("literals");
    QTest::addColumn<QString>("standardKey");
    QTest::newRow("redo") << QStringList{QStringLiteral("Ctrl+Shift+Z")} << QStringLiteral("Redo");
    QTest::newRow("back") << QStringList{QStringLiteral("Alt+Left")} << QStringLiteral("Back");
    QTest::newRow("forward") << QStringList{QStringLiteral("Alt+Right")} << QStringLiteral("Forward");
    // Two literals at once, either of which may also be among the platform's own sequences for
    // zooming in; the overlap must not be listed twice.
    QTest::newRow("zoom in") << QStringList{QStringLiteral("Ctrl+="), QStringLiteral("Ctrl++")}
                             << QStringLiteral("ZoomIn");
    QTest::newRow("zoom out") << QStringList{QStringLiteral("Ctrl+-")} << QStringLiteral("ZoomOut");
    // Both texts parse to the same sequence, so one must go. The empty standard key leaves the
    // literals as the only source.
    QTest::newRow("a literal twice") << QStringList{QStringLiteral("F5"), QStringLiteral("f5")} << QString();
  }

  // Each literal and each of the platform's sequences appears exactly once.
  void merged() {
    QFETCH(QStringList, literals);
    QFETCH(QString, standardKey);
    const QVariantList texts = KeyBindings::merged(literals, standardKey);
    QList<QKeySequence> sequences;
    // Parsed back into sequences because spelling may differ: texts such as "F5" and "f5" are
    // equal only as sequences.
    for (const QVariant& text : texts)
      sequences.append(QKeySequence::fromString(text.toString(), QKeySequence::PortableText));
    for (const QKeySequence& sequence : sequences)
      QCOMPARE(sequences.count(sequence), 1);
    QCOMPARE(sequences.constFirst(), QKeySequence::fromString(literals.constFirst(), QKeySequence::PortableText));
    for (const QString& literal : literals)
      QVERIFY(sequences.contains(QKeySequence::fromString(literal, QKeySequence::PortableText)));
    if (!standardKey.isEmpty()) {
      const int key = QMetaEnum::fromType<QKeySequence::StandardKey>().keyToValue(standardKey.toLatin1().constData());
      // keyToValue() gives -1 for a name the enum lacks, so a misspelt name in the data fails here
      // instead of being cast to a key.
      QVERIFY(key > 0);
      for (const QKeySequence& platform : QKeySequence::keyBindings(QKeySequence::StandardKey(key)))
        QVERIFY(sequences.contains(platform));
    }
  }

  void nothingNamed() {
    // An empty literal, one that names no real key and an unknown standard key each add nothing,
    // not even an empty entry.
    QCOMPARE(KeyBindings::merged({QString(), QStringLiteral("Ctrl+Nowhere")}, QStringLiteral("Nowhere")), QVariantList());
  }
};

// The platform's key bindings come from its theme, which needs a GUI application.
QTEST_MAIN(KeyBindingsTest)
#include "key_bindings_test.moc"

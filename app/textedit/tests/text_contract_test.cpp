// What QML sees of the text family:
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "tests/meta_contract.h"
#include "textedit/document_text.h"

// Compares the compile-time meta-object of DocumentText with fixed tables, so no document is
// opened and no text method is called. Each _data slot fills rows that Qt Test feeds one by one to
// the slot of the same name without the suffix. The import links the statically built QML plugin
// into this executable; without it the linker could drop the plugin and its type registration.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class TextContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() { QCOMPARE(ownSignals(DocumentText::staticMetaObject), QStringList()); }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("autoLinkUrls") << "autoLinkUrls()" << "int";
    QTest::newRow("countText") << "countText(QString,bool,int)" << "int";
    // A default argument makes moc list a second, shorter signature, so countText needs two rows;
    // dropping the default would remove this one.
    QTest::newRow("countText default pages") << "countText(QString,bool)" << "int";
    QTest::newRow("replaceText") << "replaceText(QString,QString,bool)" << "int";
    QTest::newRow("lastReplaceSteps") << "lastReplaceSteps()" << "int";
    QTest::newRow("findBlankPages") << "findBlankPages()" << "QList<int>";
    QTest::newRow("reversePages") << "reversePages()" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentText::staticMetaObject, signature, returnType);
  }

  // Members the page view, the text tool job and the assistant call, which
  // QML never reaches.
  void notInvokable_data() {
    // Rows hold a bare name, without parameter types, unlike the signatures above.
    QTest::addColumn<QString>("name");
    for (const char* name : {"editTextLine", "lineFontAt", "replaceTextInRegion", "readTextLine", "blockAt",
                             "editBlock"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentText::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentText", QStringLiteral("Text edits belong to their document")); }
};

QTEST_MAIN(TextContractTest)
#include "text_contract_test.moc"

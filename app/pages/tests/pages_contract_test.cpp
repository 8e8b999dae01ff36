// What QML sees of the pages family:
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "pages/document_pages.h"
#include "tests/meta_contract.h"

// Pulls in the statically linked QML module. Without a reference to the plugin the linker may
// leave it out, and its types would not be registered.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class PagesContractTest : public QObject {
  Q_OBJECT

private slots:
  // An empty list is the contract: a signal added to DocumentPages fails here until the list names
  // it.
  void noSignals() {
    QCOMPARE(ownSignals(DocumentPages::staticMetaObject), QStringList());
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    // Signatures are in the normalized form of Qt's meta-object system, without spaces, const or
    // references, so a parameter passed as const QList<int>& still reads QList<int>.
    QTest::newRow("deletePages") << "deletePages(QList<int>)" << "bool";
    QTest::newRow("duplicatePages") << "duplicatePages(QList<int>)" << "bool";
    QTest::newRow("movePages") << "movePages(QList<int>,int)" << "bool";
    QTest::newRow("rotatePages") << "rotatePages(QList<int>,int)" << "bool";
    QTest::newRow("cropPages") << "cropPages(QList<int>,double,double,double,double)" << "bool";
    QTest::newRow("splitPagesInHalf") << "splitPagesInHalf(QList<int>,bool,bool)" << "bool";
    QTest::newRow("insertBlankPage") << "insertBlankPage(int)" << "bool";
    QTest::newRow("extractPages") << "extractPages(QList<int>,QString)" << "bool";
    // The only one that returns a number: the count of inserted pages, with 0 for a failure.
    QTest::newRow("insertFile") << "insertFile(QString,int)" << "int";
    QTest::newRow("saveNUp") << "saveNUp(int,QString)" << "bool";
    QTest::newRow("saveBooklet") << "saveBooklet(QString)" << "bool";
    QTest::newRow("saveResized") << "saveResized(QString,double,QString)" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentPages::staticMetaObject, signature, returnType);
  }

  // Members the copies' layout and the split tool call, which QML never
  // reaches.
  void notInvokable_data() {
    // Checked by name alone, without a signature, so a change of parameters does not make a row
    // pass unnoticed.
    QTest::addColumn<QString>("name");
    for (const char* name : {"bookletSides", "paperSize", "writePages", "openFileTargetRefused"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentPages::staticMetaObject, name);
  }

  // The text is part of the contract too, so rewording it means changing it here.
  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentPages", QStringLiteral("Pages belong to their document")); }
};

QTEST_MAIN(PagesContractTest)
#include "pages_contract_test.moc"

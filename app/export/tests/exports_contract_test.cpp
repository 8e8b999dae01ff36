// What QML sees of the exports family:
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "export/document_exports.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class ExportsContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() {
    QCOMPARE(ownSignals(DocumentExports::staticMetaObject), QStringList());
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("exportComments") << "exportComments(QString)" << "int";
    QTest::newRow("exportTables") << "exportTables(QString)" << "int";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentExports::staticMetaObject, signature, returnType);
  }

  // The print copy runs on the export job's worker with a progress
  // callback, which QML cannot give.
  void notInvokable() {
    verifyNotInvokable(DocumentExports::staticMetaObject, QStringLiteral("saveOutlinedCopy"));
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentExports", QStringLiteral("Exports belong to their document")); }
};

QTEST_MAIN(ExportsContractTest)
#include "exports_contract_test.moc"

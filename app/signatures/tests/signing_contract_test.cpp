// What QML sees of the signing family:
// its property with its change signal, its signal and its methods by name and
// signature, and its registration.

#include <QMetaProperty>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "signatures/document_signing.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class SigningContractTest : public QObject {
  Q_OBJECT

private slots:
  // The banner and the signature list read the rows again whenever the
  // epoch moves.
  void epochFollowsTheReadings() {
    const QMetaObject& meta = DocumentSigning::staticMetaObject;
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 1);
    const QMetaProperty epoch = meta.property(meta.indexOfProperty("signatureEpoch"));
    QCOMPARE(QString::fromLatin1(epoch.typeName()), QStringLiteral("int"));
    QVERIFY(!epoch.isWritable());
    QCOMPARE(QString::fromLatin1(epoch.notifySignal().methodSignature()), QStringLiteral("signaturesChanged()"));
  }

  void signalsInDeclaredOrder() {
    QCOMPARE(ownSignals(DocumentSigning::staticMetaObject), QStringList({"signaturesChanged()"}));
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("signatures") << "signatures()" << "QVariantList";
    QTest::newRow("signatureSummary") << "signatureSummary(QVariantList)" << "QVariantMap";
    QTest::newRow("certification") << "certification()" << "int";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentSigning::staticMetaObject, signature, returnType);
  }

  // Signing blocks for the whole write, so only the save thread calls it
  // (through App.signDocument); the rest serve tests and the document.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"signDocument", "signatureVerifications", "stop"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentSigning::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentSigning", QStringLiteral("Signing belongs to its document")); }
};

QTEST_MAIN(SigningContractTest)
#include "signing_contract_test.moc"

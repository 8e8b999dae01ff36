// What QML sees of the redaction family:
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "redaction/document_redaction.h"
#include "tests/meta_contract.h"

// Compares the meta-object of DocumentRedaction with tables of expected text. Qt Test runs each
// _data method first, then its namesake once per row, and the shared helpers do the checking.
// Since methods are named in strings, a rename or a changed parameter type in the class still
// compiles here and shows up only when the test runs. The macro links in the statically built QML
// plugin.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class RedactionContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() {
    QCOMPARE(ownSignals(DocumentRedaction::staticMetaObject), QStringList());
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    // Signatures follow Qt's normalised form, without spaces or parameter names and with a const
    // reference written as the plain type: a const QString& parameter is listed as QString.
    QTest::newRow("redactionCount") << "redactionCount()" << "int";
    QTest::newRow("applyRedactions") << "applyRedactions()" << "int";
    QTest::newRow("eraseArea") << "eraseArea(int,QRectF,QString)" << "QVariantMap";
    QTest::newRow("copyRegion") << "copyRegion(int,QRectF,double)" << "bool";
    QTest::newRow("findSensitive") << "findSensitive(QStringList)" << "QVariantList";
    QTest::newRow("markSensitive") << "markSensitive(QStringList)" << "int";
    QTest::newRow("markFound") << "markFound(QVariantList)" << "int";
    QTest::newRow("sanitizeTo") << "sanitizeTo(QString,QVariantMap)" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentRedaction::staticMetaObject, signature, returnType);
  }

  // Members the page view and the personal-data scan call, which QML never
  // reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"hasLargeImageUnder", "copiedRegionScale", "eraseFill", "searchSensitive"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentRedaction::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentRedaction", QStringLiteral("Redaction belongs to its document")); }
};

QTEST_MAIN(RedactionContractTest)
#include "redaction_contract_test.moc"

// What QML sees of the stamps family:
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "stamps/document_stamps.h"
#include "tests/meta_contract.h"

// Looks up each expected signature and return type in the static meta object of DocumentStamps, so
// these checks need no open document.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class StampsContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() { QCOMPARE(ownSignals(DocumentStamps::staticMetaObject), QStringList()); }

  // The seal dialog stamps without a rectangle, placing the seal itself.
  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    // Signatures are in Qt's normalized form, without spaces and with const references reduced to
    // the plain type: stampAllPages takes const QString& but is listed with QString.
    QTest::newRow("addPageNumbers") << "addPageNumbers(QString,int,double,int)" << "bool";
    QTest::newRow("addWatermark") << "addWatermark(QString,double,QColor,double,double,QList<int>)" << "bool";
    QTest::newRow("stampAllPages") << "stampAllPages(QString,int,QRectF)" << "int";
    // moc lists a method with a default argument a second time without it, so the shorter call
    // needs its own row.
    QTest::newRow("stampAllPages, placed automatically") << "stampAllPages(QString,int)" << "int";
    QTest::newRow("addHeaderFooter") << "addHeaderFooter(QVariantMap)" << "bool";
    // The grayscale tests also pass a progress callback; this row covers only the call without
    // one.
    QTest::newRow("convertToGrayscale") << "convertToGrayscale()" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentStamps::staticMetaObject, signature, returnType);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentStamps", QStringLiteral("Stamps belong to their document")); }
};

QTEST_MAIN(StampsContractTest)
#include "stamps_contract_test.moc"

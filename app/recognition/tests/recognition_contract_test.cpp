// What QML sees of the recognition family: its place under the document,
// its signal and its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "recognition/document_recognition.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class RecognitionContractTest : public QObject {
  Q_OBJECT

private slots:
  void signalsInDeclaredOrder() {
    QCOMPARE(ownSignals(DocumentRecognition::staticMetaObject), QStringList({"imagePageChecked(int,bool,bool)"}));
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("ocrRegion") << "ocrRegion(int,QRectF)" << "QString";
    QTest::newRow("pageHasText") << "pageHasText(int)" << "bool";
    QTest::newRow("pageIsBlank") << "pageIsBlank(int)" << "bool";
    QTest::newRow("pageIsPicture") << "pageIsPicture(int)" << "bool";
    QTest::newRow("checkImagePage") << "checkImagePage(int)" << "void";
    QTest::newRow("enhanceScans") << "enhanceScans(QList<int>,bool,bool,bool)" << "int";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentRecognition::staticMetaObject, signature, returnType);
  }

  // The steps of the scan job of App.tools, which QML never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"looksScanned", "scanPages", "prepareScan", "storeScans"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentRecognition::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentRecognition", QStringLiteral("Recognition belongs to its document")); }
};

QTEST_MAIN(RecognitionContractTest)
#include "recognition_contract_test.moc"

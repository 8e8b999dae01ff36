// What QML sees of the image-text family: its place under the document and
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "imagetext/document_image_text.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class ImageTextContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() { QCOMPARE(ownSignals(DocumentImageText::staticMetaObject), QStringList()); }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("analyzeImageText") << "analyzeImageText(int,QRectF)" << "QVariantMap";
    QTest::newRow("imageEditAt") << "imageEditAt(int,QRectF)" << "QVariantMap";
    QTest::newRow("blendPreview") << "blendPreview(int,QRectF)" << "QString";
    QTest::newRow("removeImageEdit") << "removeImageEdit(int,QString)" << "bool";
    QTest::newRow("replaceImageTextStyled") << "replaceImageTextStyled(int,QRectF,QString,QVariantMap)" << "bool";
    QTest::newRow("replaceImageText")
        << "replaceImageText(int,QRectF,QString,double,double,QColor,QColor,QString,int,bool,bool)" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentImageText::staticMetaObject, signature, returnType);
  }

  // The records and their markup, which only the edits themselves, the
  // benchmark and the tests reach.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"imageEdits", "removeEditMarkup", "storeImageEdits"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentImageText::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentImageText", QStringLiteral("Image text belongs to its document")); }
};

QTEST_MAIN(ImageTextContractTest)
#include "image_text_contract_test.moc"

// What QML sees of the attachments family: its place under the document,
// its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "attachments/document_attachments.h"
#include "document/tests/family_contract.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class AttachmentsContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() { QCOMPARE(ownSignals(DocumentAttachments::staticMetaObject), QStringList()); }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("addAttachment") << "addAttachment(int,QPointF,QString)" << "bool";
    QTest::newRow("attachments") << "attachments()" << "QVariantList";
    QTest::newRow("saveAttachment") << "saveAttachment(int,QString)" << "bool";
    QTest::newRow("attachmentKey") << "attachmentKey(int)" << "int";
    QTest::newRow("attachmentTarget") << "attachmentTarget(QString)" << "QUrl";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentAttachments::staticMetaObject, signature, returnType);
  }

  // Members the saver job calls on a worker, which QML never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"saveAttachmentByKey", "safeAttachmentName"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentAttachments::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentAttachments", QStringLiteral("Attachments belong to their document")); }
};

QTEST_MAIN(AttachmentsContractTest)
#include "attachments_contract_test.moc"

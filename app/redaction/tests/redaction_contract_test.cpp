// What QML sees of the redaction family: its place under the document, its
// methods by name and signature, and its registration.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/pdf_document.h"
#include "redaction/document_redaction.h"
#include "tests/meta_contract.h"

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
    QTest::newRow("redactionCount") << "redactionCount()" << "int";
    QTest::newRow("applyRedactions") << "applyRedactions()" << "int";
    QTest::newRow("eraseArea") << "eraseArea(int,QRectF,QString)" << "QVariantMap";
    QTest::newRow("copyRegion") << "copyRegion(int,QRectF,double)" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentRedaction::staticMetaObject, signature, returnType);
  }

  // Members the page view and the document's image-text edits call, which
  // QML never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"hasLargeImageUnder", "copiedRegionScale", "eraseFill", "blendFill", "placeImage",
                             "blurImage"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentRedaction::staticMetaObject, name);
  }

  // The family comes with its document, which QML reaches it through; QML
  // may hold it in a typed property but not make one.
  void qmlReachesButCannotCreate_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("error");
    QTest::newRow("create") << QByteArray("import Kestrel\nDocumentRedaction {}\n")
                            << "Redaction belongs to its document";
    QTest::newRow("through the document")
        << QByteArray("import QtQml\nimport Kestrel\nQtObject { property PdfDocument doc\n"
                      "  property DocumentRedaction redaction: doc ? doc.redaction : null }\n")
        << "";
  }

  void qmlReachesButCannotCreate() {
    QFETCH(QByteArray, source);
    QFETCH(QString, error);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("file:///redaction_contract.qml")));
    if (!error.isEmpty()) {
      QVERIFY(component.isError());
      QVERIFY2(component.errorString().contains(error), qPrintable(component.errorString()));
      return;
    }
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    PdfDocument doc;
    QVERIFY(doc.redaction());
    QCOMPARE(doc.redaction()->parent(), &doc);
    QVERIFY(object->setProperty("doc", QVariant::fromValue(&doc)));
    QCOMPARE(object->property("redaction").value<DocumentRedaction*>(), doc.redaction());
  }
};

QTEST_MAIN(RedactionContractTest)
#include "redaction_contract_test.moc"

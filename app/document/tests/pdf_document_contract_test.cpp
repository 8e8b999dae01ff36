// What QML sees of the document object: its registration in the module, its
// properties with their change signals, its signals and the methods built so
// far, by name and signature.

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/pdf_document.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class PdfDocumentContractTest : public QObject {
  Q_OBJECT

private slots:
  void properties_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("notify");  // empty: constant
    QTest::newRow("filePath") << "filePath" << "QString" << false << "fileChanged";
    QTest::newRow("fileName") << "fileName" << "QString" << false << "fileChanged";
    QTest::newRow("pageCount") << "pageCount" << "int" << false << "layoutChanged";
    QTest::newRow("modified") << "modified" << "bool" << false << "modifiedChanged";
    QTest::newRow("overprintPreview") << "overprintPreview" << "bool" << true << "overprintPreviewChanged";
    QTest::newRow("canUndo") << "canUndo" << "bool" << false << "historyChanged";
    QTest::newRow("canRedo") << "canRedo" << "bool" << false << "historyChanged";
    QTest::newRow("undoLabel") << "undoLabel" << "QString" << false << "historyChanged";
    QTest::newRow("isPdf") << "isPdf" << "bool" << false << "fileChanged";
    QTest::newRow("encrypted") << "encrypted" << "bool" << false << "fileChanged";
    QTest::newRow("fileSize") << "fileSize" << "qlonglong" << false << "fileChanged";
    QTest::newRow("revision") << "revision" << "int" << false << "pagesChanged";
    QTest::newRow("docId") << "docId" << "int" << false << "";
    QTest::newRow("hasPageLabels") << "hasPageLabels" << "bool" << false << "pageLabelsChanged";
  }

  void properties() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, writable);
    QFETCH(QString, notify);
    const QMetaObject& meta = PdfDocument::staticMetaObject;
    const int index = meta.indexOfProperty(name.toLatin1().constData());
    QVERIFY(index >= meta.propertyOffset());
    const QMetaProperty property = meta.property(index);
    QCOMPARE(QString::fromLatin1(property.typeName()), type);
    QCOMPARE(property.isWritable(), writable);
    QCOMPARE(property.isConstant(), notify.isEmpty());
    QCOMPARE(QString::fromLatin1(property.notifySignal().name()), notify);
  }

  void signalsInDeclaredOrder() {
    QCOMPARE(ownSignals(PdfDocument::staticMetaObject),
             QStringList({"fileChanged()", "layoutChanged()", "undoneOrRedone()", "pagesChanged(QList<int>)",
                          "modifiedChanged()", "overprintPreviewChanged()", "historyChanged()", "annotationsChanged()",
                          "pageLabelsChanged()", "errorOccurred(QString)", "notice(QString)", "listsStale(bool)",
                          "readersMustStop()"}));
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("pageLabel") << "pageLabel(int)" << "QString";
    QTest::newRow("pageForLabel") << "pageForLabel(QString)" << "int";
    QTest::newRow("pageLabelRanges") << "pageLabelRanges()" << "QVariantList";
    QTest::newRow("setPageLabelRanges") << "setPageLabelRanges(QVariantList)" << "bool";
    QTest::newRow("formatPageLabel") << "formatPageLabel(QString,QString,qint64)" << "QString";
    QTest::newRow("metadata") << "metadata()" << "QVariantMap";
    QTest::newRow("setMetadata") << "setMetadata(QVariantMap)" << "bool";
    QTest::newRow("undo") << "undo()" << "void";
    QTest::newRow("redo") << "redo()" << "void";
    QTest::newRow("undoPosition") << "undoPosition()" << "int";
    QTest::newRow("lastError") << "lastError()" << "QString";
    QTest::newRow("setFreeTextFont") << "setFreeTextFont(QString)" << "void";
    QTest::newRow("setEditFont") << "setEditFont(QString)" << "void";
    QTest::newRow("editFont") << "editFont()" << "QString";
    QTest::newRow("isSigned") << "isSigned()" << "bool";
    QTest::newRow("colorAt") << "colorAt(int,QPointF)" << "QColor";
    QTest::newRow("prepareColorAt") << "prepareColorAt(int)" << "void";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(PdfDocument::staticMetaObject, signature, returnType);
  }

  // Members the page view and scripted runs call, which QML never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"searchSensitive", "appendTextBox", "ocrLines", "setLastError"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(PdfDocument::staticMetaObject, name);
  }

  // Documents come from App; QML may hold them in typed properties.
  void qmlUsesButCannotCreate_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("error");
    QTest::newRow("create") << QByteArray("import Kestrel\nPdfDocument {}\n") << "Documents are opened through App";
    QTest::newRow("typed property") << QByteArray("import QtQml\nimport Kestrel\nQtObject { property PdfDocument doc }\n")
                                    << "";
  }

  void qmlUsesButCannotCreate() {
    QFETCH(QByteArray, source);
    QFETCH(QString, error);
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    makeFromQml(source, error, engine, object);
    if (QTest::currentTestFailed() || !error.isEmpty())
      return;
    PdfDocument doc;
    QVERIFY(object->setProperty("doc", QVariant::fromValue(&doc)));
    QCOMPARE(object->property("doc").value<PdfDocument*>(), &doc);
  }
};

QTEST_MAIN(PdfDocumentContractTest)
#include "pdf_document_contract_test.moc"

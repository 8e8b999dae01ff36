// What QML sees of the document object and of its page labels (doc.labels):
// their registration in the module, their properties with their change
// signals, their signals and the methods built so far, by name and
// signature.

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/document_page_labels.h"
#include "document/pdf_document.h"
#include "tests/meta_contract.h"

// Pulls the statically linked QML module into the test program, so that the `import Kestrel`
// snippets further down can resolve. The checks work at two levels. The table-driven slots read
// the static meta-objects, without creating a document, and compare names, types, signals and
// signatures as strings. The last two slots run QML in an engine and then hand it a document made
// in C++. Each slot ending in `_data` fills the rows for the slot of the same name, which Qt Test
// runs once per row.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// The class a row of the tables below names: the document ("doc") or its
// labels.
const QMetaObject& metaOf(const QString& owner) {
  // Any owner other than "labels" selects the document, so only that one word has to be spelled
  // exactly.
  return owner == QLatin1String("labels") ? DocumentPageLabels::staticMetaObject : PdfDocument::staticMetaObject;
}

}  // namespace

class PdfDocumentContractTest : public QObject {
  Q_OBJECT

private slots:
  void properties_data() {
    QTest::addColumn<QString>("owner");  // "doc" or "labels"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("notify");  // empty: constant
    QTest::newRow("filePath") << "doc" << "filePath" << "QString" << false << "fileChanged";
    QTest::newRow("fileName") << "doc" << "fileName" << "QString" << false << "fileChanged";
    QTest::newRow("pageCount") << "doc" << "pageCount" << "int" << false << "layoutChanged";
    QTest::newRow("modified") << "doc" << "modified" << "bool" << false << "modifiedChanged";
    QTest::newRow("restoredFromRecovery") << "doc" << "restoredFromRecovery" << "bool" << false << "fileChanged";
    QTest::newRow("overprintPreview") << "doc" << "overprintPreview" << "bool" << true << "overprintPreviewChanged";
    QTest::newRow("canUndo") << "doc" << "canUndo" << "bool" << false << "historyChanged";
    QTest::newRow("canRedo") << "doc" << "canRedo" << "bool" << false << "historyChanged";
    QTest::newRow("undoLabel") << "doc" << "undoLabel" << "QString" << false << "historyChanged";
    QTest::newRow("isPdf") << "doc" << "isPdf" << "bool" << false << "fileChanged";
    QTest::newRow("encrypted") << "doc" << "encrypted" << "bool" << false << "fileChanged";
    // The type column holds the name the meta-type system reports. A 64-bit signed integer is
    // called qlonglong there, whichever alias declared it.
    QTest::newRow("fileSize") << "doc" << "fileSize" << "qlonglong" << false << "fileChanged";
    QTest::newRow("revision") << "doc" << "revision" << "int" << false << "pagesChanged";
    QTest::newRow("docId") << "doc" << "docId" << "int" << false << "";
    QTest::newRow("labels") << "doc" << "labels" << "DocumentPageLabels*" << false << "";
    QTest::newRow("hasPageLabels") << "labels" << "hasPageLabels" << "bool" << false << "pageLabelsChanged";
  }

  void properties() {
    QFETCH(QString, owner);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, writable);
    QFETCH(QString, notify);
    const QMetaObject& meta = metaOf(owner);
    const int index = meta.indexOfProperty(name.toLatin1().constData());
    // indexOfProperty gives -1 for an unknown name and also finds inherited properties. Comparing
    // with the offset rejects both: QObject's own objectName has index 0, below the offset of any
    // class derived from it.
    QVERIFY(index >= meta.propertyOffset());
    const QMetaProperty property = meta.property(index);
    QCOMPARE(QString::fromLatin1(property.typeName()), type);
    QCOMPARE(property.isWritable(), writable);
    // Ties the two ways of being observed together: a property without a change signal must be
    // declared constant, and one with a signal must not be.
    QCOMPARE(property.isConstant(), notify.isEmpty());
    // A property without a notify signal returns an invalid QMetaMethod, whose name is empty, so
    // the constant rows pass here with "".
    QCOMPARE(QString::fromLatin1(property.notifySignal().name()), notify);
  }

  void signalsInDeclaredOrder() {
    // The whole list is compared at once, so a signal that is added, removed, renamed or moved
    // fails the test, as does a changed parameter type.
    QCOMPARE(ownSignals(PdfDocument::staticMetaObject),
             QStringList({"fileChanged()", "layoutChanged()", "undoneOrRedone()", "pagesChanged(QList<int>)",
                          "modifiedChanged()", "overprintPreviewChanged()", "historyChanged()", "annotationsChanged()",
                          "errorOccurred(QString)", "notice(QString)", "listsStale(bool)", "readersMustStop()"}));
    QCOMPARE(ownSignals(DocumentPageLabels::staticMetaObject), QStringList({"pageLabelsChanged()"}));
  }

  void invokables_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    // Signatures are in Qt's normalized form, without spaces, parameter names or const references.
    // The return type is not part of a signature and so has its own column.
    QTest::newRow("pageLabel") << "labels" << "pageLabel(int)" << "QString";
    QTest::newRow("pageForLabel") << "labels" << "pageForLabel(QString)" << "int";
    QTest::newRow("pageLabelRanges") << "labels" << "pageLabelRanges()" << "QVariantList";
    QTest::newRow("setPageLabelRanges") << "labels" << "setPageLabelRanges(QVariantList)" << "bool";
    // Unlike a property's type name, a method signature keeps the alias written in the
    // declaration, hence qint64 here and qlonglong for fileSize.
    QTest::newRow("formatPageLabel") << "labels" << "formatPageLabel(QString,QString,qint64)" << "QString";
    QTest::newRow("metadata") << "doc" << "metadata()" << "QVariantMap";
    QTest::newRow("setMetadata") << "doc" << "setMetadata(QVariantMap)" << "bool";
    QTest::newRow("undo") << "doc" << "undo()" << "void";
    QTest::newRow("redo") << "doc" << "redo()" << "void";
    QTest::newRow("undoPosition") << "doc" << "undoPosition()" << "int";
    QTest::newRow("lastError") << "doc" << "lastError()" << "QString";
    QTest::newRow("setFreeTextFont") << "doc" << "setFreeTextFont(QString)" << "void";
    QTest::newRow("setEditFont") << "doc" << "setEditFont(QString)" << "void";
    QTest::newRow("editFont") << "doc" << "editFont()" << "QString";
    QTest::newRow("isSigned") << "doc" << "isSigned()" << "bool";
    QTest::newRow("colorAt") << "doc" << "colorAt(int,QPointF)" << "QColor";
    QTest::newRow("prepareColorAt") << "doc" << "prepareColorAt(int)" << "void";
  }

  void invokables() {
    QFETCH(QString, owner);
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(metaOf(owner), signature, returnType);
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

  // The members that moved to doc.labels are the document's no longer.
  void labelsLeftTheDocument() {
    const QMetaObject& meta = PdfDocument::staticMetaObject;
    for (const char* name :
         {"pageLabel", "pageForLabel", "pageLabelRanges", "setPageLabelRanges", "formatPageLabel", "pageLabelsChanged"})
      verifyNotInvokable(meta, QString::fromLatin1(name));
    // Properties are kept in a table apart from methods and signals, so this name needs its own
    // lookup; -1 means that neither the class nor its bases have it.
    QCOMPARE(meta.indexOfProperty("hasPageLabels"), -1);
  }

  // Documents come from App; QML may hold them in typed properties.
  void qmlUsesButCannotCreate_data() {
    QTest::addColumn<QByteArray>("source");
    // The message expected when creation is refused; empty means the source must produce an
    // object.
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
    // A failed check inside a helper returns only from that helper, so the slot has to ask before
    // it uses the object. Rows that expect an error end here too, having no object to try.
    if (QTest::currentTestFailed() || !error.isEmpty())
      return;
    PdfDocument doc;
    // setProperty returns false for a name the object does not declare, so this also proves that
    // the typed property exists.
    QVERIFY(object->setProperty("doc", QVariant::fromValue(&doc)));
    QCOMPARE(object->property("doc").value<PdfDocument*>(), &doc);
  }

  // The labels come with their document, which owns them: QML holds them
  // through doc.labels in a typed property but never makes them.
  void labelsComeWithTheDocument() {
    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    makeFromQml("import Kestrel\nDocumentPageLabels {}\n", QStringLiteral("Page labels belong to their document"),
                engine, made);
    std::unique_ptr<QObject> held;
    // The condition in the binding matters at creation, when doc is still null and reading
    // doc.labels would raise a type error.
    makeFromQml("import QtQml\nimport Kestrel\nQtObject { property PdfDocument doc\n"
                "  property DocumentPageLabels labels: doc ? doc.labels : null }\n",
                QString(), engine, held);
    // One check covers both helper calls above, since the failed state lasts until the slot ends.
    if (QTest::currentTestFailed())
      return;
    PdfDocument doc;
    QVERIFY(doc.labels());
    QCOMPARE(doc.labels()->parent(), &doc);
    QVERIFY(held->setProperty("doc", QVariant::fromValue(&doc)));
    // Setting doc re-evaluates the binding at once, so no event loop has to run before labels is
    // read.
    QCOMPARE(held->property("labels").value<QObject*>(), doc.labels());
  }
};

QTEST_MAIN(PdfDocumentContractTest)
#include "pdf_document_contract_test.moc"

// What QML sees of the document the program holds: each editing family and
// list as a property of it, made with it and owned by it, which a typed QML
// property takes.

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class EditorDocumentContractTest : public QObject {
  Q_OBJECT

private slots:
  void familiesAreItsProperties_data() {
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("qmlType");  // what a QML property holding it is typed as
    // The lists QML holds as plain objects.
    QTest::newRow("search") << "SearchModel" << "search" << "QtObject";
    QTest::newRow("annotations") << "AnnotationModel" << "annotations" << "QtObject";
    const char* rows[][2] = {
        {"DocumentForms", "forms"},         {"DocumentRedaction", "redaction"},
        {"DocumentExports", "exports"},     {"DocumentPages", "pages"},
        {"DocumentAttachments", "attachments"}, {"DocumentLayers", "layers"},
        {"DocumentBookmarks", "bookmarks"}, {"DocumentSigning", "signing"},
        {"DocumentText", "textEdits"},      {"DocumentStamps", "stamps"},
        {"DocumentRecognition", "recognition"}, {"DocumentAssistant", "assistant"},
        {"DocumentAnnotations", "annots"},
        {"DocumentImageText", "imageText"},
        {"DocumentLinks", "links"},
        {"DocumentPageLabels", "labels"},
        {"OutlineModel", "outline"},
    };
    for (const auto& [typeName, property] : rows)
      QTest::newRow(property) << QString::fromLatin1(typeName) << QString::fromLatin1(property)
                              << QString::fromLatin1(typeName);
  }

  void familiesAreItsProperties() {
    QFETCH(QString, typeName);
    QFETCH(QString, property);
    QFETCH(QString, qmlType);
    QQmlEngine engine;
    std::unique_ptr<QObject> held;
    makeFromQml(QStringLiteral("import QtQml\nimport Kestrel\nQtObject { property EditorDocument doc\n"
                               "  property %1 family: doc ? doc.%2 : null }\n")
                    .arg(qmlType, property)
                    .toUtf8(),
                QString(), engine, held);
    if (QTest::currentTestFailed())
      return;
    EditorDocument doc;
    QObject* family = doc.property(property.toLatin1().constData()).value<QObject*>();
    QVERIFY(family);
    QCOMPARE(QString::fromLatin1(family->metaObject()->className()), typeName);
    // Made with the document and gone with it (the outline through its family).
    QVERIFY(family->parent() == &doc || family->parent()->parent() == &doc);
    QVERIFY(held->setProperty("doc", QVariant::fromValue(&doc)));
    QCOMPARE(held->property("family").value<QObject*>(), family);
  }

  void theAssistantIsNotMadeByQml() {
    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    makeFromQml("import Kestrel\nDocumentAssistant {}\n", QStringLiteral("The assistant's changes belong to their document"),
                engine, made);
  }
};

QTEST_MAIN(EditorDocumentContractTest)
#include "editor_document_contract_test.moc"

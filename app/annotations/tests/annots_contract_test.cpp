// What QML sees of the annotations family: its
// methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "annotations/document_annotations.h"
#include "document/tests/family_contract.h"
#include "tests/meta_contract.h"

// Looks the annotations family up in Qt's meta objects, without opening a document, so a renamed
// method, a changed parameter type or a lost Q_INVOKABLE fails here and not when a QML file calls
// it. Each _data slot fills the table that its namesake reads row by row. The static plugin is
// imported because the last check needs the type's QML registration linked into the program.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class AnnotsContractTest : public QObject {
  Q_OBJECT

private slots:
  void noSignals() { QCOMPARE(ownSignals(DocumentAnnotations::staticMetaObject), QStringList()); }

  // Signatures stand in normalized form, without spaces and with const references as plain types:
  // const QString& and const QVariant& in setAnnotProperty become QString and QVariant.
  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("annotInfo") << "annotInfo(int,int)" << "QVariantMap";
    QTest::newRow("setAnnotProperty") << "setAnnotProperty(int,int,QString,QVariant)" << "bool";
    QTest::newRow("deleteAnnot") << "deleteAnnot(int,int)" << "bool";
    QTest::newRow("setAnnotRotation") << "setAnnotRotation(int,int,double)" << "bool";
    QTest::newRow("flattenAnnotations") << "flattenAnnotations()" << "bool";
    QTest::newRow("replies") << "replies(int,int)" << "QVariantList";
    QTest::newRow("addReply") << "addReply(int,int,QString)" << "int";
    QTest::newRow("setReviewState") << "setReviewState(int,int,int)" << "bool";
    QTest::newRow("createNoteAt") << "createNoteAt(int,QString)" << "bool";
    QTest::newRow("measureValue") << "measureValue(int,int,bool)" << "double";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentAnnotations::staticMetaObject, signature, returnType);
  }

  // Members the page view, the assistant and scripted runs call, which QML
  // never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"annotAt", "annotBounds", "annotImage", "moveAnnot", "resizeAnnot", "createFreeText",
                             "createImage", "createInk", "createMarkup", "createNote", "createRedaction",
                             "createShape", "createMeasureLine", "createMeasurePoly", "refreshAppearance",
                             "freeTextStyle", "applyFreeTextStyle", "applyRichFreeText", "replyIds"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentAnnotations::staticMetaObject, name);
  }

  // The members that moved here are the document's no longer.
  void leftTheDocument_data() {
    QTest::addColumn<QString>("name");
    // The same ten names as the rows of invokables_data, so a method that moves over later belongs
    // in both lists.
    for (const char* name : {"annotInfo", "setAnnotProperty", "deleteAnnot", "setAnnotRotation",
                             "flattenAnnotations", "replies", "addReply", "setReviewState", "createNoteAt",
                             "measureValue"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void leftTheDocument() {
    QFETCH(QString, name);
    verifyNotInvokable(PdfDocument::staticMetaObject, name);
  }

  // The reason must match the QML_UNCREATABLE text of the class word for word.
  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentAnnotations", QStringLiteral("Annotations belong to their document")); }
};

QTEST_MAIN(AnnotsContractTest)
#include "annots_contract_test.moc"

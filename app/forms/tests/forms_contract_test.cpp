// What QML sees of the forms family:
// its signal and its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "forms/document_forms.h"
#include "tests/meta_contract.h"

// Checks the meta-object of DocumentForms, the data through which QML finds signals and methods,
// without opening a document or calling a method. The import links the static plugin in; a static
// library's types are not registered by themselves. The data rows then go through shared verify
// helpers, one for methods QML must find and one for those it must not.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class FormsContractTest : public QObject {
  Q_OBJECT

private slots:
  // The whole list is compared, so a signal added, renamed or moved fails here too.
  void signalsInDeclaredOrder() {
    QCOMPARE(ownSignals(DocumentForms::staticMetaObject), QStringList({"widgetsRead(int)"}));
  }

  // Signatures stand in moc's normalized form: a parameter declared as const QString& is written
  // QString. A row spelled as in the header would not match.
  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    QTest::newRow("createField") << "createField(int,QString,QRectF,QString,QStringList)" << "int";
    QTest::newRow("createLink") << "createLink(int,QRectF,QString)" << "bool";
    QTest::newRow("flattenForms") << "flattenForms()" << "bool";
    QTest::newRow("resetForm") << "resetForm()" << "bool";
    QTest::newRow("fieldCount") << "fieldCount()" << "int";
    QTest::newRow("detectFormFields") << "detectFormFields(int)" << "QVariantList";
    QTest::newRow("createDetectedFields") << "createDetectedFields(int,QVariantList)" << "int";
    QTest::newRow("cleanFieldName") << "cleanFieldName(QString)" << "QString";
    QTest::newRow("setTabOrder") << "setTabOrder(int,QList<int>)" << "bool";
    QTest::newRow("sortTabOrderByPosition") << "sortTabOrderByPosition(int)" << "bool";
    QTest::newRow("fieldProperties") << "fieldProperties(int,int)" << "QVariantMap";
    QTest::newRow("setFieldProperties") << "setFieldProperties(int,int,QVariantMap)" << "bool";
    QTest::newRow("pageFields") << "pageFields(int)" << "QVariantList";
    QTest::newRow("fieldAt") << "fieldAt(int,double,double)" << "int";
    QTest::newRow("duplicateField") << "duplicateField(int,int,QList<int>)" << "int";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentForms::staticMetaObject, signature, returnType);
  }

  // Members the page view and the assistant call, which QML never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"widgets", "widgetAt", "setWidgetText", "setWidgetChoice", "toggleWidget"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentForms::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentForms", QStringLiteral("Forms belong to their document")); }
};

// QTEST_MAIN supplies main() with an application object. The .moc is included below because the
// Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(FormsContractTest)
#include "forms_contract_test.moc"

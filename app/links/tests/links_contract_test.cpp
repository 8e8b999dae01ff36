// What QML sees of the links family: its
// signal; the page view's members stay out of QML's reach.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "links/document_links.h"
#include "tests/meta_contract.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class LinksContractTest : public QObject {
  Q_OBJECT

private slots:
  void signalsInDeclaredOrder() {
    QCOMPARE(ownSignals(DocumentLinks::staticMetaObject), QStringList({"linksRead(int)"}));
  }

  // The page view's reads, which QML never reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"onPage", "readyOnPage", "prepare"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentLinks::staticMetaObject, name);
  }

  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentLinks", QStringLiteral("Links belong to their document")); }
};

QTEST_MAIN(LinksContractTest)
#include "links_contract_test.moc"

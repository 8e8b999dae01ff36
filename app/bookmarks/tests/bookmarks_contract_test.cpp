// What QML sees of the bookmarks family:
// its signals and its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "bookmarks/document_bookmarks.h"
#include "document/tests/family_contract.h"
#include "tests/meta_contract.h"

// Refers to the static QML plugin by name so that the linker keeps it and its type registrations
// in the test executable.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class BookmarksContractTest : public QObject {
  Q_OBJECT

private slots:
  void signalsInDeclaredOrder() {
    // Compares whole lists, so a signal added, removed, reordered or given other parameter types
    // fails here.
    QCOMPARE(ownSignals(DocumentBookmarks::staticMetaObject),
             QStringList({"outlineEdited(int)", "bookmarkEditFailed(QString)"}));
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    // Signatures are in the meta-object's normalized form, without spaces and with a const
    // QString& written as QString. The bool of an edit tells only whether it began; its end
    // arrives through the signals above.
    QTest::newRow("addBookmark") << "addBookmark(QString,int)" << "bool";
    QTest::newRow("addBookmarkAt") << "addBookmarkAt(QString,int,double,double)" << "bool";
    QTest::newRow("deleteBookmark") << "deleteBookmark(int)" << "bool";
    QTest::newRow("moveBookmark") << "moveBookmark(int,int,int)" << "bool";
    QTest::newRow("renameBookmark") << "renameBookmark(int,QString)" << "bool";
    QTest::newRow("setBookmarkStyle") << "setBookmarkStyle(int,QColor,bool,bool)" << "bool";
    QTest::newRow("autoBookmarks") << "autoBookmarks(bool)" << "int";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentBookmarks::staticMetaObject, signature, returnType);
  }

  // Members the page tool job and the document call, which QML never
  // reaches.
  void notInvokable_data() {
    QTest::addColumn<QString>("name");
    // One row per name, so a failure tells which member became reachable.
    for (const char* name : {"findHeadings", "writeHeadingOutline", "shutdown"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void notInvokable() {
    QFETCH(QString, name);
    verifyNotInvokable(DocumentBookmarks::staticMetaObject, name);
  }

  // The document constructs its family itself, as BookmarksDocument does with its m_family.
  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentBookmarks", QStringLiteral("Bookmarks belong to their document")); }
};

// Runs the slots under a GUI application object, unlike the edits test, which is guiless.
QTEST_MAIN(BookmarksContractTest)
#include "bookmarks_contract_test.moc"
